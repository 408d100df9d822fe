// Log copies, extracts, bulk correction and the imports of other logbook tables.
#include "log/LogCopies.h"
#include "log/LogOperations.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Failures show rows as text.
static void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

namespace {

using logcopies::ImportKind;

// The defaults let a test name only a date and a call when nothing else matters to it.
// LogCopiesTest::log fills the remaining fields with fixed values.
struct Row {
    QByteArray date;
    QByteArray call;
    QByteArray band = "20";
    QByteArray mode = "RTTY";
    QByteArray power = "100";
};

// Every row of a table as "date time band call rx tx mode power s r comments", in date order.
QList<QByteArray> rowsOf(const QString& path)
{
    dbf::DbfTable t;
    QList<QByteArray> out;
    // A table that cannot be opened comes back as one row of error text, so a comparison fails
    // with the path in view. An empty list would look like an empty log. Read-only mode lets a
    // test look at a log that the book still holds open.
    if (!t.open(path, dbf::DbfTable::Mode::ReadOnly, { logtable::tags().front() }) || !t.setTag("DATE_TIME"))
        return { "cannot open " + path.toUtf8() };
    for (bool more = t.first(); more; more = t.next())
        out << logtable::rowText(t).replace('\t', '|');
    return out;
}

// Fields count from 0 in the order given above rowsOf, so 2 is the band, 3 the call, 6 the mode
// and 7 the power. The values keep date order whatever order the book itself is using.
QList<QByteArray> columnOf(const QString& path, int field)
{
    QList<QByteArray> out;
    for (const QByteArray& row : rowsOf(path))
        out << row.split('|').value(field);
    return out;
}

// Gives a test an open log in its own directory, with scripted answers in place of dialogs and a
// fixed clock. The order of the members matters: the book is built from the prompter, the clock
// and the directory, so it has to come after them, and it is then destroyed first, before the
// directory is removed.
class LogCopiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logtable::createLogTable(path("hflog")));
        ASSERT_TRUE(logtable::createLogTable(path("vhflog")));
        // Both tables must exist before this call. It leaves hflog open, which is the log that the
        // tests fill and compare, while vhflog stays empty as the other log to switch to.
        ASSERT_TRUE(book.openDefaultLog());
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    void log(const QList<Row>& rows)
    {
        for (const Row& r : rows) {
            TQsoRecord& q = book.current;
            // writeRow stores book.current, so the record is cleared first to keep values of the
            // previous row out of this one.
            q = TQsoRecord {};
            q.date = r.date;
            q.time = "1200";
            q.call = r.call;
            q.band = r.band;
            q.mode = r.mode;
            q.power = r.power;
            q.reportReceived = "599";
            q.reportSent = "579";
            q.qslSent = "-";
            q.qslReceived = "R";
            q.comments = "tnx " + r.call;
            ASSERT_TRUE(book.writeRow());
        }
        // Drops whatever was shown while the rows went in, so a test that checks the messages sees
        // only those of its own job.
        prompter.shown.clear();
    }
    // Takes the job over, so it is destroyed before the caller's next statement. Tests rely on
    // that, because a job puts back settings and the row hook only when it ends.
    static void run(std::unique_ptr<logcopies::RowCopy> job)
    {
        ASSERT_NE(job, nullptr);
        job->runToEnd();
        EXPECT_FALSE(job->failed());
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    TestClock clock { QDateTime(QDate(2010, 3, 5), QTime(14, 7), Qt::UTC) };
    LogBook book { prompter, clock, dir.path() };
};

