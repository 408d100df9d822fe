// What the telnet window does, against a real node on 127.0.0.1.
#include "ClusterNode.h"
#include "TestSupport.h"
#include "core/Station.h"
#include "dx/SpotTable.h"
#include "station/TelnetConsole.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds a spot line in fixed columns. The padding before the frequency depends on its length, so
// it always ends at column 24: "14025.0" starts at 17. The call starts at 26, the comment at 39
// and the time at 70. Padding does not cut, so a call of more than 13 characters would push the
// later columns to the right.
QByteArray spot(const QByteArray& freq, const QByteArray& call, const QByteArray& comment = "CQ CQ")
{
    QByteArray l = "DX de W1AW:";
    l = l.leftJustified(24 - freq.size(), ' ') + freq;
    return l.leftJustified(26, ' ') + call.leftJustified(13, ' ') + comment.leftJustified(31, ' ') + "1234Z";
}

// The temporary directory is the first base, so it exists before the station is built and outlives
// it. The hook and the signal only record into calls and looks, which the tests then compare.
struct ConsoleFixture : TemporaryStationDir, TerminalFixture<> {
    ClusterNode node;
    QList<QByteArray> calls;
    QList<TelnetConsole::LineLook> looks;

    ConsoleFixture()
    {
        station.stationDir = dir.path();
        station.settings.myCallsign = "Q8DEM";
        clock.setUtc(QDateTime(QDate(2027, 1, 3), QTime(9, 30), Qt::UTC));
        build();
        console().hooks.setCurrentCall = [this](const QByteArray& c) { calls << c; };
        core->dx().telnet().setByeDelay(20);
        QObject::connect(&console(), &TelnetConsole::lineProcessed,
            [this](const QByteArray&, TelnetConsole::LineLook look) { looks << look; });
    }
    TelnetConsole& console() { return core->telnetConsole(); }
    TelnetLink& link() { return core->dx().telnet(); }
    int rows() { return int(core->dx().table().table().rowCount()); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(node.port()); }

    // An ASSERT in a helper leaves only the helper, and the test goes on after it. Waiting for the
    // call at the node keeps it out of the byte counts that tests take afterwards.
    void logIn()
    {
        ASSERT_TRUE(node.listen());
        ASSERT_TRUE(console().connectTo(host()));
        ASSERT_TRUE(waitUntil([&] { return link().state() == TelnetLink::LoggedIn; }));
        ASSERT_TRUE(waitUntil([&] { return node.received().contains("Q8DEM\n"); }));
    }
    // Clears the record, then waits for at least expectLooks processed lines. It does not notice
    // extra lines that come with them, so a test that cares checks the size itself.
    void nodeSends(const QByteArray& text, int expectLooks)
    {
        looks.clear();
        node.send(text);
        ASSERT_TRUE(waitUntil([&] { return looks.size() >= expectLooks; }));
    }
};

TEST(TelnetConsole, NodeSpotsAreFiledWhateverDxActiveSaysUnlessTheyHoldTheIgnoreText)
{
    ConsoleFixture f;
    f.logIn();
    EXPECT_TRUE(f.station.settings.dxCheck) << "the connection switches DX Active on";
    // Switched off by hand after the log-in, so the rows below prove that spots from the node are
    // filed without it.
    f.station.settings.dxCheck = false;
    f.station.settings.dxAlertCall = "ZL9ZZ";
    f.console().ignoreText = "PIRATE";

    // A prompt before the spot is cut away; a spot of the alert call is marked.
    f.nodeSends("Q8DEM de TEST-1 > " + spot("14025.0", "VK9XX") + "\r\n" + spot("7010.0", "ZL9ZZ") + "\r\n"
            + spot("21010.0", "T32X", "PIRATE not him") + "\r\nno spot here\r\n",
        4);
    ASSERT_EQ(f.looks.size(), 4);
    // The prompt "Q8DEM de TEST-1 > " is 18 characters long, so the spot begins at offset 18.
    EXPECT_EQ(f.looks[0].spotAt, 18);
    EXPECT_FALSE(f.looks[0].alert);
    EXPECT_EQ(f.looks[1].spotAt, 0);
    EXPECT_TRUE(f.looks[1].alert);
    EXPECT_EQ(f.looks[2].spotAt, -1) << "an ignored spot is shown plain";
    EXPECT_EQ(f.looks[3].spotAt, -1);
    // Of the four lines only VK9XX and ZL9ZZ are filed; the one with the ignore text and the one
    // that is no spot leave no row.
    ASSERT_EQ(f.rows(), 2);
    dbf::DbfTable& t = f.core->dx().table().table();
    t.first();
    EXPECT_EQ(t.value(dx::SpotTable::DxCall), "VK9XX");
    EXPECT_EQ(t.value(dx::SpotTable::WhoHeard), "W1AW");

    // With the ignore box empty every spot is filed.
    f.console().ignoreText.clear();
    f.nodeSends(spot("21010.0", "T32X", "PIRATE not him") + "\r\n", 1);
    EXPECT_EQ(f.rows(), 3);
}

