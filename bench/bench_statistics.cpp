// The statistics window's counts, the rate chart's hours and an Auto QSL
// pass (with the label of every row composed) over a log of 100,000
// contacts spread over the bands, modes, QSL states and hours.
#include "log/LogOperations.h"
#include "log/LogStatistics.h"
#include "log/QslLabel.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 100000;

// Stands in for the person at the screen, so a pass over the log never waits for an answer:
// notices are dropped, each yes/no question gets yes, and each request for text gets "B".
class QuietPrompter final : public Prompter {
protected:
    void show(Kind, const QString&) override { }
    bool ask(const QString&) override { return true; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override
    {
        return QStringLiteral("B");
    }
};

// The order of the members matters. The book is constructed from the prompter, the clock and the
// directory's path, so it comes after them. It is also destroyed first, before the temporary
// directory removes its files.
struct Log {
    QTemporaryDir dir;
    QuietPrompter prompter;
    SystemClock clock;
    LogBook book { prompter, clock, dir.path() };

    Log()
    {
        logtable::createLogTable(dir.filePath(QStringLiteral("hflog")));
        {
            // The rows go in through a table of its own, whose scope ends before the book opens
            // the same file.
            dbf::DbfTable t;
            t.open(dir.filePath(QStringLiteral("hflog.dbf")));
            const QList<QByteArray> bands = logtable::bands();
            const QByteArray modes[] = { "RTTY", "CW", "PSK31", "SSB", "PCKT", "QPSK", "FM" };
            const QByteArray sent[] = { "B", "D", "M", "-", "E", "X", "e", " " };
            const QByteArray received[] = { "R", "-", "E" };
            for (int i = 0; i < kContacts; ++i) {
                t.append();
                t.setValue(logtable::Date, "2020/01/01");
                // The hour comes from i % 24 and the minute from i % 60: row 75 gives 3 * 100 + 15
                // = 315, padded to "0315".
                t.setValue(logtable::Time, QByteArray::number(i % 24 * 100 + i % 60).rightJustified(4, '0'));
                t.setValue(logtable::Band, bands.at(i % bands.size()));
                t.setValue(logtable::Call, "K" + QByteArray::number(i % 1000) + "ABC");
                t.setValue(logtable::Mode, modes[i % 7]);
                t.setValue(logtable::Tx, "599");
                // The divisors must match the array sizes. As 7, 8 and 3 share no factor, each mix
                // of mode, sent and received state turns up once in 168 rows.
                t.setValue(logtable::S, sent[i % 8]);
                t.setValue(logtable::R, received[i % 3]);
                t.setValue(logtable::Comments, i % 5 ? QByteArray() : "Q=W1XYZ test");
                t.post();
            }
        }
        book.openLog(dir.filePath(QStringLiteral("hflog.dbf")));
    }
};

// Set in main before the benchmarks run, as they are handed nothing but their state.
Log* logbook;

void BM_Statistics(benchmark::State& state)
{
    logstats::Statistics stats;
    for (auto _ : state) {
        // Cleared for each pass, so the counter reports the contacts of one pass and not a sum
        // that grows with the iterations.
        stats.clear();
        logstats::RowWalk walk(logbook->book.table());
        walk.run([&](const dbf::RecordView& row) { stats.count(row); });
    }
    state.counters["contacts"] = double(stats.contacts());
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);

void BM_HourlyRate(benchmark::State& state)
{
    logstats::HourlyRate rate;
    for (auto _ : state) {
        rate.clear();
        logstats::RowWalk walk(logbook->book.table());
        walk.run([&](const dbf::RecordView& row) { rate.count(row); });
    }
    state.counters["contacts"] = double(rate.total());
}
BENCHMARK(BM_HourlyRate)->Unit(benchmark::kMillisecond);

// How many rows the statistics window counts in one 20 ms slice.
void BM_StatisticsSlice(benchmark::State& state)
{
    logstats::Statistics stats;
    qint64 rows = 0;
    for (auto _ : state) {
        // A new walk each time, so its position afterwards is the number of rows this slice got
        // through. The counter shows the last slice.
        logstats::RowWalk walk(logbook->book.table());
        walk.step([&](const dbf::RecordView& row) { stats.count(row); }, 20);
        rows = walk.position();
    }
    state.counters["rows_per_slice"] = double(rows);
}
BENCHMARK(BM_StatisticsSlice)->Unit(benchmark::kMillisecond);

void BM_QslEveryEntry(benchmark::State& state)
{
    qint64 labels = 0;
    LogOperations::Hooks hooks;
    hooks.addQslLabel = [&](const TQsoRecord& q) {
        // Keeps the compiler from dropping a label that nothing else reads.
        benchmark::DoNotOptimize(qsl::composeLabel(q, "Q9ZZZ"));
        ++labels;
    };
    LogOperations ops(logbook->book, hooks);
    for (auto _ : state) {
        labels = 0;
        ops.qslEveryEntry();
    }
    state.counters["labels"] = double(labels);
}
BENCHMARK(BM_QslEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Filled before the benchmarks start, so building the log is in none of the timings.
    Log log;
    logbook = &log;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
