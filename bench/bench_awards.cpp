// The automatic award passes on big tables: the DXCC pass over a
// 100,000-contact log into a 340-item table (Ingest "ALL"; band "20"; and a
// mode no contact has, where every prefix's rows are walked to the end), and the
// WAS contest pass over a 10,000-row contest log. "slowest_step_ms" is the
// longest single step(1) of a pass: what one slice can hold the window up.
#include "awards/AwardTracker.h"
#include "awards/SectionTable.h"
#include "core/Station.h"
#include "log/LogTable.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <random>

namespace {

// At 20 contacts a day, as the constructor dates them, this log covers 5,000 days, from 2000/01/01
// to 2013/09/08.
constexpr int kContacts = 100000;
constexpr int kContestRows = 10000;
constexpr int kDxccItems = 340;

// 340 distinct prefixes: the busy ones first, then made-up ones of the usual
// shapes (letter digit, letter letter, letter digit letter).
QList<QByteArray> dxccPrefixes()
{
    QList<QByteArray> out = { "K", "DL", "JA", "G", "F", "I", "EA", "VE", "VK", "PY", "UA", "SP", "OK", "ON",
        "PA", "OH", "SM", "LA", "OZ", "HA", "YO", "LZ", "YU", "S5", "9A", "OE", "HB", "CT", "EI", "GM", "GW",
        "GI", "ZL", "ZS", "LU", "CE", "XE", "KH6", "KL7", "KP4", "VU", "BY", "HL", "BV", "DU", "YB", "9M",
        "HS", "4X", "SV", "TA", "UR", "EW", "ES", "YL", "LY", "ER", "4L", "UN", "EX" };
    // The 60 prefixes above leave 280 to make. Each letter and digit pair gives up to two, so 26
    // letters and 7 digits are more than enough, and both loop conditions stop at exactly
    // kDxccItems.
    for (char a = 'A'; a <= 'Z' && out.size() < kDxccItems; ++a)
        for (char b = '2'; b <= '8' && out.size() < kDxccItems; ++b) {
            // S5 is already in the list above, so the duplicate test matters: an item listed twice
            // would get two rows in the award table.
            const QByteArray p = QByteArray(1, a) + b;
            if (!out.contains(p))
                out << p;
            // The third letter is derived from the pair, so it is the same on every run: for A2
            // the codes are 65 + 50 = 115, 115 % 26 = 11, which gives A2L.
            const QByteArray q = p + char('A' + (a + b) % 26);
            // The size is tested again because the prefix just added may have been the last one
            // wanted: U2 is the 340th, so its three-character partner is left out.
            if (out.size() < kDxccItems && !out.contains(q))
                out << q;
        }
    return out;
}

// Turns a day count into the text stored in the Date field: 0 gives 2000/01/01, 31 gives
// 2000/02/01.
QByteArray date(int day)
{
    const QDate d = QDate(2000, 1, 1).addDays(day);
    return d.toString(QStringLiteral("yyyy/MM/dd")).toLatin1();
}

// Builds both logs and both award tables once, in a temporary directory, and is then shared by the
// benchmarks. They change only the tracker's state and the claims, so each must open its own log
// and table first.
struct Bench {
    // The order of the members matters: station takes the clock, the prompter and the directory's
    // path, and the tracker takes the station. As they are destroyed in reverse, the directory is
    // removed last, after everything that uses files in it.
    QTemporaryDir dir;
    TestClock clock;
    ScriptedPrompter prompter;
    Station station { clock, prompter, dir.path() };
    awards::AwardTracker tracker { station };
    QString hfLog = dir.filePath(QStringLiteral("hflog.dbf"));
    QString contestLog = dir.filePath(QStringLiteral("contest.dbf"));
    QString dxcc = dir.filePath(QStringLiteral("dxcc.dbf"));
    QString was = dir.filePath(QStringLiteral("was.dbf"));