// A table with the given fields and rows of text values (by field position).
void makeTable(const QString& file, const QList<dbf::FieldDesc>& fields, const QList<QList<QByteArray>>& rows)
{
    ASSERT_TRUE(dbf::DbfTable::create(file, fields));
    dbf::DbfTable t;
    ASSERT_TRUE(t.open(file, dbf::DbfTable::Mode::Exclusive));
    for (const auto& values : rows) {
        ASSERT_TRUE(t.append());
        // The loop follows the values and not the fields, so a row may be shorter than the table.
        // The field type picks the setter: dates are written here as yyyy-MM-dd, numbers are
        // parsed from text, and the rest goes in as it stands.
        for (int i = 0; i < values.size(); ++i) {
            const auto type = fields[i].type;
            if (values[i].isEmpty())
                continue; // left blank
            if (type == dbf::FieldType::Date)
                ASSERT_TRUE(t.setDate(i, QDate::fromString(QString::fromLatin1(values[i]), "yyyy-MM-dd")));
            else if (type == dbf::FieldType::Numeric)
                ASSERT_TRUE(t.setNumber(i, values[i].toDouble()));
            else
                ASSERT_TRUE(t.setValue(i, values[i]));
        }
        ASSERT_TRUE(t.post());
    }
}

} // namespace

TEST(LogSourceValues, BandsCommentsAndCardNotes)
{
    // An absent frequency is a case of its own beside zero, and both must give an empty band.
    struct BandCase {
        std::optional<double> mhz;
        const char* band;
    };
    // Real band edges: a frequency between two bands is in none.
    for (const auto& c :
        std::initializer_list<BandCase> { { 14.074, "20" }, { 145.5, "2" }, { 432.1, "0.7" }, { 1296, "0.2" },
            { 1.838, "160" }, { 3.58, "80" }, { 5.357, "60" }, { 7.04, "40" }, { 10.14, "30" }, { 15, "" },
            { 18.1, "17" }, { 21.08, "15" }, { 24.92, "12" }, { 28.12, "10" }, { 50.1, "6" }, { 70.2, "4" },
            { 223.5, "1.2" }, { 459.99, "" }, { 0, "" }, { std::nullopt, "" } })
        EXPECT_EQ(logsource::bandForFrequency(c.mhz), c.band) << c.mhz.value_or(-1);

    // Name and city share the 20 characters of the comment column. Both are trimmed first and the
    // comma appears only when there is a city; BARTHOLOMEW takes 11 characters and the comma one,
    // which leaves 8 for MIDDLESB.
    EXPECT_EQ(logsource::nameCityComments("JOHN", "LEEDS"), "JOHN,LEEDS");
    EXPECT_EQ(logsource::nameCityComments(" JOHN  ", "  "), "JOHN");
    EXPECT_EQ(logsource::nameCityComments("BARTHOLOMEW", "MIDDLESBROUGH"), "BARTHOLOMEW,MIDDLESB");

    // The manager becomes a Q= line ahead of the comment. When both are empty the text is empty
    // too, and the LogVRR import then offers no note for that row.
    EXPECT_EQ(logsource::cardNoteText("Q2BBB", "TNX"), "Q=Q2BBB\r\nTNX");
    EXPECT_EQ(logsource::cardNoteText("", "TNX"), "TNX");
    EXPECT_EQ(logsource::cardNoteText("", ""), "");
}

