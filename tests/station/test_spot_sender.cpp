// A spot of this station as bytes: on the TNC port, and at a node over telnet.
#include "ClusterNode.h"
#include "core/LinkState.h"
#include "net/TelnetLink.h"
#include "station/SpotSender.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Route = SpotSender::Route;

// The last field is the contest report; nullopt means the spot has none.
const dx::OutgoingSpot kSpot { "JA1ABC", "14025.4", "good ears", std::nullopt };
// The call and the 0805Z come from the fixture's callsign and its clock of 08:05:30, with the
// seconds dropped. The closing carriage return is not part of it, so each expectation adds its
// own.
const QByteArray kBroadcast
    = "DX de G4XYZ:   14025.4    JA1ABC       good ears                      0805Z\a\a";

// The sender is held by pointer because it needs the core, which exists only after build(). It is
// declared after telnet, so it is destroyed first and the link outlives it.
struct SenderFixture : TerminalFixture<> {
    TelnetLink telnet;
    std::unique_ptr<SpotSender> sender;

    SenderFixture(TncModel model, CommMode mode, unsigned linkState)
    {
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(8, 5, 30), Qt::UTC));
        station.settings.comPort = 1;
        station.settings.myCallsign = "G4XYZ";
        station.tncModel = model;
        station.commMode = mode;
        station.linkState = linkState;
        build();
        // Empty waiters replace the pauses of transmitter and TNC, so the cases run without real
        // delays.
        core->transmitter().setWaiter([](int) {});
        core->tnc().setWaiter([](int) {});
        core->tnc().loadModel();
        // Throws away what loading the model wrote, so the next takeWritten() holds nothing but
        // the bytes of the spot.
        link.takeWritten();
        sender = std::make_unique<SpotSender>(station, core->tnc(), core->transmitter(), telnet);
    }
};

} // namespace

// Telnet never connects here, so even with automatic sending on the spot takes the packet way. The
// link state then decides between a DX command to the node and a broadcast, and a state of
// Connecting still counts as unlinked.
TEST(SpotSender, ThroughTheTnc)
{
    struct Case {
        const char* name;
        TncModel model;
        CommMode mode;
        unsigned linkState;
        int cqLines;
        Route route;
        QByteArray bytes;
    };
    const QByteArray command = "DX JA1ABC 14025.4 good ears\r";
    // In the keyboard modes the route is Nothing even when linked, yet the KAM and PK-900 still
    // get the bytes that take them back to port 1. In the literals, \x03 ends before K or X
    // because neither is a hex digit; a letter from A to F there would be read as part of the
    // escape.
    const Case cases[] = {
        { "linked to a node", TncModel::TNC2, CommMode::PacketVhf, LinkState::Connected, 1, Route::PacketLink,
            command },
        { "unlinked: broadcast", TncModel::TNC2, CommMode::PacketHf, LinkState::Monitoring, 1,
            Route::Broadcast, kBroadcast + '\r' },
        { "broadcast CQ Lines times", TncModel::PK232, CommMode::PacketVhf, LinkState::Connecting, 3,
            Route::Broadcast, kBroadcast + '\r' + kBroadcast + '\r' + kBroadcast + '\r' },
        { "PK-900 linked: port 2 only", TncModel::PK900, CommMode::PacketVhf, LinkState::Connected, 1,
            Route::PacketLink, "|A\r" + command },
        { "PK-900 unlinked: port 2, command mode, converse", TncModel::PK900, CommMode::PacketVhf,
            LinkState::Monitoring, 1, Route::Broadcast, "|A\r\x03K\r" + kBroadcast + '\r' },
        { "KAM unlinked", TncModel::KAM, CommMode::PacketVhf, LinkState::Monitoring, 1, Route::Broadcast,
            "|A\r\x03K\r" + kBroadcast + '\r' },
        { "keyboard mode: nothing", TncModel::PK232, CommMode::Baudot, LinkState::Monitoring, 1,
            Route::Nothing, "" },
        { "keyboard mode, linked: nothing", TncModel::TNC2, CommMode::Pactor, LinkState::Connected, 1,
            Route::Nothing, "" },
        { "KAM keyboard mode: back to port 1", TncModel::KAM, CommMode::Baudot, LinkState::Monitoring, 1,
            Route::Nothing, "|A\r\x03X\rK\r~A\r" },
        { "PK-900 in AMTOR: back to port 1", TncModel::PK900, CommMode::Pactor, LinkState::Monitoring, 1,
            Route::Nothing, "|A\r\x03K\r|0\r" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SenderFixture f(c.model, c.mode, c.linkState);
        f.station.settings.cqLines = c.cqLines;
        const QByteArray autoText = f.station.settings.dxAlertAutoString;
        EXPECT_EQ(f.sender->send(kSpot, true), c.route);
        EXPECT_EQ(f.link.takeWritten(), c.bytes);
        // The auto text must survive every packet route, including the ones that send nothing.
        EXPECT_EQ(f.station.settings.dxAlertAutoString, autoText) << "the auto text is the telnet spot's";
    }
}

TEST(SpotSender, TextIsCleanAndEmptySpotsGoNowhere)
{
    SenderFixture f(TncModel::TNC2, CommMode::PacketVhf, LinkState::Connected);
    // Control characters are removed, not turned into blanks, so "up\r\n2\a" becomes "up2". A
    // carriage return left inside would end the command early at the TNC.
    EXPECT_EQ(
        f.sender->send({ " JA1ABC\r", "14025.4\n", "up\r\n2\a", std::nullopt }, true), Route::PacketLink);
    EXPECT_EQ(f.link.takeWritten(), "DX JA1ABC 14025.4 up2\r");

    // A spot needs both call and frequency, and they are judged after cleaning: "\r\n" is not
    // empty as typed but leaves nothing. The link is up, so only the empty field can stop these
    // spots.
    for (const dx::OutgoingSpot& empty : { dx::OutgoingSpot { "JA1ABC", "", "73", std::nullopt },
             dx::OutgoingSpot { " ", "14025.4", "73", std::nullopt },
             dx::OutgoingSpot { "JA1ABC", "\r\n", "73", std::nullopt } }) {
        EXPECT_EQ(f.sender->send(empty, true), Route::Nothing);
        EXPECT_TRUE(f.link.takeWritten().isEmpty());
    }
}

// The node is declared before the fixture, so it is still there when the telnet link is destroyed.
// The count in loginBytes marks how much of the node's input has already been looked at.
struct SenderOnNode : ::testing::Test {
    ClusterNode node;
    SenderFixture f { TncModel::TNC2, CommMode::PacketVhf, LinkState::Monitoring };
    qsizetype loginBytes = 0;

    void SetUp() override
    {
        ASSERT_TRUE(node.listen());
        f.telnet.setCallsign("G4XYZ");
        f.telnet.setByeDelay(20);
        ASSERT_TRUE(f.telnet.connectTo(QStringLiteral("127.0.0.1:%1").arg(node.port())));
        ASSERT_TRUE(waitUntil([&] { return f.telnet.state() == TelnetLink::LoggedIn; }));
        // The station can be logged in before the node has read the call. Without this wait the
        // mark would be set too early and the call would turn up in front of the first spot.
        ASSERT_TRUE(waitUntil([&] { return node.received().contains("G4XYZ\n"); }));
        loginBytes = node.received().size();
    }

    // The node got exactly `expected` since the last look.
    void expectAtNode(const QByteArray& expected)
    {
        // The result of the wait is not needed: if too little arrives in time, the comparison
        // below fails and shows what came.
        waitUntil([&] { return node.received().size() - loginBytes >= expected.size(); });
        EXPECT_EQ(node.received().mid(loginBytes), expected);
        // Moves the mark on, so the next call compares only newer bytes.
        loginBytes = node.received().size();
    }
};

// The cases share one fixture and depend on their order: the first spot uses up the auto text, and
// the second shows that it is gone.
TEST_F(SenderOnNode, SpotsCarryTheAutoTextOnce)
{
    struct Case {
        const char* name;
        dx::OutgoingSpot spot;
        QByteArray received;
        QByteArray autoTextAfter;
    };
    const Case cases[] = {
        { "the auto text after a blank, then cleared", kSpot, "DX JA1ABC 14025.4 good ears tnx 4 qso\n", "" },
        { "the next spot carries none", { "K1XX", "7010.0", "73", std::nullopt }, "DX K1XX 7010.0 73\n", "" },
    };
    ASSERT_TRUE(f.station.settings.dxAlertAutoClear) << "on by default";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.sender->send(c.spot, true), Route::Telnet);
        expectAtNode(c.received);
        EXPECT_EQ(f.station.settings.dxAlertAutoString, c.autoTextAfter);
    }
    EXPECT_TRUE(f.link.takeWritten().isEmpty()) << "nothing went to the TNC";
}

