// How fast the station answers a script while its TNC keeps it busy: a real
// station on the simulated TNC receiving 20 lines a second, asked through
// halvix-ctl and straight over the bus. Every method must answer within
// 50 ms at the 99th percentile; the exit code is 1 when one does not.
//
//   dbus-run-session -- build/bench/bench_automation [N]
#include "automation/BusNames.h"
#include "support/LiveStation.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Starts a station on looping traffic, waits until its first LineReceived signal arrives, then
// times n calls of each kind and prints a table of percentiles. Everything here runs in one
// thread: the calls block, and received lines are counted only when keepEventsFlowing() lets the
// event loop run between them. Each kind of call fills one Row, and the rows decide the exit code
// at the end. Code 2 means that nothing could be measured, as opposed to 1 for a measurement that
// failed.
constexpr double kLimitMs = 50.0;

// One second of traffic, 0.05 s a line, played again and again: plain text,
// monitored packets and DX spots, so each line goes the dispatcher's way.
QByteArray busyScenario()
{
    QByteArray s;
    for (int i = 0; i < 20; ++i) {
        QByteArray line;
        // Each kind comes five times in the 20 lines. The spot is the one line without a number,
        // so it repeats word for word.
        switch (i % 4) {
        case 0:
            line = "Q1ABC>Q8XYZ: line " + QByteArray::number(i) + " of the bench traffic";
            break;
        case 1:
            line = "DX de K1TTT:     14025.0  VP8DXU       CQ                     1302Z";
            break;
        case 2:
            line = "Q2DEF>CQ,WIDE2-2: bench " + QByteArray::number(i);
            break;
        default:
            line = "plain text on the channel, line " + QByteArray::number(i);
            break;
        }
        // Every line is prefixed with its delay in seconds, for example "0.05 Q2DEF>CQ,WIDE2-2:
        // bench 2" for i = 2; 20 of them make up the second.
        s += "0.05 " + line + "\n";
    }
    return s;
}

// Counts the station's received lines as the bus reports them.
class LineCounter : public QObject {
    Q_OBJECT
public:
    int count = 0;
public slots:
    // Has to be a real slot of a Q_OBJECT class, because the bus connection is made by its name
    // through SLOT(); that is also why the .moc file is included at the end.
    void line(const QString&) { ++count; }
};

// The times of one kind of call in milliseconds. A failed call is timed as well and counts in both
// ms and failed. A row with judged false is printed but has no say in the result.
struct Row {
    QString name;
    std::vector<double> ms;
    int failed = 0;
    bool judged = true;

    double percentile(double p) const
    {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        // Nearest rank: with 200 samples and p = 0.99 the rank is 198, so index 197, and two
        // slower calls are tolerated. p = 0.5 gives index 99 and p = 1.0 the maximum. At least one
        // sample is required, which main ensures by keeping n at 1 or more.
        const auto at = static_cast<size_t>(std::ceil(p * double(v.size()))) - 1;
        return v[std::min(at, v.size() - 1)];
    }
};