TEST_F(LogCopiesTest, SaveLogbookAsCopiesEveryRowInDateOrderAndKeepsTheNewLogOpen)
{
    // Written out of date order, so that a copy in the order of writing would not match the
    // expected calls.
    log({ { "2010/01/02", "K1AAA" }, { "2009/05/01", "W1AW" }, { "2010/01/01", "DL1ZZ" } });
    const QList<QByteArray> original = rowsOf(path("hflog.dbf"));
    // Switched on so that the check after the copy can tell a restored setting from one left off
    // by the copy.
    book.settings().writeLogToDisk = true;
    int announced = 0;
    book.rowAppended = [&](qint64) { ++announced; };

    // The copy writes its rows through the same book, so a half-entered contact has to survive in
    // book.current.
    book.current.call = "ON4NEXT";
    prompter.inputAnswers = { QString("copy.old") };
    run(logcopies::startSaveLogbookAs(book));
    EXPECT_EQ(book.current.call, "ON4NEXT") << "the QSO being entered is not the last row copied";
    EXPECT_EQ(prompter.questions, QStringList { "New Name ?" });
    EXPECT_EQ(QFileInfo(book.openPath()).fileName(), "copy.dbf") << "cut before the dot, and left open";
    EXPECT_EQ(rowsOf(path("copy.dbf")), original);
    EXPECT_EQ(columnOf(path("copy.dbf"), 3), QList<QByteArray>({ "W1AW", "DL1ZZ", "K1AAA" }));
    EXPECT_EQ(announced, 0) << "a bulk write announces no row";
    EXPECT_TRUE(book.settings().writeLogToDisk) << "put back afterwards";
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    book.current.call = "G0ABC";
    ASSERT_TRUE(book.writeRow());
    EXPECT_EQ(announced, 1) << "the hook is back";

    // An existing name is refused and the open log stays; an empty answer does nothing.
    prompter.inputAnswers = { QString("COPY"), QString(""), std::nullopt };
    // The three calls use up the three answers in turn. COPY collides with copy.dbf although the
    // case differs, and it alone produces a message; the empty answer and the cancelled question
    // return no job and say nothing.
    EXPECT_EQ(logcopies::startSaveLogbookAs(book), nullptr);
    EXPECT_EQ(prompter.texts(), QStringList { "COPY.dbf exists" });
    EXPECT_EQ(logcopies::startSaveLogbookAs(book), nullptr);
    EXPECT_EQ(logcopies::startSaveLogbookAs(book), nullptr);
    EXPECT_EQ(QFileInfo(book.openPath()).fileName(), "copy.dbf");
    // The listing also proves that the refused attempts left no new table behind.
    EXPECT_EQ(
        QDir(dir.path()).entryList({ "*.dbf" }), QStringList({ "copy.dbf", "hflog.dbf", "vhflog.dbf" }));
}

TEST_F(LogCopiesTest, ExtractSelectionCopiesTheDateRange)
{
    log({ { "2010/01/01", "K1NEW" }, { "2008/12/31", "K1OLD" }, { "2009/12/31", "K1DEC" },
        { "2009/01/01", "K1JAN" }, { "2009/06/15", "K1JUN" } });
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        const char* file; // the new log
        QList<QByteArray> calls;
    };
    // Both bounds are inclusive and act like text, so a partial date works: 2009/02 sorts after
    // 2009/01/01 and drops K1JAN. An empty start takes in the oldest row and 9999 the newest, but
    // an empty end lies before any date and selects nothing. Names are trimmed and an extension in
    // any case becomes .dbf, and a range without rows still creates its log.
    for (const Case& c :
        std::initializer_list<Case> {
            { "y2009", "2009/01/01", "2009/12/31", "y2009.dbf", { "K1JAN", "K1JUN", "K1DEC" } },
            { " mid.DbF ", "2009/02", "2009/12/31 ", "mid.dbf", { "K1JUN", "K1DEC" } },
            { "late", "2011/01/01", "2011/12/31", "late.dbf", {} },
            { "open", "2009/01/01", "", "open.dbf", {} },
            { "extract.DBF", "", "9999", "extract.dbf", { "K1OLD", "K1JAN", "K1JUN", "K1DEC", "K1NEW" } } }) {
        // The previous extract left its new log open, so the source has to be opened again or the
        // next case would copy from the extract.
        ASSERT_TRUE(book.openLog(path("hflog.dbf")));
        run(logcopies::startExtractSelection(book, { c.name, c.start, c.end }));
        EXPECT_EQ(book.openPath(), path(c.file)) << c.name << ": the new log stays open";
        EXPECT_EQ(columnOf(path(c.file), 3), c.calls) << c.name;
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();

    // An existing log (any case of its name) is refused before anything is copied.
    const QList<QByteArray> extracted = rowsOf(path("extract.dbf"));
    ASSERT_TRUE(book.openLog(path("hflog.dbf")));
    EXPECT_EQ(logcopies::startExtractSelection(book, { "Extract.dbf", "2009", "2010" }), nullptr);
    // A blank name counts as a cancelled dialog. That is why the list of messages below holds only
    // the one for the existing logbook.
    EXPECT_EQ(logcopies::startExtractSelection(book, { "  ", "2009", "2010" }), nullptr) << "Cancel";
    EXPECT_EQ(prompter.texts(), QStringList { "New logbook exists" });
    EXPECT_EQ(book.openPath(), path("hflog.dbf"));
    EXPECT_EQ(rowsOf(path("extract.dbf")), extracted);
}