TEST(TelnetConsole, CommandsGoOutOnlyWhileLoggedIn)
{
    ConsoleFixture f;
    // Before the log-in a command returns false and shows one box. The last check of this test
    // counts that box again, so nothing later may add another.
    EXPECT_FALSE(f.console().command(TelnetConsole::Command::ShowDx));
    EXPECT_EQ(f.prompter.texts(), QStringList { QStringLiteral("You are not connected") });

    // The text for ShowDx comes from the settings, so an unusual value shows that it is really
    // read from there.
    f.station.settings.showDxCommand = "SH/DX/20";
    f.logIn();
    struct Case {
        TelnetConsole::Command command;
        const char* sent;
    };
    const Case cases[] = {
        { TelnetConsole::Command::ShowDx, "SH/DX/20\n" },
        { TelnetConsole::Command::ShowUsers, "SH/U\n" },
        { TelnetConsole::Command::ShowConnected, "SH/CON\n" },
        { TelnetConsole::Command::ShowConditions, "SH/WWV\n" },
    };
    for (const Case& c : cases) {
        // Only bytes after this point are compared, and for equality, so a command sent twice
        // would fail.
        const qsizetype before = f.node.received().size();
        EXPECT_TRUE(f.console().command(c.command));
        EXPECT_TRUE(waitUntil([&] { return f.node.received().mid(before) == c.sent; }))
            << c.sent << " got " << f.node.received().mid(before).toStdString();
    }
    // "Mycall" sends the call again; typed keys go out one by one, Enter as CR LF.
    qsizetype before = f.node.received().size();
    // The call ends in a bare line feed like the commands, while a typed Enter becomes CR LF.
    f.console().sendMyCall();
    for (const char k : QByteArray("sh/dx\r"))
        f.console().typeKey(k);
    EXPECT_TRUE(waitUntil([&] { return f.node.received().mid(before) == "Q8DEM\nsh/dx\r\n"; }));

    // Disconnect says Bye, closes, and DX Active goes off.
    before = f.node.received().size();
    f.console().disconnectFromNode();
    EXPECT_TRUE(waitUntil([&] { return f.link().state() == TelnetLink::NotConnected; }));
    EXPECT_EQ(f.node.received().mid(before), "Bye\n");
    EXPECT_FALSE(f.station.settings.dxCheck);
    EXPECT_EQ(f.prompter.shown.size(), 1u);
}

TEST(TelnetConsole, HostListKeepsTheNewestFirstAndTheHostsFileRoundTrips)
{
    ConsoleFixture f;
    // A limit of three makes the list overflow within a few connections.
    f.station.settings.maxCallsInCallsignList = 3;
    // Missing file: a warning only when asked for.
    EXPECT_FALSE(f.console().loadHosts(false));
    EXPECT_TRUE(f.prompter.shown.empty());
    EXPECT_FALSE(f.console().loadHosts(true));
    EXPECT_EQ(f.prompter.texts().value(0),
        QStringLiteral("Warning ") + f.console().hostsPath() + " does not exist");

    // Hosts on this machine that nobody listens on: the attempts fail at once.
    f.console().addHost(QStringLiteral("127.0.0.1:1"));
    f.console().addHost(QStringLiteral("127.0.0.2:1"));
    // Adding appends at the end, and a host already listed neither doubles nor moves. Only
    // connecting brings one to the top.
    f.console().addHost(QStringLiteral("127.0.0.1:1")); // already there
    EXPECT_EQ(f.console().hosts(), (QStringList { "127.0.0.1:1", "127.0.0.2:1" }));
    // Connecting puts the text, cut to 20, at the top; the oldest goes when full.
    f.console().connectTo(QStringLiteral("127.0.0.3:1"));
    f.console().connectTo(QStringLiteral("127.000.000.004:23456"));
    EXPECT_EQ(f.console().hosts(), (QStringList { "127.000.000.004:2345", "127.0.0.3:1", "127.0.0.1:1" }));
    // Connecting to a listed host moves it up instead of adding it again. The other two keep their
    // order, as the saved file shows.
    f.console().connectTo(QStringLiteral("127.0.0.1:1"));
    EXPECT_EQ(f.console().hosts().first(), QStringLiteral("127.0.0.1:1"));
    f.core->dx().telnet().disconnectFromNode();

    f.console().saveHosts();
    QFile file(f.console().hostsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "127.0.0.1:1\r\n127.000.000.004:2345\r\n127.0.0.3:1\r\n");
    file.close();
    ConsoleFixture g;
    // The second station has its own directory. Pointing it at the first one's makes it read the
    // file just saved, and the order must survive.
    g.station.stationDir = f.dir.path();
    EXPECT_TRUE(g.console().loadHosts(true));
    EXPECT_EQ(g.console().hosts(), f.console().hosts());
}

