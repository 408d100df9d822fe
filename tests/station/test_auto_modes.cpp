// CQ, automatic CQ, calls and QRZ: the exact texts, the link states and the
// count-down, on a fake TNC link.
#include "core/LinkState.h"
#include "core/Station.h"
#include "station/AutoModes.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// The temporary directory is the first base, so it exists before the terminal is built and is
// removed after the terminal is gone.
struct AutoFixture : TemporaryStationDir, TerminalFixture<> {
    explicit AutoFixture(CommMode mode, TncModel model = TncModel::PK232)
    {
        station.stationDir = dir.path();
        station.settings.myCallsign = "Q8DEM";
        station.settings.useTncDcdStatus = false;
        station.tncModel = model;
        link.open_ = true;
        clock.setUtc(QDateTime(QDate(2027, 1, 3), QTime(9, 5), Qt::UTC));
        build();
        // The TNC's pauses (mode changes, key-up) need no real time here.
        core->tnc().setWaiter([](int) {});
        core->tnc().SetTncModel(model);
        core->modes().SetMode(mode);
        // Throws away what the set-up wrote to the TNC, so that a test sees its own output alone.
        link.takeWritten();
    }
    AutoModes& modes() { return core->autoModes(); }
    // What went to the TNC as lines, the TNC's own commands left out.
    QList<QByteArray> sentLines()
    {
        // Taking the written bytes empties the link, so a second call returns only what was sent
        // in between. Lines are kept by the fragments listed here; a new kind of text needs its
        // fragment added, or it will not show up in any comparison.
        QList<QByteArray> out;
        for (const QByteArray& l : link.takeWritten().split('\r'))
            if (l.contains("CQ") || l.contains("DE ") || l.contains("de ") || l.contains("QRZ")
                || l.contains("K K K") || l.contains(":QRV:") || l.contains("PSE"))
                out << l;
        return out;
    }
};

TEST(AutoModes, BaudotCqLinesCountDownAndSignOffWithTheTimeTag)
{
    AutoFixture f(CommMode::Baudot);
    f.station.settings.cqLines = 3;
    f.station.settings.cqTextLine = "PSE K";
    f.modes().CallCq(false);
    // Three lines count down from 3 to 1, then come the operator's text and the sign-off. The time
    // in it is that of the fixture's fixed clock.
    EXPECT_EQ(f.sentLines(),
        (QList<QByteArray> { "CQ CQ CQ DE Q8DEM Q8DEM Q8DEM (3)", "CQ CQ CQ DE Q8DEM Q8DEM Q8DEM (2)",
            "CQ CQ CQ DE Q8DEM Q8DEM Q8DEM (1)", "PSE K",
            "03-Jan-2027 09:05 :QRV:DE Q8DEM " + f.station.endSignal }));
    EXPECT_EQ(f.station.linkState, LinkState::CallingCq);

    // One line carries no count; CQ DX says so; no time tag when it is off.
    AutoFixture g(CommMode::Baudot);
    g.station.settings.timeTagCq = false;
    g.modes().CallCq(true);
    EXPECT_EQ(g.sentLines(),
        (QList<QByteArray> { "CQ DX CQ DX CQ DX DE Q8DEM Q8DEM Q8DEM ", "DE Q8DEM " + g.station.endSignal }));
}

