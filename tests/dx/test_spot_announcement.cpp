// The texts of a spot this station sends, and the dialog's comment list.
#include "dx/SpotAnnouncement.h"
#include "dx/SpotParser.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dx;

TEST(SpotAnnouncement, FrequencyTextFromTheRadio)
{
    // The value is rounded to the nearest 100 Hz, not cut: 7010060 Hz is 7010.06 kHz and gives
    // 7010.1. The decimal is written even when it is zero.
    const std::pair<qint64, QByteArray> cases[] = {
        { 14025400, "14025.4" },
        { 14025000, "14025.0" },
        { 7010040, "7010.0" }, // a tenth of a kHz is as fine as a spot goes
        { 7010060, "7010.1" },
        { 144300000, "144300.0" },
        { 1830000, "1830.0" },
        { 0, "" }, // the radio reports none
        { -5, "" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ(frequencyTextFromHz(hz), text) << hz;
}

TEST(SpotAnnouncement, CommentsBuilt)
{
    struct Case {
        const char* name;
        QByteArray comment, locator, mode, grid, expected;
    };
    // One blank follows the comment and none stands between the other parts. The limit counts the
    // whole text: 78 characters, the blank and the first letter of IO91 make 80.
    const Case grid[] = {
        { "comment, blank, then the rest run together", "73", "IO91", "<ES>", "JO01", "73 IO91<ES>JO01" },
        { "blanks around the parts are dropped", " 73 ", " IO91 ", "<ES>", " JO01 ", "73 IO91<ES>JO01" },
        { "no comment: no leading blank", "", "IO91WM", "<AO-50>", "IO92QB", "IO91WM<AO-50>IO92QB" },
        { "no grid", "tnx", "IO91", "<TR>", "", "tnx IO91<TR>" },
        { "cut to 80", QByteArray(78, 'x'), "IO91", "<ES>", "JO01", QByteArray(78, 'x') + " I" },
    };
    for (const Case& c : grid)
        EXPECT_EQ(commentWithGrid(c.comment, c.locator, c.mode, c.grid), c.expected) << c.name;

    struct AutoCase {
        const char* name;
        QByteArray comment, autoText, expected;
    };
    // The blank is put in only when both parts have text. In the last row 75 characters, the blank
    // and "tnx " make 80, so the cut may leave a blank at the end.
    const AutoCase autos[] = {
        { "a blank between", "good ears", "tnx 4 qso", "good ears tnx 4 qso" },
        { "no comment", "", "tnx 4 qso", "tnx 4 qso" },
        { "no auto text", "73", "", "73" },
        { "neither", "", "", "" },
        { "cut to 80", QByteArray(75, 'c'), "tnx 4 qso", QByteArray(75, 'c') + " tnx " },
    };
    for (const AutoCase& c : autos)
        EXPECT_EQ(commentWithAutoText(c.comment, c.autoText), c.expected) << c.name;

    // No contest report and an empty one are different cases: only nullopt lets the configured
    // text through.
    EXPECT_EQ(autoTextFor("tnx 4 qso", std::nullopt), "tnx 4 qso");
    EXPECT_EQ(autoTextFor("tnx 4 qso", QByteArray("599 014")), "599 014") << "the contest report stands in";
    EXPECT_EQ(autoTextFor("tnx 4 qso", QByteArray()), "") << "an empty report still stands in";
    // Used even where the configured text is empty, and cut to 20 characters: "599 0123456789
    // ABCDE".
    EXPECT_EQ(autoTextFor("", QByteArray("599 0123456789 ABCDEFGH")), "599 0123456789 ABCDE");
}

TEST(SpotAnnouncement, CommandLine)
{
    struct Case {
        const char* name;
        QByteArray call, freq, comment, expected;
    };
    // Control characters are removed, not replaced by blanks, so "JA1\rABC" becomes JA1ABC. A line
    // end left inside would split the command in two. With an empty comment the blank after the
    // frequency stays.
    const Case cases[] = {
        { "plain", "JA1ABC", "14025.4", "good ears", "DX JA1ABC 14025.4 good ears" },
        { "parts trimmed", " JA1ABC ", " 14025.4", "  73  ", "DX JA1ABC 14025.4 73" },
        { "line ends and controls left out", "JA1\rABC", "14025.4", "up\r\n2\a\x1b kHz\x7f",
            "DX JA1ABC 14025.4 up2 kHz" },
        { "empty comment", "JA1ABC", "7010.0", "", "DX JA1ABC 7010.0 " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(spotCommand(c.call, c.freq, c.comment), c.expected) << c.name;
}

TEST(SpotAnnouncement, BroadcastLineIsANodeLine)
{
    struct Case {
        const char* name;
        QByteArray own, freq, call, comment;
        QTime utc;
        QByteArray expected;
    };
    // Readers find the parts by column, so the widths are fixed: 26 up to the end of the
    // frequency, 13 for the call, 31 for the comment and 5 for the time, with two bells after
    // them, 77 in all. The own call is never shortened. VERYLONGCALL/P with its prefix, colon and
    // blanks fills 24 columns and leaves two for the frequency, "14".
    const Case cases[] = {
        { "plain", "G4XYZ", "14025.4", "JA1ABC", "good ears", QTime(8, 5),
            "DX de G4XYZ:   14025.4    JA1ABC       good ears                      0805Z\a\a" },
        { "long parts are cut", "G4XYZ", "144300.0", QByteArray(20, 'K'), QByteArray(40, 'c'), QTime(23, 59),
            "DX de G4XYZ:   144300.0   " + QByteArray(13, 'K') + QByteArray(31, 'c') + "2359Z\a\a" },
        { "a long own call cuts the frequency", "VERYLONGCALL/P", "14025.4", "JA1ABC", "", QTime(0, 0),
            "DX de VERYLONGCALL/P:   14JA1ABC       " + QByteArray(31, ' ') + "0000Z\a\a" },
        { "controls left out", "G4XYZ", "14025.4", "JA1ABC", "up\r\n2", QTime(12, 0),
            "DX de G4XYZ:   14025.4    JA1ABC       up2                            1200Z\a\a" },
    };
    for (const Case& c : cases) {
        const QByteArray line = broadcastSpotLine(c.own, c.freq, c.call, c.comment, c.utc);
        EXPECT_EQ(line, c.expected) << c.name;
        EXPECT_EQ(line.size(), 77) << c.name;
    }

    // What a station sends is read back by every other one as the same spot.
    const QByteArray line = broadcastSpotLine("G4XYZ", "14025.4", "JA1ABC", "good ears", QTime(8, 5));
    // The same line as sent, after the node text clean-up, and taken from packet text with a TNC
    // prompt in front. All three must give the same spot.
    for (const QByteArray& received : { line, cleanNodeText(line), packetSpotLine("cmd:" + line) }) {
        ParsedSpot spot;
        ASSERT_EQ(parseSpotLine(received, spot), ParseResult::Spot);
        EXPECT_EQ(spot.spotter, "G4XYZ");
        EXPECT_EQ(spot.frequencyText, "14025.4");
        EXPECT_DOUBLE_EQ(spot.kHz, 14025.4);
        EXPECT_EQ(spot.call, "JA1ABC");
        EXPECT_EQ(spot.comment, "good ears");
        EXPECT_EQ(spot.time, "0805");
    }
}

// Each test gets a new directory, so no list file is carried from one to the next.
struct CommentListFile : ::testing::Test {
    QTemporaryDir dir;
    QString file() const { return dir.path() + "/DXSpotcomments.sys"; }
};

TEST_F(CommentListFile, BuiltInListWithoutAFile)
{
    SpotCommentList list;
    EXPECT_EQ(list.items(), SpotCommentList::builtIn());
    // A missing file is no failure: load() succeeds and the built-in list stays.
    ASSERT_TRUE(list.load(dir.path()));
    EXPECT_EQ(
        list.items(), QStringList({ "thank you", "no ears", "good ears", "fine qso", "73", "73 thank you" }));
    EXPECT_FALSE(list.add("73")) << "already there";
    EXPECT_FALSE(list.add("  ")) << "blank";
    EXPECT_TRUE(list.add("new one"));
    EXPECT_EQ(list.items().last(), "new one");
    EXPECT_FALSE(QFileInfo::exists(file())) << "saved only on request";
    ASSERT_TRUE(list.save(dir.path()));
    // A file written for the first time gets CR LF line ends, also after its last line.
    EXPECT_EQ(readFile(file()),
        "thank you\r\nno ears\r\ngood ears\r\nfine qso\r\n73\r\n73 thank you\r\nnew one\r\n");
}

TEST_F(CommentListFile, FileReadAndWrittenBackAsItWas)
{
    // Latin-1 with LF line ends, a blank line and no last line end; the name
    // in another case, as a file copied from Windows may have it.
    const QString other = dir.path() + "/dxspotcomments.SYS";
    ASSERT_TRUE(writeFile(other, "5NN\n\nQRO pse\ngr\xfc\xdf"));
    SpotCommentList list;
    ASSERT_TRUE(list.load(dir.path()));
    EXPECT_EQ(list.items(), QStringList({ "5NN", "QRO pse", QString::fromLatin1("gr\xfc\xdf") }));
    list.add("up 2");
    // Must write to the file that load() found, in its own spelling. A second file under the usual
    // name would leave two lists where case matters.
    ASSERT_TRUE(list.save(dir.path()));
    // The LF line ends and the Latin-1 bytes are kept. The blank line is gone, and "gr\xfc\xdf"
    // has got the line end it lacked, or "up 2" would have run into it.
    EXPECT_EQ(readFile(other), "5NN\nQRO pse\ngr\xfc\xdf\nup 2\n");

    SpotCommentList again;
    ASSERT_TRUE(again.load(dir.path()));
    EXPECT_EQ(again.items(), list.items());
}

TEST_F(CommentListFile, UnreadableFileKeepsTheList)
{
    // A directory of that name makes both reading and writing fail, whatever rights the test runs
    // with.
    ASSERT_TRUE(QDir(dir.path()).mkdir("DXSpotcomments.sys")) << "a directory where the file should be";
    SpotCommentList list;
    list.add("mine");
    QString reason;
    EXPECT_FALSE(list.load(dir.path(), &reason));
    EXPECT_FALSE(reason.isEmpty());
    // A failed load must not fall back to the built-in list, or the added comment would be lost.
    EXPECT_EQ(list.items().last(), "mine");
    EXPECT_FALSE(list.save(dir.path(), &reason));
    EXPECT_FALSE(reason.isEmpty());
}
