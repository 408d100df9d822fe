// The Cabrillo export: QSO line layouts, header, stored dialog values, the
// file's safe writing, and every file read back by Debian's trustedqsl
// (the LoTW signing tool's Cabrillo reader).
#include "../platform/tables/TableTestTools.h"
#include "log/CabrilloExport.h"
#include "log/LogTable.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TqslReader.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using cabrillo::Version;

namespace {

// Plain text form of a log row, short enough for tables. The braces fill it by position, and the
// report received comes before the report sent; with 599 in both, a swap would not show.
struct Row {
    const char* date;
    const char* time;
    const char* band;
    const char* call;
    const char* mode;
    const char* rx;
    const char* tx;
    const char* comments;
};

// Only the fields of Row are set; the others, such as power and the QSL flags, stay as TQsoRecord
// makes them.
TQsoRecord record(const Row& r)
{
    TQsoRecord q;
    q.date = r.date;
    q.time = r.time;
    q.band = r.band;
    q.call = r.call;
    q.mode = r.mode;
    q.reportReceived = r.rx;
    q.reportSent = r.tx;
    q.comments = r.comments;
    return q;
}

// The comment holds the contest exchange, parted by dashes: 007 is the serial sent, 042 the serial
// received and CA the rest of what was received.
const Row kBase = { "2010/03/07", "1405", "20", "Q1AAA", "PSK31", "599", "599", "007-042-CA" };

// Settings with a value in each header field, so that a line lost in the header or a key lost in
// the settings file shows up. The version is left at its default, which the header test expects to
// be 2.0.
CabrilloSettings fullSettings()
{
    CabrilloSettings s;
    s.name = "Ann Operator";
    // The commas matter: each part becomes an ADDRESS line of its own.
    s.address = "1 High St, Town, County";
    s.cabrilloFile = "q9zzz.log";
    s.myCall = "Q9ZZZ";
    s.contest = "CQ-WW-CW";
    s.section = "ENG";
    s.claimedScore = "12345";
    s.club = "Town ARC";
    s.sentText = "CA";
    s.categoryOperator = "SINGLE-OP";
    s.categoryBand = "ALL";
    s.categoryPower = "HIGH";
    s.categoryMode = "CW";
    s.categoryOverlay = "ROOKIE";
    // This agrees with logFormatForContest, which gives 2 for CQ-WW-CW. Loading sets the format
    // from the contest, so another number here would break the round trip comparison.
    s.logFormat = 2;
    s.operators = "Q9ZZZ Q9YYY";
    s.soapbox = QStringList { "Good fun", "73" };
    return s;
}

// Splits at the line feed only, so each line but the last keeps its carriage return and callers
// must compare with it. Taking the final two bytes off first keeps an empty entry from following
// END-OF-LOG:, which is therefore the last element and has no carriage return.
QList<QByteArray> fileLines(const QString& path)
{
    QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.endsWith("END-OF-LOG:\r\n")) << path.toStdString();
    bytes.chop(2);
    return bytes.split('\n');
}

// Gives each test an empty log of its own in a temporary directory, opened through a LogBook as
// the export needs it.
class CabrilloLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table is created from a name without extension and then opened as contest.dbf. If
        // either step fails, the ASSERT ends the setup and the test body does not run.
        ASSERT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("contest"))));
        ASSERT_TRUE(book.openLog(dir.filePath(QStringLiteral("contest.dbf"))));
    }
    // Appends through the book's current record. A failed ASSERT here leaves only this helper; the
    // calling test goes on, already marked as failed.
    void add(const Row& r)
    {
        book.current = record(r);
        ASSERT_TRUE(book.writeRow());
    }
    // Hidden files are listed too, so a leftover temporary file with a leading dot is noticed.
    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // The order of these members matters: the book is built from the three above it, and being
    // last it is destroyed first, before its directory is deleted.
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    TestClock clock;
    LogBook book { prompter, clock, dir.path() };
};

} // namespace

