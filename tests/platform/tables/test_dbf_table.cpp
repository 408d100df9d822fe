/*
 * Exercises the table class on real files: field round trips, tag order and seeks, several handles
 * and a second process on one table, exclusive maintenance, foreign index files, reads by row
 * number and the cursor guard. The fixture gives each test its own directory, and makeCallTable()
 * has to run before a test can open the call table. Rows go in through addRow(); walk() and
 * whereAndOnward() turn an order into text to compare, and both move the cursor to the end. Steps
 * that need Perl or flock are left out when the tool is absent.
 */
#include "TableTestTools.h"
#include "platform/tables/DbfTable.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dbf::DbfTable;
using dbf::FieldDesc;
using dbf::FieldType;
using dbf::TagDesc;

namespace {

// Filters and row checks below use these fields by number: 0 is CALL, 1 is BAND, 2 is NOTE. The
// width of 10 for CALL is also counted on where padding is compared.
QList<FieldDesc> callBandFields()
{
    return { { "CALL", FieldType::Character, 10, 0 }, { "BAND", FieldType::Character, 3, 0 },
        { "NOTE", FieldType::Character, 8, 0 } };
}

// Rows sort by CALL and, within one call, by BAND; seeks with this tag are given the call alone.
const QList<TagDesc> kCallBand = { { "CALL_BAND", { "CALL", "BAND" } } };

// The chain stops at the first call that fails, so post() is not reached with a field that was
// refused.
bool addRow(DbfTable& t, const QByteArray& call, const QByteArray& band, const QByteArray& note = {})
{
    return t.append() && t.setValue("CALL", call) && t.setValue("BAND", band) && t.setValue("NOTE", note)
        && t.post();
}

// The rows in the cursor's order as "CALL/BAND".
QStringList walk(DbfTable& t)
{
    QStringList out;
    for (bool ok = t.first(); ok; ok = t.next())
        out << QString::fromLatin1(t.value("CALL") + "/" + t.value("BAND"));
    return out;
}

// GoogleTest builds a new fixture object for each test, so each one starts in an empty directory
// and no table carries over. SetUp() only fixes the path; the test makes the file.
class DbfTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("calls.dbf"));
    }
    void makeCallTable()
    {
        QString error;
        // The tag names a field, MODE, that the table does not have. create() refuses an existing
        // table, so the second call with the same path also shows that the refused one left no
        // file behind.
        EXPECT_FALSE(DbfTable::create(path, callBandFields(), { { "BAD", { "CALL", "MODE" } } }, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("MODE")));
        ASSERT_TRUE(DbfTable::create(path, callBandFields(), kCallBand, &error)) << error.toStdString();
    }
    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(DbfTableTest, EveryFieldTypeRoundTripsThroughTheFile)
{
    const QList<FieldDesc> fields
        = { { "NAME", FieldType::Character, 6, 0 }, { "NUM", FieldType::Numeric, 8, 2 },
              { "RATIO", FieldType::Float, 10, 3 }, { "FLAG", FieldType::Logical, 1, 0 },
              { "BORN", FieldType::Date, 8, 0 }, { "NOTE", FieldType::Memo, 10, 0 } };
    QString error;
    ASSERT_TRUE(DbfTable::create(dir.filePath(QStringLiteral("all")), fields, {}, &error))
        << error.toStdString();
    const QString file = dir.filePath(QStringLiteral("all.dbf"));
    ASSERT_TRUE(QFileInfo::exists(file)) << "a missing extension becomes a lower-case .dbf";
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("all.dbt"))));
    EXPECT_FALSE(DbfTable::create(file, fields)) << "an existing table is refused";

    // 1506 bytes, so the text runs over more than one memo block; the line break and the 8-bit
    // byte at the end must come back unchanged.
    const QByteArray longMemo = QByteArray(1500, 'x') + "\nend \xE4";
    {
        DbfTable t;
        ASSERT_TRUE(t.open(file, DbfTable::Mode::Shared));
        ASSERT_TRUE(t.append());
        EXPECT_TRUE(t.setValue(0, "DL\xE4XYZW")); // 8-bit byte kept, cut to 6
        EXPECT_TRUE(t.setNumber(1, -12.5));
        EXPECT_TRUE(t.setValue(2, "3.125"));
        EXPECT_TRUE(t.setLogical(3, true));
        EXPECT_TRUE(t.setDate(4, QDate(2010, 3, 5)));
        EXPECT_TRUE(t.setValue(5, longMemo));
        // Nine digits do not fit the eight places of NUM. The refused text must not disturb the
        // -12.5 set before, which is read back below; the same goes for the date, which has to be
        // eight digits.
        EXPECT_FALSE(t.setValue(1, "123456789")) << "a number wider than its field is refused";
        EXPECT_FALSE(t.setValue(4, "2010-3-5"));
        ASSERT_TRUE(t.post()) << t.errorString().toStdString();
        ASSERT_TRUE(t.append());
        // The number, flag and date of this row are never set, so they stay blank and read back as
        // nullopt.
        ASSERT_TRUE(t.setValue(0, "B") && t.setValue(5, "short"));
        ASSERT_TRUE(t.post());
    }
    const QByteArray bytes = readAll(file);
    EXPECT_EQ(bytes.back(), '\x1A');
    // The row count is a little-endian number starting at byte 4; with two rows its low byte is
    // the whole value.
    EXPECT_EQ(bytes[4], 2) << "header count";

    DbfTable t;
    ASSERT_TRUE(t.open(file, DbfTable::Mode::ReadOnly));
    ASSERT_TRUE(t.first());
    EXPECT_EQ(t.raw(0), QByteArray("DL\xE4XYZ"));
    // -12.50 has six characters, so two spaces fill the eight places from the left.
    EXPECT_EQ(t.raw(1), QByteArray("  -12.50"));
    EXPECT_EQ(t.number(2), 3.125);
    EXPECT_EQ(t.logical(3), true);
    EXPECT_EQ(t.date(4), QDate(2010, 3, 5));
    EXPECT_EQ(t.value(5), longMemo);
    // Read while the cursor is on row 1, which must still be so afterwards.
    const auto second = t.rowAt(2);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->value(5), "short") << "a row read by number carries its memo text";
    EXPECT_EQ(t.recNo(), 1);
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0), "B");
    EXPECT_EQ(t.raw(0), "B     ");
    EXPECT_EQ(t.number(1), std::nullopt);
    EXPECT_EQ(t.logical(3), std::nullopt);
    EXPECT_EQ(t.value(5), "short");
    EXPECT_FALSE(t.next());
    EXPECT_TRUE(t.eof());
    EXPECT_FALSE(t.append()) << "read-only handles do not write";
}

