/*
 * Stores APRS reports as table rows and checks what is built around those rows: colour marks,
 * distances and bearings, position texts, beacon commands and the path from a monitored line to a
 * stored row. The table tests share a temporary station directory and a clock fixed at 07:05 UTC,
 * so a row can be compared field by field with literal text. The tracker fixture extends the table
 * fixture: a header line is set first, the text line after it is received, and hooks record the
 * effects in the order they happen. Mark, geometry and beacon tests call free functions and need
 * no fixture.
 */
#include "aprs/AprsBeacon.h"
#include "aprs/AprsTable.h"
#include "aprs/AprsTracker.h"
#include "support/StationFixture.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace aprs;

namespace {

// The defaults make two plain calls for one station yield identical reports, so a test spells out
// just the field whose change matters, such as a latitude differing by one hundredth of a minute.
Report report(const QByteArray& call, const QByteArray& lat = "3455.20S", const QByteArray& lon = "13835.50E",
    const QByteArray& comment = "home", const QByteArray& gateway = {})
{
    Report r;
    r.call = call;
    r.latitude = lat;
    r.longitude = lon;
    r.symbol = "/-";
    r.comment = comment;
    r.gateway = gateway;
    return r;
}

// The directory base is listed before the others and so is built first, ready for the constructor
// body that hands its path to the station. The table member is built closed; a test has to call
// open(path()) before it stores anything.
struct AprsTableTest : TemporaryStationDir, StationFixture, ::testing::Test {
    AprsTableTest()
    {
        station.stationDir = dir.path();
        // The fixed time is what puts "0705" in the expected rows below.
        clock.setUtc(QDateTime(QDate(2026, 3, 4), QTime(7, 5), Qt::UTC));
    }
    QString path() const { return dir.filePath(AprsTable::fileName()); }
    // The stored fields of a call's row, in field order.
    QList<QByteArray> row(const QByteArray& call)
    {
        auto& t = table.table();
        // Taken before the tag is switched and the record sought, because the lookup disturbs both
        // and tests check the order the table is left in.
        dbf::CursorGuard keep(t);
        QList<QByteArray> out;
        // An unknown call gives an empty list, so a comparison with an expected row fails instead
        // of reading whichever record the cursor happens to be on.
        if (!t.setTag("APRSCALL") || !t.seekExact(call))
            return out;
        // Relies on the field numbers running without a gap from Call to Moved: call, latitude,
        // longitude, packets, symbol, comment, gateway, time, moved mark. Expected rows must list
        // nine values in this order.
        for (int f = AprsTable::Call; f <= AprsTable::Moved; ++f)
            out << t.value(f);
        return out;
    }
    AprsTable table { prompter };
};

TEST_F(AprsTableTest, StoresFirstRepeatedAndMovedReports)
{
    ASSERT_TRUE(table.open(path()));
    struct Step {
        Report report;
        QList<QByteArray> row;
    };
    // The steps build on one another in a single table. The first report of a call is marked "F",
    // a repeat at the same place has an empty mark, and a change in either coordinate gives "M".
    // The packet count climbs 1, 2, 3, 4 for Q1ABC and starts at 1 again for Q1XXX, whose
    // 50-character comment is cut to 40.
    const QList<Step> steps = {
        { report("Q1ABC"), { "Q1ABC", "3455.20S", "13835.50E", "1", "/-", "home", "", "0705", "F" } },
        { report("Q1ABC"), { "Q1ABC", "3455.20S", "13835.50E", "2", "/-", "home", "", "0705", "" } },
        { report("Q1ABC", "3455.21S"),
            { "Q1ABC", "3455.21S", "13835.50E", "3", "/-", "home", "", "0705", "M" } },
        { report("Q1ABC", "3455.21S", "13835.51E", "away"),
            { "Q1ABC", "3455.21S", "13835.51E", "4", "/-", "away", "", "0705", "M" } },
        { report("Q1XXX", "3455.20S", "13835.50E", QByteArray(50, 'x'), "Q2GATE"),
            { "Q1XXX", "3455.20S", "13835.50E", "1", "/-", QByteArray(40, 'x'), "Q2GATE", "0705", "F" } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE((step.report.call + " " + step.report.latitude).constData());
        const auto stored = table.store(step.report, clock.utcNow());
        ASSERT_TRUE(stored);
        // The mark returned to the caller has to agree with the one written to the row.
        EXPECT_EQ(stored->moved, step.row.last());
        EXPECT_EQ(row(step.report.call), step.row);
    }
    // Five reports came from two calls, so the caption counts rows and not packets.
    EXPECT_EQ(table.caption(), QStringLiteral("APRS packets from 2 Stations"));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(AprsTableTest, StoringKeepsTheViewsOrderAndAFailureChangesNothing)
{
    ASSERT_TRUE(table.open(path()));
    ASSERT_TRUE(table.store(report("Q1ABC"), clock.utcNow()));
    // An order other than by call, since storing has to look the call up and could leave the table
    // on that index.
    table.table().setTag("LASTHEARD");
    const auto stored = table.store(report("Q1DEF"), clock.utcNow());
    ASSERT_TRUE(stored);
    EXPECT_EQ(table.table().currentTag(), "LASTHEARD");
    EXPECT_EQ(table.table().recNo(), stored->recNo); // the list can show the row just heard

    // A handle that cannot write: the store fails, the order stays.
    ASSERT_TRUE(table.table().open(path(), dbf::DbfTable::Mode::ReadOnly, AprsTable::tags()));
    table.table().setTag("APRSLAT");
    // Both ways of storing are tried: changing a row that exists and adding a new one.
    EXPECT_FALSE(table.store(report("Q1ABC", "0000.00N"), clock.utcNow()));
    EXPECT_FALSE(table.store(report("Q1NEW"), clock.utcNow()));
    EXPECT_EQ(table.table().currentTag(), "APRSLAT");
    // The refused latitude must not show up in the row, and the count stays at the two stations
    // stored before.
    EXPECT_EQ(row("Q1ABC").value(AprsTable::Lat), "3455.20S");
    EXPECT_EQ(table.stations(), 2);
}

TEST_F(AprsTableTest, PacketCountStopsAtTheFieldsLimit)
{
    ASSERT_TRUE(table.open(path()));
    ASSERT_TRUE(table.store(report("Q1ABC"), clock.utcNow()));
    auto& t = table.table();
    // Writes the limit straight into the row instead of storing that many reports. The seek needs
    // no setTag, because a newly opened table is on APRSCALL and a store keeps the order.
    ASSERT_TRUE(t.seekExact("Q1ABC") && t.edit() && t.setNumber(AprsTable::Packets, AprsTable::kMaxPackets)
        && t.post());
    const auto stored = table.store(report("Q1ABC"), clock.utcNow());
    ASSERT_TRUE(stored);
    // One more report at the limit is still stored, but the count stays put rather than outgrowing
    // its field.
    EXPECT_EQ(stored->packets, AprsTable::kMaxPackets);
}

TEST_F(AprsTableTest, MissingTableIsCreatedAndADamagedOneIsLeftAlone)
{
    ASSERT_TRUE(table.open(path()));
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_EQ(table.table().currentTag(), "APRSCALL");
    for (const auto& tag : AprsTable::tags())
        EXPECT_TRUE(table.table().hasTag(tag.name)) << tag.name.constData();
    table.close();

    const QByteArray garbage = "\x03\xff\xff\xff not a table at all";
    {
        // The inner scope closes the file, so the bytes are on disk before the table tries to open
        // it.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(garbage);
    }
    EXPECT_FALSE(table.open(path()));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("Opening ") + path()));
    // After the failed open the table holds no usable handle: a store returns nothing and the
    // caption counts 0 stations.
    EXPECT_FALSE(table.store(report("Q1ABC"), clock.utcNow()));
    EXPECT_EQ(table.caption(), QStringLiteral("APRS packets from 0 Stations"));
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reading the same bytes back shows that neither the failed open nor the store after it
    // created a new table over the damaged one.
    EXPECT_EQ(f.readAll(), garbage);
}

TEST_F(AprsTableTest, ClearAndPackAskFirstAndReport)
{
    ASSERT_TRUE(table.open(path()));
    ASSERT_TRUE(table.store(report("Q1ABC"), clock.utcNow()));
    // Not the order a fresh open would give, so the check after clear() can tell a restored order
    // from a default one.
    table.table().setTag("APRSPACKET");

    // A refused question makes clear() return false with the row still there.
    prompter.confirmAnswers = { false };
    EXPECT_FALSE(table.clear());
    EXPECT_EQ(table.stations(), 1);

    prompter.confirmAnswers = { true };
    EXPECT_TRUE(table.pack());
    // Two questions have been asked by now, yet this is the one text listed: the refused clear
    // reported nothing.
    EXPECT_EQ(prompter.texts(), QStringList { QStringLiteral("Packing Complete") });

    prompter.confirmAnswers = { true };
    EXPECT_TRUE(table.clear());
    EXPECT_EQ(table.stations(), 0);
    EXPECT_EQ(table.table().currentTag(), "APRSPACKET");
    EXPECT_TRUE(table.store(report("Q1ABC"), clock.utcNow())); // open and writable again

    // Another handle on the table (the window's view, another station
    // program): neither can have it alone, the rows stay and the table
    // stays usable.
    dbf::DbfTable other;
    ASSERT_TRUE(other.open(path(), dbf::DbfTable::Mode::Shared, AprsTable::tags()));
    prompter.shown.clear();
    // One yes for each call below, so the failures come from the second handle and not from a
    // refusal.
    prompter.confirmAnswers = { true, true };
    EXPECT_FALSE(table.clear());
    EXPECT_FALSE(table.pack());
    EXPECT_EQ(prompter.texts(),
        (QStringList { QStringLiteral("Error clearing table"), QStringLiteral("Unknown BDE error") }));
    // This is the row stored after the successful clear; the failed clear and pack left it in
    // place.
    EXPECT_EQ(table.stations(), 1);
    EXPECT_EQ(table.table().currentTag(), "APRSPACKET");
    EXPECT_TRUE(table.store(report("Q1DEF"), clock.utcNow()));
}

TEST(AprsRowMarks, LaterRulesWin)
{
    // In order: own call, current call, buddy, alert. Own, buddy and alert calls set the text
    // mark; the current call and a moved mark set the background, so one row can carry both kinds,
    // as Q1BUD with "F" does.
    const MarkCalls calls { "Q1ME", "Q1NOW", "Q1BUD", "Q1AL" };
    struct Case {
        QByteArray call;
        QByteArray moved;
        TextMark text;
        BackMark back;
    };
    // "Q1ME-9" counts as the own call Q1ME in spite of its suffix. For the background a moved mark
    // outranks the current call: Q1NOW is Current without one and Moved with "M". A first report,
    // "F", is coloured as Moved too.
    const Case cases[] = {
        { "Q1ZZZ", "", TextMark::None, BackMark::None },
        { "Q1ME-9", "", TextMark::MyCall, BackMark::None },
        { "Q1NOW", "", TextMark::None, BackMark::Current },
        { "Q1NOW", "M", TextMark::None, BackMark::Moved },
        { "Q1BUD", "F", TextMark::Buddy, BackMark::Moved },
        { "Q1AL", "", TextMark::Alert, BackMark::None },
    };
    for (const auto& c : cases) {
        const RowMarks m = rowMarks(c.call, c.moved, calls);
        EXPECT_EQ(m.text, c.text) << c.call.constData();
        EXPECT_EQ(m.back, c.back) << c.call.constData();
    }
    // The own call overlapping the buddy's: the buddy's colour wins.
    EXPECT_EQ(rowMarks("Q1BUD", "", { "Q1B", {}, "Q1BUD", {} }).text, TextMark::Buddy);
    // Unset calls mark nothing.
    EXPECT_EQ(rowMarks("Q1ZZZ", "", {}).text, TextMark::None);
    EXPECT_EQ(rowMarks("Q1ZZZ", "", {}).back, BackMark::None);
}

TEST(AprsGeometry, DistanceAndBearingOfKnownPairs)
{
    struct Case {
        const char* name;
        double lat1, long1, lat2, long2;
        double km, kmTolerance, bearing;
    };
    // A quarter of a great circle on a sphere of radius 6371 km, about 10007.5 km.
    const double quarter = 6371.0 * M_PI / 2;
    // Arcs along the equator or a meridian can be worked out by hand and get tight tolerances: 20
    // degrees of latitude is 2 * 6371 * pi / 18, about 2223.9 km. Crossing the date line from 179
    // to -179 must give 2 degrees, about 222.4 km, not 358.
    const Case cases[] = {
        { "Adelaide-Sydney", -34.92, 138.6, -33.87, 151.21, 1163, 5, 87.8 },
        { "London-New York", 51.5074, -0.1278, 40.7128, -74.0060, 5570, 10, 288.3 },
        { "equator quarter", 0, 0, 0, 90, quarter, 0.01, 90 },
        { "to the pole", 0, 0, 90, 0, quarter, 0.01, 0 },
        { "south", 10, 20, -10, 20, 2 * 6371.0 * M_PI / 18, 0.01, 180 },
        { "across the date line", 0, 179, 0, -179, 222.4, 0.1, 90 },
        { "same place", 12, 34, 12, 34, 0, 1e-9, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(distanceKm(c.lat1, c.long1, c.lat2, c.long2), c.km, c.kmTolerance) << c.name;
        // The comparison does not wrap, so a due north bearing returned as 359.99 instead of 0
        // would fail.
        EXPECT_NEAR(bearingDegrees(c.lat1, c.long1, c.lat2, c.long2), c.bearing, 0.1) << c.name;
    }
}

TEST(AprsGeometry, StoredPositionTexts)
{
    struct Case {
        const char* text;
        bool latitude;
        std::optional<double> degrees;
    };
    // Latitudes carry two degree digits and longitudes three, followed by minutes: "3455.20S" is
    // 34 + 55.2 / 60 = 34.92, negative for south. Minutes of 60, an unknown hemisphere letter, a
    // letter among the digits, 91 degrees and an empty text give no value rather than 0, which is
    // a real position.
    const Case cases[] = {
        { "3455.20S", true, -(34 + 55.2 / 60) },
        { "0000.00N", true, 0.0 },
        { "13835.50E", false, 138 + 35.5 / 60 },
        { "06000.00W", false, -60.0 },
        { "3460.00S", true, std::nullopt },
        { "3455.20X", true, std::nullopt },
        { "34a5.20N", true, std::nullopt },
        { "9100.00N", true, std::nullopt },
        { "", true, std::nullopt },
        { "N", false, std::nullopt },
    };
    for (const auto& c : cases) {
        const auto v = c.latitude ? storedLatitude(c.text) : storedLongitude(c.text);
        // Stops the test on a mismatch, so a value found below has an expected value to be
        // compared with.
        ASSERT_EQ(v.has_value(), c.degrees.has_value()) << c.text;
        if (v) {
            EXPECT_NEAR(*v, *c.degrees, 1e-9) << c.text;
        }
    }
}

TEST(AprsBeacon, PositionTexts)
{
    struct Case {
        double lat, lon;
        const char* text;
    };
    // Minutes are the fraction times 60: 0.92 * 60 = 55.20. Longitudes wrap, so 300 becomes 60
    // west, while 540 and -180 both become 180 east. Latitudes are clamped, so 95 becomes 90. NaN
    // is sent as zero.
    const Case cases[] = {
        { -34.92, 138.6, "3455.20S/13836.00E" },
        { -34.92, 300, "3455.20S/06000.00W" },
        { 0, 0, "0000.00N/00000.00E" },
        { -0.00001, -0.00001, "0000.00N/00000.00E" }, // rounds to nothing: no hemisphere flip
        { 34.99999, -122.99999, "3500.00N/12300.00W" }, // minutes carry, never "60.00"
        { 51.5, -0.5, "5130.00N/00030.00W" },
        { 90, 180, "9000.00N/18000.00E" },
        { -90, -180, "9000.00S/18000.00E" },
        { 95, 540, "9000.00N/18000.00E" },
        { std::nan(""), std::nan(""), "0000.00N/00000.00E" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(beaconPosition(c.lat, c.lon), c.text) << c.lat << " " << c.lon;
}

TEST(AprsBeacon, TextAndCommands)
{
    Settings s;
    s.myLat = -34.92;
    s.myLong = 138.6;
    // With no fixed text set, a default follows the position; a set text replaces it and is cut to
    // 60 characters.
    EXPECT_EQ(beaconText(s), "!3455.20S/13836.00E- HAL-VIX 4.01");
    s.aprsFixedBeaconText = QByteArray(100, 'a');
    EXPECT_EQ(beaconText(s), "!3455.20S/13836.00E-" + QByteArray(60, 'a'));

    // A carriage return inside a text would split the command into two lines, so it is expected as
    // a space: " at home\r" becomes " at home ".
    s.aprsFixedBeaconText = " at home\r";
    s.unpAprsText = "APZ321 VIA WIDE1-1";
    s.unpText = "CQ";
    s.packetBeaconText = "mail for\rQ1ABC";
    const QList<QByteArray> on = { "UNP APZ321 VIA WIDE1-1", "BTEXT !3455.20S/13836.00E- at home " };
    const QList<QByteArray> off = { "UNP CQ", "BTEXT mail for Q1ABC" };
    EXPECT_EQ(activeSwitchCommands(s, true), on);
    EXPECT_EQ(aprsBeaconCommands(s), on);
    // Switching APRS off brings back the ordinary pair, UNP and BTEXT, from the other two
    // settings.
    EXPECT_EQ(activeSwitchCommands(s, false), off);
}

struct AprsTrackerTest : AprsTableTest {
    AprsTrackerTest()
    {
        station.settings.aprsActive = true;
        station.settings.myCallsign = "Q1ME";
        // ASSERT_TRUE contains a return that a constructor cannot hold, hence EXPECT_TRUE.
        EXPECT_TRUE(table.open(path()));
        // The hooks are matched by position, so their order here matters. Four of them write to
        // the one events list, which lets a test check their order relative to each other.
        tracker.setHooks({
            [this](LineColour c) { colours.push_back(c); },
            [this] { events << "own"; },
            [this] { events << "specific"; },
            [this] { events << "sound"; },
            [this](const Report& r, const StoredRow&) { events << "stored " + r.call; },
            [this](const QString& c) { caption = c; },
        });
    }
    AprsTracker tracker { station, table };
    std::vector<LineColour> colours;
    QByteArrayList events;
    QString caption;
};

TEST_F(AprsTrackerTest, LinesFromTheMonitor)
{
    struct Case {
        const char* name;
        QByteArray header;
        QByteArray line;
        // The first switch lets direct reports through, the second relayed ones; the default lets
        // both pass.
        Options options;
        std::vector<LineColour> colours;
        QByteArrayList events;
        QList<QByteArray> row; // of the call in row.first(); empty when nothing is stored
    };
    const QByteArray home = "!3455.20S/13835.50E-home";
    const std::vector<LineColour> direct = { LineColour::Direct };
    // One table and tracker serve the cases in order, so "again" needs the row from "direct". A
    // relayed line is stored under the inner call with the header's sender as gateway; an object
    // is stored under its own name in the same way. A matched specific call is found regardless of
    // case, and its sound and hook follow the store, whereas the own call's hook precedes it. A
    // report without a position is coloured but not stored.
    const Case cases[] = {
        { "direct", "Q1ABC>APRS,WIDE1-1 <UI>:", home, {}, direct, { "stored Q1ABC" },
            { "Q1ABC", "3455.20S", "13835.50E", "1", "/-", "home", "", "0705", "F" } },
        { "again", "Q1ABC>APRS <UI>:", home, {}, direct, { "stored Q1ABC" },
            { "Q1ABC", "3455.20S", "13835.50E", "2", "/-", "home", "", "0705", "" } },
        { "relayed", "Q2GATE>APRS <UI>:", "}Q1XXX>APRS:!3455.20S/13835.50E-", {}, { LineColour::Indirect },
            { "stored Q1XXX" }, { "Q1XXX", "3455.20S", "13835.50E", "1", "/-", "", "Q2GATE", "0705", "F" } },
        { "object", "Q1ABC>APRS <UI>:", ";HOUSE    *092345z3455.20S/13835.50E-x", {}, direct,
            { "stored HOUSE" }, { "HOUSE", "3455.20S", "13835.50E", "1", "/-", "x", "Q1ABC", "0705", "F" } },
        { "own call", "Q1ME>APRS <UI>:", home, {}, direct, { "own", "stored Q1ME" },
            { "Q1ME", "3455.20S", "13835.50E", "1", "/-", "home", "", "0705", "F" } },
        { "specific call", "q1spc>APRS <UI>:", home, {}, { LineColour::Direct, LineColour::SpecificCall },
            { "stored Q1SPC", "sound", "specific" },
            { "Q1SPC", "3455.20S", "13835.50E", "1", "/-", "home", "", "0705", "F" } },
        { "plain text", "Q1ABC>CQ <UI>:", "hello there 12.34", {}, {}, {}, {} },
        { "no position", "Q1ABC>APRS <UI>:", "!no position here", {}, direct, {}, {} },
        { "direct off", "Q1NEW>APRS <UI>:", home, { false, true }, {}, {}, {} },
        { "relayed off", "Q2GATE>APRS <UI>:", "}Q1NEW>APRS:!3455.20S/13835.50E-", { true, false }, {}, {},
            {} },
    };
    station.settings.aprsCall = "Q1SPC";
    qint64 stations = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        colours.clear();
        events.clear();
        tracker.setOptions(c.options);
        tracker.setHeaderLine(c.header);
        const auto stored = tracker.receiveLine(c.line);
        EXPECT_EQ(colours, c.colours);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(stored.has_value(), !c.row.isEmpty());
        if (!c.row.isEmpty()) {
            EXPECT_EQ(row(c.row.first()), c.row);
            EXPECT_EQ(tracker.currentCall(), c.row.first());
            // A row marked "F" is a new station; the other cases must leave the count alone.
            if (c.row.last() == "F")
                ++stations;
        }
        EXPECT_EQ(table.stations(), stations);
        // The caption is not cleared between cases, so a line that stores nothing is compared with
        // the text left by the last stored row.
        EXPECT_EQ(caption, table.caption());
    }
}

TEST_F(AprsTrackerTest, NothingWhileInactiveAndAnEmptyHeaderKeepsTheLast)
{
    tracker.setHeaderLine("Q1ABC>APRS <UI>:");
    // An empty header must not wipe the sender, or the text line that follows would belong to
    // nobody.
    tracker.setHeaderLine("");
    EXPECT_EQ(tracker.headerLine(), "Q1ABC>APRS <UI>:");

    station.settings.aprsActive = false;
    EXPECT_FALSE(tracker.receiveLine("!3455.20S/13835.50E-home"));
    EXPECT_TRUE(colours.empty());
    EXPECT_TRUE(caption.isEmpty());
    EXPECT_EQ(table.stations(), 0);

    station.settings.aprsActive = true;
    // No header is sent again: the one kept from before the inactive spell still supplies the call
    // Q1ABC.
    EXPECT_TRUE(tracker.receiveLine("!3455.20S/13835.50E-home"));
    EXPECT_EQ(row("Q1ABC").value(AprsTable::Gate), "");
}

} // namespace