    Bench()
    {
        // A fixed seed, so that runs of the same build measure the same data.
        std::mt19937 random(7);
        const QList<QByteArray> prefixes = dxccPrefixes();
        const QList<QByteArray> bands = { "160", "80", "40", "30", "20", "17", "15", "12", "10", "6" };
        const QList<QByteArray> modes = { "SSB", "CW", "RTTY", "PSK31", "FM" };
        // A few prefixes hold most contacts, as in a real log.
        std::vector<double> weights;
        // The weight falls as 1, 1/2, 1/3 and so on down the list. Over 340 prefixes they add up
        // to about 6.4, so K alone gets some 15,600 of the 100,000 contacts.
        for (int i = 0; i < prefixes.size(); ++i)
            weights.push_back(1.0 / (1 + i));
        std::discrete_distribution<int> pickPrefix(weights.begin(), weights.end());
        auto letter = [&] { return char('A' + random() % 26); };

        // The name is given without its extension here, while hfLog, opened next, is the path with
        // .dbf. The file must exist before it is opened.
        logtable::createLogTable(dir.filePath(QStringLiteral("hflog")));
        {
            // This table object lives only in the inner block, so it is gone before a pass opens
            // the same file through the tracker.
            dbf::DbfTable log;
            log.open(hfLog);
            for (int i = 0; i < kContacts; ++i) {
                const QByteArray prefix = prefixes.at(pickPrefix(random));
                QByteArray call = prefix;
                // A prefix that ends in a digit, such as KH6 or S5, is kept as it is; one that
                // ends in a letter gets a digit, so DL may become DL4. The cast is needed because
                // std::isdigit is undefined for negative char values.
                if (!std::isdigit(static_cast<unsigned char>(call.back())))
                    call += char('0' + random() % 10);
                call += QByteArray { letter(), letter() };
                if (random() % 2)
                    call += letter();
                const unsigned r = random() % 100;
                log.append();
                // Rows are appended in date order, 20 to a day: contact 45 falls on day 2,
                // 2000/01/03.
                log.setValue(logtable::Date, date(i / 20));
                log.setValue(logtable::Time, QByteArray::number(1000 + i % 1300).rightJustified(4, '0'));
                log.setValue(logtable::Band, bands.at(int(random() % bands.size())));
                log.setValue(logtable::Call, call);
                log.setValue(logtable::Mode, modes.at(int(random() % modes.size())));
                // About 30 in 100 contacts get R, 5 get E and the other 65 a dash.
                log.setValue(logtable::R, r < 30 ? "R" : r < 35 ? "E" : "-");
                log.post();
            }
        }
        dbf::DbfTable::create(dxcc, awardtable::fields());
        {
            dbf::DbfTable t;
            t.open(dxcc);
            // Only the item is filled in, so the table starts without claims, and each prefix used
            // in the log has a row to be claimed in.
            for (const QByteArray& p : prefixes) {
                t.append();
                t.setValue(awardtable::Item, p);
                t.post();
            }
        }

        // The contest log: serial, report and state in the comments.
        QList<QByteArray> states;
        for (const auto& area : awards::wasCallAreas())
            states += area.codes;
        logtable::createLogTable(dir.filePath(QStringLiteral("contest")));
        {
            dbf::DbfTable log;
            log.open(contestLog);
            // 2,000 contacts a day over five days. The state is drawn independently of the digit
            // in the call, so the call does not tell which state was worked.
            for (int i = 0; i < kContestRows; ++i) {
                const QByteArray state = states.at(int(random() % states.size()));
                log.append();
                log.setValue(logtable::Date, date(i / 2000));
                log.setValue(logtable::Time, QByteArray::number(i % 2400).rightJustified(4, '0'));
                log.setValue(logtable::Band, "20");
                log.setValue(
                    logtable::Call, "W" + QByteArray::number(i % 10) + letter() + letter() + letter());
                log.setValue(logtable::Mode, "SSB");
                log.setValue(logtable::R, random() % 4 ? "-" : "R");
                // Contact 0 with state CA would read 001-59-CA. The padding is a minimum width and
                // cuts nothing off: the last serial is 10000.
                log.setValue(
                    logtable::Comments, QByteArray::number(i + 1).rightJustified(3, '0') + "-59-" + state);
                log.post();
            }
        }
        dbf::DbfTable::create(was, awardtable::fields());
        {
            dbf::DbfTable t;
            t.open(was);
            for (const QByteArray& s : states) {
                t.append();
                t.setValue(awardtable::Item, s);
                t.post();
            }
        }
    }

    // A pass from a table with no claims; returns the slowest single step in ms.
    double runPass(awards::AwardPass::Kind kind, benchmark::State& state)
    {
        // Must be called from inside a benchmark's state loop, as the timer can be paused only
        // there. Clearing the claims of the previous pass is set-up and is kept out of the
        // measured time; the scripted answers are set anew before each clearing.
        state.PauseTiming();
        prompter.confirmAnswers = { true, true };
        tracker.award().clearAwardData();
        state.ResumeTiming();
        auto pass = tracker.startPass(kind);
        double slowest = 0;
        QElapsedTimer step;
        // Driving the pass one step at a time lets each step be timed by itself. The time
        // startPass() takes counts towards the benchmark but not towards the slowest step; if no
        // pass is started, the result is 0.
        while (pass && pass->running()) {
            step.start();
            pass->step(1);
            slowest = std::max(slowest, step.nsecsElapsed() / 1e6);
        }
        return slowest;
    }
};

// Benchmark functions receive only the State, so the shared data is reached through this pointer,
// which main() sets before any of them runs.
Bench* bench;

void BM_DxccPass(benchmark::State& state)
{
    bench->tracker.openLog(bench->hfLog);
    bench->tracker.openAwardTable(bench->dxcc, awards::AwardType::Dxcc);
    // 0: any band and mode; 1: band "20"; 2: a mode no contact has, so every
    // prefix's rows are walked to their end and nothing is claimed.
    bench->tracker.ingest.band = state.range(0) == 1 ? "20" : "ALL";
    // SSTV is not among the modes the log was filled with, which is what makes this the case
    // without matches.
    bench->tracker.ingest.mode = state.range(0) == 2 ? "SSTV" : "ALL";
    double slowest = 0;
    for (auto _ : state)
        slowest = std::max(slowest, bench->runPass(awards::AwardPass::Kind::Dxcc, state));
    // The slowest step is the maximum over all iterations, while the counters below are those the
    // last pass left behind.
    state.counters["slowest_step_ms"] = slowest;
    state.counters["worked"] = bench->tracker.counters().worked;
    state.counters["qsld"] = bench->tracker.counters().qsld;
    // The tracker is shared, and the WAS benchmark sets no ingest of its own, so the band and mode
    // chosen here must not stay behind.
    bench->tracker.ingest = {};
}
BENCHMARK(BM_DxccPass)->ArgName("ingest")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_WasContestPass(benchmark::State& state)
{
    bench->tracker.openLog(bench->contestLog);
    bench->tracker.openAwardTable(bench->was, awards::AwardType::Was);
    double slowest = 0;
    for (auto _ : state)
        slowest = std::max(slowest, bench->runPass(awards::AwardPass::Kind::Contest, state));
    state.counters["slowest_step_ms"] = slowest;
    state.counters["worked"] = bench->tracker.counters().worked;
    state.counters["qsld"] = bench->tracker.counters().qsld;
}
BENCHMARK(BM_WasContestPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Filling the tables happens here, once and before any timing starts. The application object
    // comes first and so outlives the tables.
    Bench b;
    bench = &b;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