TEST_F(LogCopiesTest, AStoppedCopyKeepsItsRowsAndAnotherLogGetsNone)
{
    log({ { "2009/01/01", "K1A" }, { "2009/01/02", "K1B" }, { "2009/01/03", "K1C" },
        { "2009/01/04", "K1D" } });
    book.settings().writeLogToDisk = true;
    prompter.inputAnswers = { QString("part") };
    auto job = logcopies::startSaveLogbookAs(book);
    ASSERT_NE(job, nullptr);
    // A budget of 0 still copies one row, which lets the test stop at an exact point. The result
    // true means that rows remain.
    EXPECT_TRUE(job->step(0));
    EXPECT_TRUE(job->step(0));
    EXPECT_FALSE(book.settings().writeLogToDisk) << "off while the rows go in";
    // Destroying the job is the way to cancel it. That must restore the setting and leave a
    // complete table with the two rows copied so far.
    job.reset(); // Cancel
    EXPECT_TRUE(book.settings().writeLogToDisk);
    EXPECT_EQ(columnOf(path("part.dbf"), 3), QList<QByteArray>({ "K1A", "K1B" }));
    // The rows were read and written in date order. Searching by call shows that the other index
    // was kept up as well.
    ASSERT_TRUE(book.setOrder(LogBook::Order::Call));
    EXPECT_TRUE(book.table().seekExact("K1B")) << "the tags hold the rows written";
    EXPECT_TRUE(dbf::DbfTable::verifyFile(path("part.dbf")));

    // Another log opened while a copy runs (a mode change) takes none of its rows.
    ASSERT_TRUE(book.openLog(path("hflog.dbf")));
    prompter.inputAnswers = { QString("moved") };
    job = logcopies::startSaveLogbookAs(book);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->step(0));
    ASSERT_TRUE(book.openLog(path("vhflog.dbf")));
    // The false result alone would also fit a copy that has finished, so failed() is needed to
    // tell the two apart. The job has to notice the change of log before it writes its next row,
    // otherwise K1B would land in vhflog.
    EXPECT_FALSE(job->step(1000));
    EXPECT_TRUE(job->failed());
    job.reset();
    EXPECT_EQ(columnOf(path("moved.dbf"), 3), QList<QByteArray> { "K1A" });
    EXPECT_TRUE(rowsOf(path("vhflog.dbf")).isEmpty());
}

