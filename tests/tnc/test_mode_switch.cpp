/*
 * Drives the mode switch and the TNC preparation through a TerminalCore on a test link and checks
 * the exact bytes that go out. The fixture sets the directory, clock and settings, builds the core
 * and then has SetTncModel turn the TNC name into a model; the tests change the station and call
 * an operation. takeWritten hands over what was written since the previous call, so one fixture
 * can serve several expectations in a row.
 */
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
// TemporaryStationDir comes first among the bases, so the directory exists before the terminal
// fixture is constructed and outlasts it.
struct Fixture : TemporaryStationDir, TerminalFixture<> {
    explicit Fixture(const char* tnc = "PK232")
    {
        station.stationDir = dir.path();
        // A fixed clock makes the DAY command predictable: 15 December 2026, 08:05 UTC is sent as
        // 2612150805.
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(8, 5), Qt::UTC));
        station.settings.comPort = 1;
        station.settings.tncName = tnc;
        build();
        core->tnc().setWaiter([](int) {});
        core->tnc().SetTncModel();
    }
};
} // namespace

TEST(ModeSwitch, SetModeRecordsTheModeSetsOverSignalsAndSendsTheEntry)
{
    Fixture f;
    // Starts from a non-zero link state, so the 0 expected below shows that SetMode resets it.
    f.station.linkState = 1;
    f.core->modes().SetMode(CommMode::PacketHf);
    EXPECT_EQ(f.station.commMode, CommMode::PacketHf);
    EXPECT_EQ(f.station.linkState, 0u);
    EXPECT_EQ(f.station.overSignal, " =>");
    EXPECT_EQ(
        f.link.takeWritten(), "\x03PACKET\r|0\rPACLEN 30/128\rMAXF 1/4\rHB 300\rVHF OFF\r\x03USERS 1\r");
    f.core->modes().SetMode(CommMode::Cw);
    EXPECT_EQ(f.station.overSignal, "(");
    EXPECT_EQ(f.station.endSignal, "+");
    EXPECT_EQ(f.link.takeWritten(), "\x03MORSE\r");
}

TEST(ModeSwitch, PortSettingsReachThePacketEntries)
{
    struct Row {
        const char* name;
        const char* tnc;
        std::function<void(Settings&)> settings;
        QByteArray vhf, hf; // the Packet VHF and Packet HF entries
    };
    // Returns the function that a row applies to Settings; it captures the port by value because
    // it runs after this call has ended.
    const auto kamXl = [](int vhfPort) {
        return [vhfPort](Settings& s) {
            s.kamXl = true;
            s.kamVhfPort = vhfPort;
        };
    };
    // The two KAM entries share their commands but not the order: HB leads for VHF and follows
    // MAXF for HF. The rows add the port prefix, and HF gets the port that VHF leaves: kamVhfPort
    // 1 gives ~1A for VHF and ~2A for HF, and 2 swaps them.
    const QByteArray kamVhf = "HB 300/1200\rPACLEN 30/128\rMAXF 1/4\r\x03USERS 1/1\r";
    const QByteArray kamHf = "PACLEN 30/128\rMAXF 1/4\rHB 300/1200\r\x03USERS 1/1\r";
    const QByteArray mfj = "\rPACLEN 30/128\rMAXF 1/4\r\x03\rUSERS 1\r";
    for (const Row& r : {
             Row { "KAM XL built in", "KAM", kamXl(1), "~1A\r" + kamVhf, "~2A\r" + kamHf },
             Row { "KAM XL VHF port 2", "KAM", kamXl(2), "~2A\r" + kamVhf, "~1A\r" + kamHf },
             Row { "a KAM has no port digits", "KAM", [](Settings& s) { s.kamVhfPort = 2; }, "|A\r" + kamVhf,
                 "~A\r" + kamHf },
             Row { "MFJ VHF radio port 2", "MFJ1278", [](Settings& s) { s.mfjVhfRadioPort = 2; },
                 "\x03\rMODE VP\rRadio 2" + mfj, "\x03\rMODE HP\rRadio 1" + mfj },
         }) {
        SCOPED_TRACE(r.name);
        const auto expectEntries = [&r](Fixture& f) {
            f.core->modes().SetMode(CommMode::PacketVhf);
            EXPECT_EQ(f.link.takeWritten(), r.vhf);
            f.core->modes().SetMode(CommMode::PacketHf);
            EXPECT_EQ(f.link.takeWritten(), r.hf);
        };
        // Read with the configuration, before the model is set...
        Fixture atStart("PK232");
        r.settings(atStart.station.settings);
        atStart.station.settings.tncName = r.tnc;
        atStart.core->tnc().SetTncModel();
        expectEntries(atStart);
        // ...or changed while the station runs.
        Fixture changed(r.tnc);
        r.settings(changed.station.settings);
        // The settings were altered directly, so the core has to be told before the entries are
        // sent.
        changed.core->settingsChanged();
        expectEntries(changed);
    }
}

TEST(ModeSwitch, ModelsWithoutHfModesChangeModeButSendNothing)
{
    Fixture f("TNC2");
    f.core->modes().SetMode(CommMode::Baudot);
    EXPECT_EQ(f.station.commMode, CommMode::Baudot);
    EXPECT_TRUE(f.link.takeWritten().isEmpty());
    f.core->refreshStatusBar();
    EXPECT_EQ(f.core->statusBar().text[StatusBarTexts::ModeString], "Baudot");
}

TEST(ModeSwitch, NoPortConfiguredSendsNothing)
{
    Fixture f;
    // Set after the core is built, so this shows that the port setting is consulted when the mode
    // changes.
    f.station.settings.comPort = 0;
    f.core->modes().SetMode(CommMode::PacketVhf);
    EXPECT_TRUE(f.link.takeWritten().isEmpty());
}