// The shared start p is 44 characters long: the tag, frequency, mode, date and time, then the own
// call in 13 columns and a blank. The differences between formats begin after it, with the report
// sent.
TEST(CabrilloLine, EachFormatLaysOutTheRowAndEveryColumnHoldsOneWord)
{
    // "<" marks the end of the line, so the trailing blanks show.
    const QByteArray p = "QSO: 14000 RY 2010-03-07 1405 Q9ZZZ         ";
    // One row with one layout. The expected text is given without the end mark, except where the
    // literal shows it, and must match to the last blank.
    struct Case {
        const char* what;
        int format;
        Version version;
        bool debug;
        Row row;
        const char* sentText;
        QByteArray expected;
    };
    // Only the first two dashes split the comment, so the reference EU-005 keeps its own dash.
    const Row iota = { "2010/03/07", "1405", "20", "Q1AAA", "PSK31", "599", "599", "007-042-EU-005" };
    Row cut = kBase;
    // There is no dash, so all of it is the second field, and blanks turn into underscores to keep
    // it one word. A right-aligned column of six then shows the last six characters, a_buro.
    cut.comments = "Q=DL1ABC via buro";
    Row controls = kBase;
    // A tab or carriage return inside a field would break the column or the line, so each becomes
    // an underscore: the two serials come out as 0_7 and 4_2.
    controls.comments = "0\t7-4\r2";
    Row blank = kBase;
    // Empty reports and an empty call must each leave a dash. With only blanks there, a reader
    // that counts words would take the next column for the missing one.
    blank.rx = blank.tx = blank.call = "";
    blank.comments = "007-042";
    // Used for both versions below: FM is written as PH in 2.0 and as FM in 3.0, and the 2 m band
    // as 144.
    Row voice = kBase;
    voice.band = "2";
    voice.mode = "FM";
    // Takes the row by value, so kBase and iota stay unchanged for the other cases.
    auto with = [](Row r, const char* comments) {
        r.comments = comments;
        return r;
    };
    // Format 4 right-aligns the two serials and the others left-align them. Formats 0, 1 and 2
    // send the fixed text instead of the first serial, so the same row gives CA there and 007 in
    // formats 3 and 4. Format 5 carries both a serial and a reference each way.
    const Case cases[] = {
        { "format 4, as the contest window logs it", 4, Version::V2, false, kBase, "CA",
            p + "599    007 Q1AAA         599    042 <" },
        { "format 1: the sent text, then their serial", 1, Version::V2, false, kBase, "CA",
            p + "599 CA     Q1AAA         599 042     <" },
        { "format 2 as format 1", 2, Version::V2, false, kBase, "CA",
            p + "599 CA     Q1AAA         599 042     <" },
        { "format 0 as format 1, with the call and exchange", 0, Version::V2, false, kBase, "CA",
            p + "599 CA     Q1AAA         599 042     <" },
        { "format 3: both serials left-aligned", 3, Version::V2, false, kBase, "CA",
            p + "599 007    Q1AAA         599 042     <" },
        { "format 5: serial and reference each way", 5, Version::V2, false, iota, "EU-001",
            p + "599  007 EU-001 Q1AAA         599  042 EU-005  <" },
        { "format 5 without a reference received", 5, Version::V2, false, with(iota, "007-042"), "EU-001",
            p + "599  007 EU-001 Q1AAA         599  042 -       <" },
        { "debug, format 4", 4, Version::V2, true, kBase, "CA",
            "QSO: 14000|RY|2010-03-07|1405|Q9ZZZ        |599|   007|Q1AAA        |599|   042 <" },
        { "debug, format 1", 1, Version::V2, true, kBase, "CA",
            "QSO: 14000|RY|2010-03-07|1405|Q9ZZZ        |599|CA    |Q1AAA        |599|042   | <" },
        { "empty comments", 4, Version::V2, false, with(kBase, ""), "CA",
            p + "599      - Q1AAA         599      - <" },
        { "no dash: the whole comment is the second field", 1, Version::V2, false, with(kBase, "TNX"), "CA",
            p + "599 CA     Q1AAA         599 TNX     <" },
        { "outside contest mode", 4, Version::V2, false, with(kBase, "-TNX"), "CA",
            p + "599      - Q1AAA         599    TNX <" },
        { "free text, right-aligned keeps its end", 4, Version::V2, false, cut, "CA",
            p + "599      - Q1AAA         599 a_buro <" },
        { "control characters", 3, Version::V2, false, controls, "CA",
            p + "599 0_7    Q1AAA         599 4_2     <" },
        { "no reports, no call", 4, Version::V2, false, blank, "CA",
            p + "  -    007 -               -    042 <" },
        { "no sent text", 1, Version::V2, false, kBase, "", p + "599 -      Q1AAA         599 042     <" },
        { "3.0: data mode", 4, Version::V3, false, kBase, "CA",
            "QSO: 14000 DG 2010-03-07 1405 Q9ZZZ         599    007 Q1AAA         599    042 <" },
        { "3.0: FM on 2 m", 1, Version::V3, false, voice, "CA",
            "QSO:   144 FM 2010-03-07 1405 Q9ZZZ         599 CA     Q1AAA         599 042     <" },
        { "2.0: FM is phone", 1, Version::V2, false, voice, "CA",
            "QSO:   144 PH 2010-03-07 1405 Q9ZZZ         599 CA     Q1AAA         599 042     <" },
    };
    for (const Case& c : cases) {
        cabrillo::LineLayout l;
        l.format = c.format;
        l.version = c.version;
        // The bar takes the place of the blank between columns and leaves the widths alone, so it
        // shows where a column ends.
        l.separator = c.debug ? '|' : ' ';
        l.myCall = "Q9ZZZ";
        l.sentText = c.sentText;
        EXPECT_EQ(cabrillo::qsoLine(record(c.row), l) + "<", c.expected) << c.what;
    }
}

