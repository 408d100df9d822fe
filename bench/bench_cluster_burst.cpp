// A DX cluster node on 127.0.0.1 sending 1,000 spots in one second (50
// writes of 20 lines, 20 ms apart) to a main window drawn offscreen, with
// its telnet window and spot window shown and a 100,000-contact log open.
// Target: every spot is filed, and the event loop is never more than
// 100 ms late while they arrive (a 10 ms timer measures how late it runs).
//
// Usage: bench_cluster_burst [PX check mode 0-4] [--unconfirmed]
// The PX check is off (0) as shipped. Modes 1-4 read the log's contacts of
// the spot's prefix until one is QSL'd on the spot's band; --unconfirmed
// leaves the 25,000 contacts of the spotted prefix without a QSL on 20 m,
// so each spot reads all of them.
#include "ClusterNode.h"
#include "TestSupport.h"
#include "core/gui/ReceiveWindow.h"
#include "dx/gui/SpotGridModel.h"
#include "dx/gui/TFormInternet.h"
#include "dx/gui/TFormdx.h"
#include "log/LogTable.h"
#include "station/TerminalCore.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kContacts = 100000;
constexpr int kSpots = 1000;
constexpr int kWrites = 50;
constexpr int kWriteEveryMs = 20;
constexpr int kTickMs = 10;
const char* const kPxModes[] = { "Ignore", "Prefix", "Worked", "QSL'd", "Current Band" };
// After the last spot is filed: long enough for the spot window's delayed
// refresh and the paint after it.
constexpr int kTailMs = 500;

// The log is written before the main window opens it at start-up. A
// quarter of the contacts are of the prefix the node spots (DL), some of
// them of its very calls; bands and QSLs are drawn at random, the same
// every run.
void writeLog(const QString& dir, Prompter& prompter, const Clock& clock, bool unconfirmed)
{
    static const char* const bands[] = { "20", "40", "80" };
    std::mt19937 draw(7);
    logtable::createLogTable(dir + QStringLiteral("/hflog"));
    LogBook log(prompter, clock, dir);
    log.openLog(dir + QStringLiteral("/hflog.dbf"));
    for (int i = 0; i < kContacts; ++i) {
        const bool spotted = i % 4 == 0;
        log.current = TQsoRecord {};
        log.current.date = "2020/01/01";
        log.current.time = "1000";
        log.current.call = spotted
            ? "DL" + QByteArray::number(i % 10) + "X" + QByteArray(1, char('A' + i % 26))
            : "K" + QByteArray::number(i % 10) + "A" + QByteArray::number(i % 1000);
        log.current.band = bands[draw() % 3];
        const bool qsl = draw() % 3 == 0;
        log.current.qslReceived = qsl && !(unconfirmed && spotted && log.current.band == "20") ? "R" : "-";
        log.writeRow();
    }
}

struct Burst : TemporaryStationDir, StationFixture {
    FakeTncLink link { false };
    std::unique_ptr<TFormMain> form;

    Burst(int pxMode, bool unconfirmed)
    {
        station.stationDir = dir.path();
        station.settings.terminalCrLfDelay = 0;
        station.settings.myCallsign = "Q8DEM";
        // Shown before the node connects, but a cleared table would hide a loss.
        station.settings.dxTableClear = false;
        station.settings.packetClusterPrefixMode = pxMode;
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC));
        writeLog(dir.path(), prompter, clock, unconfirmed);
        form = std::make_unique<TFormMain>(station, link, TFormMain::Services {});
        for (int i = 0; i < 4; ++i)
            form->lifecycle().tick();
    }
    TerminalCore& core() { return form->core(); }
    TelnetLink& telnet() { return core().dx().telnet(); }
    int rows() { return int(core().dx().table().table().rowCount()); }
};

