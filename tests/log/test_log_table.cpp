/*
 * Runs a LogBook against real table files: creating, opening, writing, searching, packing,
 * clearing and checking them. The fixture creates an empty hflog table before each test, but a
 * test has to open it before it writes. Contacts pass through book.current, the entry line, which
 * writeRow stores as a row. Several tests also read or change the bytes of the file directly, to
 * check what is on disk or to damage it.
 */
#include "../platform/tables/TableTestTools.h"
#include "log/LogTable.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The book is built from the prompter, the clock and the directory, so it must stay declared after
// them.
class LogTableTest : public ::testing::Test {
protected:
    // The table name is passed without its extension and becomes hflog.dbf. A failed assertion
    // here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("hflog"))));
    }
    // Writes one contact through the entry line. The record is replaced first, so nothing typed
    // for an earlier contact carries over, and each row gets mode RTTY and power 100. A failed
    // assertion leaves only this helper, not the test that called it.
    void log(const QByteArray& call, const QByteArray& band, const QByteArray& date = "2026/01/01",
        const QByteArray& time = "1200")
    {
        book.current = TQsoRecord {};
        book.current.call = call;
        book.current.band = band;
        book.current.date = date;
        book.current.time = time;
        book.current.mode = "RTTY";
        book.current.power = "100";
        ASSERT_TRUE(book.writeRow());
    }
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    TestClock clock { QDateTime(QDate(2010, 3, 5), QTime(14, 7), Qt::UTC) };
    LogBook book { prompter, clock, dir.path() };
};

} // namespace

TEST_F(LogTableTest, CreatedLogHasTheLayoutAndOtherToolsReadItsRows)
{
    const QString path = dir.filePath(QStringLiteral("hflog.dbf"));
    // The name is given in capitals while the file is hflog.dbf. The path reported afterwards has
    // the spelling on disk, not the one asked for.
    ASSERT_TRUE(book.openLog(QStringLiteral("HFLOG.DBF"))) << "found without regard to case";
    EXPECT_EQ(book.openPath(), path);
    EXPECT_EQ(book.caption(), QStringLiteral("Logbook: ") + path);
    const auto& fields = book.table().header().fields;
    ASSERT_EQ(fields.size(), 11);
    QStringList layout;
    for (const auto& f : fields)
        layout << QStringLiteral("%1:%2").arg(QString::fromLatin1(f.name)).arg(f.length);
    // The widths are part of the file format that other programs read. They add up to 67, and the
    // deletion mark of the table format makes a row 68 bytes long.
    EXPECT_EQ(layout.join(' '), "DATE:13 TIME:4 BAND:3 CALL:10 RX:3 TX:3 MODE:5 POWER:4 S:1 R:1 COMMENTS:20");

    book.current.date = "2010/03/05";
    book.current.time = "1407";
    book.current.call = "VE3ABCDEFGHI"; // 12 characters
    book.current.band = "1.25";
    book.current.reportReceived = "599";
    book.current.reportSent = "579";
    book.current.mode = "PSK31";
    book.current.power = "100";
    book.current.qslSent = "-";
    book.current.qslReceived = "R";
    // Too long for the 20 characters of COMMENTS, so it is stored as "Q=W1AW via bureau an".
    book.current.comments = "Q=W1AW via bureau and more text";
    ASSERT_TRUE(book.writeRow());
    EXPECT_EQ(book.rowCount(), 1);
    // raw returns the field with its padding: ten characters of date in a field of 13 leave three
    // spaces.
    EXPECT_EQ(book.table().raw(logtable::Date), "2010/03/05   ");
    EXPECT_EQ(book.table().value(logtable::Call), "VE3ABCDEFG");
    // The band is cut to three characters and not rounded as a number, so 1.25 becomes 1.2.
    EXPECT_EQ(book.table().value(logtable::Band), "1.2");

    // Skips only the comparison with the other reader; the checks above have already run by then.
    if (!perlXBaseAvailable())
        GTEST_SKIP() << "Perl XBase not installed";
    const auto r = runPerl(
        QStringLiteral("my $t=new XBase($ARGV[0]) or die; print join('|', $t->get_record(0));"), { path });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The leading 0 is the deletion mark, which get_record returns ahead of the fields.
    EXPECT_EQ(r.out, "0|2010/03/05|1407|1.2|VE3ABCDEFG|599|579|PSK31|100|-|R|Q=W1AW via bureau an");
}

