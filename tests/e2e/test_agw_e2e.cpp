// The station with a soundcard TNC program and no serial port at all: two
// direwolf instances on one private PulseAudio "air", the station on A's AGW
// port, the test's own station (an AGW client) on B's. What the operator
// sees comes through halvix-ctl, as a script would see it.
#include "core/LinkState.h"
#include "platform/tables/DbfTable.h"
#include "support/AgwTestClient.h"
#include "support/DirewolfTnc.h"
#include "support/LiveStation.h"
#include "support/PulseServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Direwolf A and the station use the first call, direwolf B and the test's client the second.
const QByteArray kOurCall = "Q1AAA";
const QByteArray kTheirCall = "Q2BBB";
// Frames take about a second on the air at 1200 baud, a connect a few.
constexpr int kAirMs = 20000;

// Builds the station's settings with the AGW port of a running direwolf. APRS is switched on
// because the position test waits for a row in aprs.dbf.
QByteArray iniFor(quint16 agwPort)
{
    return "[My Station]\nMycallsign=" + kOurCall
        + "\nTNC=AGW\nShut down delay=0\n"
          "My Lat=51.5\nMy Long=-0.1\nAPRS Active=1\n"
          "[Serial Port]\nTerminal CR/LF delay=0\n"
          "[AGW]\nHost=127.0.0.1\nPort="
        + QByteArray::number(agwPort) + '\n';
}

// Runs halvix-ctl anew on each call, so the answer is a snapshot. Output that is no JSON object
// gives an empty one, which reads as false and 0 instead of failing here.
QJsonObject stateOf(LiveStation& station)
{
    return QJsonDocument::fromJson(station.ctl({ QStringLiteral("state") }).out.toUtf8()).object();
}

QString controlText(LiveStation& station, const QString& name)
{
    return station.ctl({ QStringLiteral("text"), name }).out;
}

// Brings up the whole chain for each test. A frame from the client goes through direwolf B, the
// private audio and direwolf A to the station, and watch_ reports what the station received.
// Members are destroyed in reverse order, so the station goes before the direwolfs and the sound
// server they run on.
class AgwByScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip leaves SetUp at once and the test body does not run, but TearDown still does.
        if (!DirewolfTnc::available())
            GTEST_SKIP() << "direwolf is not installed";
        if (!PulseServer::available())
            GTEST_SKIP() << "PulseAudio is not installed";
        // Each step needs the one before: the direwolfs need the sound server, and the client and
        // station need an open AGW port.
        ASSERT_TRUE(pulse_.start()) << pulse_.failure().toStdString();
        ASSERT_TRUE(a_.start()) << a_.failure().toStdString();
        ASSERT_TRUE(b_.start()) << b_.failure().toStdString();
        ASSERT_TRUE(them_.open(b_.agwPort(), kTheirCall)) << them_.failure().toStdString();

        LiveStation::Options options(iniFor(a_.agwPort()));
        options.noSimulator = true;
        station_ = std::make_unique<LiveStation>(options);
        ASSERT_TRUE(station_->start()) << station_->failure().toStdString();
        // Watching starts before a test sends anything, so no received line is missed.
        watch_ = station_->watch();
        ASSERT_TRUE(watch_) << station_->failure().toStdString();
        ASSERT_TRUE(stateOf(*station_).value(QStringLiteral("tncPortOpen")).toBool())
            << station_->stationErr().toStdString();
    }

    void TearDown() override
    {
        // Null when SetUp was skipped or failed before the station was made.
        if (station_) {
            EXPECT_TRUE(station_->stop()) << station_->stationErr().toStdString();
        }
    }

    // Used in failure messages: seen() gives the station's side, heard() the far client's with
    // direwolf A's output.
    std::string seen() const { return watch_ ? watch_->lines().join(QLatin1Char('\n')).toStdString() : ""; }
    std::string heard() const
    {
        return (them_.shown() + QStringLiteral("\ndirewolf A:\n") + a_.output()).toStdString();
    }

    // The first received line naming `text`, within the air's time.
    QString receivedLine(const QString& text)
    {
        // Returns an empty string when the time runs out, so callers test isEmpty(). The prefix
        // keeps other kinds of event from matching.
        return watch_->waitForLine(QStringLiteral("LineReceived\t"), text, kAirMs);
    }

    // The operator calls B from the Call menu; both sides see the link.
    void connectToThem()
    {
        ASSERT_EQ(station_->ctl({ QStringLiteral("trigger"), QStringLiteral("AttemptQSO1") }).exitCode, 0);
        // The menu action and its question are separate steps, so the answer must wait until the
        // prompt is up.
        ASSERT_TRUE(waitUntil(
            [&] {
                return station_->ctl({ QStringLiteral("prompts") })
                    .out.contains(QStringLiteral("Which Station ?"));
            },
            5000))
            << station_->ctl({ QStringLiteral("prompts") }).out.toStdString();
        ASSERT_EQ(
            station_->ctl({ QStringLiteral("answer"), QStringLiteral("OK"), QString::fromLatin1(kTheirCall) })
                .exitCode,
            0);
        // Both ends have to report the link. A failed ASSERT returns from this helper alone, which
        // is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(them_.waitFor('C', "CONNECTED", kAirMs)) << heard();
        ASSERT_FALSE(
            receivedLine(QStringLiteral("*** CONNECTED to ") + QString::fromLatin1(kTheirCall)).isEmpty())
            << seen();
    }

    // The link state once it has settled on `state`; the last one seen otherwise.
    QJsonObject waitForLinkState(unsigned state, int ms = 10000)
    {
        QJsonObject now;
        // The result of the wait is ignored on purpose: callers compare the returned state
        // themselves, so a timeout shows the state that was reached.
        waitUntil(
            [&] {
                now = stateOf(*station_);
                return now.value(QStringLiteral("linkState")).toInt() == int(state);
            },
            ms);
        return now;
    }

    PulseServer pulse_ { { QStringLiteral("agw_a"), QStringLiteral("agw_b") } };
    // The audio is crossed: A listens to B's device and B to A's, so each hears the other and not
    // itself. pulse_ must stay declared above both, as they are constructed with it.
    DirewolfTnc a_ { pulse_, QString::fromLatin1(kOurCall), QStringLiteral("agw_a"),
        QStringLiteral("agw_b_mic") };
    DirewolfTnc b_ { pulse_, QString::fromLatin1(kTheirCall), QStringLiteral("agw_b"),
        QStringLiteral("agw_a_mic") };
    AgwTestClient them_;
    std::unique_ptr<LiveStation> station_;
    std::unique_ptr<CtlWatch> watch_;
};

} // namespace