TEST(CabrilloLine, BandsModesAndContestFormats)
{
    struct Band {
        const char* band;
        const char* frequency;
        bool known;
    };
    // The frequency fills five columns, right-aligned, in kHz up to 10 m and in MHz from 6 m on,
    // with 1.2G for band 0.2. An unknown band still gives one word, its first character or a dash
    // if empty, and the known flag lets the export warn about it.
    for (const Band& b : { Band { "160", " 1800", true }, Band { "80", " 3500", true },
             Band { "75", " 3800", true }, Band { "40", " 7000", true }, Band { "30", "10100", true },
             Band { "20", "14000", true }, Band { "17", "18068", true }, Band { "15", "21000", true },
             Band { "12", "24890", true }, Band { "10", "28000", true }, Band { "6", "   50", true },
             Band { "4", "   70", true }, Band { "2", "  144", true }, Band { "0.7", "  432", true },
             Band { "60", " 5332", true }, Band { "1.2", "  222", true }, Band { "0.3", "  902", true },
             Band { "0.2", " 1.2G", true }, Band { "V/U", "    V", false }, Band { "U/V", "    U", false },
             Band { "", "    -", false }, Band { "11", "    1", false } }) {
        const auto f = cabrillo::frequencyForBand(b.band);
        EXPECT_EQ(f.text, b.frequency) << b.band;
        EXPECT_EQ(f.known, b.known) << b.band;
    }

    struct Mode {
        const char* mode;
        const char* v2;
        const char* v3;
    };
    // Mode names match in either case. A mode that is neither voice, CW nor RTTY goes out as RY in
    // 2.0, which has no data code here, and as DG in 3.0; an empty mode is treated the same way.
    for (const Mode& m : { Mode { "CW", "CW", "CW" }, Mode { "cw", "CW", "CW" }, Mode { "SSB", "PH", "PH" },
             Mode { "FM", "PH", "FM" }, Mode { "AMTR", "RY", "DG" }, Mode { "RTTY", "RY", "RY" },
             Mode { "PSK31", "RY", "DG" }, Mode { "PCKT", "RY", "DG" }, Mode { "", "RY", "DG" } }) {
        EXPECT_EQ(cabrillo::modeCode(m.mode, Version::V2), m.v2) << m.mode;
        EXPECT_EQ(cabrillo::modeCode(m.mode, Version::V3), m.v3) << m.mode;
    }

    struct Contest {
        const char* name;
        int format;
    };
    // The contest name selects the line format without regard to case. An empty name gives 0, the
    // same as STEW-PERRY.
    for (const Contest& c :
        { Contest { "STEW-PERRY", 0 }, Contest { "ARRL-DX-CW", 1 }, Contest { "IARU-HF", 1 },
            Contest { "STU-TEST", 1 }, Contest { "AP-SPRINT", 3 }, Contest { "CQ-WPX-SSB", 4 },
            Contest { "cq-wpx-cw", 4 }, Contest { "WAE no QTC", 4 }, Contest { "CQ-WW-CW", 2 },
            Contest { "CQ-VHF", 2 }, Contest { "RSGB-IOTA", 5 }, Contest { "", 0 } })
        EXPECT_EQ(cabrillo::logFormatForContest(c.name), c.format) << c.name;

    struct Split {
        const char* comments;
        cabrillo::CommentFields fields;
    };
    // Text without a dash lands in the second field, not the first: TNX is something received, not
    // a serial sent. With a dash the text before it is the first field, even if nothing follows,
    // as in 007-.
    for (const Split& s : { Split { "007-042-CA", { "007", "042", "CA" } },
             Split { "007-042", { "007", "042", "" } }, Split { "007-", { "007", "", "" } },
             Split { "TNX", { "", "TNX", "" } }, Split { "007-042-EU-005", { "007", "042", "EU-005" } } }) {
        const auto f = cabrillo::splitComments(s.comments);
        EXPECT_EQ(f.first, s.fields.first) << s.comments;
        EXPECT_EQ(f.second, s.fields.second) << s.comments;
        EXPECT_EQ(f.rest, s.fields.rest) << s.comments;
    }
}

// In 2.0 the operator, band, power and mode share one CATEGORY line, while the overlay has a line
// of its own further down.
TEST(CabrilloHeader, Version2InItsOrderWithTheOptionalLinesLeftOut)
{
    EXPECT_EQ(cabrillo::headerLines(fullSettings()),
        QList<QByteArray>({ "START-OF-LOG: 2.0", "ARRL-SECTION: ENG", "CONTEST: CQ-WW-CW", "CALLSIGN: Q9ZZZ",
            "CATEGORY: SINGLE-OP ALL HIGH CW", "CLAIMED-SCORE: 12345", "OPERATORS: Q9ZZZ Q9YYY",
            "CLUB: Town ARC", "NAME: Ann Operator", "ADDRESS: 1 High St", "ADDRESS: Town", "ADDRESS: County",
            "CATEGORY-OVERLAY: ROOKIE", "CREATED-BY: HAL-VIX 4.01", "SOAPBOX: Good fun", "SOAPBOX: 73" }));

    CabrilloSettings sparse = fullSettings();
    // Empty values drop their whole line. The empty band drops only its word, and the remaining
    // three close up with single blanks.
    sparse.section = sparse.claimedScore = sparse.club = sparse.categoryOverlay = sparse.categoryBand = "";
    // The tab turns into a blank, and without a comma the address stays on one line.
    sparse.address = "Flat 1\tHigh St";
    sparse.myCall = "q9zzz/p";
    // An empty list still writes one empty SOAPBOX line, unlike the other optional fields.
    sparse.soapbox = QStringList {};
    EXPECT_EQ(cabrillo::headerLines(sparse),
        QList<QByteArray>({ "START-OF-LOG: 2.0", "CONTEST: CQ-WW-CW", "CALLSIGN: Q9ZZZ/P",
            "CATEGORY: SINGLE-OP HIGH CW", "OPERATORS: Q9ZZZ Q9YYY", "NAME: Ann Operator",
            "ADDRESS: Flat 1 High St", "CREATED-BY: HAL-VIX 4.01", "SOAPBOX: " }));
}

