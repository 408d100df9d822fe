// The telnet link against a real node on 127.0.0.1.
#include "ClusterNode.h"
#include "TestSupport.h"
#include "net/TelnetLink.h"

#include <gtest/gtest.h>

namespace {

constexpr char IAC = char(255), WILL = char(251), WONT = char(252), DO = char(253), DONT = char(254);
constexpr char SB = char(250), SE = char(240), ECHO = char(1), SGA = char(3), TTYPE = char(24),
               NAWS = char(31);

QByteArray iac(char verb, char option)
{
    // Starting from an empty QByteArray makes each + append a byte; adding the three chars
    // directly would be integer arithmetic.
    return QByteArray() + IAC + verb + option;
}

// The link is destroyed before the node it talks to. Cleaned lines are recorded twice, from the
// signal and from the capture hook, so the tests can compare the two paths.
struct LinkOnNode : ::testing::Test {
    ClusterNode node;
    TelnetLink link;
    QList<QByteArray> lines;
    QList<int> delays;
    QList<QByteArray> captured;
    int captureStarts = 0;
    int captureStops = 0;

    void SetUp() override
    {
        ASSERT_TRUE(node.listen());
        link.setCallsign("G4XYZ");
        link.setByeDelay(20);
        // The first delay and the upper limit in ms; the delay doubles in between.
        link.setRetryDelays(40, 200);
        QObject::connect(&link, &TelnetLink::lineReceived, [this](const QByteArray& l) { lines.append(l); });
        QObject::connect(&link, &TelnetLink::reconnectScheduled, [this](int ms) { delays.append(ms); });
        link.captureLine = [this](const QByteArray& l) { captured.append(l); };
        link.captureStart = [this] { ++captureStarts; };
        link.captureStop = [this] { ++captureStops; };
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(node.port()); }

