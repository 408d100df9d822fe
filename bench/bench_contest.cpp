// The contest window's logic with a 10,000-contact contest log open, over a
// whole station without windows: the dupe check of a call (as a click in the
// telnet window asks for it, half of the calls worked) and logging one
// contest QSO (exchange check, comments with both numbers, the row with its
// tags, the counter, the entry cleared).
#include "contest/ContestLogger.h"
#include "log/LogTable.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 10000;

QByteArray callOf(int n)
{
    return "K" + QByteArray::number(n % 10) + "C" + QByteArray::number(n);
}

struct Bench : TemporaryStationDir, TerminalFixture<> {
    int next = 0;

    Bench()
    {
        station.stationDir = dir.path();
        station.settings.myCallsign = "Q8DEM";
        clock.setUtc(QDateTime(QDate(2026, 11, 28), QTime(12, 0), Qt::UTC));
        build();
        core->log().createMissingLogs();
        core->log().openAtStartUp(false);
        contest().switchContestMode(true);
        LogBook& book = core->log().book();
        const QByteArray bands[] = { "80", "40", "20", "15", "10" };
        for (int i = 0; i < kContacts; ++i) {
            book.current = TQsoRecord {};
            book.current.date = "2026/11/28";
            book.current.time = "1000";
            book.current.call = callOf(i);
            book.current.band = bands[i % 5];
            book.current.comments = "00" + QByteArray::number(i % 10) + "-015-CA";
            book.writeRow();
        }
        book.table().last();
        contest().setMultipleBands(true);
        contest().setBand("20");
    }
    ContestLogger& contest() { return core->contest(); }
};

Bench* bench;

void BM_DupeCheck(benchmark::State& state)
{
    int dupes = 0;
    int n = 0;
    for (auto _ : state) {
        // Every other call is in the log (on one of five bands), the rest are not.
        const int k = n++;
        bench->contest().dupeCheck(callOf(k % 2 ? kContacts + k : k % kContacts));
        dupes += bench->prompter.shown.empty() ? 0 : 1;
        bench->prompter.shown.clear();
    }
    state.counters["dupes"] = dupes;
    state.counters["rows"] = double(bench->core->log().book().rowCount());
}
BENCHMARK(BM_DupeCheck)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_LogContestQso(benchmark::State& state)
{
    ContestLogger& c = bench->contest();
    for (auto _ : state) {
        c.setCall(callOf(kContacts + bench->next++));
        c.setIncomingReport("599");
        c.setIncomingCounter(42);
        c.setInformation("CA");
        benchmark::DoNotOptimize(c.logQso());
    }
    state.counters["rows"] = double(bench->core->log().book().rowCount());
    state.counters["own"] = c.ownCounter();
    state.counters["messages"] = double(bench->prompter.shown.size());
}
BENCHMARK(BM_LogContestQso)->Unit(benchmark::kMicrosecond)->Iterations(5000);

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
