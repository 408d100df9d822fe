// Whole received streams through the receive road and the dispatcher.
#include "core/LinkState.h"
#include "core/Station.h"
#include "media/EventSounds.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <gtest/gtest.h>

namespace {
// A terminal core on a fake link and clock. Tests feed it received bytes and then look at the
// station's state, the bytes written to the link, the coloured text in rx and the sounds collected
// here.
struct Fixture : TerminalFixture<> {
    QList<int> sounds;

    explicit Fixture(TncModel model = TncModel::PK232, CommMode mode = CommMode::PacketVhf)
    {
        // The station is filled in before build() and loadModel(), so that both start from the
        // model and mode under test.
        station.tncModel = model;
        station.commMode = mode;
        station.settings.myCallsign = "Q8DEM";
        station.settings.comPort = 1;
        build();
        core->tnc().loadModel();
        // Records sound numbers in order instead of playing them, so a test can check both which
        // sounds came and how often.
        core->dispatcher().hooks().playSound = [this](int i) { sounds << i; };
    }
    // Each block arrives after a pause, as separate reports from a TNC do.
    void receive(const QByteArray& stream)
    {
        // Moving the clock on by one second makes this block a new burst; receiveAtOnce() leaves
        // the clock alone, and the monitored-frame test depends on that difference.
        clock.advanceMs(1000);
        core->bytesReceived(stream);
    }
    // A block that follows the previous one at once (one burst).
    void receiveAtOnce(const QByteArray& stream) { core->bytesReceived(stream); }
    QString status()
    {
        // The texts are refreshed first, so the result reflects the state at the time of the call.
        core->refreshStatusBar();
        return core->statusBar().text[StatusBarTexts::ConnectState];
    }
};
} // namespace

TEST(Dispatcher, OurConnectSetsTheLinkAndTheCallWithoutIdentifying)
{
    Fixture f;
    // State 2 is Connecting: the operator has asked for the link. The report then leads to state
    // 1, Connected, and since the connect was ours, nothing may be written to the link.
    f.station.linkState = 2;
    f.receive("cmd:C W1AW\r\n*** CONNECTED to W1AW\r\n");
    EXPECT_EQ(f.station.linkState, 1u);
    EXPECT_EQ(f.station.currentCall, "W1AW");
    EXPECT_EQ(f.status(), "Connected with W1AW");
    EXPECT_TRUE(f.core->statusBar().connectedIndicator);
    EXPECT_TRUE(f.core->callLists().main.contains("W1AW"));
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.sounds, QList<int> { SoundConnected });
    // Row 0 holds the echoed command, so the report is row 1.
    EXPECT_EQ(f.rx.colourAt(1, 0), f.station.settings.colours.emphasis) << "a *** line is emphasised";
}

// Here the state is still monitoring when the report arrives, so the other station called us and
// gets our identification. The call keeps its SSID, "-7". With storeMessages off, the
// identification lacks its "R".
TEST(Dispatcher, AnIncomingConnectIdentifiesTheStation)
{
    Fixture f;
    f.receive("*** CONNECTED to K1ABC-7\r\n");
    EXPECT_EQ(f.station.linkState, 1u);
    EXPECT_EQ(f.station.currentCall, "K1ABC-7");
    EXPECT_EQ(f.link.written, "[HVX]4.01R>\r");
    Fixture g;
    g.station.settings.storeMessages = false;
    g.receive("*** CONNECTED to K1ABC\r\n");
    EXPECT_EQ(g.link.written, "[HVX]4.01>\r");
}

TEST(Dispatcher, TheConnectedCallIsTheFirstWordOfTheReport)
{
    // The call must end at a space as well as at a tab, and neither the "VIA" nor the "V" path may
    // become part of it. A new fixture for each report keeps one result from hiding the next.
    for (const char* report : { "*** CONNECTED to G4ABC VIA N0DE\r\n",
             "*** CONNECTED to G4ABC V N0DE,N1XYZ\r\n", "*** CONNECTED to G4ABC\tN0DE\r\n" }) {
        Fixture f;
        f.station.linkState = 2;
        f.receive(report);
        EXPECT_EQ(f.station.currentCall, "G4ABC") << report;
        EXPECT_TRUE(f.core->callLists().main.contains("G4ABC")) << report;
    }
}