// Version 3.0 renames ARRL-SECTION to LOCATION and gives each category its own line. The assisted
// and transmitter lines have no setting of their own; they are derived from the operator category.
TEST(CabrilloHeader, Version3NamesEachCategory)
{
    CabrilloSettings s = fullSettings();
    s.version = Version::V3;
    EXPECT_EQ(cabrillo::headerLines(s),
        QList<QByteArray>({ "START-OF-LOG: 3.0", "LOCATION: ENG", "CONTEST: CQ-WW-CW", "CALLSIGN: Q9ZZZ",
            "CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-ASSISTED: NON-ASSISTED", "CATEGORY-BAND: ALL",
            "CATEGORY-POWER: HIGH", "CATEGORY-MODE: CW", "CATEGORY-TRANSMITTER: ONE",
            "CATEGORY-OVERLAY: ROOKIE", "CLAIMED-SCORE: 12345", "OPERATORS: Q9ZZZ Q9YYY", "CLUB: Town ARC",
            "NAME: Ann Operator", "ADDRESS: 1 High St", "ADDRESS: Town", "ADDRESS: County",
            "CREATED-BY: HAL-VIX 4.01", "SOAPBOX: Good fun", "SOAPBOX: 73" }));

    // An operator category and an overlay, with the category lines that 3.0 must write for them,
    // in order.
    struct Case {
        const char* op;
        const char* overlay;
        QList<QByteArray> lines;
    };
    // One old category word can fill several lines. SINGLE-OP-QRP-PORTABLE gives the operator, a
    // PORTABLE station and QRP power, which overrides the LOW set below. The MULTI words give
    // MULTI-OP with ASSISTED, and their ending selects the transmitter. HQ is stored as an overlay
    // but goes out as a station, and an empty category writes no operator line.
    const Case cases[] = {
        { "SINGLE-OP-ASSISTED", "",
            { "CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-ASSISTED: ASSISTED", "CATEGORY-POWER: LOW",
                "CATEGORY-TRANSMITTER: ONE" } },
        { "SINGLE-OP-QRP-PORTABLE", "",
            { "CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-ASSISTED: NON-ASSISTED", "CATEGORY-POWER: QRP",
                "CATEGORY-TRANSMITTER: ONE", "CATEGORY-STATION: PORTABLE" } },
        { "MULTI-ONE", "",
            { "CATEGORY-OPERATOR: MULTI-OP", "CATEGORY-ASSISTED: ASSISTED", "CATEGORY-POWER: LOW",
                "CATEGORY-TRANSMITTER: ONE" } },
        { "MULTI-TWO", "",
            { "CATEGORY-OPERATOR: MULTI-OP", "CATEGORY-ASSISTED: ASSISTED", "CATEGORY-POWER: LOW",
                "CATEGORY-TRANSMITTER: TWO" } },
        { "MULTI-MULTI", "",
            { "CATEGORY-OPERATOR: MULTI-OP", "CATEGORY-ASSISTED: ASSISTED", "CATEGORY-POWER: LOW",
                "CATEGORY-TRANSMITTER: UNLIMITED" } },
        { "MULTI-LIMITED", "",
            { "CATEGORY-OPERATOR: MULTI-OP", "CATEGORY-ASSISTED: ASSISTED", "CATEGORY-POWER: LOW",
                "CATEGORY-TRANSMITTER: LIMITED" } },
        { "SCHOOL-CLUB", "",
            { "CATEGORY-OPERATOR: MULTI-OP", "CATEGORY-POWER: LOW", "CATEGORY-STATION: SCHOOL" } },
        { "ROVER", "", { "CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-POWER: LOW", "CATEGORY-STATION: ROVER" } },
        { "CHECKLOG", "HQ",
            { "CATEGORY-OPERATOR: CHECKLOG", "CATEGORY-POWER: LOW", "CATEGORY-STATION: HQ" } },
        { "", "TB-WIRES", { "CATEGORY-POWER: LOW", "CATEGORY-OVERLAY: TB-WIRES" } },
    };
    for (const Case& c : cases) {
        // Starts from default settings rather than the full ones, so band and mode are empty and
        // add no lines to the expected lists.
        CabrilloSettings t;
        t.version = Version::V3;
        t.categoryOperator = c.op;
        t.categoryPower = "LOW";
        t.categoryOverlay = c.overlay;
        QList<QByteArray> category;
        // Only the category lines are gathered; the rest of the header is covered by the test
        // above.
        for (const QByteArray& line : cabrillo::headerLines(t))
            if (line.startsWith("CATEGORY"))
                category << line;
        EXPECT_EQ(category, c.lines) << c.op;
    }
}

