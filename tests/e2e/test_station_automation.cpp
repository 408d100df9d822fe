// The real station, its simulated TNC and halvix-ctl, as a script drives
// them: nothing here reaches into the station but through the bus.
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs a real station against a simulated TNC and compares what halvix-ctl reports with what
// reached the TNC. Three views are used together: the transcript of bytes sent, a watch that
// collects the station's signals, and the state as JSON. Where a test needs a baseline, it takes
// it before acting and checks the difference afterwards. The watch is opened ahead of the action
// whose signals it is to catch.
const char kIni[] = "[My Station]\nMycallsign=Q8DEM\nTNC=PK232\nShut down delay=0\n"
                    "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n";

QJsonObject stateOf(LiveStation& station)
{
    const CtlResult r = station.ctl({ QStringLiteral("state") });
    // A failed call is recorded here, and the empty object returned then makes the caller's checks
    // on its values fail in turn rather than crash.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

// Polls a listing command until its output holds `text`.
bool waitForListing(LiveStation& station, const QString& command, const QString& text, int ms = 5000)
{
    // Each poll is a fresh run of halvix-ctl, so a short `ms` may leave room for few tries.
    return waitUntil([&] { return station.ctl({ command }).out.contains(text); }, ms);
}

} // namespace

TEST(StationByScript, TypedTextReachesTheTncAndAConnectShowsInSignalsAndState)
{
    LiveStation station({ kIni });
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    auto watch = station.watch();
    ASSERT_TRUE(watch) << station.failure().toStdString();
    // Kept for later: the link state is compared with this one rather than with a fixed value.
    const QJsonObject before = stateOf(station);
    EXPECT_EQ(before.value(QStringLiteral("ownCall")).toString(), QStringLiteral("Q8DEM"));
    EXPECT_TRUE(before.value(QStringLiteral("tncPortOpen")).toBool());

    // Call menu, "Zapp PacketCluster": the station asks which station,
    // then connects through the TNC; the simulator answers at once.
    CtlResult r = station.ctl({ QStringLiteral("trigger"), QStringLiteral("Zapp PacketCluster") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(waitForListing(station, QStringLiteral("prompts"), QStringLiteral("Which Station ?")))
        << station.ctl({ QStringLiteral("prompts") }).out.toStdString();
    r = station.ctl({ QStringLiteral("answer"), QStringLiteral("OK"), QStringLiteral("Q1ABC") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The transcript shows that the command went to the TNC; the signal below shows that the TNC's
    // reply came back into the station.
    EXPECT_TRUE(station.waitForTranscript("C Q1ABC\r")) << station.transcript().constData();

    EXPECT_FALSE(watch->waitForLine(QStringLiteral("LineReceived\t*** CONNECTED to Q1ABC")).isEmpty())
        << watch->lines().join(QLatin1Char('\n')).toStdString();
    // State changes can come for other reasons, so the call in its JSON quotes picks the one that
    // matters.
    EXPECT_FALSE(watch->waitForLine(QStringLiteral("StateChanged\t"), QStringLiteral("\"Q1ABC\"")).isEmpty());
    const QJsonObject connected = stateOf(station);
    EXPECT_EQ(connected.value(QStringLiteral("currentCall")).toString(), QStringLiteral("Q1ABC"));
    // The test asks just that the link state moved, whatever form the station gives it.
    EXPECT_NE(connected.value(QStringLiteral("linkState")), before.value(QStringLiteral("linkState")));
    EXPECT_TRUE(station.ctl({ QStringLiteral("prompts") }).out.isEmpty()) << "the answered box is gone";

    // Typed while connected: it goes out, and the simulated station sends
    // it back as a received line.
    r = station.ctl({ QStringLiteral("transmit"), QStringLiteral("hello from Q8DEM\r") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(station.waitForTranscript("hello from Q8DEM\r")) << station.transcript().constData();
    EXPECT_FALSE(watch->waitForLine(QStringLiteral("LineReceived\thello from Q8DEM")).isEmpty());

    // A watch ends when its station goes.
    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
    // The watch ends with the same code 2 that halvix-ctl gives for a name with no station behind
    // it.
    EXPECT_EQ(watch->waitForExit(), 2);
    EXPECT_TRUE(watch->err().contains(QStringLiteral("the station left the bus")))
        << watch->err().toStdString();
}

TEST(StationByScript, AContactLoggedThroughTheLogWindowReadsBack)
{
    LiveStation station({ kIni });
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    auto watch = station.watch();
    ASSERT_TRUE(watch) << station.failure().toStdString();
    // The log may already hold rows, so the test counts from here and expects exactly one more.
    const int rowsBefore = stateOf(station).value(QStringLiteral("logRows")).toInt();

    CtlResult r = station.ctl({ QStringLiteral("trigger"), QStringLiteral("Logbook") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The fields belong to this window, so they can be set only once it is up.
    ASSERT_TRUE(waitForListing(station, QStringLiteral("windows"), QStringLiteral("TFormLog\t")))
        << station.ctl({ QStringLiteral("windows") }).out.toStdString();

    // The first name carries its window in front, the others stand alone; halvix-ctl takes both
    // forms.
    const struct {
        const char* control;
        const char* text;
    } entries[] = {
        { "TFormLog>ComboBoxcall", "Q1ABC" },
        { "ComboBand", "20" },
        { "ComboRx", "599" },
        { "ComboTx", "579" },
        { "EditComments", "e2e contact" },
    };
    for (const auto& e : entries) {
        r = station.ctl(
            { QStringLiteral("set"), QString::fromLatin1(e.control), QString::fromLatin1(e.text) });
        EXPECT_EQ(r.exitCode, 0) << e.control << ": " << r.err.toStdString();
    }
    r = station.ctl({ QStringLiteral("trigger"), QStringLiteral("ButtonLogQso") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // The record is in ADIF, where the number in a tag is the length of its value: "Q1ABC" has 5
    // characters, and the band entered as "20" comes out as "20m" with 3.
    const QString logged
        = watch->waitForLine(QStringLiteral("ContactLogged\t"), QStringLiteral("<CALL:5>Q1ABC"));
    EXPECT_FALSE(logged.isEmpty()) << watch->lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("<BAND:3>20m"), Qt::CaseInsensitive)) << logged.toStdString();
    // The grid is polled because its display may follow the signal with some delay.
    EXPECT_TRUE(waitUntil([&] {
        return station.ctl({ QStringLiteral("text"), QStringLiteral("DBGrid1") })
            .out.contains(QStringLiteral("Q1ABC"));
    })) << station.ctl({ QStringLiteral("text"), QStringLiteral("DBGrid1") }).out.toStdString();
    EXPECT_EQ(stateOf(station).value(QStringLiteral("logRows")).toInt(), rowsBefore + 1);

    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
}

// Sends one bad call after another to the same station and checks three things: the exit code and
// message of each, that no part of them reached the TNC, and that good calls still work
// afterwards.
TEST(StationByScript, BadCallsGetNoAndChangeNothing)
{
    LiveStation station({ kIni });
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    // After the start-up commands: what follows is ours.
    ASSERT_EQ(station.ctl({ QStringLiteral("transmit"), QStringLiteral("before\r") }).exitCode, 0);
    // Waiting for this line puts a known mark in the transcript, so that the cut taken next lies
    // behind the start-up traffic.
    ASSERT_TRUE(station.waitForTranscript("before\r")) << station.transcript().constData();
    const QByteArray sentBefore = station.transcript();

    // 1 << 20 is 1048576 bytes, sixteen times the 65536 that one call may carry.
    const QByteArray megabyte(1 << 20, 'x');
    const struct {
        const char* what;
        QStringList args;
        // Given to halvix-ctl on standard input, which it reads where the text argument is "-".
        QByteArray input;
        // 1 is a call refused, 2 a station that is not there, 64 a wrong command line.
        int exitCode;
        const char* message;
    } cases[] = {
        { "unknown control", { "trigger", "NoSuchControl" }, {}, 1, "NoSuchControl" },
        { "set unknown control", { "set", "NoSuchControl", "x" }, {}, 1, "NoSuchControl" },
        { "text of unknown control", { "text", "NoSuchControl" }, {}, 1, "NoSuchControl" },
        { "1 MB of text", { "transmit", "-" }, megabyte, 1, "longer" },
        { "control character", { "transmit", "ring\aring" }, {}, 1, "control character" },
        { "beyond Latin-1", { "transmit", QStringLiteral("price 5\u20AC") }, {}, 1, "Latin-1" },
        { "set beyond Latin-1", { "set", "Memo1", QStringLiteral("\u0416") }, {}, 1, "Latin-1" },
        { "invalid UTF-8", { "transmit", "-" }, "ab\xff\xfe", 1, "not valid UTF-8" },
        { "no station", { "--name", "org.halvix.Test.Nobody", "state" }, {}, 2, "org.halvix.Test.Nobody" },
        { "no command", {}, {}, 64, "Usage" },
    };
    for (const auto& c : cases) {
        const CtlResult r = station.ctl(c.args, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << c.what << ": " << r.err.toStdString();
        // Errors must stay off standard output, where a script would take them for a result.
        EXPECT_TRUE(r.out.isEmpty()) << c.what << ": " << r.out.toStdString();
    }

    // Bad bytes on the command line itself, as a shell passes them.
    QProcess shell;
    // The shell's printf makes the byte FF, which no UTF-8 text contains and which a QString
    // argument could not carry unchanged. The two last arguments arrive as $0, the program, and
    // $1, the bus name. With exec the program takes the shell's place, so the exit code read below
    // is its own.
    shell.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"),
            QStringLiteral("exec \"$0\" --name \"$1\" transmit \"$(printf 'badbytes\\377\\r')\""),
            LiveStation::program(QStringLiteral("halvix-ctl")), station.busName() });
    ASSERT_TRUE(shell.waitForFinished(15000));
    EXPECT_EQ(shell.exitCode(), 1);
    EXPECT_TRUE(shell.readAllStandardError().contains("the text is not valid UTF-8"));

    // None of it went out: the next good line follows what was there.
    ASSERT_EQ(station.ctl({ QStringLiteral("transmit"), QStringLiteral("after\r") }).exitCode, 0);
    // Text goes out in order, so once this line is in the transcript, anything let through from
    // the earlier calls would stand before it.
    ASSERT_TRUE(station.waitForTranscript("after\r")) << station.transcript().constData();
    // Cuts away what was sent before the bad calls, leaving their traces, if any, and the good
    // line.
    const QByteArray sentSince = station.transcript().mid(sentBefore.size());
    // A fragment of each text is enough to look for, so a partly sent one would be found too.
    for (const char* bad : { "xxxx", "ring", "price", "badbytes" })
        EXPECT_FALSE(sentSince.contains(bad)) << bad << " reached the TNC: " << sentSince.constData();

    // The station lives on and answers.
    EXPECT_EQ(stateOf(station).value(QStringLiteral("ownCall")).toString(), QStringLiteral("Q8DEM"));
    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
}

// Tries the length limit from both sides, with many short lines and with a single long one, and
// asks for the state while the station is still busy with the text.
TEST(StationByScript, TheLongestTextItTakesLeavesTheStationAnswering)
{
    LiveStation station({ kIni });
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    // As a script sends a file: lines, up to the most a call may carry;
    // and as much on one line, which the operator ends later.
    QByteArray lines;
    // The sentence has 55 characters and is padded with dots to 63; the CR makes 64, so 1024
    // rounds give exactly 65536.
    while (lines.size() < 65536)
        lines += QByteArray("the quick brown fox jumps over the lazy dog 0123456789 ").leftJustified(63, '.')
            + '\r';
    // Takes nothing off at this line width, but holds the size to the limit should the line be
    // changed to one that does not divide it.
    lines.truncate(65536);
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        { "lines", lines },
        { "one line", QByteArray(65536, 'x') },
    };
    for (const auto& c : cases) {
        // 65537 characters must be refused and, just below, 65536 taken, which pins the limit to
        // the character.
        EXPECT_EQ(station.ctl({ QStringLiteral("transmit"), QStringLiteral("-") }, c.text + "x").exitCode, 1)
            << c.what << ": one character too many";
        const CtlResult typed = station.ctl({ QStringLiteral("transmit"), QStringLiteral("-") }, c.text);
        ASSERT_EQ(typed.exitCode, 0) << c.what << ": " << typed.err.toStdString();
        // The keys are typed after the reply; meanwhile the station serves calls.
        const CtlResult r = station.ctl({ QStringLiteral("state") });
        // A station that typed the whole text before serving the bus again would keep this call
        // waiting.
        ASSERT_EQ(r.exitCode, 0) << c.what << ": " << r.err.toStdString();
    }
    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
}
