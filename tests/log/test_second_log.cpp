/*
 * Drives a second logbook and a card file against real tables built in a temporary station
 * directory. The fixtures point the station there and install hooks that turn sounds, the current
 * call and the selected date into plain members a test can compare. Dialogs go through a scripted
 * prompter: a test queues its answers before the call and reads the recorded texts and questions
 * afterwards, clearing them where a later count matters. Log tables are filled through a separate
 * handle first, then opened by the object under test.
 */
#include "../platform/tables/TableTestTools.h"
#include "log/CardFile.h"
#include "log/LogTable.h"
#include "log/SecondLog.h"
#include "support/StationFixture.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using Row = QList<QByteArray>; // date, time, band, call

// Appends rows to a table, fields by position.
void addRows(const QString& path, const QList<Row>& rows)
{
    // The table is a local, so this handle is gone before a test opens the same file. A failed
    // ASSERT returns from this helper alone: the calling test goes on, with fewer rows than it
    // expects.
    dbf::DbfTable t;
    ASSERT_TRUE(t.open(path)) << t.errorString().toStdString();
    for (const Row& row : rows) {
        // Value i goes into column i, so a row may stop early; four values fill columns 0 to 3 and
        // the rest are not set.
        ASSERT_TRUE(t.append());
        for (int i = 0; i < row.size(); ++i)
            ASSERT_TRUE(t.setValue(i, row[i]));
        // The row is posted before the next append, so a row that cannot be stored is reported by
        // itself, with the table's own error text.
        ASSERT_TRUE(t.post()) << t.errorString().toStdString();
    }
}

// Base classes are constructed before members, so the directory and the station stand before log
// is built from station, and log is destroyed before them.
struct SecondLogTest : TemporaryStationDir, StationFixture, ::testing::Test {
    // log already exists when this body runs. The station directory and the hooks therefore have
    // to be in place before the first open, not before construction.
    SecondLogTest()
    {
        station.stationDir = dir.path();
        log.hooks.playSound = [this](const QString& name) { sounds << name; };
        // The call is written back to the station, where later searches and row colours compare
        // against it.
        log.hooks.setCurrentCall = [this](const QByteArray& call) { station.currentCall = call; };
        log.hooks.setSelectedDate = [this](const QByteArray& date) { selectedDate = date; };
    }
    // hflog.dbf with four contacts, dates out of call order.
    QString makeHfLog()
    {
        const QString path = dir.filePath(QStringLiteral("hflog.dbf"));
        // createLogTable gets the name without its extension, while the rows are then added to
        // hflog.dbf.
        EXPECT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("hflog"))));
        // By date the rows run VK2ZZ, DL1XYZ, K1ABC, G3AAA; by call DL1XYZ, G3AAA, K1ABC, VK2ZZ.
        // VK2ZZ is first in one order and last in the other, so the row a test lands on shows
        // which order was in use. Changing a date or call here shifts the expected rows in the
        // tests below.
        addRows(path,
            { { "2009/05/01", "1200", "20", "K1ABC" }, { "2009/01/02", "0800", "40", "DL1XYZ" },
                { "2010/03/05", "1407", "15", "G3AAA" }, { "2008/12/24", "2100", "20", "VK2ZZ" } });
        return path;
    }
    // A log of the DOS program: the same fields, two-digit years.
    QString makeDosLog()
    {
        QList<dbf::FieldDesc> fields = logtable::fields();
        // Eight characters hold "79/12/31" exactly. create gets no tags here, so the log has no
        // index, and that is what makes the searches refuse it.
        fields[logtable::Date].length = 8;
        const QString path = dir.filePath(QStringLiteral("doslog.dbf"));
        EXPECT_TRUE(dbf::DbfTable::create(path, fields));
        addRows(path, { { "79/12/31", "2359", "20", "W1AW" }, { "80/01/01", "0001", "40", "K1ABC" } });
        return path;
    }
    // Reads the call from the row under the cursor, so a comparison checks where the table stands
    // and not what a search reported.
    QByteArray cursorCall() { return log.record().call; }

    SecondLog log { station };
    QStringList sounds;
    QByteArray selectedDate;
};