TEST(AutoModes, AutoCqRepeatsOnItsCountDownWithoutDriftAndEndsOnAReply)
{
    AutoFixture f(CommMode::Baudot);
    // One minute and thirty seconds add up to the cycle of 90 ticks used below.
    f.station.settings.cqWaitMinutes = 1;
    f.station.settings.cqWaitSeconds = 30;
    f.station.settings.smartMonitoring = true;
    f.modes().ToggleAutoCq();
    EXPECT_TRUE(f.modes().autoCqRunning());
    EXPECT_EQ(f.station.linkState, LinkState::AutoCq);
    // Switching on sends the first CQ at once, so the count starts at 1 before any tick.
    EXPECT_EQ(f.modes().cqCount(), 1);
    // An hour of ticks: a cycle every 90 seconds, never one early or late.
    QList<int> cycleTicks;
    for (int tick = 1; tick <= 3600; ++tick) {
        const int before = f.modes().cqCount();
        f.core->perSecond();
        if (f.modes().cqCount() != before)
            cycleTicks << tick;
    }
    // 3600 ticks divided by 90 make 40 cycles.
    ASSERT_EQ(cycleTicks.size(), 40);
    // Each cycle is compared with its absolute tick, 90, 180, 270 and so on. One tick lost per
    // cycle would add up and fail, where checking single gaps loosely might not.
    for (int i = 0; i < cycleTicks.size(); ++i)
        EXPECT_EQ(cycleTicks[i], 90 * (i + 1));
    EXPECT_EQ(f.core->statusBar().text[StatusBarTexts::ConnectState].left(9), QStringLiteral("Auto CQ ["));

    // The echo of the end-of-CQ text, then a reply naming us: the run ends.
    f.core->receive().appendReceived("DE Q8DEM " + f.station.endSignal + "\r");
    EXPECT_EQ(f.station.linkState, LinkState::QrvForReply);
    f.core->receive().appendReceived("Q8DEM DE G4ABC G4ABC KN\r");
    EXPECT_EQ(f.station.linkState, LinkState::Monitoring);
    EXPECT_EQ(f.station.currentCall, "G4ABC");
    // Drops the CQs of the past hour, so anything found below was sent after the reply.
    f.link.takeWritten();
    // 200 seconds is more than two full cycles, long enough for a count-down left running to show
    // itself.
    for (int i = 0; i < 200; ++i)
        f.core->perSecond();
    EXPECT_FALSE(f.modes().autoCqRunning());
    EXPECT_TRUE(f.sentLines().isEmpty()) << "a CQ went out after the reply";
}

TEST(AutoModes, PacketAutoCqWaitsForAConnectAndStopsThere)
{
    AutoFixture f(CommMode::PacketVhf, TncModel::TNC2);
    f.station.settings.cqTextLine = "CQ CQ de Q8DEM";
    f.station.settings.cqWaitSeconds = 10;
    f.modes().ToggleAutoCq();
    // On packet the state is waiting for a reply, not AutoCq as in Baudot, and the text line goes
    // out alone without the CQ lines around it.
    EXPECT_EQ(f.station.linkState, LinkState::WaitingForReply);
    EXPECT_EQ(f.sentLines(), QList<QByteArray> { "CQ CQ de Q8DEM" });
    f.core->receive().appendReceived("*** CONNECTED to G4ABC\r");
    EXPECT_EQ(f.station.linkState, LinkState::Connected);
    f.link.takeWritten();
    for (int i = 0; i < 30; ++i)
        f.core->perSecond();
    EXPECT_FALSE(f.modes().autoCqRunning());
    // Looks at the raw bytes, since a CQ sent now would reach the connected station as part of the
    // conversation.
    EXPECT_FALSE(f.link.takeWritten().contains("CQ CQ")) << "a CQ went out over the link";

    // While linked, CQ, auto CQ, calls and QRZ are refused with a message.
    f.prompter.shown.clear();
    f.modes().CallCq(false);
    f.modes().ToggleAutoCq();
    f.modes().SendQrz();
    // One message for each of the three requests. The checks after it show that the link state was
    // kept and nothing was transmitted.
    EXPECT_EQ(f.prompter.shown.size(), 3u);
    EXPECT_EQ(f.station.linkState, LinkState::Connected);
    EXPECT_TRUE(f.link.takeWritten().isEmpty());
}