TEST(CabrilloSettingsFile, RoundTripKeepsEveryFieldAndTheCategoryWordsInPlace)
{
    QTemporaryDir dir;
    const QString ini = cabrillo::settingsPath(dir.path());
    const QString soapbox = cabrillo::soapboxPath(dir.path());
    // A comment and a foreign section stand in the file beforehand, so the save must change the
    // file in place and not write it anew.
    writeAll(ini, "; kept\n[Other]\nKey=1\n");

    CabrilloSettings s = fullSettings();
    s.categoryBand = ""; // the power and mode must stay in their fields
    s.categoryPower = "LOW";
    // The name mixes a letter found in Latin-1 with one that is not, so storing it in that
    // encoding would lose the second.
    s.name = QString::fromUtf8("Jörg Łukasz");
    s.version = Version::V3;
    // The empty line in the middle must survive, although loading drops empty lines at the start
    // and end of the soapbox.
    s.soapbox = QStringList { "Line one", "", "Line three" };
    QString problem;
    ASSERT_TRUE(cabrillo::saveSettings(ini, soapbox, s, &problem)) << problem.toStdString();
    const QByteArray stored = readAll(ini);
    // With no band the stored words are SINGLE-OP LOW CW ROOKIE. LOW is now the second word, so a
    // load that went by position would take it for the band.
    for (const char* line :
        { "; kept", "[Other]", "CATEGORY=SINGLE-OP LOW CW ROOKIE", "CREATED-BY=HAL-VIX 4.01",
            "ARRL-SECTION=ENG", "Cabrillo file=q9zzz.log", "Sent text=CA", "CONTEST=CQ-WW-CW" })
        EXPECT_TRUE(stored.contains(line)) << line;

    // Loads into fresh settings, not into s, so that a value missing from the files shows as a
    // difference. Only the call is given in advance.
    CabrilloSettings back = cabrillo::initialSettings("Q9ZZZ");
    ASSERT_TRUE(cabrillo::loadSettings(ini, soapbox, back, &problem)) << problem.toStdString();
    EXPECT_EQ(back, s);

    // Files written elsewhere hold only CATEGORY: each word is placed by its list.
    struct Case {
        const char* category;
        QStringList fields; // operator, band, power, mode, overlay
    };
    // Known words go to the field whose list holds them, wherever they stand: in CHECKLOG 20M SSB
    // HQ the third word is the mode, since no power is named. Unknown words fill a field by their
    // place, as OWN-OP and SOME-POWER do. A double blank adds no empty word.
    for (const Case& c :
        { Case { "SINGLE-OP ALL HIGH CW ROOKIE", { "SINGLE-OP", "ALL", "HIGH", "CW", "ROOKIE" } },
            Case { "SINGLE-OP HIGH CW", { "SINGLE-OP", "", "HIGH", "CW", "" } },
            Case { "MULTI-ONE  LOW", { "MULTI-ONE", "", "LOW", "", "" } },
            Case { "CHECKLOG 20M SSB HQ", { "CHECKLOG", "20M", "", "SSB", "HQ" } },
            Case { "OWN-OP 20M SOME-POWER", { "OWN-OP", "20M", "SOME-POWER", "", "" } },
            Case { "", { "", "", "", "", "" } } }) {
        writeAll(ini, QByteArray("[My Station]\r\nCATEGORY=") + c.category + "\r\n");
        // The fields start filled, so the empty ones expected below show that a CATEGORY key
        // clears what it does not name. A key that is absent altogether, like the name, leaves its
        // field alone.
        CabrilloSettings t = fullSettings();
        ASSERT_TRUE(cabrillo::loadSettings(ini, soapbox, t, &problem));
        EXPECT_EQ(QStringList({ t.categoryOperator, t.categoryBand, t.categoryPower, t.categoryMode,
                      t.categoryOverlay }),
            c.fields)
            << c.category;
        EXPECT_EQ(t.name, QString::fromUtf8("Ann Operator")) << "a missing key keeps the field";
    }
}

TEST(CabrilloSettingsFile, DefaultsAndFilesThatCannotBeRead)
{
    QTemporaryDir dir;
    const QString ini = cabrillo::settingsPath(dir.path());
    const QString soapbox = cabrillo::soapboxPath(dir.path());
    // The call is put in capitals, and in the file name its slash becomes an underscore, since a
    // slash there would mean a directory.
    CabrilloSettings s = cabrillo::initialSettings("q9zzz/p");
    EXPECT_EQ(s.myCall, "Q9ZZZ/P");
    EXPECT_EQ(s.cabrilloFile, "Q9ZZZ_P.log");
    QString problem;
    EXPECT_TRUE(cabrillo::loadSettings(ini, soapbox, s, &problem)) << "missing files are no error";
    EXPECT_EQ(s.cabrilloFile, "Q9ZZZ_P.log");

    writeAll(ini, "[Contest]\nCabrillo file=stored.log\nCONTEST=RSGB-IOTA\n");
    // The empty lines around the two texts are expected to go, and so are the carriage returns.
    writeAll(soapbox, "\r\nFirst\r\nSecond\r\n\r\n");
    ASSERT_TRUE(cabrillo::loadSettings(ini, soapbox, s, &problem));
    EXPECT_EQ(s.cabrilloFile, "stored.log") << "a stored name replaces the call's";
    EXPECT_EQ(s.logFormat, 5) << "the format follows the contest";
    EXPECT_EQ(s.soapbox, QStringList({ "First", "Second" }));

    // At 102400 bytes the soapbox is more than the loader accepts. The settings file is still
    // readable, so this also checks that a failure in one file leaves the settings wholly
    // unchanged.
    writeAll(soapbox, QByteArray(100 * 1024, 'x'));
    const CabrilloSettings before = s;
    EXPECT_FALSE(cabrillo::loadSettings(ini, soapbox, s, &problem));
    EXPECT_TRUE(problem.startsWith("Opening " + soapbox)) << problem.toStdString();
    EXPECT_EQ(s, before);
    // With the oversized soapbox gone, the settings file is the only one left that can fail.
    QFile::remove(soapbox);
    QFile::remove(ini);
    // A directory under the file's name exists but cannot be read or replaced as a file. This
    // fails for any user, where a file without read permission would still open for root.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Cabrillo.ini")));
    EXPECT_FALSE(cabrillo::loadSettings(ini, soapbox, s, &problem));
    EXPECT_TRUE(problem.startsWith("Opening " + ini)) << problem.toStdString();
    EXPECT_FALSE(cabrillo::saveSettings(ini, soapbox, s, &problem));
}

