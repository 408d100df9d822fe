// Our tables as other dBase tools see them, and theirs as we see them.
#include "TableTestTools.h"
#include "platform/tables/DbfTable.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dbf::DbfTable;
using dbf::FieldDesc;
using dbf::FieldType;

namespace {

// The order fixes the field numbers: Row, the values array and the checks on Perl's output all
// follow it.
const QList<FieldDesc> kAllTypes = { { "NAME", FieldType::Character, 12, 0 },
    { "NUM", FieldType::Numeric, 8, 2 }, { "COUNT", FieldType::Numeric, 5, 0 },
    { "RATIO", FieldType::Float, 9, 3 }, { "FLAG", FieldType::Logical, 1, 0 },
    { "BORN", FieldType::Date, 8, 0 }, { "NOTE", FieldType::Memo, 10, 0 } };

struct Row {
    QByteArray name, num, count, ratio, flag, born, note;
};

// Some values fill their fields: 99999 takes the five places of COUNT and 12345.678 the nine of
// RATIO. Empty strings stand for blank fields. The line break in the first memo is why the Perl
// records cannot be split on newlines.
const std::vector<Row> kRows = {
    { "K1ABC", "12.50", "7", "0.125", "T", "20100305", "first memo\nwith two lines" },
    { "DL\xE4\xF6X/P", "-3.00", "-42", "", "F", "19991231", "" },
    { "", "", "", "", "", "", QByteArray(700, 'm') }, // an empty row with a memo over one block
    { "LAST", "0.00", "99999", "12345.678", "T", "20261215", "end" },
};

// Perl prints each record as deleted flag and fields, separated by 0x1F, one per line.
const QString kPerlDump
    = QStringLiteral("my $t=new XBase($ARGV[0]) or die XBase->errstr;"
                     "for my $i (0..$t->last_record){my @r=$t->get_record($i);"
                     "print join(\"\\x1f\", map { defined $_ ? $_ : '' } @r), \"\\x1e\";}");

// Twelve digits keep 12345.678 whole, which the default of six would round to 12345.7. Empty text
// stays empty, since a blank number comes out of the dump as an empty string and not as 0.
QByteArray perlNumber(const QByteArray& v)
{
    if (v.isEmpty())
        return v;
    // Perl gives numbers as numbers: 12.50 is 12.5, 0.00 is 0.
    QByteArray s = QByteArray::number(v.toDouble(), 'g', 12);
    return s;
}

} // namespace

TEST(DbfInterop, PerlXBaseAndDbviewReadOurTables)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.dbf"));
    ASSERT_TRUE(DbfTable::create(path, kAllTypes));
    {
        DbfTable t;
        ASSERT_TRUE(t.open(path));
        for (const auto& r : kRows) {
            ASSERT_TRUE(t.append());
            const QByteArray values[] = { r.name, r.num, r.count, r.ratio, r.flag, r.born, r.note };
            for (int i = 0; i < 7; ++i)
                ASSERT_TRUE(t.setValue(i, values[i])) << i;
            ASSERT_TRUE(t.post());
        }
        // Row numbers start at 1, so this is kRows[2], the row with nothing but a memo. It stays
        // in the file with its flag set, so Perl still lists it and dbview does not.
        ASSERT_TRUE(t.goTo(3));
        ASSERT_TRUE(t.deleteRow());
    }

    if (!perlXBaseAvailable())
        GTEST_SKIP() << "Perl XBase not installed";
    const auto perl = runPerl(kPerlDump, { path });
    ASSERT_EQ(perl.exitCode, 0) << perl.err.toStdString();
    const QList<QByteArray> records = perl.out.split('\x1e');
    // Each record ends with 0x1E, so the split leaves one empty piece after the last: 4 rows give
    // 5 pieces.
    ASSERT_EQ(records.size(), int(kRows.size()) + 1);
    for (size_t i = 0; i < kRows.size(); ++i) {
        const auto& r = kRows[i];
        const QList<QByteArray> got = records[int(i)].split('\x1f');
        // The deletion flag comes before the seven fields, so field n is at got[n + 1].
        ASSERT_EQ(got.size(), 8) << i;
        EXPECT_EQ(got[0], i == 2 ? "1" : "0") << "deleted flag, row " << i;
        EXPECT_EQ(got[1], r.name) << i;
        EXPECT_EQ(got[2], perlNumber(r.num)) << i;
        EXPECT_EQ(got[3], perlNumber(r.count)) << i;
        EXPECT_EQ(got[4], perlNumber(r.ratio)) << i;
        EXPECT_EQ(got[5], r.flag.isEmpty() ? "" : (r.flag == "T" ? "1" : "0")) << i;
        EXPECT_EQ(got[6], r.born) << i;
        EXPECT_EQ(got[7], r.note) << i;
    }

    if (QStandardPaths::findExecutable(QStringLiteral("dbview")).isEmpty())
        GTEST_SKIP() << "dbview not installed";
    // dbview shows the stored bytes of each field and leaves deleted rows out.
    const auto view = runTool(QStringLiteral("dbview"),
        { QStringLiteral("-b"), QStringLiteral("-d"), QStringLiteral("\x1f"), path });
    ASSERT_EQ(view.exitCode, 0);
    // The newline after the last row leaves an empty piece that stands for no row.
    QList<QByteArray> lines = view.out.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    QList<QByteArray> expected;
    DbfTable t;
    ASSERT_TRUE(t.open(path, DbfTable::Mode::ReadOnly));
    for (bool ok = t.first(); ok; ok = t.next()) {
        QByteArray line;
        // raw() gives the bytes as stored, padding included, and the last field gets a delimiter
        // after it too, as in the output of dbview.
        for (int f = 0; f < 7; ++f)
            line += t.raw(f) + '\x1f';
        expected << line;
    }
    // Four rows less the deleted one; this also keeps two empty lists from counting as a match.
    EXPECT_EQ(expected.size(), 3);
    EXPECT_EQ(lines, expected);
}

