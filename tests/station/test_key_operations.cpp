// The transmit keys and macro lines, as bytes on the TNC port.
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "support/MemoryTransmitView.h"
#include "support/TerminalFixture.h"

#include <gtest/gtest.h>

namespace {
// The tests press a key through core->keys() and compare the exact bytes that reach the fake link,
// since control codes and carriage returns matter as much as the text. The TNC model and mode are
// fixed at construction because they decide which codes a key sends. The waiters record the
// requested delays instead of sleeping, and have to be set after build(), which makes the objects
// that hold them. takeWritten() empties the link, so each comparison covers the bytes since the
// one before.
struct Fixture : TerminalFixture<FakeTncLink, MemoryTransmitView> {
    QList<int> waits;

    explicit Fixture(TncModel model = TncModel::PK232, CommMode mode = CommMode::PacketVhf)
    {
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(8, 5), Qt::UTC));
        // The waits after each line are among what these tests record.
        station.settings.terminalCrLfDelay = Settings().terminalCrLfDelay;
        station.settings.comPort = 1;
        station.settings.myCallsign = "Q8DEM";
        station.tncModel = model;
        station.commMode = mode;
        build();
        core->transmitter().setWaiter([this](int ms) { waits << ms; });
        core->tnc().setWaiter([this](int ms) { waits << ms; });
        core->tnc().loadModel();
    }
};
} // namespace

TEST(KeyOperations, HandOverInPacketWithAnEmptyPrompt)
{
    Fixture f;
    f.station.currentCall = "W1AW";
    f.station.overSignal = " =>";
    f.core->keys().HandOver();
    // With no custom prompt the callsign appears a second time, in the place where the Pactor test
    // below has "pse".
    EXPECT_EQ(f.link.takeWritten(), " W1AW DE Q8DEM  Q8DEM =>\r");
    EXPECT_EQ(f.tx.lines.first(), " W1AW DE Q8DEM  Q8DEM =>") << "the announce has no line end of its own";
}

TEST(KeyOperations, HandOverInPactorEndsWithTheModelsChangeover)
{
    struct Row {
        TncModel model;
        QByteArray control;
    };
    // The changeover follows the over signal directly, without a carriage return: Ctrl-Z for the
    // PK-232, Ctrl-C and E for the KAM, byte 25 for the MFJ-1278. The KAM literal is split because
    // E is a hex digit and would join the escape.
    for (const Row& r : { Row { TncModel::PK232, QByteArray(1, 26) },
             Row { TncModel::KAM,
                 QByteArray("\x03"
                            "E") },
             Row { TncModel::MFJ1278, QByteArray(1, 25) } }) {
        Fixture f(r.model, CommMode::Pactor);
        f.station.currentCall = "W1AW";
        f.station.overSignal = " =>";
        f.station.settings.customPrompt = "pse";
        f.core->keys().HandOver();
        EXPECT_EQ(f.link.takeWritten(), " W1AW DE Q8DEM pse =>" + r.control);
    }
    Fixture nclResponse(TncModel::PK232, CommMode::AmtorStandby);
    nclResponse.station.currentCall = "W1AW";
    nclResponse.station.overSignal = " +?";
    // In this state the line ends with the over signal alone, with no changeover code after it.
    nclResponse.station.linkState = 25;
    nclResponse.core->keys().HandOver();
    EXPECT_EQ(nclResponse.link.takeWritten(), " W1AW DE Q8DEM +?");
}

TEST(KeyOperations, HandOverInRttyEndsWithOver)
{
    Fixture f(TncModel::PK232, CommMode::Baudot);
    f.station.currentCall = "W1AW";
    f.core->keys().HandOver();
    // The line is ended first and Ctrl-D follows it; sent earlier, it would come before the
    // callsigns.
    EXPECT_EQ(f.link.takeWritten(), "  W1AW DE Q8DEM\r\x04");
    EXPECT_FALSE(f.station.transmitting);
}

