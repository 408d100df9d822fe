// Monitoring through a soundcard TNC program over AGW: two direwolf
// instances on a private PulseAudio "air", the station on A's AGW port, a
// client on B sending UI frames back to back for a while (1200 baud: about
// 150 characters a second on the air). Measured: the station's CPU time
// (/proc/<pid>/stat) idle and while monitoring, and for each frame the delay
// from a second client on A being told of it (the first of its 'U' and 'K'
// reports) to the station's "LineReceived" line on halvix-ctl watch (read
// every 2 ms). Target: under 100 ms, no visible CPU.
// Run under dbus-run-session. Usage: bench_agw_monitor [seconds, default 60]
#include "Percentiles.h"
#include "support/AgwTestClient.h"
#include "support/DirewolfTnc.h"
#include "support/LiveStation.h"
#include "support/PulseServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kIdleSeconds = 10;
constexpr int kTargetMs = 100;
constexpr int kPollMs = 2;
// Frames handed to direwolf B before the first is heard: enough to keep its
// transmitter busy, few enough that the queue does not grow.
constexpr int kQueued = 4;
// A frame not heard by then is taken as lost on the air.
constexpr qint64 kLostNs = 10'000'000'000;
const QByteArray kTag = "bench ";

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// utime + stime of a process in seconds; negative when it cannot be read.
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The fields after the command name, which may hold blanks: state is field 3.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = fields[11].toDouble() + fields[12].toDouble(); // fields 14 and 15
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// The frame number in a text holding "bench NNNNN"; -1 for none.
int frameNumber(const QByteArray& text)
{
    const qsizetype at = text.indexOf(kTag);
    if (at < 0)
        return -1;
    bool ok = false;
    const int n = text.mid(at + kTag.size(), 5).toInt(&ok);
    return ok ? n : -1;
}

QByteArray frameText(int n)
{
    QByteArray text = kTag + QByteArray::number(n).rightJustified(5, '0') + ' ';
    while (text.size() < 120)
        text += "the quick brown fox ";
    return text.left(120);
}

using Figures = Percentiles;

Figures figuresOf(std::vector<double> v)
{
    return percentilesOf(std::move(v));
}