TEST(CabrilloPath, InTheStationDirectoryWithLogAddedToANameWithoutADot)
{
    QTemporaryDir root;
    // The dot in the directory name is deliberate: only a dot in the given name may stop .log from
    // being added.
    const QString dir = root.filePath(QStringLiteral("station.d"));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/sub")));
    writeAll(dir + QStringLiteral("/OLD.LOG"), "x");
    struct Case {
        const char* name;
        QString path;
    };
    // Backslashes count as separators, and an absolute name is not placed under the station
    // directory. The name old.log finds the existing OLD.LOG, so an export would see that file and
    // not write a second one beside it.
    for (const Case& c : { Case { "Q9ZZZ", dir + "/Q9ZZZ.log" }, Case { "Q9ZZZ.cbr", dir + "/Q9ZZZ.cbr" },
             Case { "sub\\contest", dir + "/sub/contest.log" }, Case { "old.log", dir + "/OLD.LOG" },
             Case { "/elsewhere/x", "/elsewhere/x.log" } })
        EXPECT_EQ(cabrillo::exportPath(dir, c.name), c.path) << c.name;
}

// The export walks the table that the log window is using. It needs another order and no filter,
// and must then put back tag, filter and record.
TEST_F(CabrilloLog, RowsInDateOrderAndTheLogWindowsPlaceKept)
{
    // The newest row is added first, so neither the order of entry nor its absence of sorting can
    // pass for date order.
    add({ "2010/03/07", "1405", "20", "Q1CCC", "CW", "599", "599", "003-011" });
    add({ "2010/03/06", "2359", "40", "Q1BBB", "CW", "599", "599", "002-010" });
    add({ "2010/03/06", "1000", "80", "Q1AAA", "CW", "599", "599", "001-009" });
    auto& t = book.table();
    ASSERT_TRUE(t.setTag(logtable::kCallTag));
    // Only Q1CCC is on band 20, so an export that kept this filter would write one row instead of
    // three.
    t.setFilter([](const dbf::RecordView& v) { return v.value(logtable::Band) == "20"; });
    ASSERT_TRUE(t.first());
    const qint64 rec = t.recNo();

    CabrilloSettings s = fullSettings();
    // Format 4 puts the worked call at offset 55: 44 characters of common start, 4 for the report
    // and 7 for the serial, each with its blank.
    s.logFormat = 4;
    const QString path = dir.filePath(QStringLiteral("out.log"));
    ASSERT_TRUE(cabrillo::exportLog(path, book, s, false, prompter));
    EXPECT_EQ(prompter.texts(), QStringList({ "Export Complete" }));
    QList<QByteArray> calls;
    for (const QByteArray& line : fileLines(path))
        if (line.startsWith("QSO:"))
            calls << line.mid(55, 5);
    EXPECT_EQ(calls, QList<QByteArray>({ "Q1AAA", "Q1BBB", "Q1CCC" })) << "every row, whatever the filter";
    EXPECT_EQ(t.currentTag().toUpper(), "CALL_BAND");
    EXPECT_TRUE(t.hasFilter());
    EXPECT_EQ(t.recNo(), rec);
    // Files created as temporary ones are commonly readable by their owner alone; the finished log
    // must be readable by others too.
    EXPECT_EQ(QFileInfo(path).permissions() & QFile::ReadOther, QFile::ReadOther);
}

TEST_F(CabrilloLog, AnExistingFileIsNeverReplacedAndAFailedWriteLeavesNothing)
{
    add(kBase);
    const QString path = dir.filePath(QStringLiteral("Q9ZZZ.log"));
    writeAll(path, "the operator's file");
    // The listing is taken after the operator's file is in place, so both failed exports below
    // must leave just this set of files.
    const QStringList before = filesInDir();
    EXPECT_FALSE(cabrillo::exportLog(path, book, fullSettings(), false, prompter));
    EXPECT_EQ(prompter.texts(), QStringList({ path + " exists" }));
    EXPECT_EQ(readAll(path), "the operator's file");
    EXPECT_EQ(filesInDir(), before);

    // Clears the first message, so that the count below covers the second export only.
    prompter.shown.clear();
    // The parent directory does not exist, so the write fails before any content is stored.
    const QString nowhere = dir.filePath(QStringLiteral("missing/Q9ZZZ.log"));
    EXPECT_FALSE(cabrillo::exportLog(nowhere, book, fullSettings(), false, prompter));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, Prompter::Kind::Error);
    // Only the start of the message is checked; what follows the path is left open.
    EXPECT_TRUE(prompter.shown[0].text.startsWith("Writing to " + nowhere))
        << prompter.shown[0].text.toStdString();
    EXPECT_EQ(filesInDir(), before);
}