TEST_F(SenderOnNode, AutoTextKeptContestReportAndCleanText)
{
    // With the clearing switched off, the same text stays stored and is there for later spots.
    f.station.settings.dxAlertAutoClear = false;
    EXPECT_EQ(f.sender->send(kSpot, true), Route::Telnet);
    expectAtNode("DX JA1ABC 14025.4 good ears tnx 4 qso\n");
    EXPECT_EQ(f.station.settings.dxAlertAutoString, "tnx 4 qso");

    // The comment is empty, and the report follows the frequency after a single blank.
    dx::OutgoingSpot contest { "OH2XX", "21025.0", "", QByteArray("599 0123") };
    EXPECT_EQ(f.sender->send(contest, true), Route::Telnet);
    expectAtNode("DX OH2XX 21025.0 599 0123\n"); // the report stands in for the auto text

    // The auto text is cleaned like the typed fields. Its line end would otherwise split the
    // command in two at the node.
    f.station.settings.dxAlertAutoString = "tnx\r\nqso";
    EXPECT_EQ(f.sender->send({ "OH2XX\r", "21025.0", "up\r\n2", std::nullopt }, true), Route::Telnet);
    expectAtNode("DX OH2XX 21025.0 up2 tnxqso\n");
}

TEST_F(SenderOnNode, WithoutAutomaticOrLoginThePacketWayIsTaken)
{
    // The link is logged in here, so only the false argument keeps the spot off telnet. The auto
    // text stays, since no telnet spot used it.
    EXPECT_EQ(f.sender->send(kSpot, false), Route::Broadcast) << "automatic sending off";
    EXPECT_EQ(f.link.takeWritten(), kBroadcast + '\r');
    EXPECT_EQ(f.station.settings.dxAlertAutoString, "tnx 4 qso");

    f.telnet.disconnectFromNode();
    // Disconnecting takes a moment, and until the state changes the link could still count as
    // logged in.
    ASSERT_TRUE(waitUntil([&] { return f.telnet.state() == TelnetLink::NotConnected; }));
    EXPECT_EQ(f.sender->send(kSpot, true), Route::Broadcast) << "the link is down";
    EXPECT_EQ(f.link.takeWritten(), kBroadcast + '\r');
    // Signing off may send bytes of its own, so the check looks for a DX command instead of
    // expecting silence. The mark still stands at the log-in, which covers both spots above.
    const QByteArray atNode = node.received().mid(loginBytes);
    EXPECT_FALSE(atNode.contains("DX ")) << atNode.constData();
}
