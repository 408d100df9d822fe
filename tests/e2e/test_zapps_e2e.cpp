// The station's robots on the real program: a count-down that starts
// automatic CQ on time, a picture offered with ":QUU:" over the simulated
// radio channel, and a BBS zapp against a board the test plays.
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

bool set(LiveStation& station, const char* name, const QString& value)
{
    return station.ctl({ QStringLiteral("set"), QString::fromLatin1(name), value }).exitCode == 0;
}

} // namespace

TEST(TimedEventsByScript, ACountDownStartsAutomaticCqOnTime)
{
    LiveStation station(
        LiveStation::Options { "[My Station]\nMycallsign=Q1ABC\nTNC=PK232\nShut down delay=0\n"
                               "CQ Lines=1\nCQ Wait Minutes=0\nCQ Wait Seconds=30\n"
                               "CQ Text Line=PSE K\n"
                               "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n" });
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("Mode Baudot") }).exitCode, 0);
    ASSERT_TRUE(station.waitForTranscript("BAUDOT\r"));

    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("ToolButtonEvents") }).exitCode, 0);
    ASSERT_TRUE(
        waitUntil([&] { return station.ctl({ QStringLiteral("windows") }).out.contains("TFormtimers"); }));
    ASSERT_TRUE(set(station, "EventAutoCQ", QStringLiteral("true")));
    ASSERT_TRUE(set(station, "CountSeconds", QStringLiteral("5")));
    ASSERT_TRUE(waitUntil([&] {
        return station.ctl({ QStringLiteral("text"), QStringLiteral("CountSeconds") }).out.trimmed() == "5";
    }));
    const qsizetype sentBefore = station.transcript().size();
    QElapsedTimer clock;
    ASSERT_TRUE(set(station, "CountdownEnabled", QStringLiteral("true")));
    clock.start();

    // Five seconds counted down, then the event on the next tick: not
    // before, and not long after.
    ASSERT_TRUE(
        waitUntil([&] { return station.transcript().indexOf("CQ CQ CQ DE Q1ABC", sentBefore) >= 0; }, 15000))
        << station.transcript().mid(sentBefore).constData();
    const qint64 firedAfter = clock.elapsed();
    EXPECT_GE(firedAfter, 4000);
    EXPECT_LE(firedAfter, 8000);
    EXPECT_EQ(
        station.ctl({ QStringLiteral("text"), QStringLiteral("CountdownEnabled") }).out.trimmed(), "false");
    EXPECT_TRUE(station.stop());
}
