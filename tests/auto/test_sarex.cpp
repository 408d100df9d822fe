// SAREX watching: which frames count as heard, the beacon and connect
// sequence with its wait, the capture file and the indicators.
#include "auto/SarexWatch.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "media/EventSounds.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// The tests set no SAREX call of their own, so this sender has to match the one the station starts
// with.
const QByteArray kHeard = "Q7WWWW>CQ [01/01/26 10:00:00] <UI>: Greetings from orbit";
const QByteArray kOther = "G4ABC>CQ [01/01/26 10:00:05] <UI>: cq cq";

// A monitoring station whose hooks write into one list. Because all of them share it, a comparison
// checks the order between different hooks as well as the calls themselves.
struct SarexStation : TemporaryStationDir, StationFixture {
    SarexWatch sarex { station };
    // Every hook call in order, as text.
    QStringList ops;

    SarexStation()
    {
        station.stationDir = dir.path();
        station.tncModel = TncModel::TNC2;
        station.commMode = CommMode::PacketVhf;
        station.settings.cqTextLine = "CQ SAREX de Q1AB";
        // The number of counted headers to wait before the beacon and connect sequence may run
        // again.
        station.settings.sarexHeaderWaitCount = 4;
        SarexWatch::Hooks h;
        // The indicator texts are trimmed, so padding in them does not matter to the expected
        // lists.
        h.showIndicator = [this](SarexWatch::Indicator which, bool shown) {
            ops << (shown ? "show " : "hide ") + SarexWatch::indicatorText(which).trimmed();
        };
        h.hitsText = [this](const QString& text) { ops << text; };
        h.playSound = [this](int index) { ops << QStringLiteral("sound %1").arg(index); };
        h.sendLine = [this](const QByteArray& line) { ops << "send " + QString::fromLatin1(line); };
        h.commandMode = [this] { ops << QStringLiteral("cmd"); };
        h.converseMode = [this] { ops << QStringLiteral("conv"); };
        h.selectPort = [this](int port) { ops << QStringLiteral("port %1").arg(port); };
        h.setMaxUsers = [this](int users) { ops << QStringLiteral("users %1").arg(users); };
        // Changes the link state as a started call would. The sequence test relies on this to see
        // that the watch sets it back to Monitoring.
        h.retryCall = [this](const QByteArray& call) {
            ops << "call " + QString::fromLatin1(call);
            station.linkState = LinkState::Connecting;
        };
        h.monitorConnected = [this](bool on) { ops << QStringLiteral("mcon %1").arg(on); };
        h.showIndicators = [this](bool on) { ops << QStringLiteral("group %1").arg(on); };
        h.modeChanged = [this](int mode) { ops << QStringLiteral("mode %1").arg(mode); };
        sarex.setHooks(h);
    }
    // What one line did.
    QStringList after(const QByteArray& line)
    {
        // Clearing first leaves just the calls this line caused, and drops those left over from
        // setMode() or an earlier line.
        ops.clear();
        sarex.line(line);
        return ops;
    }
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

// Defined before the two lists that use it, since globals in one file are initialized from top to
// bottom.
const QString kSarexSound = QStringLiteral("sound %1").arg(SoundSarex);
// The beacon goes out on port 3 and port 2 is selected again afterwards. The sound closes the
// beacon and the connect attempt separately, so a frame that starts both plays it twice.
const QStringList kBeacon { "cmd", "port 3", "conv", "send CQ SAREX de Q1AB", "port 2", kSarexSound };
const QStringList kConnect { "port 2", "call Q7WWWW", kSarexSound };

TEST(SarexHeard, OnlyAFrameTheSarexCallSendsCounts)
{
    struct Case {
        TncModel model;
        QByteArray line;
        bool heard;
    };
    // The call must be the sender: as destination or relay it does not count, nor as the start of
    // a longer call, though an SSID such as "-1" is accepted. The form of the header depends on
    // the TNC model.
    const Case cases[] = {
        { TncModel::TNC2, kHeard, true },
        { TncModel::TNC2, "Q7WWWW-1>CQ [01/01/26 10:00:00] <UI>: hi", true },
        { TncModel::TNC2, "G4ABC>Q7WWWW [01/01/26 10:00:00] <I>: hello up there", false },
        { TncModel::TNC2, "G4ABC>CQ,Q7WWWW* [01/01/26 10:00:00] <UI>: relayed", false },
        { TncModel::TNC2, "Q7WWWWX>CQ [01/01/26 10:00:00] <UI>: a longer call", false },
        { TncModel::TNC2, "heard Q7WWWW today", false },
        { TncModel::PK232, "Q7WWWW*>CQ <UI>: hi", true },
        { TncModel::PK232, "Q7WWWW>CQ: without the marker of this TNC", false },
        { TncModel::KAM, "Q7WWWW>CQ/V: hi", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // A new station for each case, so nothing heard in one can influence the next.
        SarexStation s;
        s.station.tncModel = c.model;
        EXPECT_EQ(s.sarex.heard(c.line), c.heard);
    }
    SarexStation connecting;
    connecting.station.linkState = LinkState::Connecting;
    EXPECT_FALSE(connecting.sarex.heard(kHeard)) << "only while monitoring";
}

TEST(SarexSequence, ABeaconAndAConnectAttemptThenTheWaitBeforeTheNext)
{
    SarexStation s;
    s.sarex.setMode(SarexWatch::CqAndConnect);
    EXPECT_EQ(s.ops, (QStringList { "mcon 1", "group 1", "users 10", "mode 3" }));
    EXPECT_TRUE(s.sarex.goForIt());
    EXPECT_EQ(s.sarex.statusText(), QStringLiteral("BC"));

    EXPECT_EQ(s.after(kHeard), QStringList { "show Heard SAREX call" } + kBeacon + kConnect);
    // The retryCall hook had set Connecting. Were that to stay, later frames would no longer count
    // as heard and the wait would never end.
    EXPECT_EQ(s.station.linkState, LinkState::Monitoring) << "watching goes on while the connect is tried";
    EXPECT_TRUE(s.sarex.beaconPending());
    EXPECT_TRUE(s.sarex.connectPending());
    // Another station's frame does nothing and adds nothing to the count, which is why the next
    // SAREX frame brings it to 2.
    EXPECT_TRUE(s.after(kOther).isEmpty());

    // Each frame heard counts twice: the wait of 4 ends with the second.
    EXPECT_EQ(s.after(kHeard), QStringList { "show Heard SAREX call" });
    EXPECT_EQ(s.sarex.headerCount(), 2);
    EXPECT_EQ(s.after(kHeard), QStringList { "show Heard SAREX call" } + kBeacon + kConnect);

    // Without "Go for it" (":QRT:") the connect attempts end, the beacon goes on.
    s.sarex.setGoForIt(false);
    // Moves the count to 2 of 4, so the frame after it completes the wait. The pair is run twice
    // to show that the connect attempt stays away.
    s.after(kHeard);
    EXPECT_EQ(s.after(kHeard), QStringList { "show Heard SAREX call" } + kBeacon);
    s.after(kHeard);
    EXPECT_EQ(s.after(kHeard), QStringList { "show Heard SAREX call" } + kBeacon);
}

TEST(SarexSequence, TheModeDecidesBeaconAndConnect)
{
    struct Case {
        int mode;
        QStringList firstFrame;
    };
    // ConnectAttempt sends the beacon as well. Quiescent does not even show the indicator here,
    // but it does once the capture to disk is switched on, as the capture test below shows.
    const Case cases[] = {
        { SarexWatch::Quiescent, {} },
        { SarexWatch::CqBeacon, QStringList { "show Heard SAREX call" } + kBeacon },
        { SarexWatch::ConnectAttempt, QStringList { "show Heard SAREX call" } + kBeacon + kConnect },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SarexStation s;
        s.sarex.setMode(c.mode);
        EXPECT_EQ(s.after(kHeard), c.firstFrame);
    }
}

TEST(SarexSequence, AConnectToSarexEndsTheBeaconAndConnectModeAndBusyCountsHits)
{
    SarexStation s;
    s.sarex.setMode(SarexWatch::CqAndConnect);
    s.after(kHeard);
    // busy() is given no call, so the one being tried is put here first.
    s.station.currentCall = "Q7WWWW";

    s.ops.clear();
    s.sarex.busy();
    s.sarex.busy();
    EXPECT_EQ(s.ops, (QStringList { "Hits: 1", "show SAREX sent busy", "Hits: 2", "show SAREX sent busy" }));

    s.ops.clear();
    // A connect to some other station must leave the mode and the hits alone.
    s.sarex.connected("G4ABC");
    EXPECT_TRUE(s.ops.isEmpty());
    s.sarex.connected("Q7WWWW");
    // The mode falls from 3 to 1: the beacon goes on, the connect attempts end, and the user limit
    // goes from 10 to 1.
    EXPECT_EQ(s.ops, (QStringList { "show SAREXl connected", "mcon 0", "group 1", "users 1", "mode 1" }));
    EXPECT_EQ(s.sarex.mode(), SarexWatch::CqBeacon);
    EXPECT_FALSE(s.sarex.goForIt());
    // The counter is cleared at once, but no "Hits: 0" was among the calls above. That text comes
    // with resetIndicators().
    EXPECT_EQ(s.sarex.busyHits(), 0);

    s.ops.clear();
    s.sarex.setMode(SarexWatch::CqBeacon);
    EXPECT_TRUE(s.ops.isEmpty()) << "the same mode changes nothing";

    s.sarex.resetIndicators();
    EXPECT_EQ(s.ops,
        (QStringList {
            "hide Heard SAREX call", "hide SAREXl connected", "hide SAREX sent busy", "Hits: 0" }));
}

TEST(SarexCapture, AFrameHeardInModeZeroIsRecordedUntilAnotherStationsHeader)
{
    SarexStation s;
    s.station.settings.sarexAutoCaptureToDisk = true;
    // Only the name after the last backslash is used: the file is read back below as "sarex.run"
    // in the station directory.
    s.station.settings.sarexCaptureFile = QStringLiteral("c:\\halvix\\sarex.run");
    s.sarex.setMode(SarexWatch::Quiescent);
    s.ops.clear();

    EXPECT_EQ(s.after(kHeard), (QStringList { "show Heard SAREX call", kSarexSound }));
    EXPECT_TRUE(s.sarex.capturing());
    // A line without a header belongs to the frame before it and is recorded. A header from the
    // same call with another SSID continues the capture, while another station's header ends it
    // and is itself left out.
    s.after("second line of the frame");
    s.after("Q7WWWW-1>CQ [01/01/26 10:00:02] <UI>: more");
    s.after(kOther);
    EXPECT_FALSE(s.sarex.capturing());
    s.after("not recorded");
    EXPECT_EQ(readFile(s.path("sarex.run")),
        kHeard + "\r\nsecond line of the frame\r\nQ7WWWW-1>CQ [01/01/26 10:00:02] <UI>: more\r\n");

    // The next pass appends.
    s.after(kHeard);
    EXPECT_TRUE(readFile(s.path("sarex.run")).endsWith("more\r\n" + kHeard + "\r\n"));
}

TEST(SarexCapture, AFileThatCannotBeWrittenTurnsTheCaptureOffWithOneWarning)
{
    SarexStation s;
    s.station.settings.sarexAutoCaptureToDisk = true;
    // A directory with the capture file's name makes opening it for writing fail. The name setting
    // is untouched here, so this has to be the name it starts with.
    ASSERT_TRUE(QDir(s.dir.path()).mkdir(QStringLiteral("SAREX.RUN")));
    s.after(kHeard);
    // The second frame shows that a capture switched off by the first failure does not try, or
    // warn, again.
    s.after(kHeard);
    // Runs what is still queued, so that a delayed warning is counted below and a second one would
    // be noticed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.station.settings.sarexAutoCaptureToDisk);
    ASSERT_EQ(s.prompter.texts().size(), 1);
    EXPECT_TRUE(s.prompter.texts().first().startsWith(QStringLiteral("Writing to ")));
}

} // namespace