TEST_F(DbfTableTest, TagOrdersByWholeKeyAndSeeksOnFirstField)
{
    makeCallTable();
    DbfTable t;
    ASSERT_TRUE(t.open(path, DbfTable::Mode::Shared, kCallBand));
    for (auto [call, band] : { std::pair { "W1AW", "40" }, { "K1ABC", "20" }, { "DL1XX", "15" },
             { "K1ABC", "10" }, { "K1ABD", "80" } })
        ASSERT_TRUE(addRow(t, call, band));

    // No tag is set yet, so the rows come in the order they were added.
    EXPECT_EQ(walk(t), QStringList({ "W1AW/40", "K1ABC/20", "DL1XX/15", "K1ABC/10", "K1ABD/80" }))
        << "physical order";
    EXPECT_FALSE(t.setTag("NOPE"));
    ASSERT_TRUE(t.setTag("Call_Band")) << "tag names match without regard to case";
    EXPECT_EQ(walk(t), QStringList({ "DL1XX/15", "K1ABC/10", "K1ABC/20", "K1ABD/80", "W1AW/40" }));

    // Two rows hold this call. BAND 20 was added first, but 10 has the smaller key, so the seek
    // has to land on the later row.
    ASSERT_TRUE(t.seekExact("K1ABC"));
    EXPECT_EQ(t.value("BAND"), "10") << "the first row of the call in key order";
    QStringList bands;
    // The walk starts at the cursor, not at the first row, so the seek before it is needed. The
    // cursor moves along and ends on the row that made the test false.
    t.walkWhile([](const dbf::RecordView& v) { return v.value(0) == "K1ABC"; },
        [&](const dbf::RecordView& v) { bands << QString::fromLatin1(v.value(1)); });
    EXPECT_EQ(bands, QStringList({ "10", "20" }));
    EXPECT_EQ(t.value("CALL"), "K1ABD") << "the walk stops on the first row that fails";

    ASSERT_TRUE(t.seekExact("W1AW"));
    EXPECT_FALSE(t.seekExact("K1AB")) << "exact needs the whole field";
    EXPECT_EQ(t.value("CALL"), "W1AW") << "a failed exact seek leaves the cursor";
    // Nearest means the first row whose call is not less than the text: K1AB leads to K1ABC, E
    // falls between DL1XX and K1ABC, and ZZ lies behind every call, which leaves the cursor at the
    // end.
    ASSERT_TRUE(t.seekNearest("K1AB"));
    EXPECT_EQ(t.value("CALL"), "K1ABC");
    ASSERT_TRUE(t.seekNearest("E"));
    EXPECT_EQ(t.value("CALL"), "K1ABC");
    EXPECT_FALSE(t.seekNearest("ZZ"));
    EXPECT_TRUE(t.eof());

    // Writes keep the tag current: an edit moves the row, a delete removes it.
    ASSERT_TRUE(t.seekExact("DL1XX"));
    // The new call takes the row from first place in the order to last, so next() finds nothing
    // behind it.
    ASSERT_TRUE(t.edit() && t.setValue("CALL", "ZL1AA") && t.post());
    EXPECT_EQ(t.value("CALL"), "ZL1AA");
    EXPECT_FALSE(t.next()) << "the cursor follows the row to its new place";
    ASSERT_TRUE(t.seekExact("K1ABD"));
    // W1AW comes next because K1ABD stood between K1ABC/20 and W1AW/40 in the tag.
    ASSERT_TRUE(t.deleteRow());
    EXPECT_EQ(t.value("CALL"), "W1AW") << "delete moves to the next row";
    EXPECT_EQ(walk(t), QStringList({ "K1ABC/10", "K1ABC/20", "W1AW/40", "ZL1AA/15" }));
    EXPECT_EQ(t.rowCount(), 4);
    ASSERT_TRUE(t.last());
    ASSERT_TRUE(t.prior());
    EXPECT_EQ(t.value("CALL"), "W1AW");

    t.setFilter([](const dbf::RecordView& v) { return v.value(1) != "20"; });
    EXPECT_EQ(walk(t), QStringList({ "K1ABC/10", "W1AW/40", "ZL1AA/15" }));
    // The seek lands on K1ABC/10. Its neighbour K1ABC/20 is hidden by the filter, so the next step
    // must leave the call.
    ASSERT_TRUE(t.seekExact("K1ABC"));
    EXPECT_FALSE(t.next() && t.value("CALL") == "K1ABC") << "the filter holds for steps and seeks";
    t.clearFilter();
    EXPECT_EQ(t.rowCount(), 4);

    // The tags are rebuilt from the file on the next open.
    t.close();
    ASSERT_TRUE(t.open(path, DbfTable::Mode::ReadOnly, kCallBand));
    ASSERT_TRUE(t.setTag("call_band"));
    EXPECT_EQ(walk(t), QStringList({ "K1ABC/10", "K1ABC/20", "W1AW/40", "ZL1AA/15" }));
}

