// APRS tracking with 5,000 stations in aprs.dbf: one monitored position line
// examined and filed (look-up, row written with its five tags), for a station
// already listed (alternately moved and not) and for a new one.
#include "aprs/AprsTable.h"
#include "aprs/AprsTracker.h"
#include "core/Station.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStations = 5000;

QByteArray stationCall(int n)
{
    return "Q" + QByteArray::number(n % 10) + "A" + QByteArray::number(n);
}

struct Bench {
    QTemporaryDir dir;
    TestClock clock;
    ScriptedPrompter prompter;
    Station station { clock, prompter, dir.path() };
    aprs::AprsTable table { prompter };
    aprs::AprsTracker tracker { station, table };
    int known = 0;
    int fresh = kStations;

    Bench()
    {
        clock.setUtc(QDateTime(QDate(2026, 3, 4), QTime(7, 5), Qt::UTC));
        station.settings.aprsActive = true;
        table.open(dir.filePath(aprs::AprsTable::fileName()));
        for (int i = 0; i < kStations; ++i)
            hear(i, 0);
    }
    // The header and the position line of station n, a little further east each round.
    std::optional<aprs::StoredRow> hear(int n, int round)
    {
        tracker.setHeaderLine(stationCall(n) + ">APRS,WIDE1-1,WIDE2-1 <UI>:");
        const QByteArray minutes = QByteArray::number(10 + round % 2).rightJustified(2, '0');
        return tracker.receiveLine("=3455.20S/138" + minutes + ".50E-PHG2360 home station on 144.800");
    }
};

Bench* bench;

void BM_KnownStation(benchmark::State& state)
{
    int stored = 0;
    for (auto _ : state) {
        const int n = bench->known++;
        stored += bench->hear(n % kStations, n / kStations + 1).has_value();
    }
    state.counters["stored"] = stored;
    state.counters["rows"] = double(bench->table.stations());
}
BENCHMARK(BM_KnownStation)->Unit(benchmark::kMicrosecond)->Iterations(10000);

void BM_NewStation(benchmark::State& state)
{
    int stored = 0;
    for (auto _ : state)
        stored += bench->hear(bench->fresh++, 0).has_value();
    state.counters["stored"] = stored;
    state.counters["rows"] = double(bench->table.stations());
}
BENCHMARK(BM_NewStation)->Unit(benchmark::kMicrosecond)->Iterations(2000);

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
