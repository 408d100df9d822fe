// Elmer's matching per received 80-character line. Target: at most 5
// microseconds a line with the fullest table a script can hold.
//
// A script holds at most 63 lines, so it names at most 126 state numbers;
// the table here spreads its states over 1..200 (98 numbers named). Each
// received line is upper-cased once and searched for the strings of every
// eligible line: the state-0 lines and those of the current state. The
// match strings begin with "E", the commonest letter of the text, and never
// occur in it, so each search runs the whole line.
#include "auto/ElmerEngine.h"
#include "core/Station.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStateZeroLines = 10;

QByteArray pad80(QByteArray l)
{
    while (l.size() < 80)
        l += " and the weather here is fine";
    return l.left(80);
}

const QByteArray kTraffic[] = {
    pad80("q1abc de q8dem thanks for the call, the name here is peter, peter"),
    pad80("the rig is an old tnc with a home made antenna, the power is ten watts"),
    pad80("very nice to meet you here on the frequency, hope the band stays open"),
    pad80("please excuse the slow reply, the keyboard here sees very little use"),
    pad80("we get the rain every evening here, the temperature is seven degrees"),
    pad80("the next meeting of the club is on the seventh, everybody welcome"),
    pad80("fine business on the report, the signal here fades every few minutes"),
    pad80("seventy three and see you again next week, the station here goes qrt"),
};

// `spread`: 53 lines over states 1..200, else every line in state 0 (the
// most a line can cost: all 63 searched). `first` and `last` take the
// places of the first and last generated line.
QByteArray script(bool spread, const QByteArray& first = {}, const QByteArray& last = {})
{
    QByteArray s = "# benchmark table\r\n" + first;
    const int from = first.isEmpty() ? 0 : 1;
    const int to = ElmerScript::kMaxLines - (last.isEmpty() ? 0 : 1);
    for (int i = from; i < to; ++i) {
        const bool zero = !spread || i < kStateZeroLines;
        const int k = i - kStateZeroLines;
        const int state = zero ? 0 : 1 + k * 199 / (ElmerScript::kMaxLines - kStateZeroLines - 1);
        const int next = zero ? 1 + (i * 37) % 200 : 1 + (state * 7 + 3) % 200;
        s += QByteArray::number(state) + "," + QByteArray::number(next) + ",0,0,E#" + QByteArray::number(i)
            + ",*\r\n";
    }
    return s + last;
}

struct Bench : TemporaryStationDir, StationFixture {
    ElmerEngine engine { station };
    int sends = 0;

    explicit Bench(const QByteArray& text)
    {
        station.stationDir = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("Elmer"));
        writeFile(dir.filePath(QStringLiteral("Elmer/Elmer.qso")), text);
        writeFile(dir.filePath(QStringLiteral("Elmer/ANSWER.TXT")), "hello\r\n");
        ElmerEngine::Hooks h;
        h.sendFile = [this](const QString&) { return ++sends > 0; };
        engine.setHooks(h);
        if (!engine.load(ElmerEngine::Asker::Operator) || !prompter.shown.empty())
            qFatal("the benchmark's script did not load cleanly");
        engine.setActive(true);
    }
};

void noMatch(benchmark::State& state, bool spread)
{
    Bench b(script(spread));
    // A state that holds one line of the spread table.
    b.engine.setState(b.engine.lines().last().state);
    std::size_t i = 0;
    for (auto _ : state)
        b.engine.match(kTraffic[i++ & 7]);
    if (b.engine.state() != b.engine.lines().last().state)
        state.SkipWithError("a line matched");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_ElmerNoMatchSpreadTable(benchmark::State& s)
{
    noMatch(s, true);
}
void BM_ElmerNoMatchEveryLineEligible(benchmark::State& s)
{
    noMatch(s, false);
}

// One received line in eight matches: it moves the machine to a state of
// the table and back through a state-0 line, with no command (File "*") or
// with a send of ANSWER.TXT (the file looked up in the folder each time).
void matching(benchmark::State& state, const char* file)
{
    Bench b(script(true, "0,200,0,0,PETER," + QByteArray(file) + "\r\n", "200,0,0,0,SEVENTY THREE,*\r\n"));
    std::size_t i = 0;
    for (auto _ : state)
        b.engine.match(kTraffic[i++ & 7]);
    if (b.engine.lines().size() != ElmerScript::kMaxLines || (QByteArray(file) != "*" && b.sends == 0))
        state.SkipWithError("the table did not run as meant");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_ElmerMatchingNoCommand(benchmark::State& s)
{
    matching(s, "*");
}
void BM_ElmerMatchingSend(benchmark::State& s)
{
    matching(s, "ANSWER.TXT");
}

BENCHMARK(BM_ElmerNoMatchSpreadTable);
BENCHMARK(BM_ElmerNoMatchEveryLineEligible);
BENCHMARK(BM_ElmerMatchingNoCommand);
BENCHMARK(BM_ElmerMatchingSend);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
