// The radio's set-and-read-back round trip against a real halvix-rigsim on a
// pseudo-terminal: from TuneRadio to the frequency shown, less the waits the
// rig control keeps on purpose (500 ms after tuning; for an Icom, "Delay"
// between its two reads). A Kenwood shows the second answer of its read, an
// Icom each of its two; both are timed. A 10 ms timer runs all the while and
// its worst lateness says whether the event loop was ever held up, also
// while "Track VFO" polls a radio that answers and one that is switched off.
// Usage: bench_rig_roundtrip [round trips, default 20] [Icom Delay ms, default 50]
#include "Percentiles.h"
#include "platform/SerialTncLink.h"
#include "radio/RigControl.h"
#include "support/LiveStation.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kBudgetMs = 50; // over the waits, for a whole round trip
constexpr int kTickMs = 10;

// The worst lateness of a 10 ms timer since the last reset, in ms.
class LatenessProbe {
public:
    LatenessProbe()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kTickMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0)
                worst_ = std::max(worst_, double(now - last_) / 1e6 - kTickMs);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    void reset()
    {
        worst_ = 0;
        last_ = -1;
    }
    double worstMs() const { return worst_; }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = -1;
    double worst_ = 0;
};

using Figures = Percentiles;

Figures figuresOf(std::vector<double> v)
{
    return percentilesOf(std::move(v));
}

void print(const char* what, const Figures& f, bool budgeted)
{
    std::printf("  %-48s median %7.2f  p99 %7.2f  max %7.2f ms%s\n", what, f.median, f.p99, f.max,
        !budgeted                ? ""
            : f.max <= kBudgetMs ? "  (within 50 ms)"
                                 : "  (OVER 50 ms)");
}