    // Brings the link to a known starting point. The last wait is for the node's prompt line, so
    // that no login text arrives after the lists are cleared. captureStarts is not reset.
    void logIn()
    {
        ASSERT_TRUE(link.connectTo(host()));
        ASSERT_TRUE(waitUntil([&] { return link.state() == TelnetLink::LoggedIn; }));
        ASSERT_TRUE(waitUntil([&] { return node.received().contains("G4XYZ\n"); }));
        ASSERT_TRUE(waitUntil([&] { return !lines.isEmpty() && lines.last() == "G4XYZ de TEST-1 >"; }));
        lines.clear();
        captured.clear();
    }
};

TEST(TelnetHostText, Forms)
{
    struct Case {
        const char* text;
        bool valid;
        const char* host;
        quint16 port;
    };
    // Without a port 23 is used, and a service name is looked up. An address with several colons
    // and no brackets is taken whole as the host, so an IPv6 address needs brackets to carry a
    // port. Ports outside 1 to 65535 are refused, as is a colon with nothing after it.
    const Case cases[] = {
        { "dxc.example.net", true, "dxc.example.net", 23 },
        { "dxc.example.net:7300", true, "dxc.example.net", 7300 },
        { " node:8000 ", true, "node", 8000 },
        { "node:telnet", true, "node", 23 },
        { "[::1]:7300", true, "::1", 7300 },
        { "[2001:db8::5]", true, "2001:db8::5", 23 },
        { "2001:db8::5", true, "2001:db8::5", 23 },
        { "", false, "", 0 },
        { ":7300", false, "", 0 },
        { "node:", false, "", 0 },
        { "node:70000", false, "", 0 },
        { "node:0", false, "", 0 },
        { "node:nosuchservicename", false, "", 0 },
        { "[::1", false, "", 0 },
        { "[::1]7300", false, "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseTelnetHost(QString::fromLatin1(c.text));
        // ASSERT, because parsed must not be dereferenced when a form was wrongly refused.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(parsed->host, QString::fromLatin1(c.host));
            EXPECT_EQ(parsed->port, c.port);
        }
    }
}

TEST(TelnetStatus, Texts)
{
    EXPECT_TRUE(TelnetLink::statusText(TelnetLink::NotConnected).isEmpty());
    EXPECT_EQ(TelnetLink::statusText(TelnetLink::Connecting), "Connecting to DXCluster");
    EXPECT_EQ(TelnetLink::statusText(TelnetLink::LoggedIn), "Connected to DXCluster");
}

TEST_F(LinkOnNode, LogsInOnceWhenTheNodeNamesItsSoftware)
{
    // This greeting does not name the node's software, so the link has to stay in Connecting until
    // the test sends the trigger itself.
    node.greeting = "Welcome\r\nlogin: ";
    ASSERT_TRUE(link.connectTo(host()));
    ASSERT_TRUE(waitUntil([&] { return link.state() == TelnetLink::Connecting; }));
    pumpEvents(50);
    EXPECT_EQ(link.state(), TelnetLink::Connecting);
    // Text without a line end is held as pending instead of being reported as a line.
    EXPECT_EQ(link.pendingText(), "login: ");

    // The trigger split over two blocks still counts, whatever its case.
    node.send("running dxsp");
    // Lets the first half be read on its own; sent back to back, the two could arrive as one
    // block.
    pumpEvents(30);
    node.send("IDER V1.55\r\n");
    ASSERT_TRUE(waitUntil([&] { return link.state() == TelnetLink::LoggedIn; }));
    ASSERT_TRUE(waitUntil([&] { return node.received().contains("G4XYZ\n"); }));

    ASSERT_TRUE(waitUntil([&] { return !lines.isEmpty() && lines.last() == "G4XYZ de TEST-1 >"; }));
    // Time for a wrong second login to show up before the count.
    pumpEvents(50);
    EXPECT_EQ(node.received().count("G4XYZ\n"), 1);
    EXPECT_EQ(captureStarts, 1);
}

TEST_F(LinkOnNode, RefusesEchoAndEveryOptionButTheTerminalType)
{
    logIn();
    // Option replies may still be on their way after the login, so the terminal type answer is
    // awaited before the bytes are examined.
    ASSERT_TRUE(waitUntil([&] { return node.received().contains("VT100"); }));
    const QByteArray got = node.received();
    // In telnet DONT refuses an offered WILL, and WONT refuses a DO.
    EXPECT_TRUE(got.contains(iac(DONT, ECHO)));
    EXPECT_TRUE(got.contains(iac(WONT, NAWS)));
    EXPECT_TRUE(got.contains(iac(DONT, SGA)));
    EXPECT_TRUE(got.contains(iac(WILL, TTYPE)));
    // The zero byte is the IS of the terminal type subnegotiation, which comes before the name.
    EXPECT_TRUE(got.contains(QByteArray() + IAC + SB + TTYPE + char(0) + "VT100" + IAC + SE));
    EXPECT_FALSE(got.contains(iac(DO, ECHO)));
    EXPECT_FALSE(got.contains(iac(WILL, NAWS)));
}

TEST_F(LinkOnNode, LinesCarryNoTelnetCommandsControlCharactersOrColourCodes)
{
    logIn();
    lines.clear();
    // A telnet command sits in the middle of the text and must vanish without a gap. The doubled
    // IAC stands for one data byte 255, which is kept as \xff in the expected line.
    node.send(QByteArray("DX de ") + IAC + WILL + char(42) + "\x1b[1;32mPA0ABC:\x1b[0m  14025.0\0\a\x01" + IAC
        + IAC + "x\r\n");
    // The colour code is cut after "\x1b[3" and finished by "1m" in the next block, so the filter
    // has to keep its state between reads.
    node.send(QByteArray("split \x1b[3"));
    pumpEvents(30);
    node.send("1mcolour\r\n");
    // A line end right after a broken sequence still ends its line.
    node.send("stray \x1b\r\nbroken \x1b[\r\nnext\r\n");
    ASSERT_TRUE(waitUntil([&] { return lines.size() >= 5; }));
    EXPECT_EQ(lines[0], QByteArray("DX de PA0ABC:  14025.0\xffx"));
    EXPECT_EQ(lines[1], "split colour");
    EXPECT_EQ(lines[2], "stray ");
    EXPECT_EQ(lines[3], "broken ");
    EXPECT_EQ(lines[4], "next");
    EXPECT_EQ(captured, lines);
}

TEST_F(LinkOnNode, BurstOfSpotsArrivesWhole)
{
    logIn();
    lines.clear();
    node.sendSpots(1000, true);
    ASSERT_TRUE(waitUntil([&] { return lines.size() >= 1000; }, 10000));
    ASSERT_EQ(lines.size(), 1000);
    for (int n = 0; n < 1000; ++n) {
        QByteArray expected = ClusterNode::spotLine(n);
        expected.chop(4); // the bells and CR LF
        // Comparing by index proves the order as well as the content of the spots.
        ASSERT_EQ(lines[n], expected) << n;
    }
}

TEST_F(LinkOnNode, BadInputIsCutOrDroppedAndTheLinkGoesOn)
{
    logIn();
    lines.clear();
    // 64 KB without a line end, then binary bytes, then a storm of commands
    // and an endless subnegotiation.
    node.send(QByteArray(64 * 1024, 'A'));
    QByteArray binary;
    // Sixteen rounds of the byte values, with two replaced by 254: 255 would start a telnet
    // command, and an extra A would spoil the count.
    for (int i = 0; i < 4096; ++i)
        binary.append(char(i % 256 == 255 || i % 256 == 'A' ? 254 : i % 256));
    node.send(binary + "\r\n");
    QByteArray storm;
    // Cycles through the four verbs 251 to 254 and options 0 to 39.
    for (int i = 0; i < 5000; ++i)
        storm += QByteArray() + IAC + char(251 + i % 4) + char(i % 40);
    node.send(storm + QByteArray() + IAC + SB + char(99) + QByteArray(20000, 'z') + "\r\n");
    // IAC SE ends the open subnegotiation. Only then does text count as line content again, so
    // "still here" shows that the link recovered.
    node.send(QByteArray() + IAC + SE + "\r\nstill here\r\n");
    ASSERT_TRUE(waitUntil([&] { return !lines.isEmpty() && lines.last() == "still here"; }, 10000));

    qsizetype total = 0;
    for (const QByteArray& line : lines) {
        EXPECT_LE(line.size(), TelnetLink::MaxLineLength);
        total += line.count('A');
        // The cast matters where char is signed: byte 254 would be -2 and fail the comparison.
        for (const char c : line)
            ASSERT_TRUE(uchar(c) >= 0x20 && uchar(c) != 0x7f);
    }
    EXPECT_EQ(total, 64 * 1024);
    EXPECT_EQ(link.state(), TelnetLink::LoggedIn);
}

TEST_F(LinkOnNode, SentLinesLoseLineEndsAndControlCharacters)
{
    logIn();
    // The negotiation has to be over first, or its replies could land between the typed texts,
    // which are compared as one run.
    ASSERT_TRUE(waitUntil([&] { return node.received().contains("VT100"); }));
    // CR, LF, ESC and BEL are removed and one line feed is added, so "tnx\r\n\x1b\x07 qso" goes
    // out as "tnx qso\n".
    link.sendLine("DX PA0ABC 14025.0 tnx\r\n\x1b\x07 qso");
    link.sendText("SH/DX\n");
    link.sendKey('x');
    // The return key is sent as CR LF, which gives the "x\r\n" in the expected text.
    link.sendKey('\r');
    // A data byte 255 has to be doubled on the wire. It is sent last, so its arrival means the
    // earlier texts are in too.
    link.sendText(QByteArray(1, IAC));
    ASSERT_TRUE(waitUntil([&] { return node.received().endsWith(QByteArray() + IAC + IAC); }));
    const QByteArray got = node.received();
    EXPECT_TRUE(got.contains("DX PA0ABC 14025.0 tnx qso\nSH/DX\nx\r\n"));
}

TEST_F(LinkOnNode, DroppedLinkReconnectsWithDoublingDelays)
{
    link.setAutoConnect(true);
    logIn();
    node.stopListening();
    node.dropClients();
    ASSERT_TRUE(waitUntil([&] { return delays.size() >= 4; }, 5000));
    // 40 doubles to 80 and 160; the next would be 320 and is held at 200. The outer parentheses
    // keep the macro from splitting the list at its commas.
    EXPECT_EQ(delays.mid(0, 4), (QList<int> { 40, 80, 160, 200 }));
    // The capture is not stopped while the link is still trying to reconnect.
    EXPECT_EQ(captureStops, 0);

    // The node is back: one connection, logged in once, the delays start over.
    ASSERT_TRUE(node.listen());
    // Connects by hand while a retry may be waiting; afterwards no reconnect may be left pending.
    link.connectTo(host());
    ASSERT_TRUE(waitUntil([&] { return link.state() == TelnetLink::LoggedIn; }));
    EXPECT_FALSE(link.reconnectPending());
}

TEST_F(LinkOnNode, ReconnectsToTheSameNodeAndLogsInAgain)
{
    link.setAutoConnect(true);
    logIn();
    node.dropClients();
    // The state alone is not enough: it can still be LoggedIn from before the link notices the
    // drop.
    ASSERT_TRUE(
        waitUntil([&] { return node.connectionCount() == 2 && link.state() == TelnetLink::LoggedIn; }));
    EXPECT_EQ(delays, QList<int> { 40 });
    // received() covers the latest connection, receivedAll() the earlier ones as well.
    EXPECT_EQ(node.received().count("G4XYZ\n"), 1);
    EXPECT_EQ(node.receivedAll().count("G4XYZ\n"), 2);

    // Dropped again once logged in: the first delay again.
    node.dropClients();
    ASSERT_TRUE(
        waitUntil([&] { return node.connectionCount() == 3 && link.state() == TelnetLink::LoggedIn; }));
    // The second delay is 40 and not 80 because a successful login resets the doubling.
    EXPECT_EQ(delays, (QList<int> { 40, 40 }));
}

TEST_F(LinkOnNode, ManualDisconnectSaysByeAndStopsReconnecting)
{
    link.setAutoConnect(true);
    logIn();
    link.disconnectFromNode();
    ASSERT_TRUE(waitUntil([&] { return link.state() == TelnetLink::NotConnected; }));
    EXPECT_TRUE(node.received().endsWith("Bye\n"));
    // Well past the first retry delay of 40 ms, so a reconnect would have been scheduled by now.
    pumpEvents(150);
    EXPECT_TRUE(delays.isEmpty());
    EXPECT_EQ(node.connectionCount(), 1);
    EXPECT_EQ(captureStops, 1);

    // Disconnecting while a reconnect waits cancels it.
    ASSERT_TRUE(link.connectTo(host()));
    ASSERT_TRUE(waitUntil([&] { return link.state() == TelnetLink::LoggedIn; }));
    // With nobody listening, a retry cannot succeed before the test cancels it.
    node.stopListening();
    node.dropClients();
    ASSERT_TRUE(waitUntil([&] { return link.reconnectPending(); }));
    link.disconnectFromNode();
    const auto before = delays.size();
    // Longer than the 200 ms limit, so a timer that survived the disconnect would have fired and
    // added a delay.
    pumpEvents(300);
    EXPECT_EQ(delays.size(), before);
    EXPECT_FALSE(link.reconnectPending());
}

TEST_F(LinkOnNode, NodeDroppingBeforeLoginIsNotReconnected)
{
    link.setAutoConnect(true);
    // Without the trigger the link never reaches LoggedIn, and a drop before that ends the attempt
    // even with auto connect on.
    node.greeting = "login: ";
    ASSERT_TRUE(link.connectTo(host()));
    ASSERT_TRUE(waitUntil([&] { return link.state() == TelnetLink::Connecting; }));
    node.dropClients();
    ASSERT_TRUE(waitUntil([&] { return link.state() == TelnetLink::NotConnected; }));
    pumpEvents(100);
    EXPECT_TRUE(delays.isEmpty());
    // The unfinished "login: " is handed over as a line when the connection ends, so the last text
    // of the node is not lost.
    EXPECT_EQ(lines, QList<QByteArray> { "login: " });
    EXPECT_EQ(captureStops, 1);
}

} // namespace
