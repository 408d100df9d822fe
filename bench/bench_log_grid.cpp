// The log window's grid on a log of 100,000 contacts: walking the whole log
// (after an open, an order or filter change) against taking one new row as it
// is written (an automatic log on a connect), which is what the grid does.
#include "log/LogSession.h"
#include "log/gui/LogGridModel.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Fills a log in a temporary directory with kContacts rows, attaches the grid model to it, and
// times two ways of keeping the grid current: a full rebuild, and the rowAppended signal that
// follows an automatic log entry. Both benchmarks share the one station that main creates, so rows
// added by the second stay in the log.
constexpr int kContacts = 100000;

// Answers at once without a display: yes to questions, no text to prompts, and messages are
// dropped, so nothing can stop the run.
class QuietPrompter final : public Prompter {
protected:
    void show(Kind, const QString&) override { }
    bool ask(const QString&) override { return true; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

// The member order matters on destruction, which runs backwards: the grid goes before the session
// whose book it uses, and the directory is removed last, after the log's owner is gone.
struct Station {
    QTemporaryDir dir;
    QuietPrompter prompter;
    SystemClock clock;
    std::unique_ptr<LogSession> session;
    std::unique_ptr<LogGridModel> grid;

    Station()
    {
        logtable::createLogTable(dir.filePath(QStringLiteral("hflog")));
        LogSession::StationHooks hooks;
        hooks.logModeName = [] { return QByteArray("PCKT"); };
        session = std::make_unique<LogSession>(prompter, clock, dir.path(), hooks);
        session->book().openLog(dir.filePath(QStringLiteral("hflog.dbf")));
        TQsoRecord& q = session->book().current;
        for (int i = 0; i < kContacts; ++i) {
            q = TQsoRecord {};
            q.date = "2020/01/01";
            q.time = QByteArray::number(1000 + i % 1000).right(4);
            q.call = "K" + QByteArray::number(i % 10) + "ABC";
            q.band = "20";
            q.mode = "RTTY";
            session->book().writeRow();
        }
        // Created only after all rows are written, so filling the log does not involve the grid;
        // the one rebuild() below loads them together.
        grid = std::make_unique<LogGridModel>(session->book(), session->operations());
        QObject::connect(session.get(), &LogSession::rowAppended, grid.get(), &LogGridModel::rowAppended);
        grid->rebuild();
    }
};

Station* station;

void BM_GridWalksTheWholeLog(benchmark::State& state)
{
    for (auto _ : state)
        station->grid->rebuild();
    state.counters["rows"] = station->grid->rowCount();
}
BENCHMARK(BM_GridWalksTheWholeLog)->Unit(benchmark::kMillisecond);

void BM_AutomaticLogWithTheGridOpen(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        station->session->autoLogQso("W" + QByteArray::number(i++ % 10) + "XYZ", QByteArray());
    state.counters["rows"] = station->grid->rowCount();
}
// Every iteration adds a contact, so the count is fixed: 2000 more rows enlarge the log by just 2
// percent and keep runs comparable.
BENCHMARK(BM_AutomaticLogWithTheGridOpen)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    station = new Station;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Deleted by hand, because a plain global pointer would leave the temporary directory behind.
    delete station;
    return 0;
}