TEST_F(LogCopiesTest, ImportsDosAndWindowsLogsByPosition)
{
    log({ { "2010/03/01", "K1OWN" } });
    // The DOS program's layout: the same fields by position, other names, two-digit years.
    QList<dbf::FieldDesc> dos;
    int n = 0;
    // Field names are just F0 to F10, so the import can go only by position. The widths follow the
    // log's own order, from the 10 characters of the date to the 20 of the comment.
    for (int width : { 10, 4, 3, 10, 3, 3, 5, 4, 1, 1, 20 })
        dos << dbf::FieldDesc { "F" + QByteArray::number(n++), dbf::FieldType::Character, width };
    QDir(dir.path()).mkpath("old");
    // A two-digit year gets its century from its value: 95 becomes 1995 and 05 becomes 2005. A
    // date that already has four digits is kept as it is.
    makeTable(path("old/dos.dbf"), dos,
        { { "95/06/07", "0815", "40", "G3DOS", "579", "559", "CW", "5", "B", "R", "first" },
            { "05/06/07", "2359", "20", "G4DOS", "599", "599", "RTTY", "50", "-", "-", "second" },
            { "2001/02/03", "0000", "2", "G5DOS", "", "", "FM", "", "", "", "kept" } });
    run(logcopies::startImport(book, ImportKind::HalVixDos, path("old/dos.dbf"), 80));
    EXPECT_EQ(rowsOf(path("hflog.dbf")),
        QList<QByteArray>({ "1995/06/07|0815|40|G3DOS|579|559|CW|5|B|R|first",
            "2001/02/03|0000|2|G5DOS|||FM||||kept", "2005/06/07|2359|20|G4DOS|599|599|RTTY|50|-|-|second",
            "2010/03/01|1200|20|K1OWN|599|579|RTTY|100|-|R|tnx K1OWN" }));

    // A log of this program in another folder may share the open log's name.
    ASSERT_TRUE(logtable::createLogTable(path("old/hflog")));
    {
        // The second book lives in its own block so that it is closed before its log is imported.
        LogBook other(prompter, clock, dir.path());
        ASSERT_TRUE(other.openLog(path("old/hflog.dbf")));
        other.current.date = "2008/08/08";
        other.current.call = "VK2WIN";
        ASSERT_TRUE(other.writeRow());
    }
    // The refusal to import a log into itself must go by the file and not by its name, since this
    // source is also called hflog.dbf.
    run(logcopies::startImport(book, ImportKind::HalVixWindows, path("old/hflog.dbf"), 80));
    EXPECT_EQ(
        columnOf(path("hflog.dbf"), 3), QList<QByteArray>({ "G3DOS", "G5DOS", "G4DOS", "VK2WIN", "K1OWN" }));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
}

TEST_F(LogCopiesTest, RefusesItselfAndUnreadableTables)
{
    log({ { "2010/03/01", "K1OWN" } });
    // The link is a second name for the open log and must be recognised as the same file. The copy
    // made next has the same content in a file of its own and is accepted at the end of the test.
    ASSERT_TRUE(QFile::link(path("hflog.dbf"), path("alias.dbf")));
    ASSERT_TRUE(QFile::copy(path("hflog.dbf"), path("copy.dbf")));
    ASSERT_TRUE(writeFile(path("garbage.dbf"), "not a table at all"));
    // A sound table that lacks the LogVRR fields. It opens as a table but cannot be used as that
    // kind of source, so it gets the same message as an unreadable one.
    makeTable(path("novrr.dbf"), { { "NAME", dbf::FieldType::Character, 10 } }, { { "JOHN" } });
    struct Case {
        QString source;
        ImportKind kind;
        const char* message;
    };
    // The second case spells the path of the open log with an extra /./ and in capitals, so a
    // plain comparison of the two strings would miss it. The kind of import makes no difference to
    // the refusal.
    for (const Case& c :
        std::initializer_list<Case> { { path("hflog.dbf"), ImportKind::HalVixWindows, "Cannot import self" },
            { dir.path() + "/./HFLOG.DBF", ImportKind::HalVixContest, "Cannot import self" },
            { path("alias.dbf"), ImportKind::HalVixDos, "Cannot import self" },
            { path("garbage.dbf"), ImportKind::HalVixWindows, "Opening " },
            { path("missing.dbf"), ImportKind::HalVixWindows, "Opening " },
            { path("novrr.dbf"), ImportKind::LogVrr, "Opening " } }) {
        prompter.shown.clear();
        EXPECT_EQ(logcopies::startImport(book, c.kind, c.source, 80), nullptr) << c.source.toStdString();
        // Only the message about opening ends with the path of the source; the one about importing
        // itself stands alone.
        const QString expected
            = QString::fromLatin1(c.message) + (QByteArray(c.message) == "Opening " ? c.source : QString());
        EXPECT_EQ(prompter.texts(), QStringList { expected });
    }
    EXPECT_EQ(columnOf(path("hflog.dbf"), 3), QList<QByteArray> { "K1OWN" });

    // A copy of the open log in another file is another log.
    prompter.shown.clear();
    run(logcopies::startImport(book, ImportKind::HalVixWindows, path("copy.dbf"), 80));
    // The import does not look for duplicates, so the same contact is now in the log twice.
    EXPECT_EQ(columnOf(path("hflog.dbf"), 3), QList<QByteArray>({ "K1OWN", "K1OWN" }));
}