TEST_F(LogTableTest, RebuildClearsForeignIndexAndPacks)
{
    const QString path = dir.filePath(QStringLiteral("hflog.dbf"));
    ASSERT_TRUE(book.openLog(path));
    log("K1ABC", "20");
    log("W1AW", "40");
    // Deleting only marks the row; it stays in the file until the table is packed.
    ASSERT_TRUE(book.table().first() && book.table().deleteRow());
    book.table().close();
    QByteArray bytes = readAll(path);
    // Makes the header claim an index file, and the next lines supply one whose name differs from
    // the table's in case. The table is closed before this, so the open book can't write over the
    // patched bytes.
    bytes[28] = 1;
    writeAll(path, bytes);
    writeAll(dir.filePath(QStringLiteral("HFLOG.MDX")), "foreign");

    QString error;
    // Called on a table that already exists, this rebuilds it and keeps the live rows. Two rows
    // were written and one was deleted, so the row count, whose lowest byte is at offset 4, drops
    // to 1.
    ASSERT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("hflog")), &error))
        << error.toStdString();
    EXPECT_EQ(readAll(path)[28], 0);
    EXPECT_EQ(readAll(path)[4], 1) << "deleted rows packed away";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("HFLOG.MDX"))));
}

TEST_F(LogTableTest, OpenFailureKeepsThePreviousLogAndResetsTheEntryLine)
{
    ASSERT_TRUE(book.openLog(QStringLiteral("hflog.dbf")));
    log("K1ABC", "20", "2026/01/01", "1200");
    // Neither value reaches the file, because log starts from a fresh record. The last row
    // therefore has band 15 and mode RTTY, not 80 and CW.
    book.current.band = "80";
    book.current.mode = "CW";
    log("K1ABC", "15", "2026/01/02", "0800");
    // Empties the entry line, so the values checked after the reopen can only come from the last
    // row of the log.
    book.current = TQsoRecord {};
    ASSERT_TRUE(book.openLog(QStringLiteral("hflog.dbf")));
    EXPECT_EQ(book.current.band, "15") << "a new entry continues on the last band, mode and power";
    EXPECT_EQ(book.current.mode, "RTTY");
    EXPECT_EQ(book.current.power, "100");

    int resets = 0;
    book.entryLineReset = [&] { ++resets; };
    const QString missing = dir.filePath(QStringLiteral("nosuch.dbf"));
    writeAll(dir.filePath(QStringLiteral("damaged.dbf")), QByteArray("\x03garbage"));
    // One file that is absent and one that can't be read must behave alike: a single prompt with
    // the path, one reset of the entry line, and the earlier log still open.
    for (const QString& bad : { missing, dir.filePath(QStringLiteral("damaged.dbf")) }) {
        prompter.shown.clear();
        EXPECT_FALSE(book.openLog(bad));
        EXPECT_EQ(prompter.texts(), QStringList { QStringLiteral("Opening ") + bad });
    }
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(book.openPath(), dir.filePath(QStringLiteral("hflog.dbf")));
    log("W1AW", "40");
    // Two rows from before the failed opens and the one just written.
    EXPECT_EQ(book.rowCount(), 3) << "the next write still reaches the log that was open";
}

TEST_F(LogTableTest, DefaultLogFollowsContestAndVhfSettings)
{
    for (const char* name : { "vhflog", "contest" })
        ASSERT_TRUE(logtable::createLogTable(dir.filePath(QString::fromLatin1(name))));
    struct Case {
        bool contest, vhf;
        const char* expected;
    };
    // The last case turns on both settings and shows that contest mode wins over the VHF flag.
    for (const Case c : { Case { false, false, "hflog.dbf" }, Case { false, true, "vhflog.dbf" },
             Case { true, true, "contest.dbf" } }) {
        book.settings().contestActive = c.contest;
        book.setVhfFlag(c.vhf);
        ASSERT_TRUE(book.openDefaultLog());
        EXPECT_EQ(QFileInfo(book.openPath()).fileName(), c.expected);
    }
    ASSERT_TRUE(book.openLog(QStringLiteral("vhflog.dbf")));
    EXPECT_TRUE(book.vhfFlag()) << "the flag follows the path that was opened";
    // No setting is touched here: opening the file by name is enough to turn the flag off again.
    ASSERT_TRUE(book.openLog(QStringLiteral("hflog.dbf")));
    EXPECT_FALSE(book.vhfFlag());
}