TEST(KeyOperations, TransmitReceiveDisconnectAndTheTxIndicator)
{
    Fixture f(TncModel::PK232, CommMode::PacketVhf);
    f.station.settings.automaticQsyOnDxAlert = true;
    f.core->keys().Transmit();
    EXPECT_TRUE(f.station.transmitting);
    EXPECT_FALSE(f.station.settings.automaticQsyOnDxAlert) << "transmitting ends automatic QSY";
    EXPECT_EQ(f.link.takeWritten(),
        "\x03"
        "CONVERS\r");
    EXPECT_EQ(f.rx.insertion, f.station.settings.colours.transmittedText);
    // Receive must reset a link state that is not zero, so one is set by hand. The Disconnect
    // below then moves it to 3 in packet, while in Baudot it ends at 0.
    f.station.linkState = 1;
    f.core->keys().Receive();
    EXPECT_FALSE(f.station.transmitting);
    EXPECT_EQ(f.station.linkState, 0u);
    EXPECT_EQ(f.link.takeWritten(),
        "\x03TC\r\x03"
        "D")
        << "flush, then receive";
    f.core->keys().Disconnect();
    EXPECT_EQ(f.station.linkState, 3u);
    EXPECT_EQ(f.link.takeWritten(),
        "\x03"
        "D\r");

    Fixture g(TncModel::PK232, CommMode::Baudot);
    // With the delay after each line set to zero, the recorded list holds just the wait that
    // belongs to the transmit command.
    g.station.settings.terminalCrLfDelay = 0;
    g.core->keys().Transmit();
    EXPECT_EQ(g.waits, QList<int> { 200 }) << "the PK-232 gets 200 ms after X";
    g.core->keys().Disconnect();
    EXPECT_EQ(g.station.linkState, 0u);
}

// The same key gives three results: plain text in CW, the transmit command followed by Ctrl-Z on a
// PK-232 in Baudot, and no bytes at all on a KAM in Baudot.
TEST(KeyOperations, CwIdentification)
{
    Fixture cw(TncModel::PK232, CommMode::Cw);
    cw.core->keys().CwIdentification();
    EXPECT_EQ(cw.link.takeWritten(), " DE Q8DEM\r");
    Fixture baudot(TncModel::PK232, CommMode::Baudot);
    baudot.core->keys().CwIdentification();
    EXPECT_EQ(baudot.link.takeWritten(), "\x03X\r\x1a");
    Fixture kam(TncModel::KAM, CommMode::Baudot);
    kam.core->keys().CwIdentification();
    EXPECT_EQ(kam.link.takeWritten(), "");
}

TEST(KeyOperations, MacroLines)
{
    Fixture f(TncModel::PK232, CommMode::Baudot);
    f.core->keys().SendMacroText("CQ #2 #2 #L");
    EXPECT_EQ(f.link.takeWritten(), "\x03TC\r\x03X\rCQ Q8DEM Q8DEM \r\r\r\x04")
        << "flush, transmit, the expanded line (its #L and the line end), over (an empty line, Ctrl-D)";

    // Without a connection the macro is wrapped in mode changes: CONVERS before the text and a
    // lone Ctrl-C after it to leave converse mode again.
    Fixture p(TncModel::PK232, CommMode::PacketVhf);
    p.station.currentCall = "W1AW";
    p.core->keys().SendMacroText("QST de #2");
    EXPECT_EQ(p.link.takeWritten(),
        "\x03"
        "CONVERS\rQST de Q8DEM\r\x03");
    EXPECT_TRUE(p.station.currentCall.isEmpty()) << "an unconnected packet macro is a broadcast";

    // On a live connection no CONVERS is sent; the macro goes out as a plain line, and the usual
    // hand-over line follows because the other station is to answer.
    Fixture c(TncModel::PK232, CommMode::PacketVhf);
    c.station.linkState = 1;
    c.station.currentCall = "W1AW";
    c.station.overSignal = " =>";
    c.core->keys().SendMacroText("#1 de #2");
    EXPECT_EQ(c.link.takeWritten(), "W1AW de Q8DEM\r W1AW DE Q8DEM  Q8DEM =>\r");
}

TEST(KeyOperations, AClosedPortSendsNothing)
{
    Fixture f(TncModel::PK232, CommMode::Baudot);
    f.link.open_ = false;
    f.core->keys().SendMacroText("CQ");
    f.core->keys().Receive();
    EXPECT_TRUE(f.link.written.isEmpty());
    // The delays must be skipped as well, or a key pressed with the port closed would hold up the
    // program for nothing.
    EXPECT_TRUE(f.waits.isEmpty());
}