TEST_F(LogCopiesTest, ImportsLogVrrByFieldNameWithCardNotes)
{
    using dbf::FieldType;
    // These fields differ from the log's in order and type, so they have to be found by name.
    // MY_RST goes to the received report and DX_RST to the sent one, and FREQ is a number from
    // which the band is worked out.
    const QList<dbf::FieldDesc> vrr = { { "CALL", FieldType::Character, 12 }, { "DATE", FieldType::Date, 8 },
        { "TIME", FieldType::Character, 6 }, { "FREQ", FieldType::Numeric, 10, 4 },
        { "MODE", FieldType::Character, 6 }, { "MY_RST", FieldType::Character, 3 },
        { "DX_RST", FieldType::Character, 3 }, { "QSL_TX", FieldType::Character, 1 },
        { "QSL_RX", FieldType::Character, 1 }, { "NAME", FieldType::Character, 20 },
        { "CITY", FieldType::Character, 20 }, { "MANAGER", FieldType::Character, 10 },
        { "COMMENT", FieldType::Character, 40 } };
    // The rows carry the awkward values: a time ending in Z that is cut to 1405, a call of 12
    // characters that loses its last two, and a last row without date or frequency, which is still
    // imported and sorts first because its date is blank.
    makeTable(path("logvrr.dbf"), vrr,
        { { "G4ABC", "2009-06-07", "1405Z", "14.074", "PSK31", "599", "589", "Y", "N", "JOHN", "LEEDS",
              "Q2BBB", "TNX" },
            { "EI7XYZ/MM123", "2009-06-08", "0700", "145.5", "FM", "59", "57", "", "", "MARY", "", "", "" },
            { "OH1UHF", "2009-06-09", "2200", "432.1", "SSB", "", "", "", "", "", "", "", "NICE SIGS" },
            { "OH2SHF", "2009-06-10", "2300", "1296", "CW", "", "", "", "", "", "", "", "" },
            { "OH3NIL", "", "", "", "CW", "", "", "", "", "", "", "", "" } });
    struct Note {
        QByteArray call, text, date;
        bool operator==(const Note&) const = default;
    };
    QList<Note> notes;
    // The callback receives the notes meant for the card file and answers whether it could store
    // them. Only G4ABC and OH1UHF have a manager or a comment, so five rows give two notes.
    run(logcopies::startImport(book, ImportKind::LogVrr, path("logvrr.dbf"), 80,
        [&](const QByteArray& call, const QByteArray& text, const QByteArray& date) {
            notes << Note { call, text, date };
            return true;
        }));
    EXPECT_EQ(rowsOf(path("hflog.dbf")),
        QList<QByteArray>({ "|||OH3NIL|||CW||||", "2009/06/07|1405|20|G4ABC|599|589|PSK31||Y|N|JOHN,LEEDS",
            "2009/06/08|0700|2|EI7XYZ/MM1|59|57|FM||||MARY", "2009/06/09|2200|0.7|OH1UHF|||SSB||||",
            "2009/06/10|2300|0.2|OH2SHF|||CW||||" }));
    EXPECT_EQ(notes,
        QList<Note>(
            { { "G4ABC", "Q=Q2BBB\r\nTNX", "2009/06/07" }, { "OH1UHF", "NICE SIGS", "2009/06/09" } }));

    // A card file that cannot take a note stops the import after that row.
    ASSERT_TRUE(book.openLog(path("vhflog.dbf")));
    auto job = logcopies::startImport(book, ImportKind::LogVrr, path("logvrr.dbf"), 80,
        [](const QByteArray&, const QByteArray&, const QByteArray&) { return false; });
    ASSERT_NE(job, nullptr);
    // The job is run directly here, because run() would treat the expected failure as an error.
    job->runToEnd();
    EXPECT_TRUE(job->failed());
    // The row is written before its note is offered. The first row, G4ABC, is therefore in the log
    // although its note was refused.
    EXPECT_EQ(job->copied(), 1);
}

