/*
 * Follows a cluster spot from the raw node line to its row in the spot table. The first tests call
 * the parser, the text cleaning, the band table and the ageing rule directly. The rest use
 * SpotFixture, where captureSpotLine cleans and parses a line, refuses repeats, compares the
 * prefix with the log, files a row and calls hooks that record what would be announced or tuned.
 * Log and spot tables are real files in a temporary directory, and time comes from the fixture's
 * clock, so ages move when a test advances it.
 */
#include "core/CommMode.h"
#include "dx/SpotCapture.h"
#include "log/LogTable.h"
#include "support/StationFixture.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace dx;

namespace {

// A node line laid out in the columns a cluster uses: frequency ending at
// column 24, call from 27, comment from 40, time at 71.
QByteArray nodeLine(const QByteArray& spotter, const QByteArray& freq, const QByteArray& call,
    const QByteArray& comment = "CQ CQ", const QByteArray& time = "1234")
{
    QByteArray l = "DX de " + spotter + ':';
    // For W1AW and 14025.0 the start is 11 characters, padded to 17, so the frequency fills
    // columns 18 to 24. Nothing is cut here: a spotter longer than 10 characters would push that
    // frequency to the right.
    l = l.leftJustified(24 - freq.size(), ' ') + freq;
    // The true flag cuts as well as pads, so a long call or comment cannot shift the time away
    // from column 71.
    l = l.leftJustified(26, ' ') + call.leftJustified(13, ' ', true) + comment.leftJustified(31, ' ', true);
    return l + time + 'Z';
}

TEST(SpotParser, SplitsTheColumns)
{
    struct Case {
        const char* name;
        QByteArray line;
        ParseResult result;
        QByteArray spotter, freq, call, time;
    };
    const QByteArray good = nodeLine("W1AW", "14025.0", "JA1ABC", "up 2", "1234");
    // Columns count from the start of the line, so a single leading space already makes it no
    // spot. In the colon case five spaces replace " W1AW", which keeps the later columns in place
    // and leaves an empty spotter that is still accepted.
    const Case cases[] = {
        { "a plain spot", good, ParseResult::Spot, "W1AW", "14025.0", "JA1ABC", "1234" },
        { "35 characters", good.left(35), ParseResult::NotASpot, {}, {}, {}, {} },
        { "DX de late", ' ' + good, ParseResult::NotASpot, {}, {}, {}, {} },
        { "DX de at column 200", QByteArray(199, 'x') + good, ParseResult::NotASpot, {}, {}, {}, {} },
        { "no colon", QByteArray(good).replace(':', ' '), ParseResult::NoColon, {}, {}, {}, {} },
        { "frequency abc", nodeLine("W1AW", "abc", "JA1ABC"), ParseResult::BadFrequency, {}, {}, {}, {} },
        { "frequency empty", nodeLine("W1AW", "", "JA1ABC"), ParseResult::BadFrequency, {}, {}, {}, {} },
        { "no call", nodeLine("W1AW", "14025.0", ""), ParseResult::NoCall, {}, {}, {}, {} },
        { "colon at column 6", "DX de:" + QByteArray(5, ' ') + good.mid(11), ParseResult::Spot, "", "14025.0",
            "JA1ABC", "1234" },
        { "a call keeps only call characters, upper case", nodeLine("w1aw-#", "14025.0", "ja1<b>c x"),
            ParseResult::Spot, "W1AW-", "14025.0", "JA1BC", "1234" },
        { "a call of symbols is no call", nodeLine("W1AW", "14025.0", "<*>"), ParseResult::NoCall, {}, {}, {},
            {} },
        { "long call is cut", nodeLine("W1AW", "7010.5", QByteArray(40, 'K'), "", "0815"), ParseResult::Spot,
            "W1AW", "7010.5", QByteArray(13, 'K'), "0815" },
    };
    for (const Case& c : cases) {
        ParsedSpot s;
        EXPECT_EQ(parseSpotLine(c.line, s), c.result) << c.name;
        // The fields are compared for accepted lines alone; what a refused line leaves in s is not
        // laid down here.
        if (c.result == ParseResult::Spot) {
            EXPECT_EQ(s.spotter, c.spotter) << c.name;
            EXPECT_EQ(s.frequencyText, c.freq) << c.name;
            EXPECT_EQ(s.call, c.call) << c.name;
            EXPECT_EQ(s.time, c.time) << c.name;
        }
    }
}

TEST(SpotParser, CleansNodeText)
{
    const QByteArray good = nodeLine("W1AW", "14025.0", "JA1ABC");
    // The length is given because the literal holds a NUL, where a plain conversion would stop
    // after "DX". The nine bytes include the literal's own terminator, which is dropped along with
    // the other control bytes.
    EXPECT_EQ(cleanNodeText(QByteArray("DX\0 de\x01\x7f", 9)), "DX de");
    EXPECT_EQ(packetSpotLine("cmd> " + good), good) << "text before DX de is cut";
    EXPECT_EQ(packetSpotLine("\x1b[0m" + good.left(10) + '\0' + good.mid(10)), good);
    EXPECT_EQ(packetSpotLine(good.left(10) + "\x1b[1m" + good.mid(10)), good)
        << "four characters from the escape";
    EXPECT_TRUE(packetSpotLine("no spot here").isEmpty());
    // The hyphen goes and the letters are upper-cased, so psk-63 and PSK63 give the same mode.
    EXPECT_EQ(digitalModeInComment("psk-63 up 1"), "PSK63");
    EXPECT_EQ(digitalModeInComment("rtty contest"), "RTTY");
    EXPECT_TRUE(digitalModeInComment("cw").isEmpty());
}

TEST(BandTable, TheBandPlanModeNamesACommunicationMode)
{
    struct Case {
        const char* mode;
        const char* band;
        std::optional<CommMode> expected;
    };
    // SSB needs the band to pick a sideband: lower on 160 and 40, upper on 20. RTTY and an empty
    // mode name no communication mode, so the result is empty.
    const Case cases[] = {
        { "CW", "20", CommMode::Cw },
        { "SSB", "40", CommMode::Lsb },
        { "SSB", "160", CommMode::Lsb },
        { "SSB", "20", CommMode::Usb },
        { "PSK31", "20", CommMode::Psk },
        { "AMTOR Standby", "20", CommMode::AmtorStandby },
        { "Gtor", "20", CommMode::Gtor },
        { "RTTY", "20", std::nullopt },
        { "", "20", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(dx::commModeForSpot(c.mode, c.band), c.expected) << c.mode << ' ' << c.band;
}

TEST(BandTable, LooksUpByWholeMhzAndSetsFlags)
{
    BandTable b;
    EXPECT_EQ(b.slot(*b.slotFor(14200.0)).name, "20");
    EXPECT_FALSE(b.slotFor(50110.0)) << "the 6 m slot is keyed on 52 MHz";
    // 500 kHz is 0 whole MHz, which must not find a slot that was never filled.
    EXPECT_FALSE(b.slotFor(500.0)) << "empty slots match nothing";
    EXPECT_EQ(b.planMode(*b.slotFor(7050.0), 7050.0), "CW");
    EXPECT_EQ(b.planMode(*b.slotFor(14200.0), 14200.0), "SSB");
    // The band name is trimmed before the lookup. Slot 6 is the 20 m band, and both its halves are
    // set while slot 0 stays clear.
    b.apply(BandFlagCommand::SetCurrentBand, " 20 ", {});
    EXPECT_TRUE(b.slot(6).below && b.slot(6).above);
    EXPECT_FALSE(b.slot(0).below || b.slot(0).above);
    b.apply(BandFlagCommand::SetAllBelow, {}, {});
    EXPECT_TRUE(b.slot(0).below);
    EXPECT_FALSE(b.slot(0).above);
    // CW stands for the half below the mode boundary, as in planMode above, so the upper half of
    // 20 m ends up off.
    b.apply(BandFlagCommand::SetCurrentMode, "20", "CW");
    EXPECT_TRUE(b.slot(6).below);
    EXPECT_FALSE(b.slot(6).above);
    b.apply(BandFlagCommand::ClearAll, {}, {});
    EXPECT_FALSE(b.slot(6).below || b.slot(13).above);
}

TEST(SpotAgeing, HeatAndFilters)
{
    const FadeTimes fade { 5, 30, 60 };
    // Each limit belongs to the next stage: age 4 is hot but 5 is warm, 30 is cold and 60 has
    // expired.
    const std::pair<int, SpotHeat> heats[]
        = { { 0, SpotHeat::Hot }, { 4, SpotHeat::Hot }, { 5, SpotHeat::Warm }, { 29, SpotHeat::Warm },
              { 30, SpotHeat::Cold }, { 59, SpotHeat::Cold }, { 60, SpotHeat::Expired } };
    for (const auto& [age, heat] : heats)
        EXPECT_EQ(heatOf(age, fade), heat) << age;
}

// Sets up a station, a log and a spot table in a temporary directory. The bases are built before
// the members, so dir, clock and prompter exist when book is made. Keep capture below book and
// spots, as it is handed both.
struct SpotFixture : TemporaryStationDir, StationFixture, ::testing::Test {
    SpotFixture()
    {
        station.settings.packetClusterPrefixMode = 1;
        book.settings().hfLog = dir.filePath("hflog.dbf");
    }
    void SetUp() override
    {
        // The log table has to exist before the book opens it. The spot table is not created
        // beforehand; opening it makes the file.
        ASSERT_TRUE(logtable::createLogTable(dir.filePath("hflog")));
        ASSERT_TRUE(book.openDefaultLog());
        ASSERT_TRUE(spots.open(dir.filePath("cluster.dbf")));
        // The hooks write down what they are told instead of acting. Text and sound are joined
        // with a bar, so one string checks both.
        capture.hooks.announce
            = [this](const QByteArray& s, const char* sound) { announced << s + '|' + sound; };
        capture.hooks.tuneRadio = [this](double k) { tuned << k; };
        capture.hooks.switchModeForSpot = [this](const QByteArray& m) { modes << m; };
    }
    // Adds one row to the open log; r is the confirmation mark and may be empty. A failed ASSERT
    // leaves just this helper, and the calling test runs on.
    void logRow(const QByteArray& call, const QByteArray& band, const QByteArray& r = {})
    {
        auto& t = book.table();
        ASSERT_TRUE(t.append());
        t.setValue(logtable::Call, call);
        t.setValue(logtable::Band, band);
        t.setValue(logtable::R, r);
        ASSERT_TRUE(t.post());
    }
    // Lists the spots as call@frequency in filing order. It drops the sort tag and moves the
    // table's position, but a filter that is set stays in force.
    QList<QByteArray> calls()
    {
        QList<QByteArray> out;
        auto& t = spots.table();
        t.setTag({});
        for (t.first(); t.onRow(); t.next())
            out << t.value(SpotTable::DxCall) + '@' + t.value(SpotTable::DxFreq).trimmed();
        return out;
    }
    LogBook book { prompter, clock, dir.path() };
    SpotTable spots;
    SpotCapture capture { station, book, spots };
    QList<QByteArray> announced;
    QList<double> tuned;
    QList<QByteArray> modes;
};

TEST_F(SpotFixture, TableIsCreatedEmptyWithItsTags)
{
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("cluster.dbf")));
    EXPECT_EQ(spots.table().rowCount(), 0);
    for (const char* tag : { "dxcall", "DXFREQ", "TIME", "AGE", "WHOHEARD", "STATUS" })
        EXPECT_TRUE(spots.table().hasTag(tag)) << tag;
}

TEST_F(SpotFixture, FilesTheFields)
{
    // Logged on 40 m but spotted on 20 m, so the call is in the log while the status is the small
    // w.
    logRow("JA1ABC", "40");
    ASSERT_EQ(
        capture.captureSpotLine(nodeLine("W1AW", "14025.0", "JA1ABC", "up 2", "1234")), SpotResult::Filed);
    auto& t = spots.table();
    ASSERT_TRUE(t.first());
    EXPECT_EQ(*t.number(SpotTable::DxFreq), 14025.0);
    EXPECT_EQ(t.value(SpotTable::DxCall), "JA1ABC");
    EXPECT_EQ(t.value(SpotTable::Time), "1234");
    EXPECT_EQ(t.value(SpotTable::WhoHeard), "W1AW");
    EXPECT_EQ(t.logical(SpotTable::InLog), true);
    EXPECT_EQ(t.value(SpotTable::Status), "w") << "prefix worked on another band";
    // The Age field stores the minute of filing, not an elapsed time, so rows need no rewriting as
    // they grow older.
    EXPECT_EQ(*t.number(SpotTable::Age), double(SpotTable::minuteOf(clock.utcNow())));
    EXPECT_EQ(capture.lastSpot().comment, "up 2");
}

TEST_F(SpotFixture, RepeatsAreFiledOnceAndDoNothingElse)
{
    // With tuning on, the tuned list shows whether a repeat did any work beyond being refused.
    station.settings.automaticQsyOnDxAlert = true;
    const QByteArray line = nodeLine("W1AW", "14200.0", "VK2XYZ", "loud", "1200");
    EXPECT_EQ(capture.captureSpotLine(line), SpotResult::Filed);
    EXPECT_EQ(capture.captureSpotLine(line), SpotResult::Repeat);
    // The first 35 characters hold the spotter, the frequency and nine places of the call. The
    // comment from column 40 and the time at 71 lie outside, so changing them still gives a
    // repeat.
    EXPECT_EQ(
        capture.captureSpotLine(nodeLine("W1AW", "14200.0", "VK2XYZ", "other", "1300")), SpotResult::Repeat)
        << "only the first 35 characters count";
    EXPECT_EQ(calls().size(), 1);
    EXPECT_EQ(tuned.size(), 1) << "a repeat does not retune";
    // Eight newer lines push the first out of the ring.
    for (int i = 0; i < 8; ++i)
        capture.captureSpotLine(
            nodeLine("W1AW", QByteArray::number(7001 + i) + ".0", "K" + QByteArray::number(i)));
    // The eight lines differ in frequency, 7001.0 to 7008.0, and in call, K0 to K7, so each takes
    // a place in the ring and the first line is forgotten.
    EXPECT_EQ(capture.captureSpotLine(line), SpotResult::Filed);
}

TEST_F(SpotFixture, BadLinesFileNothing)
{
    station.settings.dxAlertCall = "";
    // The last case is filed although 200 NULs stand before it: cleaning comes before parsing, and
    // the parser alone would refuse a line that does not begin with DX de.
    const std::pair<QByteArray, SpotResult> cases[] = {
        { nodeLine("W1AW", "abc", "JA1ABC"), SpotResult::BadFrequency },
        { nodeLine("W1AW", "14025.0", ""), SpotResult::NoCall },
        { QByteArray(65536, 'x'), SpotResult::NotASpot },
        { QByteArray(200, '\0') + nodeLine("W1AW", "14026.0", "JA1XX"), SpotResult::Filed },
    };
    for (const auto& [line, result] : cases)
        EXPECT_EQ(capture.captureSpotLine(line), result) << line.left(40).constData();
    EXPECT_EQ(calls(), QList<QByteArray> { "JA1XX@14026.0" });
    EXPECT_FALSE(capture.lastSpot().alert) << "an empty alert call matches nothing";
}

TEST_F(SpotFixture, DeletesEarlierSpotsOnTheSameMhz)
{
    station.settings.deleteEarlierDxSpot = true;
    capture.captureSpotLine(nodeLine("W1AW", "14025.0", "ZS6AAA"));
    capture.captureSpotLine(nodeLine("W2AW", "7005.0", "ZS6AAA"));
    capture.captureSpotLine(nodeLine("W3AW", "14150.0", "ZS6AAA"));
    // 14025.0 and 14150.0 are both 14 whole MHz, so the third spot removes the first. The one on 7
    // MHz stays, and the differing spotters do not matter.
    EXPECT_EQ(calls(), (QList<QByteArray> { "ZS6AAA@7005.0", "ZS6AAA@14150.0" }));
}

TEST_F(SpotFixture, StatusFromTheLog)
{
    struct Case {
        QByteArray call, freq;
        QByteArray status;
    };
    logRow("DL1AAA", "20", "R");
    logRow("F5AAA", "40", "E");
    logRow("G4AAA", "20");
    logRow("OH1AA", "40");
    // The spotted calls are not in the log; their prefixes are matched. Q is confirmed, W worked
    // and N new. A capital means on the spot's own band, a small letter on another one. Outside
    // the known bands the status stays empty.
    const Case cases[] = {
        { "DL9ZZ", "14010.0", "Q" }, // confirmed on this band
        { "F5ZZZ", "14010.0", "q" }, // confirmed elsewhere ("E" counts)
        { "G4ZZZ", "14011.0", "W" },
        { "OH2ZZ", "14012.0", "w" },
        { "ZL1ZZ", "14013.0", "N" },
        { "ZL2ZZ", "50110.0", "" }, // in no band
        { "TEST", "14014.0", "N" },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(capture.captureSpotLine(nodeLine("W1AW", c.freq, c.call)), SpotResult::Filed)
            << c.call.data();
        EXPECT_EQ(capture.lastSpot().status, c.status) << c.call.data();
    }
    EXPECT_TRUE(announced.contains("DX ZL|" + QByteArray(kSoundNew)));

    // The log changes under a prefix already looked up: the next spot sees it.
    logRow("ZL3AA", "20");
    ASSERT_EQ(capture.captureSpotLine(nodeLine("W1AW", "14015.0", "ZL4ZZ")), SpotResult::Filed);
    EXPECT_EQ(capture.lastSpot().status, "W");
    auto& t = book.table();
    // seekNearest may stop on a neighbouring row, so the call is compared before the row is
    // edited.
    ASSERT_TRUE(t.setTag(logtable::kCallTag) && t.seekNearest("ZL3AA") && t.value(logtable::Call) == "ZL3AA");
    ASSERT_TRUE(t.edit());
    t.setValue(logtable::R, "R");
    ASSERT_TRUE(t.post());
    ASSERT_EQ(capture.captureSpotLine(nodeLine("W1AW", "14016.0", "ZL5ZZ")), SpotResult::Filed);
    // The edit adds no row, yet the status goes from W to Q. Whatever is remembered about a prefix
    // must therefore notice changed rows as well as new ones.
    EXPECT_EQ(capture.lastSpot().status, "Q");
}

TEST_F(SpotFixture, AutoQsyTunesOnlyWhenOn)
{
    capture.captureSpotLine(nodeLine("W1AW", "14200.0", "VK2AAA"));
    EXPECT_TRUE(tuned.isEmpty()) << "off by default";
    station.settings.automaticQsyOnDxAlert = true;
    struct Case {
        QByteArray freq;
        QByteArray mode;
        bool tunes;
    };
    const Case cases[] = { { "14200.0", "SSB", true }, { "7050.0", "CW", true }, { "50110.0", "", false } };
    // Both lists are emptied so that each case sees its own calls alone. The 50110.0 spot lies in
    // no band and must not tune.
    for (const Case& c : cases) {
        tuned.clear();
        modes.clear();
        // The first three digits go into the call, giving VK3142, VK3705 and VK3501, so no line
        // counts as a repeat.
        capture.captureSpotLine(nodeLine("W9AW", c.freq, "VK3" + c.freq.left(3)));
        EXPECT_EQ(!tuned.isEmpty(), c.tunes) << c.freq.data();
        if (c.tunes) {
            EXPECT_EQ(tuned.front(), c.freq.toDouble());
            EXPECT_EQ(modes, QList<QByteArray> { c.mode });
            // The book's current mode has to follow as well as the hook.
            EXPECT_EQ(QByteArray(book.current.mode), c.mode);
        }
    }
}

TEST_F(SpotFixture, ContestBandModeDropsOtherBands)
{
    station.settings.packetClusterPrefixMode = 4;
    capture.contestBand = "20";
    EXPECT_EQ(capture.captureSpotLine(nodeLine("W1AW", "7010.0", "JA1AAA")), SpotResult::OffContestBand);
    // The refused 40 m line neither left a row nor keeps the same call from being filed on 20 m.
    EXPECT_EQ(capture.captureSpotLine(nodeLine("W1AW", "14010.0", "JA1AAA")), SpotResult::Filed);
    EXPECT_EQ(calls().size(), 1);
}

TEST_F(SpotFixture, SecondLogMarksR)
{
    station.settings.dxSpotCheckSecondLog = true;
    // Stands in for the second log and knows a single call, so one spot gets the mark and the
    // other shows an empty R field.
    capture.hooks.secondLogHas = [](const QByteArray& c) { return c == "9A1A"; };
    capture.captureSpotLine(nodeLine("W1AW", "14010.0", "9A1A"));
    capture.captureSpotLine(nodeLine("W1AW", "14011.0", "9A2A"));
    auto& t = spots.table();
    t.setTag({});
    t.first();
    EXPECT_EQ(t.value(SpotTable::R), "2");
    t.next();
    EXPECT_EQ(t.value(SpotTable::R), "");
}

TEST_F(SpotFixture, AgesSurviveReopeningAndColdShowsOldSpots)
{
    capture.captureSpotLine(nodeLine("W1AW", "14010.0", "OLD1"));
    clock.advanceMs(40 * 60 * 1000);
    capture.captureSpotLine(nodeLine("W1AW", "14011.0", "NEW1"));
    // Reopening reads the filing minutes back from disk, so OLD1 is still 40 minutes old and NEW1
    // is new.
    ASSERT_TRUE(spots.open(dir.filePath("cluster.dbf")));
    FilterChoice cold { SpotFilter::Cold, capture.nowMinute(), {}, {}, {}, false };
    spots.table().setFilter(SpotTable::filterFor(cold));
    EXPECT_EQ(calls(), QList<QByteArray> { "OLD1@14010.0" });
    // calls() obeys the filter, so it has to go before the whole table can be checked.
    spots.table().clearFilter();
    clock.advanceMs(25 * 60 * 1000);
    // OLD1 is now 65 minutes old and NEW1 25. One row has expired, and the number removed is
    // returned.
    EXPECT_EQ(spots.age(capture.nowMinute(), {}), 1);
    EXPECT_EQ(calls(), QList<QByteArray> { "NEW1@14011.0" });
}

TEST_F(SpotFixture, DeleteEntryAndPack)
{
    capture.captureSpotLine(nodeLine("W1AW", "14010.0", "AA1A"));
    capture.captureSpotLine(nodeLine("W1AW", "14011.0", "BB1B"));
    auto& t = spots.table();
    t.setTag({});
    // Puts the table on a valid row, AA1A, so the next check would show a failed lookup deleting
    // the current row.
    ASSERT_TRUE(t.first());
    EXPECT_FALSE(spots.deleteEntry("NOSUCH"));
    EXPECT_EQ(t.rowCount(), 2) << "an unknown call deletes nothing";
    EXPECT_TRUE(spots.deleteEntry("bb1b"));
    EXPECT_EQ(calls(), QList<QByteArray> { "AA1A@14010.0" });
    ASSERT_TRUE(spots.pack());
    // Deleting in a dBASE file just marks the record; packing takes it out, and then the header
    // counts one.
    EXPECT_EQ(spots.table().header().recordCount, 1u);
}

} // namespace