TEST_F(AgwByScript, AFrameFromAnotherStationShowsWithItsHeaderAndItsPositionIsFiled)
{
    const QString position = QStringLiteral("=5130.00N/00007.00W-Agw test");
    them_.sendUnproto("APRS", position.toLatin1());
    // The header precedes its text, so once the position has arrived the header is in the list
    // too.
    ASSERT_FALSE(receivedLine(position).isEmpty()) << seen() << '\n' << heard();

    // The TNC2's shape: "FROM>TO [date time] <UI>:", the text after it or on the next line.
    QStringList lines;
    // The 13 characters cut off are "LineReceived" and its tab.
    for (const QString& l : watch_->lines())
        if (l.startsWith(QStringLiteral("LineReceived\t")))
            lines << l.mid(13);
    const QRegularExpression header(
        QStringLiteral("^Q2BBB>APRS \\[\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\] <UI>:( (.*))?$"));
    const qsizetype at = lines.indexOf(header);
    ASSERT_GE(at, 0) << seen();
    const QString sameLine = header.match(lines[at]).captured(2);
    // An empty capture means the text went to the next line. value() gives an empty string past
    // the end, so a missing line fails the check instead of reading out of range.
    EXPECT_EQ(sameLine.isEmpty() ? lines.value(at + 1) : sameLine, position) << seen();

    // APRS is on: the tracker files the position.
    const QString table = QDir(station_->stationDir()).filePath(QStringLiteral("aprs.dbf"));
    QByteArray lat;
    EXPECT_TRUE(waitUntil(
        [&] {
            // The station writes this table meanwhile, so each try opens it afresh and read-only.
            // A file that cannot be opened yet counts as not ready.
            dbf::DbfTable t;
            if (!t.open(table, dbf::DbfTable::Mode::ReadOnly))
                return false;
            for (bool more = t.first(); more; more = t.next())
                if (t.value(QByteArray("APRSCALL")) == kTheirCall) {
                    lat = t.value(QByteArray("APRSLAT"));
                    return true;
                }
            return false;
        },
        10000))
        << "no row for Q2BBB in aprs.dbf\n"
        << seen();
    EXPECT_EQ(lat.trimmed(), QByteArray("5130.00N"));
}