TEST_F(DbfTableTest, HandlesAndProcessesSeeTheSameRows)
{
    makeCallTable();
    DbfTable a, b;
    ASSERT_TRUE(a.open(path, DbfTable::Mode::Shared, kCallBand));
    // The two handles ask for different tags on the same table. NOTE is filled so that its order,
    // a before b, is the reverse of the order in which the rows are added.
    ASSERT_TRUE(b.open(path, DbfTable::Mode::ReadOnly, { { "NOTE", { "NOTE" } } }));
    ASSERT_TRUE(addRow(a, "K1ABC", "20", "b"));
    ASSERT_TRUE(addRow(a, "DL1XX", "20", "a"));
    EXPECT_EQ(b.rowCount(), 2);
    ASSERT_TRUE(b.setTag("note"));
    EXPECT_EQ(walk(b), QStringList({ "DL1XX/20", "K1ABC/20" })) << "tags of both handles are kept current";
    ASSERT_TRUE(b.setTag("call_band")) << "a tag another handle asked for is there too";

    // Another process appends: the next positioning call sees it.
    if (perlXBaseAvailable()) {
        const auto r
            = runPerl(QStringLiteral("my $t=new XBase($ARGV[0]) or die XBase->errstr;"
                                     "$t->set_record($t->last_record+1,'AA1AA','40','c') or die; $t->close;"),
                { path });
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_TRUE(a.setTag("CALL_BAND"));
        EXPECT_EQ(walk(a), QStringList({ "AA1AA/40", "DL1XX/20", "K1ABC/20" }));
        EXPECT_EQ(b.rowCount(), 3);
    }
}

