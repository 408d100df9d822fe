// The Cabrillo export of a 10,000-contact contest log (header, every row in
// date order, the file written through a temporary file and renamed), in
// both versions and with the column guide of the "Debug" layout.
#include "log/CabrilloExport.h"
#include "log/LogTable.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 10000;

// Holds one filled log and one set of export settings for all the benchmarks, which differ only in
// the version and the debug flag they pass to exportOnce().
struct Bench {
    QTemporaryDir dir;
    TestClock clock;
    ScriptedPrompter prompter;
    // Held by pointer because the table file has to be created in the constructor's body before
    // the book is made and opens it.
    std::unique_ptr<LogBook> log;
    CabrilloSettings settings;

    Bench()
    {
        logtable::createLogTable(dir.filePath(QStringLiteral("contest")));
        log = std::make_unique<LogBook>(prompter, clock, dir.path());
        log->openLog(dir.filePath(QStringLiteral("contest.dbf")));
        const char* bands[] = { "160", "80", "40", "20", "15", "10" };
        const char* modes[] = { "CW", "SSB", "RTTY", "PSK31" };
        for (int i = 0; i < kContacts; ++i) {
            TQsoRecord& q = log->current;
            // Starts each contact from an empty record, so no field is carried over from the one
            // before.
            q = TQsoRecord {};
            // Written out of date order, as a merged log would be.
            const int minute = (i * 7919) % kContacts;
            // 7919 and 10,000 share no factor, so each value from 0 to 9999 comes up exactly once,
            // in scattered order: 0, 7919, 5838 and so on. The lower half is dated the 6th, the
            // upper half the 7th.
            q.date = QByteArray("2010/03/") + (minute < kContacts / 2 ? "06" : "07");
            // For 7919: 131 hours and 59 minutes, 131 % 24 = 11, so 1159. Each half spans some 83
            // hours folded into one day, so several contacts share a date and time.
            q.time = QByteArray::number(minute / 60 % 24 * 100 + minute % 60).rightJustified(4, '0');
            q.band = bands[i % 6];
            q.mode = modes[i % 4];
            // The contact's index ends the call, so no two calls are equal: contact 123 is Q3A123.
            q.call = "Q" + QByteArray::number(i % 10) + "A" + QByteArray::number(i);
            q.reportReceived = "599";
            q.reportSent = "599";
            // The serial sent, the serial received (1 to 900, then from 1 again) and a state:
            // contact 901 gives 902-2-CA.
            q.comments = QByteArray::number(i + 1).rightJustified(3, '0') + "-"
                + QByteArray::number(i % 900 + 1) + "-CA";
            log->writeRow();
        }
        settings = cabrillo::initialSettings(QStringLiteral("Q9ZZZ"));
        settings.contest = QStringLiteral("CQ-WPX-CW");
        settings.logFormat = 4;
        settings.categoryOperator = QStringLiteral("SINGLE-OP");
    }

    void exportOnce(benchmark::State& state, cabrillo::Version version, bool debug)
    {
        // The settings are shared, so the version is set on each call and does not depend on which
        // benchmark ran before.
        settings.version = version;
        const QString path = dir.filePath(QStringLiteral("out.log"));
        qint64 qsos = 0;
        for (auto _ : state) {
            const auto r = cabrillo::writeLog(path, &log->table(), settings, debug);
            if (r.status != cabrillo::ExportResult::Status::Written)
                state.SkipWithError("the export failed");
            qsos = r.qsos;
            // Removing the file outside the measured time makes each iteration write a new file
            // instead of replacing the last one.
            state.PauseTiming();
            QFile::remove(path);
            state.ResumeTiming();
        }
        // The number of contacts reported by the last export, to be compared with kContacts.
        state.counters["qsos"] = double(qsos);
    }
};

Bench* bench;

void BM_Export2(benchmark::State& state)
{
    bench->exportOnce(state, cabrillo::Version::V2, false);
}
BENCHMARK(BM_Export2)->Unit(benchmark::kMillisecond);

void BM_Export3(benchmark::State& state)
{
    bench->exportOnce(state, cabrillo::Version::V3, false);
}
BENCHMARK(BM_Export3)->Unit(benchmark::kMillisecond);

void BM_ExportDebugLayout(benchmark::State& state)
{
    bench->exportOnce(state, cabrillo::Version::V2, true);
}
BENCHMARK(BM_ExportDebugLayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The 10,000 rows are written here, before the benchmarks run, and so are not part of any
    // figure.
    Bench b;
    bench = &b;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
