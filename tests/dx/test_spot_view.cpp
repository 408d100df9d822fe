/*
 * Checks the rules behind the spot list's display: what a column stands for, how age and log state
 * become colours, what a double click picks, and how prefixes are cut and listed. The functions
 * are called on plain values, so no spot table is opened. Colouring runs in two steps that are
 * tested apart: cellLook chooses roles from a spot and a LookContext, then colourOf turns a role
 * into a colour from Settings. The larger tests walk tables of named cases and print the name when
 * a check fails.
 */
#include "dx/BandTable.h"
#include "dx/SpotView.h"

#include <gtest/gtest.h>

using namespace dx;

namespace {

TEST(SpotView, ColumnsAndOrdersShareTheTagNames)
{
    for (int c = 0; c < SpotColumnCount; ++c) {
        const auto order = orderOfColumn(c);
        // Stops the test before *order is read from an empty optional.
        ASSERT_TRUE(order) << c;
        EXPECT_EQ(tagOf(*order), columnTitle(c));
        EXPECT_EQ(SpotTable::fields().at(fieldOfColumn(c)).name, columnTitle(c));
    }
    EXPECT_EQ(orderOfTag("dxfreq"), SpotOrder::Frequency) << "tags match without regard to case";
    // A name that is no sort tag gives no order at all, not a fallback order.
    EXPECT_EQ(orderOfTag("INLOG"), std::nullopt);
    EXPECT_STREQ(menuCaptionOf(SpotOrder::WhoHeard), "By &Who heard it");
    // SpotColumnCount is one past the last column, so the title must be empty.
    EXPECT_TRUE(columnTitle(SpotColumnCount).isEmpty());
}

TEST(SpotView, CellColours)
{
    // Naming just the text role in a look leaves background and bold at their defaults, so those
    // cases also check that neither was set.
    struct Case {
        const char* name;
        SpotFacts spot;
        int column;
        CellLook look;
    };
    using R = ColourRole;
    // Hot ends at 5 minutes, warm at 30 and cold at 60; then come the alert call and the station's
    // own call.
    const LookContext context { { 5, 30, 60 }, "VP8ALERT", "Q8AAA" };
    const Case cases[] = {
        { "fresh spot is hot", { 0, "JA1ABC", "W1AW", "", false, false }, ColTime, { R::HotFade } },
        { "at the hot time it is warm", { 5, "JA1ABC", "W1AW", "", false, false }, ColTime, { R::WarmFade } },
        { "at the warm time it is cold", { 30, "JA1ABC", "W1AW", "", false, false }, ColTime,
            { R::ColdFade } },
        { "past the cold time it stays cold until aged out", { 90, "JA1ABC", "W1AW", "", false, false },
            ColTime, { R::ColdFade } },
        { "the alert call wins over the age", { 45, "VP8ALERT", "W1AW", "", false, false }, ColTime,
            { R::AlertCallLine } },
        { "worked row, either case", { 0, "JA1ABC", "W1AW", "w", false, false }, ColAge,
            { R::HotFade, R::RowWorked } },
        { "QSL'd row", { 0, "JA1ABC", "W1AW", "q", false, false }, ColAge, { R::HotFade, R::RowQsld } },
        { "contest band worked", { 0, "JA1ABC", "W1AW", "B", false, false }, ColAge,
            { R::HotFade, R::RowQsld } },
        { "new prefix has no background", { 0, "JA1ABC", "W1AW", "N", false, false }, ColAge,
            { R::HotFade } },
        { "call in log marks the call column", { 0, "JA1ABC", "W1AW", "W", true, false }, ColCall,
            { R::CallInLogFont, R::CallInLogBrush } },
        { "call in log leaves other columns", { 0, "JA1ABC", "W1AW", "", true, false }, ColTime,
            { R::HotFade } },
        { "own call marks the call column", { 0, "Q8AAA", "W1AW", "", false, false }, ColCall,
            { R::CallInLogFont, R::CallInLogBrush } },
        { "second log marks the first column", { 0, "JA1ABC", "W1AW", "", false, true }, ColFreq,
            { R::SecondLogFont, R::SecondLogBrush } },
        { "own spot marks the spotter", { 0, "JA1ABC", "Q8AAA", "", false, false }, ColWhoHeard,
            { R::HotFade, R::Default, true } },
        { "self spot marks the spotter", { 0, "JA1ABC", "JA1ABC", "", false, false }, ColWhoHeard,
            { R::HotFade, R::Default, true } },
        { "another spotter is plain", { 0, "JA1ABC", "W1AW", "", false, false }, ColWhoHeard,
            { R::HotFade } },
    };
    for (const Case& c : cases) {
        const CellLook got = cellLook(c.spot, context, c.column);
        EXPECT_EQ(got.text, c.look.text) << c.name;
        EXPECT_EQ(got.background, c.look.background) << c.name;
        EXPECT_EQ(got.bold, c.look.bold) << c.name;
    }
    // No alert call set: an empty call must not count as the alert call.
    const LookContext none { { 5, 30, 60 }, "", "" };
    // The spot's call equals both empty calls in the context, yet age 0 must still give the plain
    // hot colour.
    EXPECT_EQ(cellLook({ 0, "", "", "", false, false }, none, ColCall).text, R::HotFade);
    // An empty spotter also equals the empty own call and the spot's empty call; neither match may
    // make it bold.
    EXPECT_EQ(cellLook({ 0, "", "", "", false, false }, none, ColWhoHeard).bold, false);
}

TEST(SpotView, ColoursComeFromTheSettings)
{
    Settings s;
    s.dxHotFade = Colour::Fuchsia;
    s.colours.dxAlertCallLine = Colour::Olive;
    EXPECT_EQ(colourOf(ColourRole::HotFade, s), Colour::Fuchsia);
    EXPECT_EQ(colourOf(ColourRole::AlertCallLine, s), Colour::Olive);
    // Not set above, so Aqua is the default in Settings.
    EXPECT_EQ(colourOf(ColourRole::RowQsld, s), Colour::Aqua);
    EXPECT_EQ(colourOf(ColourRole::Default, s), std::nullopt);
    // The alert call is trimmed and upper-cased on the way into the context.
    s.dxAlertCall = " vp8x ";
    s.hotFadeTime = 7;
    const LookContext c = LookContext::from(s);
    EXPECT_EQ(c.alertCall, "VP8X");
    EXPECT_EQ(c.myCall, "Q8AAA");
    EXPECT_EQ(c.fade.hot, 7);
}

TEST(SpotView, DoubleClickPicksCallBandAndMode)
{
    struct Case {
        const char* name;
        int column;
        double kHz;
        bool contest;
        SpotPick pick;
    };
    const BandTable bands;
    const Case cases[] = {
        { "20 m above the boundary", ColCall, 14200.0, false, { "JA1ABC", 14200.0, "20", "SSB" } },
        { "40 m below the boundary", ColTime, 7050.0, false, { "JA1ABC", 7050.0, "40", "CW" } },
        { "the spotter column picks the spotter", ColWhoHeard, 14025.0, false,
            { "W1AW", 14025.0, "20", "CW" } },
        { "contest mode leaves the mode", ColCall, 14025.0, true, { "JA1ABC", 14025.0, "20", "" } },
        { "no band for 50.110 MHz", ColCall, 50110.0, false, { "JA1ABC", 50110.0, "", "" } },
    };
    // Call, spotter and frequency go in alike for each column; the column decides which of the two
    // calls comes out. Without a band the call and frequency are still returned.
    for (const Case& c : cases) {
        const SpotPick got = pickSpot(c.column, "JA1ABC", "W1AW", c.kHz, bands, c.contest);
        EXPECT_EQ(got.call, c.pick.call) << c.name;
        EXPECT_EQ(got.kHz, c.pick.kHz) << c.name;
        EXPECT_EQ(got.band, c.pick.band) << c.name;
        EXPECT_EQ(got.mode, c.pick.mode) << c.name;
    }
}

TEST(SpotView, PrefixOfACall)
{
    EXPECT_EQ(spotPrefix("JA1ABC", false), "JA");
    // K1 yields the placeholder, not an empty prefix.
    EXPECT_EQ(spotPrefix("K1", false), "???");
    // With the flag set the call itself is kept, cut from 13 characters to 10.
    EXPECT_EQ(spotPrefix("JA1ABCDEFGHIJ", true), "JA1ABCDEFG");
}

TEST(SpotView, PrefixListKeepsSortedAndDropsTheOldest)
{
    PrefixList list;
    // A new list already holds five entries, which count towards the maximum.
    EXPECT_EQ(list.sorted(), (QList<QByteArray> { "3", "9", "G", "V", "Z" }));
    EXPECT_FALSE(list.add("G", 16)) << "already listed";
    EXPECT_FALSE(list.add("", 16));
    EXPECT_TRUE(list.add("DL", 16));
    EXPECT_EQ(list.sorted(), (QList<QByteArray> { "3", "9", "DL", "G", "V", "Z" }));
    // Full at six: "3" came first and goes first, though "9" sorts after it.
    EXPECT_TRUE(list.add("A", 6));
    // The list remembers arrival order apart from the sorted order it returns.
    EXPECT_EQ(list.sorted(), (QList<QByteArray> { "9", "A", "DL", "G", "V", "Z" }));
    // A smaller maximum than the list holds drops as many as needed.
    EXPECT_TRUE(list.add("OH", 3));
    // OH makes seven, so four go: 9, G, V and Z, the last of the starting entries. The three added
    // later stay.
    EXPECT_EQ(list.sorted(), (QList<QByteArray> { "A", "DL", "OH" }));
}

} // namespace