TEST_F(LogCopiesTest, AdjustDataElementsChangesExactValuesInPlace)
{
    // K1B has the mode in small letters and K1C is the only row with power 10, so the test shows
    // that values are compared exactly: amtr stays, and 100 is not taken for 10.
    log({ { "2009/01/01", "K1A", "20", "AMTR" }, { "2009/01/02", "K1B", "20", "amtr" },
        { "2009/01/03", "K1C", "40", "AMTR", "10" }, { "2009/01/04", "K1D", "15", "CW" } });
    // An order other than date order, so that the checks at the end can tell whether the job
    // restored it after reopening the table.
    ASSERT_TRUE(book.setOrder(LogBook::Order::Call));
    logcopies::Adjustment a;
    EXPECT_EQ(logcopies::AdjustJob::start(book, a), nullptr) << "nothing checked";
    EXPECT_TRUE(prompter.questions.isEmpty());

    // The three parts are whether the element is checked, the old value and the new one. The blank
    // after AMTR must be ignored. The band has values but is not checked, so the rows on 20 keep
    // their band.
    a.mode = { true, "AMTR ", "AMTOR" };
    a.power = { true, "10", "1000" };
    a.band = { false, "20", "XX" };
    prompter.confirmAnswers = { false };
    EXPECT_EQ(logcopies::AdjustJob::start(book, a), nullptr) << "No";
    EXPECT_EQ(
        prompter.questions, QStringList { "Are you sure, this action changes logbook entries permanently?" });

    prompter.confirmAnswers = { true };
    auto job = logcopies::AdjustJob::start(book, a);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(book.table().mode(), dbf::DbfTable::Mode::Exclusive);
    job->runToEnd();
    // K1A changes its mode, K1C both mode and power. That makes three changed values in two rows.
    EXPECT_EQ(job->adjusted(), 2) << "a row counts once";
    // Destroying the job ends the exclusive use, opens the log shared again and shows the count,
    // so the checks below must come after it.
    job.reset();
    EXPECT_EQ(prompter.texts(), QStringList { "2 Records adjusted" });
    EXPECT_EQ(columnOf(path("hflog.dbf"), 6), QList<QByteArray>({ "AMTOR", "amtr", "AMTOR", "CW" }));
    EXPECT_EQ(columnOf(path("hflog.dbf"), 7), QList<QByteArray>({ "100", "100", "1000", "100" }));
    EXPECT_EQ(columnOf(path("hflog.dbf"), 2), QList<QByteArray>({ "20", "20", "40", "15" }));
    EXPECT_EQ(book.table().mode(), dbf::DbfTable::Mode::Shared);
    EXPECT_EQ(book.order(), LogBook::Order::Call);
    EXPECT_EQ(book.table().currentTag().toUpper(), "CALL_BAND");
    EXPECT_EQ(book.table().value(logtable::Call), "K1D") << "on the last row";
}