TEST_F(DbfTableTest, ExclusiveUseAndMaintenance)
{
    // The block ends both handles before the table is opened for exclusive use below.
    makeCallTable();
    {
        DbfTable shared, exclusive;
        ASSERT_TRUE(shared.open(path, DbfTable::Mode::Shared));
        EXPECT_FALSE(exclusive.open(path, DbfTable::Mode::Exclusive)) << "in use here";
        EXPECT_FALSE(shared.pack()) << "pack needs exclusive use";
        // With -n flock gives up at once instead of waiting. The exclusive try must fail and the
        // shared one succeed: together they show that an open shared handle holds a shared lock on
        // the table file, and that the first failure is not caused by a bad path.
        if (!QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty()) {
            EXPECT_NE(
                runTool(QStringLiteral("flock"), { QStringLiteral("-nx"), path, QStringLiteral("true") })
                    .exitCode,
                0)
                << "another process cannot take it for exclusive use";
            EXPECT_EQ(
                runTool(QStringLiteral("flock"), { QStringLiteral("-ns"), path, QStringLiteral("true") })
                    .exitCode,
                0);
        }
    }
    DbfTable t, other;
    ASSERT_TRUE(t.open(path, DbfTable::Mode::Exclusive, kCallBand));
    EXPECT_FALSE(other.open(path, DbfTable::Mode::ReadOnly));
    for (auto call : { "C1", "B2", "A3", "D4" })
        ASSERT_TRUE(addRow(t, call, "20"));
    // Row 2 is B2. Deleting only marks it; pack() takes it out of the file, after which the header
    // counts 3 rows.
    ASSERT_TRUE(t.goTo(2) && t.deleteRow());
    ASSERT_TRUE(t.pack()) << t.errorString().toStdString();
    EXPECT_EQ(readAll(path)[4], 3);
    // pack() renumbers the rows, so the tag must still lead to the right ones afterwards.
    ASSERT_TRUE(t.setTag("CALL_BAND"));
    EXPECT_EQ(walk(t), QStringList({ "A3/20", "C1/20", "D4/20" }));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".pack-tmp")));
    ASSERT_TRUE(t.empty());
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_FALSE(t.first());
    // The emptied table must still take rows; this one is also the single row counted after the
    // rename.
    ASSERT_TRUE(addRow(t, "E5", "2"));
    t.close();

    // Rename takes the companions along; an open table is not renamed.
    writeAll(dir.filePath(QStringLiteral("calls.MDX")), "foreign index");
    const QString moved = dir.filePath(QStringLiteral("moved.dbf"));
    // Even a read-only handle keeps the table from being renamed. Once it is closed, the same call
    // goes through.
    ASSERT_TRUE(other.open(path, DbfTable::Mode::ReadOnly));
    EXPECT_FALSE(DbfTable::rename(path, moved));
    other.close();
    ASSERT_TRUE(DbfTable::rename(path, moved));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("moved.mdx"))));
    ASSERT_TRUE(t.open(moved, DbfTable::Mode::ReadOnly));
    EXPECT_EQ(t.rowCount(), 1);
}

TEST_F(DbfTableTest, ForeignProductionIndexAndAnyCaseNames)
{
    makeCallTable();
    {
        DbfTable t;
        ASSERT_TRUE(t.open(path));
        ASSERT_TRUE(addRow(t, "K1ABC", "20"));
    }
    QByteArray bytes = readAll(path);
    bytes[28] = 1; // production index flag, with an index file we do not read
    bytes[29] = 0x57; // code page byte: kept as it is
    const QString upper = dir.filePath(QStringLiteral("CALLS.DBF"));
    // The lower-case file is removed and its bytes go to CALLS.DBF, so opening the old path can
    // succeed only by a match without regard to case. path() then gives the name of the file as
    // found.
    QFile::remove(path);
    writeAll(upper, bytes);
    writeAll(dir.filePath(QStringLiteral("CALLS.MDX")), QByteArray(2048, '\x01'));

    DbfTable t;
    ASSERT_TRUE(t.open(path, DbfTable::Mode::Shared, kCallBand)) << "found without regard to case";
    EXPECT_EQ(t.path(), upper);
    ASSERT_TRUE(t.setTag("CALL_BAND") && t.seekExact("K1ABC"));
    ASSERT_TRUE(addRow(t, "W1AW", "40"));
    // The foreign index knows nothing of the row just added, so a program that trusted the flag
    // would miss it. The code page byte next to it must come through the write untouched.
    EXPECT_EQ(readAll(upper)[28], 0) << "a write marks the stale foreign index as not in use";
    EXPECT_EQ(readAll(upper)[29], 0x57);
}