TEST_F(CabrilloLog, BandsWithoutAFrequencyAreNamedInOneWarning)
{
    // Two bands without a frequency, each logged twice. The warning must name each once, in the
    // order met, with (empty) for the missing one. Band 60 is known and must not be named.
    for (const char* band : { "V/U", "20", "", "V/U", "60", "" }) {
        Row r = kBase;
        r.band = band;
        add(r);
    }
    const QString path = dir.filePath(QStringLiteral("out.log"));
    ASSERT_TRUE(cabrillo::exportLog(path, book, fullSettings(), false, prompter));
    EXPECT_EQ(prompter.texts(),
        QStringList({ "No Cabrillo frequency for band V/U, (empty): correct those QSO lines in " + path,
            "Export Complete" }));
    QList<QByteArray> frequencies;
    for (const QByteArray& line : fileLines(path))
        if (line.startsWith("QSO:"))
            frequencies << line.mid(5, 5);
    EXPECT_EQ(frequencies, QList<QByteArray>({ "    V", "14000", "    -", "    V", " 5332", "    -" }));
}

TEST_F(CabrilloLog, DebugWritesTheColumnGuideAndBarsBetweenColumns)
{
    add(kBase);
    CabrilloSettings s = fullSettings();
    // Format 5 has the most columns, with a serial and a reference on each side.
    s.logFormat = 5;
    // An empty soapbox gives a last header line that is known exactly, which is how the start of
    // the guide is found below.
    s.soapbox = QStringList {};
    const QString path = dir.filePath(QStringLiteral("out.log"));
    ASSERT_EQ(
        cabrillo::writeLog(path, &book.table(), s, true).status, cabrillo::ExportResult::Status::Written);
    const QList<QByteArray> lines = fileLines(path);
    // indexOf gives -1 when the line is absent, so the sum is 0 and the next check stops the test
    // before a wrong index is used.
    const qsizetype guide = lines.indexOf("SOAPBOX: \r") + 1;
    ASSERT_GT(guide, 0);
    // Eight lines follow the header: six of guide, the one QSO line and END-OF-LOG:.
    ASSERT_EQ(lines.size(), guide + 8);
    // The 44 blanks equal the width of the columns before the report sent, so the heading starts
    // right above it.
    EXPECT_EQ(lines[guide], QByteArray(44, ' ') + "--------info sent------- -------info rcvd--------\r");
    EXPECT_TRUE(
        lines[guide + 1].startsWith("QSO: freq  mo date       time call          rst ex1  ex2    call"));
    // This line and the next form a ruler: tens above, units below. The tenth column reads 1 over
    // 0, so columns count from one.
    EXPECT_EQ(lines[guide + 4],
        "000000000111111111122222222223333333333444444444455555555556666666666777777777788\r");
    EXPECT_EQ(lines[guide + 5],
        "123456789012345678901234567890123456789012345678901234567890123456789012345678901\r");
    EXPECT_EQ(lines[guide + 6],
        "QSO: 14000|RY|2010-03-07|1405|Q9ZZZ        |599| 007|CA    |Q1AAA        |599| 042|CA    | \r");

    // Without an open log: the header and the end.
    const QString empty = dir.filePath(QStringLiteral("empty.log"));
    // A null table stands for no open log and counts as success with zero contacts, not as an
    // error.
    const auto r = cabrillo::writeLog(empty, nullptr, fullSettings(), false);
    EXPECT_EQ(r.status, cabrillo::ExportResult::Status::Written);
    EXPECT_EQ(r.qsos, 0);
    const QList<QByteArray> headerOnly = fileLines(empty);
    // The last line but one directly precedes END-OF-LOG:, so the header's final soapbox line
    // there shows that no QSO line was written.
    EXPECT_EQ(headerOnly.value(headerOnly.size() - 2), "SOAPBOX: 73\r");
}