TEST_F(AgwByScript, TheStationLinksExchangesALineEachWayAndSeesTheOtherEndClose)
{
    // The idle state is read before the call, so the end of the test can check for a return to it
    // without naming a fixed state.
    const int monitoring = stateOf(*station_).value(QStringLiteral("linkState")).toInt();
    ASSERT_NO_FATAL_FAILURE(connectToThem());

    QJsonObject state = waitForLinkState(LinkState::Connected);
    EXPECT_EQ(state.value(QStringLiteral("linkState")).toInt(), int(LinkState::Connected))
        << state.value(QStringLiteral("linkStateText")).toString().toStdString();
    EXPECT_EQ(state.value(QStringLiteral("currentCall")).toString(), QString::fromLatin1(kTheirCall));
    const QString linked = state.value(QStringLiteral("linkStateText")).toString();
    EXPECT_TRUE(linked.contains(QString::fromLatin1(kTheirCall))) << linked.toStdString();
    // The fourth status bar panel must show the same text as the link state.
    EXPECT_EQ(state.value(QStringLiteral("statusBar")).toArray().at(3).toString(), linked);

    // A line each way: typed here, it reaches them as connected data...
    ASSERT_EQ(
        station_->ctl({ QStringLiteral("transmit"), QStringLiteral("hello from Q1AAA\r") }).exitCode, 0);
    EXPECT_TRUE(them_.waitFor('D', "hello from Q1AAA", kAirMs)) << heard();
    // ...and theirs shows in the receive window.
    them_.sendData(kOurCall, "hello from Q2BBB\r");
    EXPECT_FALSE(receivedLine(QStringLiteral("hello from Q2BBB")).isEmpty()) << seen();

    // They close the link.
    them_.disconnectFrom(kOurCall);
    EXPECT_FALSE(receivedLine(QStringLiteral("*** DISCONNECTED")).isEmpty()) << seen();
    state = waitForLinkState(unsigned(monitoring));
    EXPECT_EQ(state.value(QStringLiteral("linkState")).toInt(), monitoring)
        << state.value(QStringLiteral("linkStateText")).toString().toStdString();
    // Closing the link must leave the TNC port open.
    EXPECT_TRUE(state.value(QStringLiteral("tncPortOpen")).toBool());
}

TEST_F(AgwByScript, ADirewolfKilledWhileLinkedEndsTheLinkAndTheStationComesBackWithIt)
{
    const int monitoring = stateOf(*station_).value(QStringLiteral("linkState")).toInt();
    ASSERT_NO_FATAL_FAILURE(connectToThem());
    // Drops the lines from connecting, so the waits below can match new ones alone.
    watch_->clear();

    a_.kill();
    // The far station sent no disconnect; the station has to report the end itself when its TNC
    // goes away.
    EXPECT_FALSE(watch_->waitForLine(QStringLiteral("LineReceived\t*** DISCONNECTED"), {}, 10000).isEmpty())
        << seen();
    EXPECT_TRUE(waitUntil(
        [&] {
            return controlText(*station_, QStringLiteral("Richedit1")).contains(QStringLiteral("was lost"));
        },
        10000))
        << controlText(*station_, QStringLiteral("Richedit1")).right(600).toStdString();
    QJsonObject state = waitForLinkState(unsigned(monitoring));
    EXPECT_EQ(state.value(QStringLiteral("linkState")).toInt(), monitoring)
        << state.value(QStringLiteral("linkStateText")).toString().toStdString();
    // Here the port closes too, unlike after a normal disconnect.
    EXPECT_FALSE(state.value(QStringLiteral("tncPortOpen")).toBool());

    // Back on the same port: the station finds it by itself (it tries every 10 s).
    ASSERT_TRUE(a_.start()) << a_.failure().toStdString();
    // 15 seconds leave room for one full 10-second retry interval.
    EXPECT_TRUE(
        waitUntil([&] { return stateOf(*station_).value(QStringLiteral("tncPortOpen")).toBool(); }, 15000))
        << controlText(*station_, QStringLiteral("Richedit1")).right(600).toStdString();

    // And it monitors again.
    them_.sendUnproto("ID", "back on the air");
    // An open port alone does not prove reception; a frame from B has to come through the
    // restarted direwolf.
    EXPECT_FALSE(receivedLine(QStringLiteral("Q2BBB>ID")).isEmpty()) << seen() << '\n' << heard();
}
