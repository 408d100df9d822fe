// DX spots with 10,000 spots in cluster.dbf and a 100,000-contact log open:
// filing one spot (parse, repeat ring, PX check against the log, insert
// with its tags), and one ageing pass over the table.
#include "core/Station.h"
#include "dx/SpotCapture.h"
#include "dx/SpotTable.h"
#include "log/LogTable.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 100000;
constexpr int kSpots = 10000;

// A node line of the usual columns for a call and a frequency.
QByteArray nodeLine(const QByteArray& call, double kHz)
{
    QByteArray line = "DX de K1TTT:     ";
    line += QByteArray::number(kHz, 'f', 1).rightJustified(8, ' ');
    line += "  " + call.leftJustified(13, ' ');
    line += QByteArray("CQ up 2, loud in NE").leftJustified(31, ' ');
    line += "1302Z";
    return line;
}

struct Bench {
    QTemporaryDir dir;
    TestClock clock;
    ScriptedPrompter prompter;
    Station station { clock, prompter, dir.path() };
    std::unique_ptr<LogBook> log;
    dx::SpotTable table;
    std::unique_ptr<dx::SpotCapture> capture;
    int next = 0;

    Bench()
    {
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(13, 2), Qt::UTC));
        station.settings.dxCheck = true;
        logtable::createLogTable(dir.filePath(QStringLiteral("hflog")));
        log = std::make_unique<LogBook>(prompter, clock, dir.path());
        log->openLog(dir.filePath(QStringLiteral("hflog.dbf")));
        for (int i = 0; i < kContacts; ++i) {
            log->current = TQsoRecord {};
            log->current.date = "2020/01/01";
            log->current.time = "1000";
            log->current.call = "K" + QByteArray::number(i % 10) + "A" + QByteArray::number(i % 1000);
            log->current.band = "20";
            log->current.qslReceived = i % 3 ? "-" : "R";
            log->writeRow();
        }
        table.open(dir.filePath(QStringLiteral("cluster.dbf")));
        capture = std::make_unique<dx::SpotCapture>(station, *log, table);
        for (int i = 0; i < kSpots; ++i)
            fileNext();
    }
    dx::SpotResult fileNext()
    {
        const int n = next++;
        const QByteArray call = "K" + QByteArray::number(n % 10) + "A" + QByteArray::number(n % 5000);
        return capture->captureSpotLine(nodeLine(call, 14000.0 + (n % 300) * 0.5));
    }
};

Bench* bench;

void BM_FileOneSpot(benchmark::State& state)
{
    int filed = 0;
    for (auto _ : state)
        filed += bench->fileNext() == dx::SpotResult::Filed;
    state.counters["filed"] = filed;
    state.counters["rows"] = double(bench->table.table().rowCount());
}
BENCHMARK(BM_FileOneSpot)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_AgeingPass(benchmark::State& state)
{
    const dx::FadeTimes fade;
    // Nothing is old enough to go: the pass reads every row and keeps them.
    const qint64 now = dx::SpotTable::minuteOf(bench->clock.utcNow());
    for (auto _ : state)
        benchmark::DoNotOptimize(bench->table.age(now, fade));
    state.counters["rows"] = double(bench->table.table().rowCount());
}
BENCHMARK(BM_AgeingPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench b;
    bench = &b;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