// The node on a thread of its own, as a node elsewhere would be: it keeps
// its pace whatever the station's event loop does, and what the station has
// not read yet waits in the socket.
class NodeThread final : public QThread {
public:
    explicit NodeThread(const QElapsedTimer& clock)
        : clock_(clock)
    {
    }
    // 0 until the node listens; -1 when it cannot.
    std::atomic<int> port { 0 };
    std::atomic<qint64> firstWriteUs { -1 };
    std::atomic<qint64> lastWriteUs { -1 };

    void startBurst()
    {
        QMetaObject::invokeMethod(writer_, qOverload<>(&QTimer::start), Qt::QueuedConnection);
    }

protected:
    void run() override
    {
        ClusterNode node;
        QTimer writer;
        writer.setTimerType(Qt::PreciseTimer);
        writer.setInterval(kWriteEveryMs);
        int written = 0;
        connect(&writer, &QTimer::timeout, &node, [&] {
            // These lines differ in their first 35 characters (frequency
            // and call) for 4,550 in a row: the repeat ring drops none.
            QByteArray block;
            for (int i = 0; i < kSpots / kWrites; ++i)
                block += ClusterNode::spotLine(written++);
            node.send(block);
            const qint64 now = clock_.nsecsElapsed() / 1000;
            if (firstWriteUs < 0)
                firstWriteUs = now;
            lastWriteUs = now;
            if (written >= kSpots)
                writer.stop();
        });
        writer_ = &writer;
        port = node.listen() ? int(node.port()) : -1;
        exec();
    }

private:
    const QElapsedTimer& clock_;
    QTimer* writer_ = nullptr;
};

// Counts the paints of the widgets it watches: the windows must really draw.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// CPU time of this process, in ms.
double cpuMs()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

struct Figures {
    double max = 0;
    double p99 = 0;
    double median = 0;
    int ticks = 0;
};

// How late each tick came, in ms.
Figures figuresOf(std::vector<double> late)
{
    Figures f;
    f.ticks = int(late.size());
    if (late.empty())
        return f;
    std::sort(late.begin(), late.end());
    f.max = late.back();
    f.median = late[late.size() / 2];
    f.p99 = late[std::min(late.size() - 1, size_t(double(late.size()) * 0.99))];
    return f;
}