TEST(AutoModes, WithNoWaitSetTheNextCqWaitsAMinute)
{
    AutoFixture f(CommMode::Baudot);
    f.station.settings.cqWaitMinutes = 0;
    f.station.settings.cqWaitSeconds = 0;
    f.modes().ToggleAutoCq();
    EXPECT_EQ(f.modes().secondsLeft(), AutoModes::kDefaultWaitSeconds);
    // Stops one tick short of the default wait, where the count must still be 1; the next tick
    // brings the second CQ. Taken literally, a wait of zero would send one each second.
    for (int i = 0; i < AutoModes::kDefaultWaitSeconds - 1; ++i)
        f.core->perSecond();
    EXPECT_EQ(f.modes().cqCount(), 1) << "a CQ every second";
    f.core->perSecond();
    EXPECT_EQ(f.modes().cqCount(), 2);
}

TEST(AutoModes, AMissingCqFileInAnAutomaticCycleIsANoticeNotABox)
{
    AutoFixture f(CommMode::Baudot);
    f.station.cqFile = f.dir.filePath(QStringLiteral("missing.cq"));
    // The second argument asks for the CQ file, which raises the flag that the automatic cycle
    // then finds set.
    f.modes().CallCq(false, true);
    EXPECT_TRUE(f.station.cqFileFlag);
    f.modes().ToggleAutoCq();
    // Nobody may be at the keyboard during an automatic cycle, and a box would hold it up until
    // answered. The notice goes into the receive window instead, which is what the lines below
    // collect.
    EXPECT_TRUE(f.prompter.shown.empty()) << f.prompter.texts().join(u'|').toStdString();
    EXPECT_FALSE(f.station.cqFileFlag) << "the flag is cleared";
    QByteArray shown;
    for (const auto& line : f.rx.lines)
        shown += line.text + '\n';
    EXPECT_TRUE(shown.contains("missing.cq does not exist")) << shown.toStdString();
}

TEST(AutoModes, TypingEndsAnAutomaticCqAtOnce)
{
    AutoFixture f(CommMode::Baudot);
    f.modes().ToggleAutoCq();
    ASSERT_TRUE(f.modes().autoCqRunning());
    // Ends the run without waiting for the count-down and without a second toggle, and puts the
    // link state back to monitoring.
    f.modes().operatorActivity();
    EXPECT_FALSE(f.modes().autoCqRunning());
    EXPECT_EQ(f.station.linkState, LinkState::Monitoring);
}

TEST(AutoModes, CallsAndQrzPerMode)
{
    struct Case {
        CommMode mode;
        const char* call;
        QList<QByteArray> lines;
    };
    // The over signal is the mode's: " KN" in Baudot, "(" (the KN prosign) in CW.
    const Case cases[] = {
        { CommMode::Baudot, "G4ABC", { "G4ABC G4ABC G4ABC de Q8DEM Q8DEM Q8DEM KN" } },
        { CommMode::Cw, "G4ABC", { "G4ABC de Q8DEM(" } },
    };
    for (const Case& c : cases) {
        AutoFixture f(c.mode);
        // The answer given when AttemptQso() asks for a callsign.
        f.prompter.inputAnswers = { QString::fromLatin1(c.call) };
        f.modes().AttemptQso();
        EXPECT_EQ(f.sentLines(), c.lines) << int(c.mode);
        EXPECT_EQ(f.station.linkState, LinkState::CallingStation);
        EXPECT_EQ(f.modes().rememberedCall(), c.call);
        // Retry calls the same station again.
        f.station.linkState = LinkState::Monitoring;
        f.modes().RetryCall();
        EXPECT_EQ(f.sentLines(), c.lines);
    }
    AutoFixture q(CommMode::Baudot);
    q.modes().SendQrz();
    EXPECT_EQ(q.sentLines(),
        (QList<QByteArray> { "QRZ QRZ QRZ de Q8DEM", "QRZ QRZ QRZ de Q8DEM", q.station.endSignal }));
    // A cancelled question sends nothing.
    AutoFixture n(CommMode::Baudot);
    // An empty optional stands for a cancelled question. The raw output is checked rather than
    // sentLines(), so even a TNC command would fail the test.
    n.prompter.inputAnswers = { std::nullopt };
    n.modes().AttemptQso();
    EXPECT_TRUE(n.link.takeWritten().isEmpty());
}

} // namespace