TEST(Dispatcher, AMonitoredFrameCannotFakeAConnect)
{
    Fixture pk;
    // The PK-232 puts the frame's text on the line after the header, so the fake report stands at
    // the start of a line and looks exactly like a real one.
    pk.receive("EVIL*>CQ <UI>:\r\n*** CONNECTED to EVIL\r\n");
    EXPECT_EQ(pk.station.linkState, 0u);
    EXPECT_TRUE(pk.link.written.isEmpty());
    Fixture tnc2(TncModel::TNC2);
    // The TNC2 puts the text on the header's own line, so here the fake report follows the colon.
    tnc2.receive("EVIL>CQ [12/15/26 08:00] <UI>: *** CONNECTED to EVIL\r\n");
    EXPECT_EQ(tnc2.station.linkState, 0u);
    // The reverse case: a fake disconnect must not drop a link that is up.
    tnc2.station.linkState = 1;
    tnc2.receive("EVIL>CQ [12/15/26 08:00]: *** DISCONNECTED\r\n");
    EXPECT_EQ(tnc2.station.linkState, 1u);
}

TEST(Dispatcher, EveryLineOfAMonitoredFrameIsMonitoredTextButAReportAfterAPauseCounts)
{
    struct Row {
        const char* name;
        TncModel model;
        QByteArray frame; // a header whose text holds line ends and a fake report
    };
    // In both frames a bare CR inside the text puts the fake report on a line of its own, so
    // recognising only the first line after the header would not be enough.
    const Row rows[] = {
        { "PK-232", TncModel::PK232, "EVIL*>CQ <UI>:\r\nhello\r*** CONNECTED to EVIL\r\n" },
        { "TNC2", TncModel::TNC2, "EVIL>CQ [12/15/26 08:00] <UI>: hello\r*** CONNECTED to EVIL\r\n" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f(r.model);
        f.station.settings.automaticQsoLogging = true;
        f.receive(r.frame);
        EXPECT_EQ(f.station.linkState, 0u);
        EXPECT_TRUE(f.link.written.isEmpty());
        EXPECT_TRUE(f.station.currentCall.isEmpty());
        // The same frame split over two reads of one burst.
        const qsizetype cut = r.frame.indexOf("***") - 3;
        // The cut falls three characters before the stars, inside "hello": the first read ends in
        // "hel" and the second starts with "lo", CR and the report. The dispatcher must remember
        // across reads that it is within a frame.
        f.receive(r.frame.left(cut));
        f.receiveAtOnce(r.frame.mid(cut));
        EXPECT_EQ(f.station.linkState, 0u);
        // Our TNC's own report comes after a pause: it is taken.
        f.receive("*** CONNECTED to W1AW\r\n");
        EXPECT_EQ(f.station.linkState, 1u);
        EXPECT_EQ(f.station.currentCall, "W1AW");
    }
}

TEST(Dispatcher, CarrierDetectGatesConnectsOnlyWhereThePortCanTell)
{
    // The same report is sent with the carrier off, then on, so only the carrier can explain the
    // different results.
    Fixture f;
    f.link.carrier = false;
    f.receive("*** CONNECTED to W1AW\r\n");
    EXPECT_EQ(f.station.linkState, 0u) << "DCD inactive: ignored";
    f.link.carrier = true;
    f.receive("*** CONNECTED to W1AW\r\n");
    EXPECT_EQ(f.station.linkState, 1u);
    Fixture pty;
    // An empty carrier value means the port cannot report DCD, which must not be treated as "no
    // carrier".
    pty.link.carrier.reset();
    pty.receive("*** CONNECTED to W1AW\r\n");
    EXPECT_EQ(pty.station.linkState, 1u) << "a pseudo-terminal has no DCD to wait for";
}

TEST(Dispatcher, DisconnectsAndBusy)
{
    Fixture f;
    f.station.linkState = 1;
    f.station.currentCall = "W1AW";
    f.receive("*** DISCONNECTED\r\n");
    EXPECT_EQ(f.station.linkState, 0u);
    EXPECT_TRUE(f.station.currentCall.isEmpty());
    EXPECT_EQ(f.status(), "Monitoring Radio Channel");

    // State 3 accepts the disconnect report without the leading stars.
    f.station.linkState = 3;
    f.receive("W1AW DISCONNECTED\r\n");
    EXPECT_EQ(f.station.linkState, 0u) << "in state 3 the stars are not needed";

    // Busy only plays its sound; the state stays at 2 and no disconnect is reported.
    f.station.linkState = 2;
    f.receive("*** W1AW busy\r\n");
    // The list holds the sounds of all three reports in order. The outer parentheses are needed
    // because the macro would otherwise split its arguments at the commas within the braces.
    EXPECT_EQ(f.sounds, (QList<int> { SoundDisconnected, SoundDisconnected, SoundBusy }));
    EXPECT_EQ(f.station.linkState, 2u);
}

TEST(Dispatcher, HeadersAreColouredByBandWhileMonitoring)
{
    Fixture f(TncModel::PK900);
    // The "p1 " prefix marks a header from the HF port of this two-port model, and a header
    // without it gets the VHF colour. The call starts at column 3, after the prefix, which is why
    // that column is checked.
    f.receive("W1AW*>ID <UI>:\r\np1 K1ABC*>CQ:\r\nplain text\r\n");
    const ReceiveColours& c = f.station.settings.colours;
    EXPECT_EQ(f.rx.colourAt(0, 0), c.vhfPacketHeader);
    EXPECT_EQ(f.rx.colourAt(1, 3), c.hfPacketHeader);
    EXPECT_EQ(f.rx.colourAt(2, 0), c.incomingText);
    // The plain line that followed did not replace the last header.
    EXPECT_EQ(f.station.lastHeader, "p1 K1ABC*>CQ:");
    f.station.linkState = 1;
    f.receive("N0CALL*>ID:\r\n");
    EXPECT_EQ(f.rx.colourAt(3, 0), c.incomingText) << "not while connected";
}

TEST(Dispatcher, TheAlertCallFiresOnceAsTheSenderOfAFrame)
{
    Fixture f;
    // The alert call is given in lower case but must match the upper-case call in a frame.
    f.core->watchedCalls().setAlertCall("w1aw", 16);
    f.receive("K1ABC*>W1AW <UI>:\r\n");
    EXPECT_TRUE(f.sounds.isEmpty()) << "after the first > it is the destination";
    f.receive("W1AW*>CQ <UI>:\r\n");
    EXPECT_EQ(f.sounds, QList<int> { SoundAlertCall });
    EXPECT_EQ(f.core->watchedCalls().alertIndicator(), WatchedCalls::Indicator::Lit);
    // A second frame from the same sender leaves the count at one, so the alert does not sound for
    // every frame heard.
    f.receive("W1AW*>CQ <UI>:\r\n");
    EXPECT_EQ(f.sounds.size(), 1);
    // An empty call turns the watch off and hides its indicator.
    f.core->watchedCalls().setAlertCall("", 16);
    EXPECT_EQ(f.core->watchedCalls().alertIndicator(), WatchedCalls::Indicator::Hidden);
}

TEST(Dispatcher, BuddyConnectLightsItsIndicator)
{
    Fixture f;
    f.core->watchedCalls().setBuddyCall("K1ABC", 16);
    // The link is one we asked for, and the connect report alone must light the indicator.
    f.station.linkState = 2;
    f.receive("*** CONNECTED to K1ABC\r\n");
    EXPECT_EQ(f.core->watchedCalls().buddyIndicator(), WatchedCalls::Indicator::Lit);
}

TEST(Dispatcher, SmartMonitoringCapturesCallersInKeyboardModes)
{
    struct Row {
        const char* line;
        const char* call;
    };
    // The call is taken from after DE and put in upper case, so "ja1xyz" gives JA1XYZ. The last
    // three rows must capture nothing: the word TEST, our own call Q8DEM as set by the fixture,
    // and the two-letter AB.
    for (const Row& r : { Row { "CQ CQ DE K1ABC K1ABC PSE K\r\n", "K1ABC" },
             Row { "cq dx de ja1xyz ja1xyz\r\n", "JA1XYZ" }, Row { "TEST DE DL1AB DL1AB\r\n", "DL1AB" },
             Row { "CQ DE TEST TEST\r\n", "" }, Row { "CQ DE Q8DEM\r\n", "" }, Row { "CQ DE AB\r\n", "" } }) {
        Fixture f(TncModel::PK232, CommMode::Baudot);
        f.receive(r.line);
        EXPECT_EQ(f.station.currentCall, r.call) << r.line;
    }
}

TEST(Dispatcher, KeyboardStatesFollowTheOverAndEndTexts)
{
    Fixture f(TncModel::PK232, CommMode::Baudot);
    f.station.endSignal = "K K K";
    // State 10 is the automatic CQ. Our own text coming back with the end signal moves it to 11,
    // and a reply addressed to us that ends in KN then gives state 0, the caller's call and the
    // reply sound.
    f.station.linkState = 10;
    f.receive("CQ CQ DE Q8DEM K K K\r\n");
    EXPECT_EQ(f.station.linkState, 11u);
    f.receive("Q8DEM DE W1AW W1AW KN\r\n");
    EXPECT_EQ(f.station.linkState, 0u);
    EXPECT_EQ(f.station.currentCall, "W1AW");
    EXPECT_EQ(f.sounds, QList<int> { SoundCqReply });

    // ZCZC opens a message and moves 12 to 13; NNNN closes it and goes back to 12, ready for the
    // next one.
    f.station.linkState = 12;
    f.receive("ZCZC AB12\r\n");
    EXPECT_EQ(f.station.linkState, 13u);
    f.receive("NNNN\r\n");
    EXPECT_EQ(f.station.linkState, 12u);

    // The end signal also ends state 28, but this state goes straight to 0.
    f.station.linkState = 28;
    f.receive("CQ DE Q8DEM K K K\r\n");
    EXPECT_EQ(f.station.linkState, 0u);
}

TEST(Dispatcher, ClusterZappSendsBothCommandsAtTheFirstPromptAndEndsAtTheSecond)
{
    Fixture f;
    f.station.settings.packetClusterPrompt = "DXC>";
    f.station.settings.firstPacketClusterCommand = "SH/DX";
    f.station.settings.secondPacketClusterCommand = "SH/WWV";
    // The call is given in lower case and sent in upper case. Ctrl-C goes out first to reach the
    // command prompt, then TC and the connect request.
    f.core->dispatcher().startClusterZapp("n0dxc");
    EXPECT_EQ(f.station.linkState, 2u);
    EXPECT_EQ(f.station.clusterZappState, 35);
    EXPECT_EQ(f.link.written, "\x03TC\rC N0DXC\r");
    f.link.written.clear();
    // Connect report, greeting and prompt arrive in one block. Both commands must go out at this
    // one prompt, in order, with no identification in between.
    f.receive("*** CONNECTED to N0DXC\r\nWelcome\r\nQ8DEM de N0DXC DXC>\r\n");
    EXPECT_EQ(f.link.written, "SH/DX\rSH/WWV\r");
    EXPECT_EQ(f.station.clusterZappState, 37);
    // The second prompt ends the sequence, and state 0 means that none is running.
    f.receive("N0DXC DXC>\r\n");
    EXPECT_EQ(f.station.clusterZappState, 0);

    Fixture empty;
    empty.station.linkState = 1;
    empty.station.clusterZappState = 35;
    empty.receive("anything\r\n");
    EXPECT_TRUE(empty.link.written.isEmpty()) << "an empty prompt never matches";
}

TEST(Dispatcher, RegisteredConsumersAndAnalysersRunInTheirPlaces)
{
    using C = LineDispatcher::Consumer;
    using S = LineDispatcher::Slot;
    // Each row gives a mode, a start state and one received line, with the handlers that must run,
    // in order. The number after @ shows whether a handler ran before or after the line changed
    // the state: "positions@1" ran after the connect was detected, "monitoring@0" before it.
    struct Row {
        const char* name;
        CommMode mode;
        unsigned state;
        QByteArray line;
        bool dxCheck;
        const char* expected; // each handler as name@link state when it ran
    };
    const Row rows[] = {
        { "packet monitoring: the APRS slot runs after connect detection", CommMode::PacketVhf,
            LinkState::Monitoring, "*** CONNECTED to W1AW", true,
            "capture@0 lurk@0 dx@0 elmer@0 store@0 monitoring@0 positions@1" },
        { "no DX parser without DX Active", CommMode::PacketVhf, LinkState::Monitoring, "hello", false,
            "capture@0 lurk@0 elmer@0 store@0 monitoring@0 positions@0" },
        { "no message storage in the NC/L response state", CommMode::PacketVhf, LinkState::NclResponse,
            "hello", false, "capture@25 lurk@25 elmer@25" },
        { "linked: both slots see the disconnect", CommMode::PacketVhf, LinkState::Connected,
            "*** DISCONNECTED", false, "capture@1 lurk@1 elmer@1 store@1 linked@0 linkedLast@0" },
        { "connecting: before connect detection", CommMode::PacketVhf, LinkState::Connecting,
            "*** CONNECTED to W1AW", false, "capture@2 lurk@2 elmer@2 store@2 connecting@2" },
        { "a picture being sent", CommMode::PacketVhf, LinkState::PictureSending, "data", false,
            "capture@33 lurk@33 elmer@33 store@33 packetPictures@33" },
        { "keyboard: pictures after the state's action", CommMode::Baudot, LinkState::AutoCq, "K", false,
            "capture@10 lurk@10 elmer@10 store@10 keyboardPictures@11" },
    };
    for (const Row& r : rows) {
        Fixture f(TncModel::PK232, r.mode);
        f.station.settings.aprsActive = true;
        f.station.settings.dxCheck = r.dxCheck;
        f.station.linkState = r.state;
        // With "K" as the end signal, the line of the last row finishes the automatic CQ, so the
        // picture handler sees state 11 instead of 10.
        f.station.endSignal = "K";
        QStringList seen;
        // Each handler notes its name and the link state at the moment it is called, not at
        // registration; that is why the fixture is captured by reference.
        auto record = [&](const char* name) {
            return [&seen, &f, name](const QByteArray&) {
                seen << QString::fromLatin1(name) + QLatin1Char('@') + QString::number(f.station.linkState);
            };
        };
        LineDispatcher& d = f.core->dispatcher();
        // Registered out of order: the stage decides, not the registration.
        d.addConsumer(C::MessageStore, record("store"));
        d.addConsumer(C::Elmer, record("elmer"));
        d.addConsumer(C::DxSpot, record("dx"));
        d.addConsumer(C::Lurk, record("lurk"));
        d.addConsumer(C::Capture, record("capture"));
        d.addAnalyser(S::PacketPositions, record("positions"));
        d.addAnalyser(S::PacketMonitoring, record("monitoring"));
        d.addAnalyser(S::PacketLinked, record("linked"));
        d.addAnalyser(S::PacketLinkedLast, record("linkedLast"));
        d.addAnalyser(S::PacketConnecting, record("connecting"));
        d.addAnalyser(S::PacketPictures, record("packetPictures"));
        d.addAnalyser(S::KeyboardPictures, record("keyboardPictures"));
        // The rows leave out the line end, so the CR added here completes the line and sets the
        // handlers going.
        f.receive(r.line + "\r");
        EXPECT_EQ(seen.join(QLatin1Char(' ')), QString::fromLatin1(r.expected)) << r.name;
    }
}

TEST(Dispatcher, APlainLineWhileMonitoringReturnsToTheIncomingColour)
{
    Fixture f;
    const ReceiveColours& c = f.station.settings.colours;
    // After the TX key the insertion colour is the transmit colour, and the first line received is
    // still shown in it. Only when that plain line has ended does the colour go back.
    f.core->keys().Transmit();
    EXPECT_EQ(f.rx.insertion, c.transmittedText) << "the TX key's own line end keeps the transmit colour";
    f.receive("my own text\r\nthe reply\r\n");
    // The row is searched for instead of assumed, because the TX key writes a line end of its own.
    // The assertion below stops the test if the text is not found, before -1 could be used as a
    // row.
    const int mine = f.rx.texts().indexOf("my own text");
    ASSERT_GE(mine, 0);
    EXPECT_EQ(f.rx.colourAt(mine, 0), c.transmittedText);
    EXPECT_EQ(f.rx.colourAt(mine + 1, 0), c.incomingText) << "reset after a plain line";
}
