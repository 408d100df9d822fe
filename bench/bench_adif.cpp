// ADIF on a 100,000-contact log: the export, reading the exported file
// (records into log rows, no table), the whole import into a new log with
// its tags, and the same file read by the independent reader of the tests
// (the npm package in tests/adif-check, through node). At the end: the
// ratio of our reading to theirs on the same file, and the round trip of
// the whole log (export, import into a new log, the same rows).
#include "log/AdifExport.h"
#include "log/AdifImport.h"
#include "log/AdifRecord.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kContacts = 100000;

// The data the benchmarks share: one filled log, its export on disk and the same export in memory.
// It is built once, outside the timings. The order of the fields matters: the directory, clock and
// prompter come before the log, so they are destroyed after it.
struct Bench {
    QTemporaryDir dir;
    TestClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<LogBook> log;
    QString file; // the export of the whole log
    QByteArray text;
    // Numbers the logs made by the import benchmark, so each import gets a file name of its own.
    int fresh = 0;

    Bench()
    {
        log = openNew(QStringLiteral("hflog"));
        const char* bands[] = { "160", "80", "40", "30", "20", "17", "15", "12", "10", "6", "2", "0.7" };
        const char* modes[] = { "CW", "SSB", "RTTY", "PSK31", "PCKT", "AMTR", "FM", "PSK63" };
        const char* sent[] = { "-", "B", "D", "e" };
        LogBook::BulkWrite bulk(*log);
        for (int i = 0; i < kContacts; ++i) {
            TQsoRecord& q = log->current;
            // Starts from an empty record, so no field of the previous contact carries over.
            q = TQsoRecord {};
            // Scatters the contacts over 3650 days instead of writing them in date order: contacts
            // 0, 1 and 2 fall on days 0, 619 and 1238. 7919 and 3650 share no factor, so a day
            // comes again only after 3650 contacts. The largest product, about 792 million, fits
            // an int.
            const int day = (i * 7919) % 3650;
            const QDate date = QDate(2000, 1, 1).addDays(day);
            q.date = date.toString(QStringLiteral("yyyy/MM/dd")).toLatin1();
            // Builds hhmm as a number and pads it: contact 125 has hour 5 and minute 5, which
            // gives 505 and then "0505".
            q.time = QByteArray::number(i % 24 * 100 + i % 60).rightJustified(4, '0');
            q.band = bands[i % std::size(bands)];
            q.mode = modes[i % std::size(modes)];
            // The contact's number ends the call, so no two contacts share one: number 125 becomes
            // Q5A125.
            q.call = "Q" + QByteArray::number(i % 10) + "A" + QByteArray::number(i);
            q.reportReceived = "599";
            q.reportSent = "579";
            q.power = "100";
            q.qslSent = sent[i % std::size(sent)];
            q.qslReceived = i % 3 ? "-" : "R";
            // Every fifth contact has no comment, so the export also meets empty fields.
            q.comments = i % 5 ? QByteArray("Q=Q2BBB via bureau") : QByteArray();
            log->writeRow();
        }
        file = dir.filePath(QStringLiteral("hflog.adi"));
        // This one export is the input of the parse, of the import, of the node reader and of the
        // round trip, so they all work on the same bytes.
        adif::writeLog(file, &log->table(), "Q9ZZZ", clock.utcNow());
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        // Kept in memory so that parse() measures no disk access, just as the other reader's time
        // leaves out its file read.
        text = f.readAll();
    }

    // Creates an empty table in the temporary directory and opens it as a log. The name comes
    // without ".dbf", which is added here for opening, and must not have been used before in this
    // run.
    std::unique_ptr<LogBook> openNew(const QString& name)
    {
        logtable::createLogTable(dir.filePath(name));
        auto b = std::make_unique<LogBook>(prompter, clock, dir.path());
        b->openLog(dir.filePath(name + QStringLiteral(".dbf")));
        return b;
    }

    // Our reading of the whole file into log rows; the records read.
    qint64 parse() const
    {
        adif::AdifReader reader(text);
        reader.readHeader();
        adif::RawRecord r;
        qint64 n = 0;
        // Stops at the first result that is not a record, whether that is the end of the text or
        // something unreadable. The returned count therefore shows whether the whole log was read.
        while (reader.next(r) == adif::ReadResult::Record) {
            // Keeps the compiler from dropping the conversion, whose result is not used otherwise.
            benchmark::DoNotOptimize(adif::qsoFromAdif(r, reader.utf8()));
            ++n;
        }
        return n;
    }