// Runs the event loop for ms, calling `tick` every kPollMs; socket reports
// are read as they come.
void runFor(qint64 ms, const std::function<void()>& tick)
{
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, tick);
    poll.start(kPollMs);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int fail(const QString& why)
{
    std::fprintf(stderr, "bench_agw_monitor: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    std::printf("AGW monitoring: %d s of back-to-back UI frames at 1200 baud through direwolf\n", seconds);
    if (!DirewolfTnc::available() || !PulseServer::available()) {
        std::printf("  skipped: direwolf or PulseAudio is not installed\n");
        return 0;
    }

    PulseServer pulse({ QStringLiteral("bench_a"), QStringLiteral("bench_b") });
    if (!pulse.start())
        return fail(pulse.failure());
    DirewolfTnc a(pulse, QStringLiteral("Q1AAA"), QStringLiteral("bench_a"), QStringLiteral("bench_b_mic"));
    DirewolfTnc b(pulse, QStringLiteral("Q2BBB"), QStringLiteral("bench_b"), QStringLiteral("bench_a_mic"));
    if (!a.start())
        return fail(a.failure());
    if (!b.start())
        return fail(b.failure());

    LiveStation::Options options("[My Station]\nMycallsign=Q1AAA\nTNC=AGW\nShut down delay=0\n"
                                 "[Serial Port]\nTerminal CR/LF delay=0\n"
                                 "[AGW]\nHost=127.0.0.1\nPort="
        + QByteArray::number(a.agwPort()) + '\n');
    options.noSimulator = true;
    LiveStation station(options);
    if (!station.start())
        return fail(station.failure());
    const std::unique_ptr<CtlWatch> watch = station.watch();
    if (!watch)
        return fail(station.failure());
    const qint64 pid = station.stationPid();

    AgwTestClient sender;
    if (!sender.open(b.agwPort(), "Q2BBB"))
        return fail(sender.failure());
    AgwTestClient probe;
    if (!probe.open(a.agwPort(), "Q3CCC", true))
        return fail(probe.failure());

    // When each frame was reported on A and shown by the station.
    QHash<int, qint64> heardAt;
    QHash<int, qint64> shownAt;
    probe.onFrame([&](const AgwTestClient::Received& r) {
        if (r.frame.kind != 'U' && r.frame.kind != 'K')
            return;
        const int n = frameNumber(r.frame.data);
        if (n >= 0 && !heardAt.contains(n))
            heardAt.insert(n, r.atNs);
    });
    qsizetype linesRead = 0;
    const auto readWatch = [&] {
        const QStringList lines = watch->lines();
        const qint64 now = nowNs();
        for (; linesRead < lines.size(); ++linesRead) {
            const QString& line = lines[linesRead];
            if (!line.startsWith(QStringLiteral("LineReceived\t")))
                continue;
            const int n = frameNumber(line.toLatin1());
            if (n >= 0 && !shownAt.contains(n))
                shownAt.insert(n, now);
        }
    };

    // Idle: the station linked to direwolf, nothing on the air.
    runFor(2000, readWatch);
    const double idleFrom = cpuSeconds(pid);
    QElapsedTimer idleWall;
    idleWall.start();
    runFor(kIdleSeconds * 1000, readWatch);
    const double idleCpu = cpuSeconds(pid) - idleFrom;
    const double idleSeconds = double(idleWall.elapsed()) / 1000;

    // Traffic.
    int sent = 0;
    qsizetype bytesSent = 0;
    int lostOnAir = 0;
    QHash<int, qint64> sentAt;
    const auto sendMore = [&] {
        readWatch();
        const qint64 now = nowNs();
        int waiting = 0;
        for (auto it = sentAt.begin(); it != sentAt.end();) {
            if (heardAt.contains(it.key())) {
                it = sentAt.erase(it);
            } else if (now - it.value() > kLostNs) {
                ++lostOnAir;
                it = sentAt.erase(it);
            } else {
                ++waiting;
                ++it;
            }
        }
        for (; waiting < kQueued; ++waiting) {
            const QByteArray text = frameText(sent);
            sender.sendUnproto("BENCH", text);
            sentAt.insert(sent, now);
            bytesSent += text.size();
            ++sent;
        }
    };
    const double busyFrom = cpuSeconds(pid);
    QElapsedTimer busyWall;
    busyWall.start();
    runFor(qint64(seconds) * 1000, sendMore);
    const double busySeconds = double(busyWall.elapsed()) / 1000;
    // The last frames still on the air and on their way.
    runFor(5000, readWatch);
    const double busyCpu = cpuSeconds(pid) - busyFrom;
    const double busyWallWithTail = busySeconds + 5;

    std::vector<double> delays;
    int notShown = 0;
    for (auto it = heardAt.cbegin(); it != heardAt.cend(); ++it) {
        if (shownAt.contains(it.key()))
            delays.push_back(double(shownAt.value(it.key()) - it.value()) / 1e6);
        else
            ++notShown;
    }
    const Figures f = figuresOf(delays);

    std::printf("  frames sent %d, heard on A %lld, shown by the station %zu, heard but not shown %d, "
                "not heard on A (lost on the air) %d\n",
        sent, qlonglong(heardAt.size()), delays.size(), notShown, lostOnAir);
    std::printf("  on the air: %.0f characters of text a second (%.1f frames a second)\n",
        double(bytesSent) / busySeconds, double(sent) / busySeconds);
    std::printf("  delay from direwolf's report to the watch line: median %.1f ms, p95 %.1f ms, max %.1f ms "
                "(target < %d ms)%s\n",
        f.median, f.p95, f.max, kTargetMs, f.max < kTargetMs && !delays.empty() ? "" : "  <-- over target");
    std::printf("  station CPU idle:       %.3f s in %.0f s = %.2f %% of one core\n", idleCpu, idleSeconds,
        100 * idleCpu / idleSeconds);
    std::printf("  station CPU monitoring: %.3f s in %.0f s = %.2f %% of one core\n", busyCpu,
        busyWallWithTail, 100 * busyCpu / busyWallWithTail);

    station.stop();
    return 0;
}