namespace {

// Where a handle stands and where its order leads from there: the cursor's
// state, then the rows next() visits.
std::string whereAndOnward(DbfTable& t)
{
    // The state is noted before the loop because next() moves the cursor. A handle passed in here
    // ends behind its last row, so it has to be placed again before further use.
    QStringList out { QStringLiteral("rec %1 eof %2 bof %3 on %4 tag [%5] %6")
                          .arg(t.recNo())
                          .arg(t.eof())
                          .arg(t.bof())
                          .arg(t.onRow())
                          .arg(QString::fromLatin1(t.currentTag()))
                          .arg(t.state() == DbfTable::State::Browse ? "browse" : "writing") };
    while (t.next())
        out << QString::fromLatin1(t.value("CALL") + "/" + t.value("BAND"));
    return out.join(QStringLiteral(" | ")).toStdString();
}

// Added in this order they become rows 1 to 5. By CALL_BAND they come as 3, 4, 2, 5, 1, so row
// number and key order cannot be mixed up unnoticed.
const std::pair<const char*, const char*> kFiveRows[]
    = { { "W1AW", "40" }, { "K1ABC", "20" }, { "DL1XX", "15" }, { "K1ABC", "10" }, { "K1ABD", "80" } };

// Hides row 2 of kFiveRows, the K1ABC row that follows row 4 in key order.
bool notOn20(const dbf::RecordView& v)
{
    return v.value(1) != "20";
}

} // namespace

TEST_F(DbfTableTest, RowAtReadsByNumberAndLeavesCursorTagAndFilter)
{
    makeCallTable();
    DbfTable t, other;
    ASSERT_TRUE(t.open(path, DbfTable::Mode::Shared, kCallBand));
    ASSERT_TRUE(other.open(path, DbfTable::Mode::Shared));
    int n = 0;
    for (auto [call, band] : kFiveRows)
        ASSERT_TRUE(addRow(t, call, band, "n" + QByteArray::number(++n)));
    ASSERT_TRUE(t.setTag("CALL_BAND"));
    t.setFilter(notOn20);
    ASSERT_TRUE(t.seekExact("K1ABC"));
    // Row 4 is K1ABC/10, the first of its call in key order; the checks in the loop expect the
    // cursor to stay here.
    ASSERT_EQ(t.recNo(), 4);

    // Any order; row 2 fails the filter and is read all the same.
    const struct {
        qint64 recNo;
        QByteArray call, band, note;
    } rows[] = { { 5, "K1ABD", "80", "n5" }, { 1, "W1AW", "40", "n1" }, { 2, "K1ABC", "20", "n2" },
        { 4, "K1ABC", "10", "n4" }, { 3, "DL1XX", "15", "n3" } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.recNo);
        const auto row = t.rowAt(r.recNo);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->value(0), r.call);
        // raw() keeps the padding that value() drops: W1AW comes back with six spaces to fill ten
        // places.
        EXPECT_EQ(row->raw(0), r.call + QByteArray(10 - r.call.size(), ' '));
        EXPECT_EQ(row->view().value(1), r.band);
        EXPECT_EQ(row->value(2), r.note);
        EXPECT_FALSE(row->view().deleted());
        EXPECT_EQ(t.recNo(), 4);
        EXPECT_EQ(t.value("BAND"), "10");
    }
    // From row 4 the tag leads to row 2, which the filter hides, then to rows 5 and 1.
    EXPECT_EQ(whereAndOnward(t), "rec 4 eof 0 bof 0 on 1 tag [CALL_BAND] browse | K1ABD/80 | W1AW/40")
        << "the cursor, its place in the order and the filter are as they were";

    // An edit in progress is neither cancelled nor seen until it is posted.
    ASSERT_TRUE(t.seekExact("W1AW"));
    ASSERT_TRUE(t.edit() && t.setValue("NOTE", "edited"));
    // rowAt() gives the stored row, not the values being edited, and the state right after shows
    // that the read did not end the edit.
    EXPECT_EQ(t.rowAt(1)->value(2), "n1");
    EXPECT_EQ(t.state(), DbfTable::State::Edit);
    ASSERT_TRUE(t.post());
    EXPECT_EQ(t.rowAt(1)->value(2), "edited");

    // A row number is physical: no row for a deleted one or one out of range.
    ASSERT_TRUE(other.goTo(3) && other.deleteRow());
    // 3 was just deleted, 6 is the first number behind the five rows, and 1 << 40 is more than the
    // 32-bit row count of the header can hold. None of them may move the cursor from row 1, where
    // the edit left it.
    for (qint64 recNo : { qint64(3), qint64(0), qint64(-1), qint64(6), qint64(1) << 40 }) {
        SCOPED_TRACE(recNo);
        EXPECT_FALSE(t.rowAt(recNo).has_value());
    }
    EXPECT_TRUE(t.hasFilter());
    EXPECT_EQ(t.currentTag(), "CALL_BAND");
    EXPECT_EQ(t.recNo(), 1);
    DbfTable closed;
    EXPECT_FALSE(closed.rowAt(1).has_value());
}

