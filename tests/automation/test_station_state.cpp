// The station's state as a script sees it.
#include "automation/StationState.h"
#include "core/LinkState.h"
#include "support/TerminalFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
// The directory comes first among the bases, so it is made before the terminal fixture and removed
// after it.
struct StateFixture : TemporaryStationDir, TerminalFixture<> {
    StateFixture()
    {
        station.stationDir = dir.path();
        station.settings.myCallsign = "Q8DEM";
        station.tncModel = TncModel::PK232;
        // Comes last, after the directory, callsign and TNC model are set, so that the core is
        // built with them.
        build();
    }
};
} // namespace

TEST(StationState, ShowsTheTerminalAndFollowsAConnect)
{
    StateFixture f;
    StationState state(*f.core);
    // A snapshot is a plain value that does not follow the station, which is why it is taken again
    // after the connect.
    QJsonObject s = state.snapshot();
    EXPECT_EQ(s.value("ownCall").toString(), "Q8DEM");
    EXPECT_EQ(s.value("tncModel").toString(), "PK232");
    EXPECT_EQ(s.value("commMode").toInt(), 0);
    EXPECT_EQ(s.value("linkState").toInt(), 0);
    EXPECT_EQ(s.value("currentCall").toString(), "");
    EXPECT_EQ(s.value("statusBar").toArray().size(), 7);
    EXPECT_TRUE(s.value("tncPortOpen").toBool()); // the fake link is open
    EXPECT_EQ(s.value("logRows").toInteger(), 0);

    // The connect arrives as a line from the TNC, ended by its CR; the link state and the call are
    // both derived from that text.
    f.core->bytesReceived("*** CONNECTED to Q1ABC\r");
    s = state.snapshot();
    EXPECT_EQ(s.value("linkState").toInt(), int(LinkState::Connected));
    EXPECT_EQ(s.value("currentCall").toString(), "Q1ABC");
    EXPECT_FALSE(s.value("linkStateText").toString().isEmpty());

    // The JSON text is one line that parses back to the same object.
    const QByteArray json = state.json();
    // No line feed, so a script can read the state as one line. The comparison below also shows
    // that json() and snapshot() agree while nothing happens in between.
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(json).object(), s);
}

TEST(StationState, TheOpenLogAndFieldsOfLaterWindowsShow)
{
    StateFixture f;
    f.core->log().createMissingLogs();
    ASSERT_TRUE(f.core->log().openDefaultLog());
    f.core->log().book().current.call = "Q1ABC";
    f.core->log().book().current.date = "2026/12/15";
    ASSERT_TRUE(f.core->log().book().writeRow());

    // Made after the row was written: the count has to come from the open log, not from row events
    // that this object has seen.
    StationState state(*f.core);
    int frequency = 14070;
    // The getter holds a reference and is called later, so the value at the time of snapshot()
    // counts: 14070 when the field is added, 7040 when it is read.
    state.addField(QStringLiteral("radioKHz"), [&frequency] { return QJsonValue(frequency); });
    frequency = 7040; // read at each snapshot
    const QJsonObject s = state.snapshot();
    EXPECT_TRUE(s.value("logPath").toString().endsWith("hflog.dbf"))
        << s.value("logPath").toString().toStdString();
    EXPECT_EQ(s.value("logRows").toInteger(), 1);
    EXPECT_EQ(s.value("radioKHz").toInt(), 7040);
}
