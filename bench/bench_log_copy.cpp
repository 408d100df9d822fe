// "Save Logbook as" of a generated log of 100,000 contacts: the new log made
// and opened, every row read in date order on its own handle and written
// through the row writer with both tags kept, then flushed. Also an import
// of the same log into an empty one, which has its rows in another order.
#include "log/LogCopies.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 100000;

// Made by generateLog() and deleted at the end of main(). file() and Bench use it without a check,
// so neither may run before generateLog().
QTemporaryDir* benchDir;

QString file(const QString& name)
{
    return benchDir->filePath(name);
}

// The generator has a fixed seed, so each run builds the same contacts and timings stay comparable
// between runs.
void generateLog()
{
    benchDir = new QTemporaryDir;
    logtable::createLogTable(file(QStringLiteral("source")));
    static const char* const prefixes[] = { "K", "W", "DL", "G", "JA", "VK", "PY", "UA", "EA", "ZL" };
    QRandomGenerator rng(4711);
    dbf::DbfTable t;
    t.open(file(QStringLiteral("source.dbf")), dbf::DbfTable::Mode::Exclusive);
    const auto& bands = logtable::bands();
    QDateTime when(QDate(2012, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < kContacts; ++i) {
        // Each contact comes 60 to 3059 seconds after the one before. The step is never under a
        // minute, so no two rows share the same date and HHmm, and date order equals row order.
        when = when.addSecs(60 + rng.bounded(3000));
        TQsoRecord q;
        q.date = when.toString(QStringLiteral("yyyy/MM/dd")).toLatin1();
        q.time = when.toString(QStringLiteral("HHmm")).toLatin1();
        QByteArray call = prefixes[rng.bounded(10)];
        call += char('0' + rng.bounded(10));
        // One to three letters: bounded(3) gives 0 to 2, and n is one more.
        for (int k = 0, n = 1 + int(rng.bounded(3)); k < n; ++k)
            call += char('A' + rng.bounded(26));
        q.call = call;
        // The index runs from 0 to 10, so logtable::bands() must hold at least 11 entries.
        q.band = bands[int(rng.bounded(11))];
        q.mode = "RTTY";
        q.power = "100";
        q.reportReceived = "599";
        q.reportSent = "599";
        q.qslSent = "-";
        q.qslReceived = "-";
        q.comments = "generated";
        t.append();
        logtable::storeRow(t, q);
        t.post();
    }
}

// Members are built in the order they are declared, and book is built from prompter and clock, so
// both must stay above it.
struct Bench {
    TestClock clock;
    ScriptedPrompter prompter;
    LogBook book { prompter, clock, benchDir->path() };
};

void removeTable(const QString& name)
{
    QFile::remove(file(name + QStringLiteral(".dbf")));
}

void BM_SaveLogbookAs(benchmark::State& state)
{
    Bench s;
    qint64 copied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // From the second round on the book has the last copy open, so it goes back to the source
        // before that copy is deleted. Every round then copies the same rows to a name that is
        // free.
        s.book.openLog(file(QStringLiteral("source.dbf")));
        removeTable(QStringLiteral("copy"));
        s.prompter.inputAnswers = { QStringLiteral("copy") };
        state.ResumeTiming();
        auto job = logcopies::startSaveLogbookAs(s.book);
        if (!job) {
            // SkipWithError() only marks the run as failed; the break is what leaves the loop
            // before the null job is used.
            state.SkipWithError("the copy did not start");
            break;
        }
        job->runToEnd();
        // The count belongs to the job, so it is read before reset() destroys it.
        copied = job->copied();
        job.reset(); // the bulk write ends: rows flushed
    }
    state.counters["rows"] = double(copied);
}
BENCHMARK(BM_SaveLogbookAs)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportWindowsLog(benchmark::State& state)
{
    Bench s;
    qint64 copied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The target of the last round is closed first, then deleted, made anew and opened, so
        // each import starts with an empty log. createLogTable() takes the name without .dbf,
        // openLog() with it.
        s.book.table().close();
        removeTable(QStringLiteral("target"));
        logtable::createLogTable(file(QStringLiteral("target")));
        s.book.openLog(file(QStringLiteral("target.dbf")));
        state.ResumeTiming();
        auto job = logcopies::startImport(s.book, logcopies::ImportKind::HalVixWindows,
            file(QStringLiteral("source.dbf")), logsource::kDefaultPivot);
        if (!job) {
            state.SkipWithError("the import did not start");
            break;
        }
        job->runToEnd();
        copied = job->copied();
        job.reset();
    }
    state.counters["rows"] = double(copied);
}
BENCHMARK(BM_ImportWindowsLog)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    generateLog();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleting the QTemporaryDir also removes the directory with the generated logs.
    delete benchDir;
    return 0;
}