TEST_F(LogTableTest, WorkedBeforeByBandRule)
{
    ASSERT_TRUE(book.openLog(QStringLiteral("hflog.dbf")));
    log("K1ABC", "40", "2026/02/01");
    log("K1ABC", "20", "2026/01/01");
    log("K1ABD", "40");
    log("VE3ABCDEFGHI", "20"); // stored as its first ten characters
    // The search has to leave this order as it found it, which the last check of the test
    // confirms.
    book.setOrder(LogBook::Order::Date);
    using R = LogBook::BandRule;
    struct Case {
        const char* call;
        const char* band;
        R rule;
        bool worked;
    };
    // Calls must match in full, so K1AB does not find K1ABC. A call is cut to ten characters
    // before the search, as it is when stored: VE3ABCDEFGHI finds VE3ABCDEFG, while K1ABCXYZZY1
    // becomes K1ABCXYZZY and finds nothing. An empty call counts as not worked.
    for (const Case c :
        { Case { "K1ABC", "40", R::SameBand, true }, Case { "K1ABC", "20", R::SameBand, true },
            Case { "K1ABC", "15", R::SameBand, false }, Case { "K1ABC", "15", R::AnyBand, true },
            Case { "K1AB", "40", R::AnyBand, false }, Case { "", "40", R::AnyBand, false },
            Case { "K1ABD", "20", R::SameBand, false }, Case { "K1ABCXYZZY1", "40", R::SameBand, false },
            Case { "VE3ABCDEFGHI", "20", R::AnyBand, true },
            Case { "VE3ABCDEFGHI", "20", R::SameBand, true } }) {
        EXPECT_EQ(book.workedBefore(c.call, c.band, c.rule), c.worked) << c.call << " " << c.band;
    }
    EXPECT_TRUE(book.workedBefore("K1ABC", "15", R::AnyBand));
    // K1ABC has a row on 40 dated 2026/02/01 and one on 20 dated 2026/01/01. The text 20 sorts
    // before 40, so the date comes from that row although the other contact is later.
    EXPECT_EQ(book.lastWorkedDate(), "2026/01/01") << "the row with the lowest band text";
    EXPECT_FALSE(book.workedBefore("", "15", R::AnyBand));
    // A search that finds nothing clears the date, so the one from the previous call can't be
    // shown by mistake.
    EXPECT_EQ(book.lastWorkedDate(), "");
    EXPECT_EQ(book.table().currentTag(), "DATE_TIME") << "the order is restored";
}

TEST_F(LogTableTest, PackClearAndIntegrity)
{
    ASSERT_TRUE(book.openLog(QStringLiteral("hflog.dbf")));
    prompter.confirmAnswers = { true };
    EXPECT_TRUE(book.testIntegrity());
    EXPECT_EQ(prompter.texts(), QStringList { "hflog.dbf seems fine" }) << "an empty log is fine";
    log("K1ABC", "20");
    log("W1AW", "40");
    // Leaves one deleted and one live row, so that a pack has something to remove.
    ASSERT_TRUE(book.table().first() && book.table().deleteRow());

    prompter.shown.clear();
    prompter.confirmAnswers = { false };
    EXPECT_FALSE(book.pack());
    EXPECT_TRUE(prompter.shown.empty()) << "No leaves the log alone";
    {
        // The inner block matters: the second table closes at its end, and only then can the pack
        // further down succeed.
        dbf::DbfTable other; // another user makes pack fail, and the log stays usable
        ASSERT_TRUE(other.open(book.openPath(), dbf::DbfTable::Mode::ReadOnly));
        prompter.confirmAnswers = { true };
        EXPECT_FALSE(book.pack());
        EXPECT_EQ(prompter.texts(), QStringList { "Unknown BDE error" });
        EXPECT_TRUE(book.isOpen());
    }
    prompter.shown.clear();
    prompter.confirmAnswers = { true };
    EXPECT_TRUE(book.pack());
    EXPECT_EQ(prompter.texts(), QStringList { "Packing Complete" });
    EXPECT_EQ(readAll(book.openPath())[4], 1);

    // Starts at a value the callback is not expected to report, so the 1 checked below proves that
    // it ran.
    qint64 counter = -1;
    book.contestCounter = [&](qint64 n) { counter = n; };
    prompter.shown.clear();
    prompter.confirmAnswers = { true };
    EXPECT_TRUE(book.clearAllRecords());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(book.rowCount(), 0);
    EXPECT_EQ(counter, 1);

    // Damage under the open log: the fresh read finds it.
    log("K1ABC", "20");
    QByteArray bytes = readAll(book.openPath());
    // A row is 68 bytes long, so cutting 20 bytes ends the file inside its only row while the
    // header still counts that row.
    writeAll(book.openPath(), bytes.left(bytes.size() - 20));
    prompter.shown.clear();
    prompter.confirmAnswers = { true };
    EXPECT_FALSE(book.testIntegrity());
    EXPECT_EQ(prompter.texts(), QStringList { "hflog.dbf contains errors" });
}
