// DispatchReceivedLine with every analyser that exists, per 80-character
// line. Target: at most 10 microseconds a line.
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
// Times single calls of DispatchReceivedLine on a terminal built from test fixtures. Each
// benchmark passes a mode and a link state to run(), which switches on the APRS and DX checks,
// sets an alert call and then feeds four prepared lines in turn, so a result is the mean over
// these four kinds of line. Padding happens before the timed loop.
QByteArray pad80(QByteArray l)
{
    while (l.size() < 80)
        l.append(static_cast<char>('a' + l.size() % 26));
    return l;
}

void run(benchmark::State& state, CommMode mode, unsigned link)
{
    TerminalFixture<> f;
    Station& station = f.station;
    station.commMode = mode;
    station.tncModel = TncModel::PK232;
    station.settings.aprsActive = true;
    station.settings.dxCheck = true;
    f.link.carrier = true;
    MemoryReceiveView& rx = f.rx;
    TerminalCore& core = f.build();
    core.watchedCalls().setAlertCall("W1AW", 16);
    const QByteArray lines[] = { pad80("K1ABC*>APRS,WIDE1-1 <UI>: "), pad80("plain monitored text here "),
        pad80("CQ CQ DE N0XYZ N0XYZ pse k "), pad80("DX de K1TTT:     14025.0  VP8DXU  ") };
    // Keep the window from growing without bound, as the receive window does.
    rx.newLine();
    rx.newLine();
    std::size_t i = 0;
    for (auto _ : state) {
        // Set anew for every line, so that each dispatch starts from the requested state whatever
        // the one before did to it.
        station.linkState = link;
        // The mask cycles through 0 to 3 and fits only because there are exactly four lines.
        core.dispatcher().DispatchReceivedLine(lines[i++ & 3]);
        // Trims from five or more lines back to the last two. This happens inside the timed loop,
        // so its small cost is part of the result.
        if (rx.lines.size() > 4)
            rx.lines.erase(rx.lines.begin(), rx.lines.end() - 2);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_DispatchPacketMonitoring(benchmark::State& s)
{
    run(s, CommMode::PacketVhf, 0);
}
void BM_DispatchPacketConnecting(benchmark::State& s)
{
    run(s, CommMode::PacketVhf, 2);
}
void BM_DispatchBaudotSmartMonitoring(benchmark::State& s)
{
    run(s, CommMode::Baudot, 0);
}
BENCHMARK(BM_DispatchPacketMonitoring);
BENCHMARK(BM_DispatchPacketConnecting);
BENCHMARK(BM_DispatchBaudotSmartMonitoring);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