TEST_F(LogCopiesTest, AdjustStoppedOrRefusedKeepsTheLogUsable)
{
    log({ { "2009/01/01", "K1A", "20", "CW" }, { "2009/01/02", "K1B", "20", "CW" },
        { "2009/01/03", "K1C", "20", "CW" } });
    logcopies::Adjustment a;
    a.band = { true, "20", "17" };

    // Another handle on the log: no exclusive use, nothing changed, the log open shared again.
    {
        // Any other open handle, even a read-only one, prevents exclusive use. The block closes it
        // again before the next part needs the log.
        dbf::DbfTable other;
        ASSERT_TRUE(other.open(path("hflog.dbf"), dbf::DbfTable::Mode::ReadOnly));
        prompter.confirmAnswers = { true };
        EXPECT_EQ(logcopies::AdjustJob::start(book, a), nullptr);
        EXPECT_EQ(prompter.texts(), QStringList { "Error adjusting data" });
        EXPECT_TRUE(book.isOpen());
        EXPECT_EQ(book.table().mode(), dbf::DbfTable::Mode::Shared);
    }

    // Cancelled after a row: that row stays changed and the count says so.
    prompter.shown.clear();
    prompter.confirmAnswers = { true };
    auto job = logcopies::AdjustJob::start(book, a);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->step(0));
    // A contact logged meanwhile goes in and is not adjusted.
    book.current.date = "2010/01/01";
    book.current.call = "K1NEW";
    // The new contact has the very band that is being replaced, so it would turn into 17 if the
    // job took in rows added after its start.
    book.current.band = "20";
    ASSERT_TRUE(book.writeRow());
    EXPECT_TRUE(job->step(0));
    job.reset();
    EXPECT_EQ(prompter.texts(), QStringList { "2 Records adjusted" });
    // The two steps changed K1A and K1B. K1C was not reached before the job was destroyed, and
    // K1NEW was logged during the run.
    EXPECT_EQ(columnOf(path("hflog.dbf"), 2), QList<QByteArray>({ "17", "17", "20", "20" }));

    // Another log opened meanwhile is left alone.
    prompter.shown.clear();
    prompter.confirmAnswers = { true };
    job = logcopies::AdjustJob::start(book, a);
    ASSERT_NE(job, nullptr);
    // Opening another log takes the table away from the running job. The next step must stop
    // without touching either log, and the job then reports an error in place of a count.
    ASSERT_TRUE(book.openLog(path("vhflog.dbf")));
    EXPECT_FALSE(job->step(1000));
    job.reset();
    EXPECT_EQ(prompter.texts(), QStringList { "Error adjusting data" });
    EXPECT_EQ(book.openPath(), path("vhflog.dbf"));
    EXPECT_EQ(columnOf(path("hflog.dbf"), 2), QList<QByteArray>({ "17", "17", "20", "20" }));
}

TEST_F(LogCopiesTest, DataAdjustListsComeFromTheFilterFiles)
{
    LogOperations ops(book, {});
    // Without filter files the band list is empty, while the mode list falls back to a built-in
    // set.
    EXPECT_TRUE(logcopies::adjustBandList(ops, dir.path()).isEmpty());
    EXPECT_EQ(logcopies::adjustModeList(ops, dir.path()),
        QList<QByteArray>({ "AMTR", "ASCII", "CW", "FM", "GTOR", "NVTX", "PCKT", "PCTR", "PSK31", "PSK63",
            "RTTY", "SSB", "SSTV" }));
    // The two files differ in the case of their names and in their line ends, and both must be
    // found and read cleanly. A file replaces the built-in modes and does not add to them, so RTTY
    // is the only one left.
    ASSERT_TRUE(writeFile(path("LogFilterBand.sys"), "20\r\n40\r\n"));
    ASSERT_TRUE(writeFile(path("logfiltermode.sys"), "RTTY\n"));
    EXPECT_EQ(logcopies::adjustBandList(ops, dir.path()), QList<QByteArray>({ "20", "40" }));
    EXPECT_EQ(logcopies::adjustModeList(ops, dir.path()), QList<QByteArray> { "RTTY" });
    // The power list takes neither the log nor the directory, so its three values are fixed, with
    // the highest first.
    EXPECT_EQ(logcopies::adjustPowerList(), QList<QByteArray>({ "1000", "100", "10" }));
}
