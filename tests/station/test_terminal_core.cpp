// The receive road through a real pseudo-terminal: the test plays the TNC on
// the master side, the station opens the slave as its serial port.
#include "core/Station.h"
#include "platform/SerialTncLink.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"
#include "support/TestSupport.h"
#include "tncsim/PtyEndpoint.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class EchoView final : public TransmitView {
public:
    void appendToLastLine(const QByteArray& t) override { echoed += t; }
    void newLine() override { echoed += '\n'; }
    QByteArray echoed;
};

// The TNC's end is a base of its own so that it outlives the station's port.
struct PtyTnc {
    PtyEndpoint tnc;
};

// Bases are built left to right and torn down in reverse, so PtyTnc has to stay first in this
// list.
struct PtyFixture : PtyTnc, TerminalFixture<SerialTncLink, EchoView> {
    QList<QByteArray> dispatched;

    PtyFixture()
    {
        // EXPECT, because ASSERT returns from the function and does not compile in a constructor.
        EXPECT_TRUE(tnc.open()) << tnc.errorString().toStdString();
        station.settings.comPort = 1;
        // The path is asked for after open(), and the port number is the index of its device:
        // comPort 1 uses serialDevices[1].
        station.settings.serialDevices[1] = tnc.slavePath();
        build();
        core->receive().setLineHandler([this](const QByteArray& l) { dispatched << l; });
        core->OpenTncPort();
    }
    // Sends one block from the TNC and lets the station read it.
    void tncSends(const QByteArray& bytes)
    {
        tnc.write(bytes);
        // Running events after each write lets the station read this block before the next is
        // sent, which the split-line test relies on.
        pumpEvents(60);
    }
    // Collects until at least `expected` bytes are there or 2 seconds pass, and returns what came,
    // so a shortfall shows up in the caller's comparison.
    QByteArray tncReads(int expected)
    {
        QByteArray got;
        waitUntil(
            [&] {
                got += tnc.readAvailable();
                return got.size() >= expected;
            },
            2000);
        return got;
    }
};
} // namespace

TEST(TerminalCorePty, ReceivedBlocksBecomeLinesOnceEachWhateverTheSplit)
{
    PtyFixture f;
    ASSERT_TRUE(f.core->portOpen());
    EXPECT_TRUE(f.prompter.shown.empty());
    f.tncSends("AB");
    EXPECT_TRUE(f.dispatched.isEmpty());
    EXPECT_EQ(f.rx.lines.back().text, "AB") << "shown growing before its line end";
    f.tncSends("C\r");
    // CR ends a line and LF is dropped: the LF after "one\r" vanishes, "two\n\r" gives "two", and
    // "three\nfour\r" joins to "threefour".
    f.tncSends("one\r\ntwo\n\rthree\nfour\r");
    // The length is given because the block holds a NUL. 0xC1 without its top bit is 0x41, 'A';
    // the NUL and the bell are dropped.
    f.tncSends(QByteArray("\xC1\0\a\r", 4));
    EXPECT_EQ(f.dispatched, (QList<QByteArray> { "ABC", "one", "two", "threefour", "A" }));
}

TEST(TerminalCorePty, TypedKeysAndLinesReachTheTnc)
{
    PtyFixture f;
    f.core->transmitter().keyTyped('h');
    f.core->transmitter().keyTyped('i');
    EXPECT_EQ(f.tncReads(2), "hi");
    f.core->transmitter().SendLine("CQ CQ");
    EXPECT_EQ(f.tncReads(6), "CQ CQ\r");
}

TEST(TerminalCorePty, SilentTncIsReportedAfterTheTimeoutAndAnyByteCancels)
{
    PtyFixture f;
    f.station.settings.tncTimeoutDelay = 3;
    f.station.settings.tncName = "PK232";
    f.core->transmitter().SendText("MYCALL");
    // The timeout counts perSecond() calls, so the test needs no real wait: with a delay of 3, two
    // calls stay quiet and the third warns.
    f.core->perSecond();
    f.core->perSecond();
    EXPECT_TRUE(f.prompter.shown.empty());
    f.core->perSecond();
    ASSERT_EQ(f.prompter.texts(), QStringList { "PK232 not found" });

    f.core->transmitter().SendText("MYCALL");
    f.core->perSecond();
    // The reply ends the count: four calls follow the second SendText(), more than the limit of 3,
    // yet no second box appears.
    f.tncSends("cmd:");
    f.core->perSecond();
    f.core->perSecond();
    f.core->perSecond();
    EXPECT_EQ(f.prompter.shown.size(), 1u);
}

