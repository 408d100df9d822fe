// Bytes through line assembly, the line dispatcher and the receive window
// (offscreen). Target: 20,000 lines of 80 characters a second, with a cost
// per line that does not grow with the lines already in the window.
#include "core/Station.h"
#include "core/gui/ReceiveWindow.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {
QByteArray line80(int i)
{
    QByteArray l = "W1AW>APRS,WIDE1-1: line " + QByteArray::number(i) + " ";
    while (l.size() < 80)
        l.append(static_cast<char>('a' + (l.size() % 26)));
    if (i % 10 == 0)
        l.replace(0, 3, "***");
    return l + "\r\n";
}

// Feeds blocks of 8 lines (as a serial read delivers them) into a window
// that is kept at about `fill` lines.
void BM_ReceiveWindow(benchmark::State& state)
{
    const int fill = static_cast<int>(state.range(0));
    TerminalFixture<FakeTncLink, NullTransmitView, ReceiveWindow> f;
    f.link.open_ = false;
    ReceiveWindow& window = f.rx;
    window.resize(800, 600);
    window.show();
    TerminalCore& core = f.build();

    QByteArray block;
    for (int i = 0; i < 8; ++i)
        block += line80(i);
    auto refill = [&] {
        core.receive().clear();
        for (int i = 0; i < fill; ++i)
            core.bytesReceived(line80(i));
        QCoreApplication::processEvents();
    };
    refill();
    std::int64_t lines = 0;
    int sinceRefill = 0;
    for (auto _ : state) {
        core.bytesReceived(block);
        lines += 8;
        sinceRefill += 8;
        if (sinceRefill >= 8 * 8) {
            // Let the window scroll and repaint as the event loop would.
            QCoreApplication::processEvents();
            state.PauseTiming();
            if (core.receive().lineCount() > fill + 8)
                refill();
            sinceRefill = 0;
            state.ResumeTiming();
        }
    }
    state.counters["lines_per_s"]
        = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceiveWindow)->Arg(10)->Arg(990)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