TEST_F(DbfTableTest, RowAtSeesRowsAnotherHandleOrProcessAppended)
{
    makeCallTable();
    DbfTable writer, reader;
    ASSERT_TRUE(writer.open(path, DbfTable::Mode::Shared));
    ASSERT_TRUE(reader.open(path, DbfTable::Mode::ReadOnly, kCallBand));
    ASSERT_TRUE(addRow(writer, "K1ABC", "20"));
    ASSERT_TRUE(reader.setTag("CALL_BAND") && reader.first());
    // Asked for before the row exists, so the reader cannot answer the later call from this
    // result.
    EXPECT_FALSE(reader.rowAt(2).has_value());

    ASSERT_TRUE(addRow(writer, "DL1XX", "40", "here"));
    // No positioning call comes between the write and this read: rowAt() itself has to see the new
    // row.
    const auto row = reader.rowAt(2);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value(0), "DL1XX");
    EXPECT_EQ(row->value(2), "here");
    EXPECT_EQ(reader.recNo(), 1);

    if (perlXBaseAvailable()) {
        const auto r = runPerl(
            QStringLiteral("my $t=new XBase($ARGV[0]) or die XBase->errstr;"
                           "$t->set_record($t->last_record+1,'AA1AA','15','far') or die; $t->close;"),
            { path });
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const auto far = reader.rowAt(3);
        ASSERT_TRUE(far.has_value()) << "the file is read again when it changed";
        EXPECT_EQ(far->value(0), "AA1AA");
        EXPECT_EQ(far->value(2), "far");
        EXPECT_EQ(reader.recNo(), 1);
        EXPECT_EQ(reader.value("CALL"), "K1ABC");
        // By key the rows are now AA1AA, DL1XX, K1ABC. The cursor's row has become the last, so no
        // row follows in the text.
        EXPECT_EQ(whereAndOnward(reader), "rec 1 eof 0 bof 0 on 1 tag [CALL_BAND] browse")
            << "the cursor keeps its place in the order the reload rebuilt";
    }
}

