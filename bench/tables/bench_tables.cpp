// The log table on a generated log of 100,000 contacts: open with both tags,
// worked-before check, logging one contact, test integrity; then the time
// Perl XBase needs to read the same file, as a ratio to our open and read.
#include "log/LogTable.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Builds one generated log in a temporary directory and times the log book's work on it.
// generateLog fills logPath and calls, which the benchmarks and comparePerl read, so it must run
// before them, and the directory must outlive them all. The benchmark that adds rows works on its
// own copy, so the others keep reading a log of this size.
constexpr int kContacts = 100000;

// Answers yes to each question and gives no text, so a timed run does not stop to wait for a user.
class QuietPrompter final : public Prompter {
public:
    void show(Kind, const QString&) override { }
    bool ask(const QString&) override { return true; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

QTemporaryDir* benchDir;
QString logPath;
QList<QByteArray> calls;

QByteArray randomCall(QRandomGenerator& rng)
{
    static const char* const prefixes[]
        = { "K", "W", "N", "DL", "G", "F", "JA", "VK", "PY", "UA", "EA", "I", "ZL", "VE" };
    // The bound must match the number of prefixes above. A result looks like DL7AB: prefix, digit,
    // one to three letters.
    QByteArray c = prefixes[rng.bounded(14)];
    c += char('0' + rng.bounded(10));
    for (int i = 0, n = 1 + int(rng.bounded(3)); i < n; ++i)
        c += char('A' + rng.bounded(26));
    return c;
}

void generateLog()
{
    benchDir = new QTemporaryDir;
    logPath = benchDir->filePath(QStringLiteral("bench.dbf"));
    logtable::createLogTable(benchDir->filePath(QStringLiteral("bench")));
    // A fixed seed gives the same log in each run, so timings can be compared.
    QRandomGenerator rng(4711);
    // 100,000 contacts drawn from 30,000 calls use each call about 3.3 times on average, so
    // worked-before checks have repeats to find.
    for (int i = 0; i < 30000; ++i)
        calls << randomCall(rng);
    dbf::DbfTable t;
    t.open(logPath, dbf::DbfTable::Mode::Exclusive);
    const auto& bands = logtable::bands();
    QDateTime when(QDate(2016, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < kContacts; ++i) {
        // Steps of 60 to 3059 seconds keep the rows in time order, with no two in the same minute;
        // the whole log spans nearly five years.
        when = when.addSecs(60 + rng.bounded(3000));
        TQsoRecord q;
        q.date = when.toString(QStringLiteral("yyyy/MM/dd")).toLatin1();
        q.time = when.toString(QStringLiteral("HHmm")).toLatin1();
        q.call = calls[int(rng.bounded(calls.size()))];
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

// The book is built from prompter and clock, so they must stay declared before it; they are then
// also destroyed after it.
struct Book {
    QuietPrompter prompter;
    SystemClock clock;
    LogBook book { prompter, clock, QString() };
};

void BM_OpenWithBothTags(benchmark::State& state)
{
    for (auto _ : state) {
        Book b;
        if (!b.book.openLog(logPath))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(b.book.rowCount());
    }
}
BENCHMARK(BM_OpenWithBothTags)->Unit(benchmark::kMillisecond);

// The log is opened once, outside the timing. Calls come from the pool the log was made from, so
// about 96% of them occur in it on some band.
void BM_WorkedBefore(benchmark::State& state)
{
    Book b;
    b.book.openLog(logPath);
    QRandomGenerator rng(1);
    int i = 0;
    for (auto _ : state) {
        const QByteArray& call = calls[int(rng.bounded(calls.size()))];
        benchmark::DoNotOptimize(b.book.workedBefore(call, "20", LogBook::BandRule::SameBand));
        ++i;
    }
}
BENCHMARK(BM_WorkedBefore)->Unit(benchmark::kMicrosecond);

void BM_LogOneContact(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.dbf"));
    QFile::copy(logPath, copy);
    Book b;
    b.book.openLog(copy);
    QRandomGenerator rng(2);
    for (auto _ : state) {
        // Choosing a call and filling in the contact are kept out of the timing, which leaves
        // writeRow.
        state.PauseTiming();
        b.book.current.call = calls[int(rng.bounded(calls.size()))];
        b.book.current.band = "20";
        b.book.current.date = "2026/12/15";
        b.book.current.time = "1200";
        state.ResumeTiming();
        if (!b.book.writeRow())
            state.SkipWithError("write failed");
    }
}
// The fixed count limits the copy's growth to 2,000 rows, about 2%, however fast a write is.
BENCHMARK(BM_LogOneContact)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_TestIntegrity(benchmark::State& state)
{
    Book b;
    b.book.openLog(logPath);
    for (auto _ : state)
        if (!b.book.testIntegrity())
            state.SkipWithError("integrity failed");
}
BENCHMARK(BM_TestIntegrity)->Unit(benchmark::kMillisecond);

// Returns milliseconds. The fastest run is kept because other load on the machine can only make a
// run slower.
double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

void comparePerl()
{
    QProcess probe;
    probe.start(
        QStringLiteral("perl"), { QStringLiteral("-MXBase"), QStringLiteral("-e"), QStringLiteral("1") });
    // Catches both cases: perl cannot be started, or it exits with an error because the module is
    // missing.
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0) {
        std::printf("Perl XBase not installed: no comparison\n");
        return;
    }
    const double ours = bestOf(5, [] {
        Book b;
        b.book.openLog(logPath);
        auto& t = b.book.table();
        for (bool ok = t.first(); ok; ok = t.next())
            benchmark::DoNotOptimize(t.value(logtable::Call));
    });
    const QString script
        = QStringLiteral("my $t=new XBase($ARGV[0]) or die; my $n=0;"
                         "for my $i (0..$t->last_record){my @r=$t->get_record($i); $n++;} print $n;");
    // Times an empty program with the module loaded, so that start-up can be taken off. With 2100
    // ms in all, 100 ms of start and 200 ms for ours, the ratios are 10.5 and 10.
    const double perlStart = bestOf(3, [] {
        QProcess p;
        p.start(
            QStringLiteral("perl"), { QStringLiteral("-MXBase"), QStringLiteral("-e"), QStringLiteral("1") });
        p.waitForFinished(60000);
    });
    QByteArray perlOut;
    const double perl = bestOf(3, [&] {
        QProcess p;
        p.start(QStringLiteral("perl"), { QStringLiteral("-MXBase"), QStringLiteral("-e"), script, logPath });
        p.waitForFinished(600000);
        perlOut = p.readAllStandardOutput();
    });
    std::printf("\nRead all %s rows: Halvix open with both tags and walk %.1f ms; Perl XBase %.1f ms "
                "(%.1f ms of it starting perl); ratio Perl/Halvix %.1f (%.1f without perl's start)\n",
        perlOut.constData(), ours, perl, perlStart, perl / ours, (perl - perlStart) / ours);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    generateLog();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    comparePerl();
    delete benchDir;
    return 0;
}