// A two-digit year at or above the pivot belongs to 19xx, one below it to 20xx. With pivot 80, 80
// becomes 1980 but 79 becomes 2079; with pivot 50, 95 becomes 1995. Four-digit years and an empty
// date come back unchanged.
TEST_F(SecondLogTest, TwoDigitYearsFollowThePivot)
{
    struct Case {
        const char* date;
        int pivot;
        const char* shown;
    };
    const Case cases[] = {
        { "79/12/31", 80, "2079/12/31" },
        { "80/01/01", 80, "1980/01/01" },
        { "05/06/07", 80, "2005/06/07" },
        { "95/06/07", 50, "1995/06/07" },
        { "2010/03/05", 80, "2010/03/05" }, // already four digits
        { "", 80, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecondLog::fourDigitYear(c.date, c.pivot), QByteArray(c.shown)) << c.date;
}

TEST_F(SecondLogTest, DosLogOpensPlainWithWarningAndIsNotSearchable)
{
    const QString path = makeDosLog();
    ASSERT_TRUE(log.open(path));
    // The open succeeds and still shows this text. A failed open shows the same wording, so the
    // return value is what tells the two apart.
    EXPECT_EQ(prompter.texts(), QStringList { QStringLiteral("Opening ") + path });
    EXPECT_EQ(log.reader(), SecondLog::Reader::Plain);
    EXPECT_EQ(station.settings.secondaryLog, path) << "the path is remembered";

    // Without a tag the rows come in the order they were appended, so first and next give the 79
    // row and then the 80 row.
    ASSERT_TRUE(log.table().first());
    EXPECT_EQ(log.record().date, "2079/12/31");
    ASSERT_TRUE(log.table().next());
    EXPECT_EQ(log.record().date, "1980/01/01");
    // The cursor is on row 2 while the cell comes from row 1, so cellText has to convert the year
    // of the row it is given.
    EXPECT_EQ(log.cellText(*log.table().rowAt(1), logtable::Date), "2079/12/31");
    EXPECT_EQ(log.record().call, "K1ABC");

    prompter.shown.clear();
    station.currentCall = "K1ABC";
    EXPECT_FALSE(log.searchFor("W1AW"));
    EXPECT_FALSE(log.findCall("W1AW"));
    EXPECT_FALSE(log.setOrder(SecondLog::Order::Call));
    EXPECT_FALSE(log.contains("W1AW")) << "the DX check is quiet";
    // Four refusals leave two messages. The DX check adds none, so one of the other three is quiet
    // as well.
    EXPECT_EQ(prompter.texts(),
        QStringList({ QStringLiteral("Logbook is not indexed"), QStringLiteral("Logbook is not indexed") }));
    EXPECT_TRUE(prompter.questions.isEmpty()) << "nothing is asked that cannot be looked up";
    EXPECT_TRUE(sounds.isEmpty());
}

TEST_F(SecondLogTest, SearchTellsWhetherTheCallIsThere)
{
    // An indexed log opens without the message the plain one brings, which is why nothing may be
    // shown yet.
    ASSERT_TRUE(log.open(makeHfLog()));
    ASSERT_TRUE(prompter.shown.empty());
    struct Case {
        const char* box;
        bool found;
        Prompter::Kind kind;
        const char* message;
    };
    const Case cases[] = {
        { "g3aaa", true, Prompter::Kind::Warning, "G3AAA is in the log" },
        { "ZZ9ZZ", false, Prompter::Kind::Information, "ZZ9ZZ is not in the Log" },
    };
    for (const Case& c : cases) {
        prompter.shown.clear();
        sounds.clear();
        // First in date order is VK2ZZ of 2008/12/24. The search starts from that row, so a miss
        // has to bring the cursor back to it.
        ASSERT_TRUE(log.table().first());
        EXPECT_EQ(log.searchFor(c.box), c.found) << c.box;
        ASSERT_EQ(prompter.shown.size(), 1u) << c.box;
        EXPECT_EQ(prompter.shown[0].kind, c.kind) << c.box;
        EXPECT_EQ(prompter.shown[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(sounds, c.found ? QStringList { QStringLiteral("dupe") } : QStringList {}) << c.box;
        // findCall leaves the log in call order, but searchFor has to end in date order, also
        // after a hit that moved the cursor. The tag is checked too, since the stored order and
        // the table's real tag could drift apart.
        EXPECT_EQ(log.order(), SecondLog::Order::Date) << "the order comes back";
        EXPECT_EQ(log.table().currentTag().toUpper(), "DATE_TIME");
        EXPECT_EQ(cursorCall(), c.found ? QByteArray(c.box).toUpper() : QByteArray("VK2ZZ"))
            << "found: on the call; not found: where it was";
    }
    EXPECT_TRUE(prompter.questions.isEmpty());
}

TEST_F(SecondLogTest, SearchAsksWhenTheBoxHoldsTheCurrentCall)
{
    ASSERT_TRUE(log.open(makeHfLog()));
    // A box equal to the current call makes searchFor ask for another one, so the box text itself
    // is not looked up. The answers are used in order, and nullopt stands for a cancelled
    // question.
    station.currentCall = "K1ABC";
    prompter.inputAnswers = { QStringLiteral("dl1xyz"), std::nullopt };
    EXPECT_TRUE(log.searchFor("K1ABC"));
    EXPECT_EQ(prompter.questions, QStringList { QStringLiteral("Find ?") });
    EXPECT_EQ(log.searchCall(), "DL1XYZ");
    EXPECT_EQ(prompter.texts(), QStringList { QStringLiteral("DL1XYZ is in the log") });

    prompter.shown.clear();
    EXPECT_FALSE(log.searchFor("")) << "an empty box asks too; cancelled, nothing is searched";
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SecondLogTest, FindCallExactOrNearestWithoutMessage)
{
    ASSERT_TRUE(log.open(makeHfLog()));
    struct Case {
        const char* call;
        bool found;
        const char* at;
    };
    // Calls sort as DL1XYZ, G3AAA, K1ABC, VK2ZZ. G3AAB falls just after G3AAA, so the cursor goes
    // on to K1ABC. ZZ sorts behind the last call, and the cursor must then rest on a real row, not
    // past the end.
    const Case cases[] = {
        { "G3AAA", true, "G3AAA" }, { "g3aab", false, "K1ABC" }, // the next call in call order
        { "ZZ", false, "VK2ZZ" }, // past the last call: the last row
    };
    for (const Case& c : cases) {
        EXPECT_EQ(log.findCall(c.call), c.found) << c.call;
        EXPECT_EQ(log.found(), c.found);
        EXPECT_EQ(cursorCall(), QByteArray(c.at)) << c.call;
        // Unlike searchFor, findCall stays in call order, so the rows around the cursor are
        // neighbours by call.
        EXPECT_EQ(log.order(), SecondLog::Order::Call);
    }
    EXPECT_FALSE(log.findCall(""));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(sounds.isEmpty());
}

TEST_F(SecondLogTest, ReadOnlyUntilToldAndEraseRefusedMeanwhile)
{
    const QString path = makeHfLog();
    ASSERT_TRUE(log.open(path));
    EXPECT_TRUE(log.readOnly());
    // The append goes straight to the table, so the protection lies in how the file was opened and
    // not just in the checks of SecondLog.
    EXPECT_FALSE(log.table().append()) << "opened read-only";
    EXPECT_FALSE(log.canWriteField(logtable::Call));

    // No confirm answer is queued at this point: the refusal has to come before the question.
    EXPECT_FALSE(log.erase());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, Prompter::Kind::Warning);
    EXPECT_TRUE(prompter.questions.isEmpty()) << "refused before asking";
    EXPECT_EQ(log.table().rowCount(), 4);

    // Writable: the order and the row are kept.
    ASSERT_TRUE(log.findCall("DL1XYZ"));
    // The switch to writable must bring back both the record number and the call order; either
    // could be lost without the other.
    const qint64 row = log.table().recNo();
    ASSERT_TRUE(log.setReadOnly(false));
    EXPECT_EQ(log.table().recNo(), row);
    EXPECT_EQ(log.order(), SecondLog::Order::Call);
    // writeField addresses the row by record number. It is also the cursor's row here, so record()
    // can read the edit back.
    ASSERT_TRUE(log.writeField(row, logtable::Comments, "EDITED"));
    EXPECT_EQ(log.record().comments, "EDITED");

    // The first answer declines and the four rows stay; the second agrees and the table is
    // emptied, yet remains open.
    prompter.confirmAnswers = { false, true };
    EXPECT_FALSE(log.erase());
    EXPECT_EQ(log.table().rowCount(), 4);
    EXPECT_TRUE(log.erase());
    EXPECT_EQ(log.table().rowCount(), 0);
    EXPECT_TRUE(log.isOpen());
}

TEST_F(SecondLogTest, OpenLogCursorAndOrderAreLeftAlone)
{
    const QString path = makeHfLog();
    // A second object holds the same file through its own table, with a cursor and tag of its own.
    LogBook book(prompter, clock, dir.path());
    ASSERT_TRUE(book.openLog(path));
    ASSERT_TRUE(book.table().first());
    const qint64 bookRow = book.table().recNo();
    const QByteArray bookTag = book.table().currentTag();

    ASSERT_TRUE(log.open(path));
    ASSERT_TRUE(log.findCall("VK2ZZ"));
    // In call order this moves from VK2ZZ to DL1XYZ, so a cursor shared with the book would show
    // up in the next two checks.
    log.table().first();
    EXPECT_EQ(book.table().recNo(), bookRow);
    EXPECT_EQ(book.table().currentTag(), bookTag);

    // The DX check keeps the second log's own place and search call too.
    ASSERT_TRUE(log.setOrder(SecondLog::Order::Date));
    // Last by date is G3AAA. The lookups of K1ABC and N0NE must leave the cursor there, and the
    // search call must stay VK2ZZ from findCall above.
    ASSERT_TRUE(log.table().last());
    const qint64 row = log.table().recNo();
    EXPECT_TRUE(log.contains("k1abc"));
    EXPECT_FALSE(log.contains("N0NE"));
    EXPECT_EQ(log.table().recNo(), row);
    EXPECT_EQ(log.order(), SecondLog::Order::Date);
    EXPECT_EQ(log.table().currentTag().toUpper(), "DATE_TIME");
    EXPECT_EQ(log.searchCall(), "VK2ZZ");

    // Erasing is refused while the log window has the table: it is that log.
    ASSERT_TRUE(log.setReadOnly(false));
    // The operator has agreed and the log is writable, so what stops the erase is the book's hold
    // on the file.
    prompter.confirmAnswers = { true };
    EXPECT_FALSE(log.erase());
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Error clearing table"));
    EXPECT_EQ(book.table().rowCount(), 4);
    EXPECT_TRUE(log.isOpen());
}

TEST_F(SecondLogTest, OpeningFailuresAndTheRememberedLog)
{
    const QString path = makeHfLog();
    EXPECT_FALSE(log.openRemembered()) << "nothing remembered yet";
    EXPECT_EQ(log.caption(), QStringLiteral("Second Logbook"));

    // The remembered name has no directory and differs in case from hflog.dbf, so it has to be
    // resolved against the station directory.
    station.settings.secondaryLog = QStringLiteral("HFLOG.DBF"); // any case, beside the station
    EXPECT_TRUE(log.contains("G3AAA")) << "a closed log is opened for the DX check";
    // Comparing as QFileInfo asks whether both name the same file, however the paths are spelled.
    EXPECT_EQ(QFileInfo(log.path()), QFileInfo(path));
    EXPECT_EQ(log.caption(), QStringLiteral("Second Logbook: ") + log.path());

    writeAll(dir.filePath(QStringLiteral("broken.dbf")), "not a table");
    EXPECT_FALSE(log.open(QStringLiteral("broken.dbf")));
    // The message repeats the name as it was given, not the resolved path. The failed open also
    // leaves the remembered name untouched, whereas a successful one stores its path.
    EXPECT_EQ(prompter.texts(), QStringList { QStringLiteral("Opening broken.dbf") });
    EXPECT_TRUE(log.isOpen()) << "the log that was open stays";
    EXPECT_EQ(station.settings.secondaryLog, QStringLiteral("HFLOG.DBF"));

    // A remembered log that fails quietly is not tried again for every spot.
    log.close();
    station.settings.secondaryLog = QStringLiteral("broken.dbf");
    prompter.shown.clear();
    EXPECT_FALSE(log.contains("G3AAA"));
    EXPECT_FALSE(log.contains("G3AAA"));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SecondLogTest, RowsOfTheCurrentAndSearchCallAreRed)
{
    ASSERT_TRUE(log.open(makeHfLog()));
    // A call that is not in the log still becomes the search call, which the last three cases
    // need.
    EXPECT_FALSE(log.findCall("W1AW"));
    ASSERT_EQ(log.searchCall(), "W1AW");
    struct Case {
        const char* current;
        const char* rowCall;
        bool red;
    };
    // With n as the length of the current call, the row's first n characters are compared with the
    // current call and with the search call cut to n. For DL1X, n is 4: W1AWX is cut to W1AW and
    // matches. For DL1XY, n is 5 and W1AWX differs from W1AW. An empty current call would match
    // every row, so it colours none.
    const Case cases[] = {
        { "", "K1ABC", false }, // no current call: nothing is red
        { "", "W1AW", false },
        { "K1ABC", "K1ABC", true },
        { "K1ABC", "K1ABC/P", true },
        { "K1ABC", "K1AB", false },
        // Cut to the current call's length, the search call.
        { "DL1X", "W1AW", true },
        { "DL1X", "W1AWX", true },
        { "DL1XY", "W1AWX", false },
    };
    for (const Case& c : cases) {
        station.currentCall = c.current;
        EXPECT_EQ(log.rowColour(c.rowCall) == SecondLog::RowColour::Red, c.red)
            << c.current << " " << c.rowCall;
    }
}

TEST_F(SecondLogTest, DoubleClickGrabsDateAndCall)
{
    ASSERT_TRUE(log.open(makeHfLog()));
    ASSERT_TRUE(log.findCall("DL1XYZ"));
    // The double click takes no row argument; it uses the cursor, which findCall has placed on
    // DL1XYZ.
    log.rowDoubleClicked();
    EXPECT_EQ(selectedDate, "2009/01/02");
    EXPECT_EQ(station.currentCall, "DL1XYZ");
}

TEST_F(SecondLogTest, PrefixGoesToTheNearestCall)
{
    ASSERT_TRUE(log.open(makeHfLog()));
    station.currentCall = "VK2ZZ";
    int shows = 0;
    QObject::connect(&log, &SecondLog::showRequested, [&] { ++shows; });
    // No call begins with H. It sorts after G3AAA, so the nearest is K1ABC, and that counts as
    // success. The second answer holds just blanks and is treated like no answer.
    prompter.inputAnswers = { QStringLiteral("h"), QStringLiteral("  ") };
    EXPECT_TRUE(log.prefix());
    EXPECT_EQ(cursorCall(), "K1ABC");
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(log.prefix()) << "a blank answer does nothing";
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(prompter.questions, QStringList({ QStringLiteral("Find ?"), QStringLiteral("Find ?") }));
}

// --- the card file ---

struct CardFileTest : TemporaryStationDir, StationFixture, ::testing::Test {
    CardFileTest()
    {
        station.stationDir = dir.path();
        // The fixed UTC time is what timeTag writes, as "07-Mar-2010 14:05".
        clock.setUtc(QDateTime(QDate(2010, 3, 7), QTime(14, 5), Qt::UTC));
        cards.hooks.setCurrentCall = [this](const QByteArray& call) { station.currentCall = call; };
    }
    QString cardPath() const { return QDir(dir.path()).filePath(CardFile::fileName()); }
    // Reads a card through its own read-only handle and the CALLSIGN index, so it sees what
    // reached the file. "?" means the file would not open or the call was not found, which keeps a
    // missing card apart from an empty one.
    QByteArray textOf(const QByteArray& call)
    {
        dbf::DbfTable t;
        if (!t.open(cardPath(), dbf::DbfTable::Mode::ReadOnly, CardFile::tags()) || !t.setTag("CALLSIGN")
            || !t.seekExact(call))
            return "?";
        return t.value(CardFile::CardData);
    }
    CardFile cards { station };
};

TEST_F(CardFileTest, MadeWhenMissingWithItsMemoBeside)
{
    // Opening creates the file when there is none, and does so without a message.
    ASSERT_TRUE(cards.open());
    EXPECT_TRUE(QFileInfo::exists(cardPath()));
    // Memo text lives in the .dbt file, so the table is of no use without it.
    EXPECT_TRUE(QFileInfo::exists(dbf::DbfTable::companionPath(cardPath(), ".dbt")));
    const dbf::Header& h = cards.table().header();
    ASSERT_EQ(h.fields.size(), 2);
    EXPECT_EQ(h.fields[0].name, "CALLSIGN");
    EXPECT_EQ(h.fields[0].length, 10);
    EXPECT_EQ(h.fields[1].type, dbf::FieldType::Memo);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(CardFileTest, NotesAreDatedAndSeparated)
{
    // A note for an unknown call makes the card, under the call in capitals. The text is the date,
    // a line break and the note; a later note is joined with one more line break, and nothing
    // trails the last.
    ASSERT_TRUE(cards.addNote("q2aaa", "Q=Q2BBB\r\nTNX", "2010/03/05"));
    EXPECT_EQ(textOf("Q2AAA"), "2010/03/05\r\nQ=Q2BBB\r\nTNX");
    ASSERT_TRUE(cards.addNote("Q2AAA", "QSL OK", "2010/04/01"));
    EXPECT_EQ(textOf("Q2AAA"), "2010/03/05\r\nQ=Q2BBB\r\nTNX\r\n2010/04/01\r\nQSL OK");
    EXPECT_EQ(cards.table().rowCount(), 1) << "the second note goes on the same card";
    EXPECT_FALSE(cards.addNote("", "nobody", "2010/04/01"));
}

TEST_F(CardFileTest, FindLetterAndTimeTag)
{
    // Added out of order and partly in lower case. By call they sort 9A1A, DL1XYZ, G3AAA, W1AW.
    for (const char* call : { "W1AW", "DL1XYZ", "g3aaa", "9A1A" })
        ASSERT_TRUE(cards.addCard(call));
    EXPECT_EQ(cards.callsign(), "9A1A") << "the new card is the current one";

    struct Case {
        const char* letter;
        const char* at;
    };
    // A letter goes to the first card at or after it: E has none and moves on to G3AAA. Z lies
    // past the end and stays on the last card, W1AW.
    const Case letters[] = { { "0", "9A1A" }, { "E", "G3AAA" }, { "W", "W1AW" }, { "Z", "W1AW" } };
    for (const Case& c : letters) {
        cards.goToLetter(c.letter);
        EXPECT_EQ(cards.callsign(), QByteArray(c.at)) << c.letter;
    }

    station.currentCall = "K1ABC";
    prompter.inputAnswers = { QStringLiteral("dl1xyz"), QStringLiteral("G3AAB") };
    EXPECT_TRUE(cards.findCard());
    EXPECT_EQ(cards.callsign(), "DL1XYZ");
    // A hit also hands the call to the station through the hook.
    EXPECT_EQ(station.currentCall, "DL1XYZ");
    EXPECT_FALSE(cards.findCard());
    EXPECT_EQ(cards.callsign(), "W1AW") << "not there: the nearest after it";
    EXPECT_EQ(prompter.questions, QStringList({ QStringLiteral("Find ?"), QStringLiteral("Find ?") }));

    // The missed search left W1AW current, so that card gets the text.
    ASSERT_TRUE(cards.setText(cards.currentRecNo(), "worked on 20"));
    ASSERT_TRUE(cards.timeTag());
    // The text did not end in a line break, so the first tag puts one in front. The tag ends with
    // its own, so the second follows without a blank line.
    EXPECT_EQ(cards.text(), "worked on 20\r\n07-Mar-2010 14:05\r\n");
    ASSERT_TRUE(cards.timeTag());
    EXPECT_EQ(cards.text(), "worked on 20\r\n07-Mar-2010 14:05\r\n07-Mar-2010 14:05\r\n");
}

TEST_F(CardFileTest, EditsKeepCapitalsAndTheCursor)
{
    ASSERT_TRUE(cards.addCard("AA1AA"));
    ASSERT_TRUE(cards.addCard("BB1BB"));
    // Record numbers start at 1, so this is AA1AA, while the cursor stands on BB1BB.
    const qint64 first = 1;
    ASSERT_TRUE(cards.setCallsign(first, "aa1xyz/p"));
    EXPECT_EQ(cards.callsign(), "BB1BB") << "the cursor stays on its card";
    EXPECT_EQ(cards.table().rowAt(first)->value(CardFile::Callsign), "AA1XYZ/P");
    ASSERT_TRUE(cards.setText(first, "a note"));
    // Finding the note under the new call shows that the index followed the rename.
    EXPECT_EQ(textOf("AA1XYZ/P"), "a note");
}

TEST_F(CardFileTest, DeleteClearAndPackAskFirst)
{
    for (const char* call : { "W1AW", "DL1XYZ", "G3AAA" })
        ASSERT_TRUE(cards.addCard(call));
    prompter.confirmAnswers = { false, true };
    EXPECT_FALSE(cards.deleteCard());
    EXPECT_EQ(cards.table().rowCount(), 3);
    EXPECT_TRUE(cards.deleteCard());
    // The count falls at the delete itself, before any pack, so rowCount leaves deleted cards out.
    // The pack below must therefore not change it.
    EXPECT_EQ(cards.table().rowCount(), 2);

    prompter.confirmAnswers = { true };
    EXPECT_TRUE(cards.pack());
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Packing Complete"));
    EXPECT_EQ(cards.table().rowCount(), 2);

    prompter.confirmAnswers = { true };
    EXPECT_TRUE(cards.clear());
    EXPECT_EQ(cards.table().rowCount(), 0);
    EXPECT_TRUE(cards.addCard("K1ABC")) << "usable after the clear";
}

TEST_F(CardFileTest, DamagedCardFileIsReportedAndKept)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> damage;
    };
    const Case cases[] = {
        { "garbage", [](const QString& p) { writeAll(p, QByteArray(600, 'x')); } },
        { "memo file missing",
            [](const QString& p) {
                // ASSERT needs a function returning void and leaves just this lambda when it
                // fails.
                ASSERT_TRUE(dbf::DbfTable::create(p, CardFile::fields(), CardFile::tags()));
                QFile::remove(dbf::DbfTable::companionPath(p, ".dbt"));
            } },
        { "another layout",
            [](const QString& p) {
                ASSERT_TRUE(dbf::DbfTable::create(p, { { "NAME", dbf::FieldType::Character, 20, 0 } }));
            } },
    };
    for (const Case& c : cases) {
        // The table and memo of the previous case go first, so a leftover .dbt cannot influence
        // the next one.
        QFile::remove(cardPath());
        QFile::remove(dbf::DbfTable::companionPath(cardPath(), ".dbt"));
        c.damage(cardPath());
        // Taken after the damage: open must neither repair the file nor replace it with a new one.
        const QByteArray before = readAll(cardPath());
        prompter.shown.clear();
        EXPECT_FALSE(cards.open()) << c.name;
        ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
        EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("Opening ") + cardPath())) << c.name;
        EXPECT_EQ(readAll(cardPath()), before) << c.name << ": left as it was";
        EXPECT_FALSE(cards.isOpen());
        // Both notes try the damaged file and fail, but the count stays at the one message from
        // open.
        EXPECT_FALSE(cards.addNote("K1ABC", "TNX", "2010/03/05")) << c.name;
        EXPECT_FALSE(cards.addNote("K1ABC", "TNX", "2010/03/05"));
        EXPECT_EQ(prompter.shown.size(), 1u) << c.name << ": an import's notes say nothing more";
        EXPECT_FALSE(cards.addCard("K1ABC")) << c.name << ": the operator's command says it again";
        EXPECT_EQ(prompter.shown.size(), 2u) << c.name;
        EXPECT_EQ(readAll(cardPath()), before) << c.name;
    }
}

TEST(CardFileText, NotesKeepWhatWasTyped)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // Bytes that form valid UTF-8 are read as such, others as Latin-1: a lone 0xE9 is not valid
    // UTF-8 and becomes é. Writing prefers Latin-1 and turns to UTF-8 when a character does not
    // fit, so both come back byte for byte. Line ends are CR LF in the file and LF in the text.
    const Case cases[] = {
        { "line 1\r\nline 2", QStringLiteral("line 1\nline 2") },
        { "caf\xe9", QStringLiteral("caf\u00e9") }, // Latin-1
        { "\xce\xa9 73", QStringLiteral("\u03a9 73") }, // UTF-8, no Latin-1 form
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardFile::noteText(c.bytes), c.text) << c.bytes.constData();
        EXPECT_EQ(CardFile::noteBytes(c.text), c.bytes) << c.bytes.constData();
    }
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
    // Unsplit it would be the single character 0x1AB.
    EXPECT_EQ(CardFile::noteBytes(QStringLiteral("a\x1a"
                                                 "b")),
        "ab")
        << "a memo ends at 0x1A";
}

} // namespace