TEST_F(DbfTableTest, CursorGuardPutsBackTagFilterAndPosition)
{
    // Each case places the cursor; `reference` is placed the same way and left
    // alone, so stepping on from both must agree after the guard.
    const struct {
        const char* name;
        // Run on both handles, so it must depend on nothing but the handle it is given.
        std::function<void(DbfTable&)> place;
        bool deleteTheRow; // the row the cursor stood on goes away meanwhile
    } cases[] = {
        { "on a row, tag and filter",
            [](DbfTable& t) {
                t.setTag("CALL_BAND");
                t.setFilter(notOn20);
                t.seekExact("K1ABC");
            },
            false },
        { "on a row that is deleted meanwhile",
            [](DbfTable& t) {
                t.setTag("CALL_BAND");
                t.seekExact("DL1XX");
            },
            true },
        { "past the end",
            [](DbfTable& t) {
                t.setTag("CALL_BAND");
                t.setFilter(notOn20);
                t.last();
                t.next();
            },
            false },
        { "before the start, physical order",
            [](DbfTable& t) {
                t.setTag({});
                t.first();
                t.prior();
            },
            false },
        { "no row passes the filter",
            [](DbfTable& t) {
                t.setTag("CALL_BAND");
                t.setFilter([](const dbf::RecordView&) { return false; });
                t.first();
            },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds a row and one deletes a row, so the next needs a new table, and create()
        // refuses to write over the old one.
        QFile::remove(path);
        ASSERT_TRUE(DbfTable::create(path, callBandFields()));
        DbfTable t, reference;
        ASSERT_TRUE(t.open(path, DbfTable::Mode::Shared, kCallBand));
        // The reference names no tags of its own; it can use CALL_BAND because the first handle
        // asked for it on the same table.
        ASSERT_TRUE(reference.open(path, DbfTable::Mode::Shared));
        for (auto [call, band] : kFiveRows)
            ASSERT_TRUE(addRow(t, call, band));
        c.place(t);
        c.place(reference);
        const qint64 placed = t.recNo();
        {
            // Restores when the block ends. Without a second argument it puts back tag, filter and
            // position, so the lines below change all three.
            dbf::CursorGuard keep(t);
            t.setTag({});
            t.setFilter([](const dbf::RecordView& v) { return v.value(1) == "80"; });
            // Row 2 has band 20 and fails the filter just set: goTo() goes by number and does not
            // ask the filter.
            ASSERT_TRUE(t.goTo(2));
            if (c.deleteTheRow) {
                // Goes through the guarded handle itself, so the guard has to return to a row that
                // its own handle deleted.
                ASSERT_TRUE(t.goTo(placed) && t.deleteRow());
            }
            ASSERT_TRUE(addRow(t, "AA1AA", "15")); // first in call order, and through the filter
            // The cursor is on the row just added, so this edit would turn AA1AA into ZZ9ZZ if the
            // guard posted it.
            ASSERT_TRUE(t.edit() && t.setValue("CALL", "ZZ9ZZ")); // left open
        }
        EXPECT_EQ(t.state(), DbfTable::State::Browse);
        // The new row is number 6 in each case, since a deleted row keeps its place in the file.
        EXPECT_EQ(t.rowAt(6)->value(0), "AA1AA") << "the edit left open is cancelled, not posted";
        EXPECT_EQ(t.recNo(), placed);
        // The reference sees the added and deleted rows too, so both texts are taken from the same
        // table. In the first case both stand on row 4 and go on to K1ABD/80 and W1AW/40. This
        // check comes last because it moves the cursors.
        EXPECT_EQ(whereAndOnward(t), whereAndOnward(reference));
    }
}

TEST_F(DbfTableTest, CursorGuardPutsBackOnlyThePartsAskedFor)
{
    makeCallTable();
    DbfTable t;
    ASSERT_TRUE(t.open(path, DbfTable::Mode::Shared, kCallBand));
    for (auto [call, band] : kFiveRows)
        ASSERT_TRUE(addRow(t, call, band));
    const struct {
        // Bits joined with |. The other members tell what the handle should show once the guard is
        // gone.
        unsigned parts;
        const char* tag;
        bool filter;
        qint64 recNo;
    } cases[] = {
        { dbf::CursorGuard::Tag, "CALL_BAND", false, 2 },
        { dbf::CursorGuard::Tag | dbf::CursorGuard::Filter, "CALL_BAND", true, 2 },
        { dbf::CursorGuard::Filter | dbf::CursorGuard::Row, "", true, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts);
        // Sets up the same start for each case: tag, filter and row 4. The block below then
        // changes all three, so a part that is not asked for shows up as the changed value.
        ASSERT_TRUE(t.setTag("CALL_BAND"));
        t.setFilter(notOn20);
        ASSERT_TRUE(t.seekExact("K1ABC"));
        {
            dbf::CursorGuard keep(t, c.parts);
            t.setTag({});
            t.clearFilter();
            ASSERT_TRUE(t.goTo(2));
        }
        EXPECT_EQ(t.currentTag(), c.tag);
        EXPECT_EQ(t.hasFilter(), c.filter);
        // Row 2 stays current in the second case although the filter put back would hide it:
        // without Row the guard leaves the cursor where goTo() put it. In the third case the row
        // returns to 4 while the tag stays empty.
        EXPECT_EQ(t.recNo(), c.recNo);
    }
}
