// The start-up and exit sequences as the TNC receives them, through a real
// pseudo-terminal.
#include "core/Station.h"
#include "platform/SerialTncLink.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"
#include "tncsim/PtyEndpoint.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Member order matters: the form is declared last and so destroyed first, while the link and the
// pseudo-terminal it works through still exist.
struct PtyStation : TemporaryStationDir, StationFixture {
    PtyEndpoint tnc;
    SerialTncLink link;
    bool terminated = false;
    std::unique_ptr<TFormMain> form;

    PtyStation(const char* model, int startUpMode, int shutDownState)
    {
        station.stationDir = dir.path();
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(8, 0), Qt::UTC));
        // Opened before its path goes into serialDevices[1], the entry that comPort 1 selects.
        EXPECT_TRUE(tnc.open());
        Settings& s = station.settings;
        s.myCallsign = "Q8DEM";
        s.tncName = model;
        s.comPort = 1;
        s.comDataBits = 9600;
        s.serialDevices[1] = tnc.slavePath();
        s.terminalCrLfDelay = 0;
        s.tncStartUpMode = startUpMode;
        s.shutDownState = shutDownState;
        s.shutDownDelay = 0;
        TFormMain::Services services;
        // Takes the place of ending the program: the test process lives on and the flag shows that
        // the exit was asked for.
        services.terminate = [this] { terminated = true; };
        form = std::make_unique<TFormMain>(station, link, services);
    }
    // Lets the event loop run for 100 ms, then drains the pseudo-terminal, so a call returns just
    // the bytes that came since the last one.
    QByteArray tncReads()
    {
        QByteArray got;
        pumpEvents(100);
        got += tnc.readAvailable();
        return got;
    }
};
} // namespace

TEST(StartUpSequence, PacketStationInitialisesEntersTheModeAndSetsTheChannel)
{
    PtyStation s("PK232", 0, 0);
    // Named after the TNC model and written before the first tick, which sends it.
    QFile init(s.dir.filePath(QStringLiteral("PK232.ini")));
    ASSERT_TRUE(init.open(QIODevice::WriteOnly));
    init.write("# station set-up\nMYCALL Q8DEM\n\nECHO OFF\n");
    init.close();

    s.form->lifecycle().tick();
    // The comment and the blank line of the init file are left out and its other lines end in
    // "\r". The DAY line is the fixed clock, 2026-12-15 08:00, as yymmddhhmm. "\x03" stands in a
    // literal of its own because D and A are hex digits and would be read into the escape.
    EXPECT_EQ(s.tncReads(),
        "\x03"
        "DAY 2612150800\r"
        "MYCALL Q8DEM\rECHO OFF\r"
        "\x03PACKET\r|A\rHB 1200\rPACLEN 30/128\rMAXF 1/4\rVHF ON\r\x03USERS 1\r"
        "\x03MON 6\r\x03MBX NO\r");
    EXPECT_TRUE(s.prompter.shown.empty()) << s.prompter.texts().join("|").toStdString();
}

TEST(StartUpSequence, StartUpModeAndShutDownStateLinesAtBothEnds)
{
    PtyStation s("KAM", 1, 2); // Packet HF, connects from all / none
    s.form->lifecycle().tick();
    EXPECT_EQ(s.tncReads(), "CFROM ALL/ALL\r");
    EXPECT_EQ(s.station.commMode, CommMode::PacketHf);

    s.form->lifecycle().shutDown();
    EXPECT_EQ(s.tncReads(), "CFROM NONE/NONE\r");
    // shutDown() sends the line; the test allows one more tick, with a delay of 0, before it
    // expects the terminate service to have been called.
    s.form->lifecycle().tick();
    EXPECT_TRUE(s.terminated);
}

TEST(StartUpSequence, AnRttyStartWithNoInitFileStillRuns)
{
    PtyStation s("PK232", 2, 1); // Baudot; state 1 returns to Packet VHF
    s.form->lifecycle().tick();
    EXPECT_EQ(s.station.commMode, CommMode::PacketVhf);
    // No init file was written, so the packet set-up lines stand alone, without init text around
    // them.
    EXPECT_EQ(s.tncReads(), "\x03PACKET\r|A\rHB 1200\rPACLEN 30/128\rMAXF 1/4\rVHF ON\r\x03USERS 1\r");
}

TEST(StartUpSequence, AConnectReportThroughThePortShowsOnTheNextTick)
{
    PtyStation s("PK232", 0, 2);
    // Runs the start-up to its end; the read after the loop then throws its bytes away, so the
    // later read holds the reply alone.
    for (int i = 0; i < 4; ++i)
        s.form->lifecycle().tick();
    s.tncReads();
    s.tnc.write("*** CONNECTED to W1AW\r\n");
    pumpEvents(150);
    // The link state and the reply change as soon as the bytes arrive; the status panel is checked
    // after a further tick.
    EXPECT_EQ(s.station.linkState, 1u);
    EXPECT_EQ(s.tncReads(), "[HVX]4.01R>\r") << "an incoming connect identifies the station";
    s.form->lifecycle().tick();
    EXPECT_EQ(s.form->statusPanel(3)->text(), "Connected with W1AW");
}