TEST_F(CabrilloLog, TrustedQslReadsEveryFormatOfBothVersions)
{
    // An unusable reader fails the test here with its reason, rather than later in each of the
    // comparisons.
    TqslReader& reader = TqslReader::instance();
    ASSERT_TRUE(reader.problem().isEmpty()) << reader.problem().toStdString();

    // Out of date order on purpose; empty reports and comments and free
    // text must not move the call out of its column.
    struct Logged {
        // The row as logged, then the band and the mode that the reader must report. The mode is
        // given per version, because 2.0 has fewer mode codes.
        Row row;
        const char* band;
        const char* mode2;
        const char* mode3;
    };
    // PSK31, packet and AMTOR read back as RTTY from 2.0 and as DATA from 3.0; FM reads as SSB
    // from 2.0. Band 75 is written as 3800 kHz and so comes back as 80M.
    const Logged logged[] = {
        { { "2010/03/07", "1405", "20", "Q1AAA", "CW", "599", "599", "007-042-CA" }, "20M", "CW", "CW" },
        { { "2010/03/06", "0001", "160", "Q2BBB/P", "SSB", "59", "59", "001-001-EU-005" }, "160M", "SSB",
            "SSB" },
        { { "2010/03/06", "0102", "80", "Q3CC", "RTTY", "", "", "" }, "80M", "RTTY", "RTTY" },
        { { "2010/03/06", "0203", "40", "Q4DDD", "PSK31", "599", "", "-TNX" }, "40M", "RTTY", "DATA" },
        { { "2010/03/06", "0304", "30", "Q5EEE", "PCKT", "599", "599", "Q=DL1ABC via buro" }, "30M", "RTTY",
            "DATA" },
        { { "2010/03/06", "0405", "17", "Q6FFF", "AMTR", "599", "599", "a-b-c-d-e-f" }, "17M", "RTTY",
            "DATA" },
        { { "2010/03/06", "0506", "15", "Q7GGG", "FM", "59", "59", "010-200" }, "15M", "SSB", "FM" },
        { { "2010/03/06", "0607", "12", "Q8HHH", "CW", "599", "599", "011-201" }, "12M", "CW", "CW" },
        { { "2010/03/06", "0708", "10", "Q9III", "SSB", "59", "59", "012-202" }, "10M", "SSB", "SSB" },
        { { "2010/03/06", "0809", "6", "Q0JJJ", "CW", "599", "599", "013-203" }, "6M", "CW", "CW" },
        { { "2010/03/06", "0910", "2", "Q1KKK", "FM", "59", "59", "014-204" }, "2M", "SSB", "FM" },
        { { "2010/03/06", "1011", "0.7", "Q1LLL", "SSB", "59", "59", "015-205" }, "70CM", "SSB", "SSB" },
        { { "2010/03/06", "1112", "4", "Q1MMM", "SSB", "59", "59", "016-206" }, "4M", "SSB", "SSB" },
        { { "2010/03/06", "1213", "75", "Q1NNN", "SSB", "59", "59", "017-207" }, "80M", "SSB", "SSB" },
    };
    for (const Logged& l : logged)
        add(l.row);
    // Pointers are sorted instead of the rows, so the table itself keeps the order in which the
    // rows were added.
    QList<const Logged*> inDateOrder;
    for (const Logged& l : logged)
        inDateOrder << &l;
    // The texts are wrapped in QByteArray because comparing the bare pointers would compare
    // addresses. Dates and times have fixed widths with leading zeros, so text order is time
    // order, and no two rows share both.
    std::sort(inDateOrder.begin(), inDateOrder.end(), [](const Logged* a, const Logged* b) {
        return std::pair(QByteArray(a->row.date), QByteArray(a->row.time))
            < std::pair(QByteArray(b->row.date), QByteArray(b->row.time));
    });

    // The VHF contests keep the call after the locator: ours is after a
    // report and the sent text, so the reader is told where it is.
    reader.setCallField("ARRL-VHF-JUN", 8, true);
    // At least one contest for each of the six line formats, among them a name with blanks in it.
    const char* contests[] = { "STEW-PERRY", "ARRL-DX-CW", "IARU-HF", "CQ-WW-CW", "CQ-WW-SSB", "AP-SPRINT",
        "CQ-WPX-CW", "CQ-WPX-SSB", "RSGB-IOTA", "ARRL-VHF-JUN", "WAE no QTC" };
    for (const Version v : { Version::V2, Version::V3 }) {
        for (const char* contest : contests) {
            CabrilloSettings s = fullSettings();
            s.version = v;
            s.contest = contest;
            // Takes the format from the contest as a load does, so each name is tested with the
            // layout it would really get.
            s.logFormat = cabrillo::logFormatForContest(contest);
            // The longer call with a slash checks that the own call's column still holds it as one
            // word.
            s.myCall = "Q9ZZZ/M";
            // Format 5 sends a reference in this column; the others get a plain number.
            s.sentText = s.logFormat == 5 ? "EU-001" : "100";
            const QString what = QStringLiteral("%1 %2 (format %3)")
                                     .arg(QLatin1String(contest), v == Version::V3 ? "3.0" : "2.0")
                                     .arg(s.logFormat);
            // Contest and version make the name unique. That is needed because exportLog refuses a
            // file that exists.
            const QString path = dir.filePath(what + ".log");
            ASSERT_TRUE(cabrillo::exportLog(path, book, s, false, prompter)) << what.toStdString();
            QString error;
            const auto qsos = reader.read(path, &error);
            ASSERT_TRUE(qsos.has_value()) << what.toStdString() << ": " << error.toStdString();
            // The reader reports the contest only up to the first blank, so "WAE no QTC" is
            // expected as WAE.
            EXPECT_EQ(reader.contest(path), QByteArray(contest).split(' ').first()) << what.toStdString();
            // This must be an ASSERT: the loop below uses the index of the read contacts in the
            // expected list, which would overrun if more came back.
            ASSERT_EQ(qsos->size(), inDateOrder.size()) << what.toStdString();
            for (qsizetype i = 0; i < qsos->size(); ++i) {
                const Logged& l = *inDateOrder[i];
                // The log's slashes are changed to the dashes of a Cabrillo date; the other values
                // are compared as logged or as listed in the table.
                const ReadQso expected { l.row.call, l.band, v == Version::V3 ? l.mode3 : l.mode2,
                    QByteArray(l.row.date).replace('/', '-'), l.row.time };
                EXPECT_EQ(qsos->at(i), expected) << what.toStdString();
            }
        }
    }
}
