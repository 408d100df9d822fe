/*
 * Checks small independent helpers against exact results: UTC time texts, a text search, the
 * creation of working folders, grid locators, macro expansion and lists of CW abbreviations. Two
 * of them carry state from one call to the next, so the order of calls in their tests matters: the
 * search remembers its last hit, and macro expansion updates the contest number in the values it
 * is given.
 */
#include "core/FindInText.h"
#include "core/UtcTexts.h"
#include "core/WorkingDirectories.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UtcTexts, AllFormsZeroPadded)
{
    // Month, day, hour and minute are all single digits, so a form that forgets a leading zero
    // fails.
    const QDateTime t(QDate(2007, 3, 4), QTime(5, 6, 7), Qt::UTC);
    EXPECT_EQ(UtcTexts::date(t), "2007/03/04");
    EXPECT_EQ(UtcTexts::time(t), "0506");
    EXPECT_EQ(UtcTexts::compactDate(t), "20070304");
    EXPECT_EQ(UtcTexts::stamp(t), "04-Mar-2007 05:06");
    EXPECT_EQ(UtcTexts::tncDay(t), "DAY 0703040506");
    EXPECT_EQ(UtcTexts::statusTime(t), "05:06 UTC");
}

TEST(FindInText, FindsDownwardsFromThePreviousHitAndRestarts)
{
    FindInText f;
    const QString text = QStringLiteral("cq de w1aw\nW1AW here\nend");
    EXPECT_EQ(f.findNext(text, QStringLiteral("W1AW"), false), 6);
    EXPECT_EQ(f.findNext(text, QStringLiteral("W1AW"), false), 11);
    EXPECT_EQ(f.findNext(text, QStringLiteral("W1AW"), false), -1);
    EXPECT_EQ(f.findNext(text, QStringLiteral("W1AW"), false), 6) << "starts again after a miss";
    // The lower-case w1aw at 6 no longer matches, which leaves the one at 11, just after the first
    // line break.
    EXPECT_EQ(f.findNext(text, QStringLiteral("W1AW"), true), 11) << "match case is a new search";
    EXPECT_EQ(f.findNext(text, QString(), false), -1);
    EXPECT_EQ(FindInText::notFoundMessage(QStringLiteral("xyz")), "\"xyz\" not found");
}

TEST(WorkingDirectories, CreatesMissingOnesAndLeavesExistingAlone)
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkdir(QStringLiteral("pictures")); // another case, with a file in it
    QFile f(tmp.filePath(QStringLiteral("pictures/keep.jpg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const WorkingDirectories d = createWorkingDirectories(tmp.path());
    EXPECT_TRUE(d.failed.isEmpty());
    for (const char* name : { "CaptureFiles", "LurkFiles", "DemoFiles", "QSL", "Files" })
        EXPECT_TRUE(QDir(tmp.filePath(QString::fromLatin1(name))).exists()) << name;
    // The folder found under another case is used as it is: the returned path keeps the spelling
    // on disk and gains a closing slash.
    EXPECT_EQ(d.pictures, tmp.filePath(QStringLiteral("pictures")) + "/");
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("pictures/keep.jpg"))));
    EXPECT_TRUE(d.qsl.endsWith("/QSL/"));
}

#include "auto/MacroTokens.h"
#include "core/CwAbbreviations.h"
#include "core/GridLocator.h"

TEST(GridLocator, ExactAtBoundaries)
{
    struct Row {
        double lat, lon;
        const char* grid;
    };
    // Take 51.5, -0.125: longitude plus 180 is 179.875, giving I (8 x 20), 9 (9 x 2) and W (1.875
    // x 12 = 22). Latitude plus 90 is 141.5, giving O, 1 and M. Latitude 90 would run past the
    // last field, so it is held in the top square, R9X. Longitudes above 180 wrap, so 359.5 equals
    // -0.5.
    for (const Row& r : { Row { 0, 0, "JJ00AA" }, Row { 0, 0.5, "JJ00GA" }, Row { 0, 1.5, "JJ00SA" },
             Row { 0, 359.5, "IJ90SA" }, Row { 0, 2.0, "JJ10AA" }, Row { 51.5, -0.125, "IO91WM" },
             Row { 41.714775, -72.727260, "FN31PR" }, Row { -34.92, 138.6, "PF95HB" },
             Row { 90, 0, "JR09AX" }, Row { -90, -180, "AA00AA" }, Row { 40.0, 50.0, "LN50AA" } }) {
        EXPECT_EQ(GridLocator(r.lat, r.lon), r.grid) << r.lat << "," << r.lon;
    }
    EXPECT_EQ(GridLocator(0, 359.5), GridLocator(0, -0.5));
}

TEST(MacroTokens, ExpandsEveryTokenOnceAndNeverWhatItPutIn)
{
    MacroValues v;
    v.currentCall = "W1AW";
    v.myCall = "Q8DEM";
    v.locator = "FN31PR";
    v.tncName = "PK232";
    v.power = "1000000W";
    v.reportSent = "5999";
    v.utc = QDateTime(QDate(2026, 3, 4), QTime(5, 6), Qt::UTC);
    EXPECT_EQ(ExpandMacroTokens("#1 de #2 #1", v), "W1AW de Q8DEM W1AW");
    EXPECT_EQ(ExpandMacroTokens("CQ #2 #2 #L", v), "CQ Q8DEM Q8DEM \r");
    // Long values are cut to fit: the power to six characters, 100000, and the report to three,
    // 599.
    EXPECT_EQ(ExpandMacroTokens("#G #N #P #R #T", v), "FN31PR PK232 100000 599 04-Mar-2026 05:06");
    EXPECT_EQ(ExpandMacroTokens("nr ##", v), "nr ") << "no contest number yet";
    v.incomingNumber = 7;
    // Here ## is still empty because the number from #H is stored in v for later calls, which is
    // why the next check gives 007.
    EXPECT_EQ(ExpandMacroTokens("#H ##", v), "(007) ") << "## is the number from before this text";
    EXPECT_EQ(ExpandMacroTokens("##", v), "007");
    v.currentCall = "X#LY#2";
    EXPECT_EQ(ExpandMacroTokens("#1", v), "X#LY#2");
    EXPECT_EQ(ExpandMacroTokens("50% #", v), "50% #");
    // 250 letters plus the 17 characters of the time stamp make 267, so the result is cut at 255.
    EXPECT_EQ(ExpandMacroTokens(QByteArray(250, 'a') + "#T", v).size(), 255);
}

TEST(CwAbbreviations, PerModel)
{
    EXPECT_EQ(cwAbbreviations(TncModel::TNC2).size(), 4);
    EXPECT_EQ(cwAbbreviations(TncModel::KAM).at(4), "# SK End of transmission");
    const QByteArrayList mfj = cwAbbreviations(TncModel::MFJ1278);
    EXPECT_EQ(mfj.size(), 7);
    // Two entries of this model share their first character, so that character alone cannot
    // identify an entry.
    EXPECT_EQ(mfj.at(5).left(1), mfj.at(6).left(1));
}