TEST(TerminalCorePty, AVanishedPortClosesOnceWithOneWarningAndDoesNotSpin)
{
    PtyFixture f;
    int lostSignals = 0;
    QObject::connect(&f.link, &TncLink::linkLost, [&] { ++lostSignals; });
    f.tncSends("hello\r");
    f.tnc.hangUp();

    QElapsedTimer wall;
    wall.start();
    // std::clock() counts the CPU time of the process, not elapsed time, so it tells a busy loop
    // from an idle wait.
    const std::clock_t cpu0 = std::clock();
    ASSERT_TRUE(waitUntil([&] { return !f.core->portOpen(); }, 3000));
    // Gives a repeated signal, a second notice or a busy loop time to show itself.
    pumpEvents(500);
    const double cpuSeconds = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    EXPECT_EQ(lostSignals, 1);
    // Nobody may be at the station: a line in the receive window and the
    // status bar, never a box that waits for an answer.
    EXPECT_TRUE(f.prompter.shown.empty()) << f.prompter.texts().join("|").toStdString();
    const QList<QByteArray> lines = f.rx.texts();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "hello");
    EXPECT_TRUE(lines[1].startsWith("Serial Port to ") && lines[1].contains("was lost"))
        << lines[1].toStdString();
    EXPECT_EQ(f.dispatched, QList<QByteArray> { "hello" }) << "the notice is never dispatched";
    // elapsed() is in milliseconds: a stretch of 600 ms allows 0.24 s of CPU time.
    EXPECT_LT(cpuSeconds, 0.4 * wall.elapsed() / 1000.0) << "the event loop must not spin on a dead port";

    // Writing to the closed port is harmless; the port can be opened again.
    f.core->transmitter().SendLine("still here");
    PtyEndpoint again;
    ASSERT_TRUE(again.open());
    f.station.settings.serialDevices[1] = again.slavePath();
    f.core->OpenTncPort();
    EXPECT_TRUE(f.core->portOpen());
}

TEST(TerminalCorePty, AMissingDeviceGivesTheOpeningWarningAndRunsOffLine)
{
    TerminalFixture<SerialTncLink, EchoView> f;
    f.station.settings.comPort = 3;
    f.station.settings.serialDevices[3] = QStringLiteral("/dev/halvix-no-such-port");
    f.station.settings.tncName = "KAM";
    TerminalCore& core = f.build();
    QStringList problems;
    // Connected before the port is opened, since the signal comes during OpenTncPort().
    QObject::connect(&core, &TerminalCore::portProblem, [&](const QString& p) { problems << p; });
    core.OpenTncPort();
    EXPECT_FALSE(core.portOpen());
    EXPECT_EQ(f.prompter.texts(), QStringList { "Warning, Error opening Serial Port to KAM" });
    // The device and the reason, not only "OFF LINE".
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith("Serial port /dev/halvix-no-such-port for the KAM did not open: "))
        << problems[0].toStdString();
    // Longer than the prefix alone means that some reason follows; its wording is left open.
    EXPECT_GT(problems[0].size(),
        QStringLiteral("Serial port /dev/halvix-no-such-port for the KAM did not open: ").size());
    EXPECT_TRUE(f.rx.texts().contains(problems[0].toLatin1()));
    core.transmitter().SendLine("nothing");
    EXPECT_EQ(f.tx.echoed, "nothing\n");
}

TEST(TerminalCorePty, TheCrDelayHoldsBackTheNextLineNotTheEventLoop)
{
    PtyFixture f;
    f.station.settings.terminalCrLfDelay = 2000;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(100);
    QElapsedTimer t;
    t.start();
    f.core->transmitter().SendLine("ONE");
    const qint64 firstDone = t.elapsed();
    EXPECT_EQ(f.tnc.readAvailable(), "ONE\r") << "the line goes out before the wait";
    // SendLine() returns only after the delay; the limit leaves 100 ms of slack below the 2000 set
    // above.
    EXPECT_GE(firstDone, 1900);
    // A 100 ms timer fires about 20 times in 2 s; half of that still shows that events ran inside
    // SendLine().
    EXPECT_GE(ticks, 10) << "timers keep running during the wait";
    f.core->transmitter().keyTyped('x');
    EXPECT_EQ(f.tncReads(1), "x");
}

// The network TNC: opened on its host and port whatever the serial port
// says; a refusal says so once in a line (no box) and leaves the link to come up by itself, and
// the TNC is prepared when it does.
TEST(TerminalCoreNetwork, AnAgwTncOpensOnItsHostAndIsPreparedWhenItComesUp)
{
    TerminalFixture<> f;
    f.station.settings.tncName = "AGW";
    f.station.settings.comPort = 0;
    f.station.settings.agwHost = " dw.local ";
    f.station.settings.agwPort = 8001;
    f.station.settings.myCallsign = "q1abc";
    f.station.settings.shutDownState = 2; // a preparation that sends a line
    f.link.refuse = true;
    f.link.problem = QStringLiteral("Connection refused (dw.local:8001)");
    TerminalCore& core = f.build();
    core.tnc().SetTncModel();
    ASSERT_TRUE(core.networkTnc());

    core.OpenTncPort();
    EXPECT_EQ(f.link.opened.networkHost, "dw.local");
    EXPECT_EQ(f.link.opened.networkPort, 8001);
    EXPECT_EQ(f.link.opened.myCall, "Q1ABC");
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << "no box: the link comes up by itself";
    EXPECT_TRUE(
        f.rx.texts().join('\n').contains("The AGW link did not open: Connection refused (dw.local:8001). "
                                         "The station is off line and tries again every 10 s."))
        << f.rx.texts().join('\n').constData();
    EXPECT_FALSE(core.portOpen());

    // It comes up by itself: the start-up preparation goes out now.
    f.link.open_ = true;
    f.link.takeWritten();
    Q_EMIT f.link.linkUp();
    EXPECT_TRUE(core.portOpen());
    EXPECT_FALSE(f.link.takeWritten().isEmpty());
    // Up again after a drop, it is not prepared twice: the TNC kept its settings.
    Q_EMIT f.link.linkUp();
    EXPECT_TRUE(f.link.takeWritten().isEmpty());
    EXPECT_TRUE(f.prompter.texts().isEmpty());
}