void printFigures(const char* what, const Figures& f)
{
    std::printf("  %-34s %6d %9.1f %9.1f %9.1f\n", what, f.ticks, f.median, f.p99, f.max);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    int pxMode = 0;
    bool unconfirmed = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unconfirmed") == 0)
            unconfirmed = true;
        else
            pxMode = std::clamp(std::atoi(argv[i]), 0, 4);
    }

    QElapsedTimer clock;
    clock.start();
    Burst b(pxMode, unconfirmed);
    LogBook& log = b.core().log().book();
    const bool logOpen = log.table().isOpen();
    const qint64 logRows = logOpen ? log.table().rowCount() : 0;

    b.form->show();
    auto* telnetWindow = b.form->findChild<TFormInternet*>();
    TFormdx* spotWindow = b.form->spotWindow();
    telnetWindow->show();
    spotWindow->show();
    pumpEvents(100);
    PaintCounter displayPaints;
    PaintCounter gridPaints;
    telnetWindow->display()->viewport()->installEventFilter(&displayPaints);
    spotWindow->grid()->viewport()->installEventFilter(&gridPaints);

    NodeThread node(clock);
    node.start();
    const bool listening = waitUntil([&] { return node.port != 0; }) && node.port > 0;
    auto shown = [&](const char* text) {
        return telnetWindow->display()->toPlainText().contains(QLatin1String(text));
    };
    if (!listening || !b.core().telnetConsole().connectTo(QStringLiteral("127.0.0.1:%1").arg(int(node.port)))
        || !waitUntil([&] { return b.telnet().state() == TelnetLink::LoggedIn; })
        || !waitUntil([&] { return shown("Q8DEM de TEST-1 >"); })) {
        std::fprintf(stderr, "bench_cluster_burst: no login at the node\n");
        node.quit();
        node.wait();
        return 1;
    }
    pumpEvents(100);
    const int rowsBefore = b.rows();
    const int displayPaintsBefore = displayPaints.paints;
    const int gridPaintsBefore = gridPaints.paints;
    const double setupS = double(clock.elapsed()) / 1000.0;

    std::vector<double> idle;
    std::vector<double> arrival;
    std::vector<double> tail;
    enum class Phase { Idle, Arrival, Tail } phase = Phase::Idle;
    int filed = 0;
    qint64 allFiledUs = -1;
    double cpuAtStart = 0;
    double cpuAtAllFiled = 0;
    QEventLoop loop;
    QObject::connect(&b.core().dx(), &DxCluster::spotFiled, &loop, [&] {
        if (++filed == kSpots) {
            allFiledUs = clock.nsecsElapsed() / 1000;
            cpuAtAllFiled = cpuMs();
            phase = Phase::Tail;
            QTimer::singleShot(kTailMs, &loop, &QEventLoop::quit);
        }
    });

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(kTickMs);
    qint64 lastTickUs = clock.nsecsElapsed() / 1000;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed() / 1000;
        const double late = std::max(0.0, double(now - lastTickUs) / 1000.0 - kTickMs);
        lastTickUs = now;
        if (phase == Phase::Idle && node.firstWriteUs >= 0)
            phase = Phase::Arrival;
        (phase == Phase::Idle ? idle : phase == Phase::Arrival ? arrival : tail).push_back(late);
    });
    ticker.start();
    // A quiet spell first, for the loop's own lateness; then the burst.
    QTimer::singleShot(300, &loop, [&] {
        cpuAtStart = cpuMs();
        node.startBurst();
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    ticker.stop();
    node.quit();
    node.wait();

    const int rows = b.rows() - rowsBefore;
    const int gridRows = spotWindow->model()->rowCount();
    const int displayLines = telnetWindow->display()->document()->blockCount();
    const Figures arrivalFigures = figuresOf(arrival);
    const Figures tailFigures = figuresOf(tail);
    const qint64 firstWriteUs = node.firstWriteUs;

    std::printf(
        "bench_cluster_burst: %d spots from a node on 127.0.0.1 (its own thread), %d writes %d ms apart\n",
        kSpots, kWrites, kWriteEveryMs);
    std::printf(
        "  log: %s, %lld contacts (25,000 of the spotted prefix%s); PX check %d (%s); set-up %.1f s\n",
        logOpen ? "open" : "not open", static_cast<long long>(logRows),
        unconfirmed ? ", none QSL'd on 20 m" : "", pxMode, kPxModes[pxMode], setupS);
    std::printf(
        "  shown: main window, telnet window (%d lines, %d paints), spot window (%d rows, %d paints)\n",
        displayLines, displayPaints.paints - displayPaintsBefore, gridRows,
        gridPaints.paints - gridPaintsBefore);
    std::printf("  %-34s %6s %9s %9s %9s\n", "event-loop lateness (ms)", "ticks", "median", "p99", "max");
    printFigures("before the burst", figuresOf(idle));
    printFigures("first write to all filed", arrivalFigures);
    printFigures("the 500 ms after", tailFigures);
    if (firstWriteUs >= 0) {
        std::printf("  last write at       %8.1f ms after the first\n",
            double(node.lastWriteUs - firstWriteUs) / 1000.0);
        if (allFiledUs >= 0) {
            std::printf("  all filed at        %8.1f ms after the first write\n",
                double(allFiledUs - firstWriteUs) / 1000.0);
            std::printf("  CPU meanwhile       %8.1f ms (node and station)\n", cpuAtAllFiled - cpuAtStart);
        }
    }
    std::printf("  spots filed: %d of %d\n", rows, kSpots);

    const double worst = std::max(arrivalFigures.max, tailFigures.max);
    const bool allFiled = rows == kSpots && gridRows == kSpots;
    std::printf("  target: every spot filed %s; lateness at most 100 ms %s (%.1f ms)\n",
        allFiled ? "met" : "MISSED", worst <= 100.0 ? "met" : "MISSED", worst);
    return allFiled ? 0 : 1;
}