TEST(TelnetConsole, AClickTakesTheCallUnderThePointerAndSwitchesAutoQsyOff)
{
    ConsoleFixture f;
    const QByteArray line = "DX de W1AW:     14025.0  VK9/G4ABC    CQ";
    struct Case {
        int column;
        bool left;
        QList<QByteArray> calls;
    };
    // A click anywhere in a call takes the whole of it: on G4ABC the prefix VK9/ comes along, and
    // two characters into W1AW the colon stays out.
    const Case cases[] = {
        { int(line.indexOf("G4ABC")), true, { "VK9/G4ABC" } },
        { int(line.indexOf("W1AW")) + 2, true, { "W1AW" } },
        { int(line.indexOf("VK9")), false, {} }, // right button: Auto QSY off only
        { -1, true, {} }, // past the end of the text
    };
    for (const Case& c : cases) {
        f.calls.clear();
        // Set again for each case, so every click has to switch it off itself, even one that
        // yields no call.
        f.station.settings.automaticQsyOnDxAlert = true;
        f.console().displayClicked(line, c.column, c.left);
        EXPECT_EQ(f.calls, c.calls) << c.column;
        EXPECT_FALSE(f.station.settings.automaticQsyOnDxAlert);
    }
}

TEST(TelnetConsole, TheDigitalModeFollowUpReadsOnlyTheCommentAndNeedsRigControl)
{
    struct Case {
        const char* call;
        const char* comment;
        TncModel model;
        bool rig;
        const char* expected; // "" nothing, "B" Baudot, "31"/"63" PSK
    };
    // Case does not matter, and the hyphen in PSK-31 is optional. RTTY depends on the TNC model,
    // while the PSK cases work on a TNC2 and a KAM alike. In the first RTTY case the 45 has no
    // effect on the choice.
    const Case cases[] = {
        { "VK9XX", "RTTY 45", TncModel::PK232, true, "B" },
        { "VK9XX", "rtty", TncModel::TNC2, true, "" }, // no RTTY on this TNC
        { "VK9XX", "PSK-31 up 1", TncModel::TNC2, true, "31" },
        { "VK9XX", "psk63", TncModel::KAM, true, "63" },
        { "RTTY1", "CQ", TncModel::PK232, true, "" }, // the call is not the comment
        { "VK9XX", "RTTY", TncModel::PK232, false, "" }, // no rig control
    };
    for (const Case& c : cases) {
        // A new station for each case, so no spot or setting from the one before can influence the
        // result.
        ConsoleFixture f;
        Settings& s = f.station.settings;
        s.automaticQsyOnDxAlert = true;
        s.flagAutoQsyDigitalModes = true;
        s.packetClusterPrefixMode = 1;
        f.station.tncModel = c.model;
        QByteArray got;
        // The hooks stand in for the radio and leave their choice in got; if none is called it
        // stays empty, which is what "" expects.
        f.console().hooks.rigControlActive = [&] { return c.rig; };
        f.console().hooks.selectBaudotLsb = [&] { got = "B"; };
        f.console().hooks.selectPsk = [&](int baud) { got = QByteArray::number(baud); };
        // The line is handed straight to the console, so this test needs no node and no log-in.
        f.console().lineArrived(spot("14080.0", c.call, c.comment));
        EXPECT_EQ(got, c.expected) << c.call << ' ' << c.comment;
    }
}

} // namespace