void keepEventsFlowing()
{
    // Handles what is pending and returns at once when there is nothing; the 5 ms only cap a long
    // queue.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi() gives 0 for text that is no number, which max() turns into a single call per row.
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(
            stderr, "bench_automation: no session bus; run it as: dbus-run-session -- %s [N]\n", argv[0]);
        return 2;
    }

    LiveStation::Options options("[My Station]\nMycallsign=Q8DEM\nTNC=PK232\nShut down delay=0\n"
                                 "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n");
    options.scenario = busyScenario();
    options.loopScenario = true;
    LiveStation station(options);
    if (!station.start()) {
        std::fprintf(stderr, "bench_automation: %s\n", qPrintable(station.failure()));
        return 2;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    LineCounter lines;
    bus.connect(station.busName(), QString::fromLatin1(busnames::kObjectPath),
        QString::fromLatin1(busnames::kInterface), QStringLiteral("LineReceived"), &lines,
        SLOT(line(QString)));
    QElapsedTimer flowing;
    flowing.start();
    // Without this wait the first calls could be timed against an idle station. If no line arrives
    // within 10 s, the run is given up.
    while (lines.count == 0 && flowing.elapsed() < 10000) {
        keepEventsFlowing();
        QThread::msleep(10);
    }
    if (lines.count == 0) {
        std::fprintf(stderr, "bench_automation: the station reports no received lines\n%s\n",
            qPrintable(station.stationErr()));
        return 2;
    }
    // Lines that came in before the clock starts are subtracted, so the printed rate covers the
    // measured span only.
    const int linesAtStart = lines.count;
    QElapsedTimer wall;
    wall.start();

    std::vector<Row> rows;
    {
        // Not judged: this time covers a whole run of halvix-ctl, not just the station's answer.
        Row r { QStringLiteral("halvix-ctl state (whole run)"), {}, 0, false };
        for (int i = 0; i < n; ++i) {
            QElapsedTimer t;
            t.start();
            const CtlResult c = station.ctl({ QStringLiteral("state") });
            r.ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (c.exitCode != 0)
                ++r.failed;
            keepEventsFlowing();
        }
        rows.push_back(r);
    }

    QDBusInterface station1(station.busName(), QString::fromLatin1(busnames::kObjectPath),
        QString::fromLatin1(busnames::kInterface), bus);
    // A call that gets no answer ends after 10 s as an error and is counted as failed, so one
    // stuck method cannot hold up the run for good.
    station1.setTimeout(10000);
    // Trigger and SetText are given names that should match nothing, so what gets timed is the
    // lookup and the refusal.
    const struct {
        const char* name;
        const char* method;
        QVariantList args;
    } calls[] = {
        { "State", "State", {} },
        { "Windows", "Windows", {} },
        { "Prompts", "Prompts", {} },
        { "Text(Richedit1)", "Text", { QStringLiteral("Richedit1") } },
        { "Trigger(no such name)", "Trigger", { QStringLiteral("NoSuchActionAnywhere") } },
        { "SetText(no such control)", "SetText", { QStringLiteral("NoSuchControl"), QStringLiteral("x") } },
        { "Transmit(\"\")", "Transmit", { QString() } },
    };
    for (const auto& c : calls) {
        Row r { QString::fromLatin1(c.name), {}, 0, true };
        for (int i = 0; i < n; ++i) {
            QElapsedTimer t;
            t.start();
            const QDBusMessage reply
                = station1.callWithArgumentList(QDBus::Block, QString::fromLatin1(c.method), c.args);
            r.ms.push_back(double(t.nsecsElapsed()) / 1e6);
            // A refusal is an answer; no answer at all is not.
            const QString error = reply.errorName();
            if (reply.type() == QDBusMessage::ErrorMessage
                && !error.startsWith(QLatin1String(busnames::kInterface)))
                ++r.failed;
            keepEventsFlowing();
        }
        rows.push_back(r);
    }
    const double seconds = double(wall.elapsed()) / 1000.0;
    // Picks up line signals that queued behind the last blocking call, before the count is
    // printed.
    keepEventsFlowing();

    std::printf("%d calls a row, while the station received %d lines in %.1f s (%.1f a second)\n\n", n,
        lines.count - linesAtStart, seconds, double(lines.count - linesAtStart) / seconds);
    std::printf("%-30s %10s %10s %10s %8s\n", "call", "median ms", "p99 ms", "max ms", "failed");
    bool held = true;
    for (const Row& r : rows) {
        const double p99 = r.percentile(0.99);
        std::printf("%-30s %10.2f %10.2f %10.2f %8d%s\n", qPrintable(r.name), r.percentile(0.5), p99,
            r.percentile(1.0), r.failed, r.judged && p99 > kLimitMs ? "  over the limit" : "");
        // A failed call breaks the result even when the row is fast enough and shows no mark in
        // the table.
        if (r.judged && (p99 > kLimitMs || r.failed > 0))
            held = false;
    }
    std::printf("\nevery method within %.0f ms at the 99th percentile: %s\n", kLimitMs, held ? "yes" : "NO");

    if (!station.stop())
        std::fprintf(stderr, "bench_automation: the station did not end by itself\n");
    return held ? 0 : 1;
}

#include "bench_automation.moc"