TEST(ModeSwitch, ReadTheMailUpperCasesTheCallsAndShowsThem)
{
    Fixture f;
    f.core->modes().readTheMail("n0bbs");
    EXPECT_EQ(f.station.linkState, 20u);
    EXPECT_EQ(f.link.takeWritten(), "\x03Monitor 0\rMBX N0BBS\r");
    f.core->refreshStatusBar();
    EXPECT_EQ(f.core->statusBar().text[StatusBarTexts::ConnectState], "Reading the mail on N0BBS");

    f.core->modes().readTheMail("k1ab g9xyz");
    EXPECT_EQ(f.link.takeWritten(), "\x03Monitor 0\rMBX K1AB G9XYZ\r") << "the calls stay apart";
    f.core->refreshStatusBar();
    EXPECT_EQ(f.core->statusBar().text[StatusBarTexts::ConnectState], "Reading the mail on K1AB G9XYZ");
}

TEST(ModeSwitch, ModelChoiceByNameRemembersTheMode)
{
    // A name that matches no model falls back to TNC2, and the setting is rewritten to that name.
    Fixture f("XYZ");
    EXPECT_EQ(f.station.tncModel, TncModel::TNC2);
    EXPECT_EQ(f.station.settings.tncName, "TNC2");
    f.station.commMode = CommMode::PacketHf;
    f.station.settings.tncName = "KAM";
    // Without arguments SetTncModel works from settings.tncName and saves the current mode in
    // rememberedMode.
    f.core->tnc().SetTncModel();
    EXPECT_EQ(f.station.rememberedMode, CommMode::PacketHf);
    f.core->tnc().SetTncModel(TncModel::KAM, true);
    EXPECT_TRUE(f.station.settings.kamXl);
    EXPECT_EQ(f.station.rememberedMode, CommMode::PacketHf) << "a menu choice does not remember";
}

TEST(ModeSwitch, LogModeNames)
{
    // Mode 12 takes its name from the second argument, so 31 gives PSK31; a number without a name,
    // such as 99, gives XXXX.
    EXPECT_EQ(logModeName(12, 31), "PSK31");
    EXPECT_EQ(logModeName(12, 63), "PSK63");
    EXPECT_EQ(logModeName(12, 125), "PSK125");
    EXPECT_EQ(logModeName(4), "AMTR");
    EXPECT_EQ(logModeName(99), "XXXX");
    EXPECT_EQ(startUpModeItem(5).mode, CommMode::AmtorStandby);
    EXPECT_TRUE(startUpModeItem(7).pactorMonitor);
    EXPECT_EQ(startUpModeItem(42).mode, CommMode::PacketVhf);
}

TEST(TncPreparation, StartAndExitByShutDownState)
{
    struct Row {
        int state;
        const char* start;
        const char* exit;
    };
    for (const Row& r : { Row { 2, "CFROM ALL\r", "CFROM NONE\r" }, Row { 3, "CMSG OFF\r", "CMSG ON\r" },
             Row { 5, "\x03MAIL OFF\r", "\x03MAIL ON\r" },
             Row { 4, "\x03MAIL OFF\r\x03MON 0\r\x03MBX NO\r", "\x03MAIL ON\r\x03MON 0\r\x03MBX NO\r" } }) {
        SCOPED_TRACE(r.state);
        Fixture f;
        f.station.settings.shutDownState = r.state;
        f.core->preparation().prepareAtStartUp();
        // Taking the start-up bytes here leaves just the exit commands for the next check.
        EXPECT_EQ(f.link.takeWritten(), r.start);
        f.core->preparation().prepareAtExit();
        EXPECT_EQ(f.link.takeWritten(), r.exit);
    }
    Fixture rtty;
    rtty.station.settings.shutDownState = 2;
    rtty.station.commMode = CommMode::Baudot;
    rtty.core->preparation().prepareAtExit();
    EXPECT_TRUE(rtty.link.takeWritten().isEmpty()) << "the exit preparation is for packet modes";

    Fixture back;
    back.station.commMode = CommMode::PacketHf;
    back.core->tnc().SetTncModel(); // remembers Packet HF
    // With state 0 the exit sends the Packet HF entry, of which only the beginning is compared.
    back.station.settings.shutDownState = 0;
    back.core->preparation().prepareAtExit();
    EXPECT_TRUE(back.link.takeWritten().startsWith("\x03PACKET\r|0\r"));
}

TEST(TncPreparation, InitialisationSendsTheFileAndAMissingFileSendsNoLines)
{
    Fixture f("KAM");
    f.core->preparation().InitialiseTnc();
    // The literal is split after \x03 because D and A are hex digits and would be read as part of
    // the escape.
    EXPECT_EQ(f.link.takeWritten(),
        "\x03X\r\x03"
        "DAY 2612150805\r");
    EXPECT_TRUE(f.prompter.shown.empty());

    QFile init(f.dir.filePath(QStringLiteral("kam.INI")));
    ASSERT_TRUE(init.open(QIODevice::WriteOnly));
    // Just the first and last lines are sent. The comment and the blank line drop out, and the
    // line with control bytes is held back and causes the warning.
    init.write("MYCALL Q8DEM\n# comment\n\nRESET\x03\x01\nECHO OFF\n");
    init.close();
    QStringList warnings;
    f.core->preparation().setHooks({ {}, {}, {}, [&](const QString& w) { warnings << w; } });
    f.core->preparation().InitialiseTnc();
    EXPECT_EQ(f.link.takeWritten(),
        "\x03X\r\x03"
        "DAY 2612150805\rMYCALL Q8DEM\rECHO OFF\r");
    // Stops the test here when the count is wrong, since warnings[0] would read past an empty
    // list.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("not TNC commands"));
}