    // The independent reader's parse of the same file in milliseconds (node
    // start-up and the file read left out); negative when it cannot run.
    double theirParseMs(qint64* records = nullptr) const
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        const QString script = sourceDir() + QStringLiteral("/tests/adif-check/read-adif.js");
        if (node.isEmpty() || !QFileInfo::exists(script))
            return -1;
        QProcess p;
        p.start(node, { script, QStringLiteral("--bench"), file });
        // A node that cannot start, that runs longer than two minutes or that ends with an error
        // all give -1.
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return -1;
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        if (records)
            *records = qint64(o.value(QStringLiteral("records")).toDouble());
        // Output that is not JSON or has no "ms" also gives -1, through the default value.
        return o.value(QStringLiteral("ms")).toDouble(-1);
    }
};

// Benchmark functions receive nothing but the state, so they reach the shared data through this
// pointer. main sets it before any of them runs.
Bench* bench;

void BM_Export(benchmark::State& state)
{
    const QString path = bench->dir.filePath(QStringLiteral("out.adi"));
    qint64 records = 0;
    for (auto _ : state) {
        const adif::ExportResult r
            = adif::writeLog(path, &bench->log->table(), "Q9ZZZ", bench->clock.utcNow());
        if (!r.written)
            state.SkipWithError("the export failed");
        records = r.records;
    }
    state.counters["records"] = double(records);
    // The count of the last iteration stands for all of them, as each one exports the same log.
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

void BM_ParseRecords(benchmark::State& state)
{
    qint64 records = 0;
    for (auto _ : state)
        records = bench->parse();
    state.counters["records"] = double(records);
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_ParseRecords)->Unit(benchmark::kMillisecond);

void BM_ImportIntoLog(benchmark::State& state)
{
    qint64 records = 0;
    for (auto _ : state) {
        // Creating and opening the empty log is left out of the time; the clock runs again from
        // the start of the import.
        state.PauseTiming();
        auto target = bench->openNew(QStringLiteral("import%1").arg(++bench->fresh));
        state.ResumeTiming();
        auto job = adif::ImportJob::start(*target, AdifSource::Adif, bench->file);
        if (!job) {
            state.SkipWithError("the import did not start");
            break;
        }
        job->runToEnd();
        // Inside the timed part, so the cost of finishing the writes counts as part of the import.
        job->endWrites();
        records = job->counts().imported;
        state.PauseTiming();
        // The job works on the target log, so it goes first. The path is fetched while the log is
        // still open, and the file is removed only once the log is gone, so tables do not pile up
        // between iterations.
        job.reset();
        const QString path = target->openPath();
        target.reset();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["records"] = double(records);
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_ImportIntoLog)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IndependentReader(benchmark::State& state)
{
    qint64 records = 0;
    for (auto _ : state) {
        const double ms = bench->theirParseMs(&records);
        if (ms < 0) {
            state.SkipWithError("node or tests/adif-check is missing (scripts/install-deps.sh)");
            break;
        }
        // Reports the time node measured for the parse itself, in seconds as the library expects.
        // With UseManualTime this replaces the wall clock, which would include starting node.
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["records"] = double(records);
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_IndependentReader)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Best of three: ours against theirs, and the round trip of the whole log.
void summary()
{
    // A start value that any real time beats. For the other reader it also serves as the mark that
    // none of the three runs worked.
    double ours = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        bench->parse();
        ours = std::min(ours, double(t.nsecsElapsed()) / 1e6);
    }
    double theirs = 1e300;
    for (int i = 0; i < 3; ++i) {
        const double ms = bench->theirParseMs();
        if (ms >= 0)
            theirs = std::min(theirs, ms);
    }
    // The ratio is their time over ours: 900 ms against 200 ms prints 4.5 times as fast, and a
    // value below 1 means ours is slower.
    if (theirs < 1e300)
        std::printf("reading %d records: ours %.1f ms, the independent reader %.1f ms: %.1f times as fast\n",
            kContacts, ours, theirs, theirs / ours);
    else
        std::printf(
            "reading %d records: ours %.1f ms; the independent reader could not run\n", kContacts, ours);

    auto copy = bench->openNew(QStringLiteral("roundtrip"));
    auto job = adif::ImportJob::start(*copy, AdifSource::Adif, bench->file);
    job->runToEnd();
    job->endWrites();
    auto rows = [](LogBook& b) {
        QList<QByteArray> out;
        auto& t = b.table();
        // Both logs are walked in the order of the date tag, not in the order their rows were
        // written, so the lists can be compared place by place.
        t.setTag(logtable::kDateTag);
        for (bool more = t.first(); more; more = t.next())
            out << logtable::rowText(t);
        return out;
    };
    // The lists must agree in length, order and text, so a missing or extra contact counts as a
    // difference as well.
    const bool same = rows(*copy) == rows(*bench->log);
    std::printf("round trip of %d contacts (export, import into a new log): %s\n", kContacts,
        same ? "the same rows" : "ROWS DIFFER");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Fills and exports the whole log before the first benchmark. The object lives to the end of
    // main, so the pointer stays good for summary() too.
    Bench b;
    bench = &b;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the benchmarks whichever of them were selected, since it takes its own timings
    // and uses none of their results.
    summary();
    return 0;
}