TEST(DbfInterop, WeReadPerlXBaseTables)
{
    if (!perlXBaseAvailable())
        GTEST_SKIP() << "Perl XBase not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("theirs.dbf"));
    // Makes four records: the third is deleted after it is written, and the fourth has an
    // undefined number, flag and date beside a memo of 2000 bytes.
    const auto made = runPerl(
        QStringLiteral(
            "my $t=XBase->create(name=>$ARGV[0],field_names=>['NAME','NUM','FLAG','BORN','NOTE'],"
            "field_types=>['C','N','L','D','M'],field_lengths=>[10,8,1,8,10],field_decimals=>[0,2,0,0,0])"
            " or die XBase->errstr;"
            "$t->set_record(0,'K1ABC',12.5,1,'20100305',\"hello memo\\nline2\");"
            "$t->set_record(1,\"DL\\xe4X\",-3,0,'19991231','');"
            "$t->set_record(2,'GONE',1,1,'20000101','x'); $t->delete_record(2);"
            "$t->set_record(3,'LONGMEMO',undef,undef,undef,'y' x 2000);"
            "$t->close;"),
        { path });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    DbfTable t;
    ASSERT_TRUE(t.open(path, DbfTable::Mode::ReadOnly)) << t.errorString().toStdString();
    EXPECT_EQ(t.rowCount(), 3) << "the deleted row is not counted";
    ASSERT_TRUE(t.first());
    EXPECT_EQ(t.value("NAME"), "K1ABC");
    EXPECT_EQ(t.number(1), 12.5);
    EXPECT_EQ(t.logical(2), true);
    EXPECT_EQ(t.date(3), QDate(2010, 3, 5));
    EXPECT_EQ(t.value("NOTE"), "hello memo\nline2");
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value("NAME"), "DL\xE4X");
    EXPECT_EQ(t.number(1), -3.0);
    EXPECT_EQ(t.logical(2), false);
    EXPECT_EQ(t.value("NOTE"), "");
    // This step passes over the deleted third record.
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value("NAME"), "LONGMEMO");
    EXPECT_EQ(t.number(1), std::nullopt);
    EXPECT_EQ(t.value("NOTE"), QByteArray(2000, 'y'));
    EXPECT_FALSE(t.next());

    // And what we append to their table, they read.
    t.close();
    // Opened again without ReadOnly, since the handle used above cannot write.
    ASSERT_TRUE(t.open(path));
    ASSERT_TRUE(t.append() && t.setValue("NAME", "OURS") && t.setValue("NOTE", "our memo") && t.post());
    const auto back = runPerl(kPerlDump, { path });
    ASSERT_EQ(back.exitCode, 0);
    const QList<QByteArray> records = back.out.split('\x1e');
    // Five records, the deleted one included, and the empty piece after the last 0x1E. Our row is
    // records[4]; behind its flag, NAME is piece 1 and NOTE piece 5. value() gives an empty array
    // for a missing piece, so a short record fails the comparison instead of stopping the program.
    ASSERT_EQ(records.size(), 6);
    EXPECT_EQ(records[4].split('\x1f').value(1), "OURS");
    EXPECT_EQ(records[4].split('\x1f').value(5), "our memo");
}