class Rigsim {
public:
    bool start(bool icom)
    {
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(dir_.filePath(QStringLiteral("rigsim.err")));
        process_.start(LiveStation::program(QStringLiteral("halvix-rigsim")),
            { icom ? QStringLiteral("--icom") : QStringLiteral("--kenwood"), QStringLiteral("--link"), link(),
                QStringLiteral("--control"), control() });
        return waitUntil([&] { return QFileInfo(link()).isSymLink() && QFileInfo::exists(control()); }, 5000);
    }
    ~Rigsim()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(2000);
    }
    QString link() const { return dir_.filePath(QStringLiteral("rig")); }
    QString control() const { return dir_.filePath(QStringLiteral("rig.ctl")); }
    void command(const QByteArray& line)
    {
        QLocalSocket s;
        s.connectToServer(control());
        if (!s.waitForConnected(2000))
            return;
        s.write(line + '\n');
        s.flush();
        waitUntil([&] { return s.canReadLine() || (s.waitForReadyRead(10) && s.canReadLine()); }, 2000);
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

// Returns false when the radio could not be driven at all.
bool runFamily(bool icom, int rounds, int delayMs, LatenessProbe& probe)
{
    std::printf("%s (%d round trips%s)\n", icom ? "Icom" : "Kenwood", rounds,
        icom ? qPrintable(QStringLiteral(", Delay %1 ms").arg(delayMs)) : "");
    Rigsim sim;
    if (!sim.start(icom)) {
        std::fprintf(stderr, "halvix-rigsim did not start\n");
        return false;
    }
    StationFixture f;
    f.station.settings.radio = icom ? "Icom" : "Kenwood";
    f.station.settings.radioPort = 2;
    f.station.settings.serialDevices[2] = sim.link();
    f.station.settings.radioBaudRate = 9600;
    f.station.settings.radioDelay = delayMs;
    SerialTncLink port;
    RigControl rig(f.station, port);
    int notices = 0;
    RigControl::Hooks hooks;
    hooks.notice = [&](const QString& text) {
        ++notices;
        std::printf("  notice: %s\n", qPrintable(text));
    };
    hooks.warning = [](const QString& text) { std::fprintf(stderr, "  warning: %s\n", qPrintable(text)); };
    rig.setHooks(hooks);
    rig.OpenRadioPort();
    if (!rig.active()) {
        std::fprintf(stderr, "the radio port did not open\n");
        return false;
    }

    QElapsedTimer clock;
    clock.start();
    radio::Hertz target = 0;
    qint64 tunedAt = 0;
    std::vector<qint64> shownAt; // ns after tuning, for the target
    std::vector<qint64> readAt; // ns after tuning, each frequency read sent
    QObject::connect(&rig, &RigControl::frequencyShown, [&](radio::Hertz hz) {
        if (hz == target)
            shownAt.push_back(clock.nsecsElapsed() - tunedAt);
    });
    // Every command as it goes out: the reads among them.
    QObject::connect(&rig, &RigControl::dialogue, [&](const QString& line) {
        if (icom ? line.endsWith(QLatin1String(" 03 FD T ")) : line == QLatin1String("FA;"))
            readAt.push_back(clock.nsecsElapsed() - tunedAt);
    });

    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    std::vector<double> total; // to the last answer, less the waits
    std::vector<double> firstTotal; // Icom: to the first answer, less 500 ms
    std::vector<double> readBackSlack; // when the read after tuning went out, less 500 ms
    std::vector<double> secondReadSlack; // Icom: the second read after the first, less Delay
    std::vector<double> answer; // from the (last) read sent to the frequency shown
    const std::size_t answers = icom ? 2 : 1;
    probe.reset();
    for (int i = 0; i < rounds; ++i) {
        target = 14'000'000 + radio::Hertz(i) * 1'100 + 10;
        shownAt.clear();
        readAt.clear();
        tunedAt = clock.nsecsElapsed();
        rig.TuneRadio(double(target) / 1000.0);
        if (!waitUntil([&] { return shownAt.size() >= answers; }, 5000) || readAt.size() < 2) {
            std::fprintf(stderr, "  round trip %d: %zu answers for %lld Hz, %zu reads\n", i + 1,
                shownAt.size(), static_cast<long long>(target), readAt.size());
            return false;
        }
        // Nothing more of this round comes in late.
        pumpEvents(icom ? delayMs + 20 : 20);
        const double waits = RigControl::kReadBackMs + (icom ? delayMs : 0);
        total.push_back(ms(shownAt.back()) - waits);
        readBackSlack.push_back(ms(readAt.front()) - RigControl::kReadBackMs);
        answer.push_back(ms(shownAt.back() - readAt.back()));
        if (icom) {
            firstTotal.push_back(ms(shownAt.front()) - RigControl::kReadBackMs);
            secondReadSlack.push_back(ms(readAt[1] - readAt[0]) - delayMs);
        }
    }
    const double tuningLateness = probe.worstMs();
    if (icom) {
        print("round trip (second answer) less 500 ms + Delay", figuresOf(total), true);
        print("first answer shown, less 500 ms", figuresOf(firstTotal), true);
        print("  read after tuning sent, less 500 ms", figuresOf(readBackSlack), false);
        print("  second read sent, less Delay", figuresOf(secondReadSlack), false);
        print("  second read to its answer shown", figuresOf(answer), false);
    } else {
        print("round trip (second answer) less 500 ms", figuresOf(total), true);
        print("  read after tuning sent, less 500 ms", figuresOf(readBackSlack), false);
        print("  read and read again to the answer shown", figuresOf(answer), false);
    }
    std::printf("  event loop lateness while tuning: max %.2f ms\n", tuningLateness);

    // "Track VFO": a read every second, first answered, then unanswered.
    QTimer perSecond;
    perSecond.setInterval(1000);
    QObject::connect(&perSecond, &QTimer::timeout, [&] { rig.perSecond(); });
    rig.following = true;
    perSecond.start();
    probe.reset();
    pumpEvents(3000);
    std::printf("  event loop lateness while polling:  max %.2f ms\n", probe.worstMs());
    sim.command("off");
    probe.reset();
    pumpEvents(RigControl::kSilenceMs + 2000);
    std::printf("  event loop lateness while polling a silent radio: max %.2f ms (%d notice%s)\n",
        probe.worstMs(), notices, notices == 1 ? "" : "s");
    perSecond.stop();
    rig.following = false;
    rig.closeRadioPort();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int delayMs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 50;
    LatenessProbe probe;
    const bool kenwood = runFamily(false, rounds, delayMs, probe);
    const bool icom = runFamily(true, rounds, delayMs, probe);
    return kenwood && icom ? 0 : 1;
}
