// CSV text through libcsv, and dBase tables exchanged with CSV files.
#include "platform/csv/CsvText.h"
#include "platform/tables/DbfTable.h"
#include "platform/tables/TableCsv.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

using Rows = QList<QStringList>;

// Drops the line numbers, so a test can compare values and starting lines separately and a failure
// shows which of the two is off.
Rows fieldsOf(const csv::Document& doc)
{
    Rows rows;
    for (const csv::Row& r : doc.rows)
        rows << r.fields;
    return rows;
}

// Each entry is the line a row starts on, counted from 1. A row with a line end inside a quoted
// value takes up several lines, so these numbers can run ahead of the row count.
QList<int> linesOf(const csv::Document& doc)
{
    QList<int> lines;
    for (const csv::Row& r : doc.rows)
        lines << r.line;
    return lines;
}

// An award table's layout, with its "Item" tag.
const QList<dbf::TagDesc> kItemTag { { "Item", { "ITEM" } } };

// The widths matter to the tests below: the import test expects ITEM cut to 6 characters and
// DESCRIPT to 20. Callers name fields by position too, so ITEM must stay first and DESCRIPT second
// for addRow() and itemsOf().
QString makeAwardTable(const QString& dir, const QString& name = QStringLiteral("dxcc.dbf"))
{
    const QString path = QDir(dir).filePath(name);
    QList<dbf::FieldDesc> fields;
    for (const auto& [field, width] : QList<std::pair<QByteArray, int>> { { "ITEM", 6 }, { "DESCRIPT", 20 },
             { "CALL", 10 }, { "DATE", 10 }, { "TIME", 4 }, { "BAND", 3 }, { "MODE", 5 }, { "STATE", 1 } })
        fields << dbf::FieldDesc { field, dbf::FieldType::Character, width };
    QString why;
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns one. A
    // failed create is recorded here, and the path still goes back to the caller.
    EXPECT_TRUE(dbf::DbfTable::create(path, fields, kItemTag, &why)) << why.toStdString();
    return path;
}

// Fills the fields from the first one on, and a short list leaves the remaining fields unset. A
// failed ASSERT leaves only this helper, so the calling test carries on with its next statement.
void addRow(dbf::DbfTable& t, const QList<QByteArray>& values)
{
    ASSERT_TRUE(t.append());
    for (int i = 0; i < values.size(); ++i)
        ASSERT_TRUE(t.setValue(i, values[i]));
    ASSERT_TRUE(t.post()) << t.errorString().toStdString();
}

// Every row in physical order, as ITEM|DESCRIPT.
QStringList itemsOf(dbf::DbfTable& t)
{
    QStringList out;
    // Record numbers start at 1, not 0. Reading by number makes the result independent of the tag
    // in use, which lets the import tests check the order in which rows were appended.
    for (qint64 n = 1; n <= t.header().recordCount; ++n) {
        if (auto r = t.rowAt(n))
            out << QString::fromLatin1(r->value(0) + '|' + r->value(1));
    }
    return out;
}

// A file size limit makes writes fail as a full disk does, for any user.
struct FileSizeLimit {
    // RLIMIT_FSIZE and the signal handler belong to the whole process, so every file write made
    // while this object lives is affected. Keep its scope down to the one call that is meant to
    // fail.
    rlimit saved {};
    void (*oldHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // Starts from the saved limits so that only the soft limit changes. The hard limit stays
        // where it was, which lets the destructor raise the soft one again without privileges.
        rlimit small = saved;
        small.rlim_cur = bytes;
        // By default SIGXFSZ ends the process when a write passes the limit. With the signal
        // ignored the write returns an error instead, so this has to come before the limit takes
        // effect.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order: the limit is lifted before the old handler returns, so no write
        // can meet the small limit with the default action in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
};

} // namespace

TEST(CsvText, ParsesQuotesLineEndsAndEncodings)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        Rows rows;
        QList<int> lines;
    };
    const QList<Case> cases {
        { "CR LF", "K,USA\r\nDL,Germany\r\n", { { "K", "USA" }, { "DL", "Germany" } }, { 1, 2 } },
        { "LF, last line without an end", "K,USA\nDL,Germany", { { "K", "USA" }, { "DL", "Germany" } },
            { 1, 2 } },
        { "CR", "K,USA\rDL,Germany\r", { { "K", "USA" }, { "DL", "Germany" } }, { 1, 2 } },
        { "quoted comma, doubled quote, empty values", "\"a,b\",\"say \"\"hi\"\"\",,\"\"\r\n",
            { { "a,b", "say \"hi\"", "", "" } }, { 1 } },
        { "line ends inside a value are kept and counted", "\"two\r\nlines\",x\r\n\"cr\ronly\"\r\nlast\r\n",
            { { "two\r\nlines", "x" }, { "cr\ronly" }, { "last" } }, { 1, 3, 5 } },
        { "blanks are data", "  K  ,\tUSA \r\n", { { "  K  ", "\tUSA " } }, { 1 } },
        { "blank lines give no row", "\r\n\r\nK\r\n\n\nDL\n", { { "K" }, { "DL" } }, { 3, 6 } },
        { "UTF-8 with a byte order mark", "\xEF\xBB\xBF\xC3\x9C,\xE2\x82\xAC\r\n", { { u("Ü"), u("€") } },
            { 1 } },
        { "UTF-8 without one", "DL,K\xC3\xB6ln\n", { { "DL", u("Köln") } }, { 1 } },
        { "bytes that are not UTF-8 are Latin-1",
            "DL,K\xF6ln,Gr\xFC\xDF"
            "e\n",
            { { "DL", u("Köln"), u("Grüße") } }, { 1 } },
        { "empty file", "", {}, {} },
        { "a byte order mark alone", "\xEF\xBB\xBF", {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        const auto doc = csv::parse(c.bytes, &why);
        // An empty file must parse successfully into a document without rows, which is different
        // from a failed parse. The check also has to stop the test here, because the next lines
        // dereference the result.
        ASSERT_TRUE(doc) << why.toStdString();
        EXPECT_EQ(fieldsOf(*doc), c.rows);
        EXPECT_EQ(linesOf(*doc), c.lines);
    }
}

TEST(CsvText, RefusesDamagedInputNamingTheLine)
{
    // Small limits let the size checks be reached with a few bytes. The cases that pass {} run
    // against the default limits instead, which the messages give as 1024 values and 1 MB a row.
    csv::Limits small;
    small.maxRowBytes = 64;
    small.maxFileBytes = 4096;
    QByteArray wide;
    for (int i = 0; i < 10000; ++i)
        wide += "x,";
    struct Case {
        const char* what;
        QByteArray bytes;
        csv::Limits limits;
        QString error;
    };
    const QList<Case> cases {
        { "a quote never closed", "K,USA\r\nDL,\"Germany\r\nF,France\r\n", {},
            "the row that starts on line 2 has a quoted value that is never closed" },
        { "a quote inside an unquoted value", "K,USA\r\nDL,Germany\r\nF,Fr\"ance\r\n", {},
            "line 3, value 2: a double quote out of place" },
        { "text after the closing quote", "\"K\"x,USA\r\n", {},
            "line 1, value 1: a double quote out of place" },
        { "a blank before an opening quote", "K, \"USA\"\r\n", {},
            "line 1, value 2: a double quote out of place" },
        { "10,000 columns", "K,USA\r\n" + wide + "\r\n", {}, "line 2: more than 1024 values in one row" },
        { "a huge line", "K,USA\r\n" + QByteArray(2 * 1024 * 1024, 'x'), {},
            "line 2: the row is longer than 1 MB" },
        { "a runaway quote", "\"K\r\n" + QByteArray(50, 'x') + "\r\n" + QByteArray(50, 'y') + "\r\n", small,
            "line 1: the row is longer than 64 bytes (a quoted value is not closed?)" },
        { "a binary file", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), {},
            "line 3 holds a NUL byte: this is not a text file" },
        { "UTF-16", QByteArray("\xFF\xFEK\0,\0U\0", 8), {}, "the file is UTF-16 text" },
        { "too large", QByteArray(5000, '\n'), small, "the file is larger than 4 KB" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(csv::parse(c.bytes, &why, c.limits));
        // Only the start of the message is compared, so a case may leave out the wording that
        // follows.
        EXPECT_TRUE(why.startsWith(c.error)) << why.toStdString();
    }
}

TEST(CsvText, WritesQuotesOnlyWhereNeededAndReadsItBack)
{
    struct Case {
        QStringList fields;
        QByteArray bytes;
    };
    // Blanks and tabs at either end of a value bring quotes, while a blank inside, as in "in
    // side", does not. Empty values between commas need none, but a lone empty value must be
    // written as a pair of quotes, since the parser gives no row for a blank line.
    const QList<Case> cases {
        { { "K", "USA" }, "K,USA\r\n" }, { { "a,b", "say \"hi\"" }, "\"a,b\",\"say \"\"hi\"\"\"\r\n" },
        { { "two\r\nlines", "lf\nonly", "cr\r" }, "\"two\r\nlines\",\"lf\nonly\",\"cr\r\"\r\n" },
        { { " lead", "trail ", "\ttab", "in side" }, "\" lead\",\"trail \",\"\ttab\",in side\r\n" },
        { { u("Köln"), u("€") }, "K\xC3\xB6ln,\xE2\x82\xAC\r\n" }, { { "", "x", "" }, ",x,\r\n" },
        { { "" }, "\"\"\r\n" }, // a lone empty value is still a row
    };
    QByteArray file;
    Rows all;
    for (const Case& c : cases) {
        EXPECT_EQ(csv::formatRow(c.fields), c.bytes) << c.fields.join('|').toStdString();
        // Collects the expected bytes rather than the writer's output, so the reading half below
        // is tested on its own even when formatRow() goes wrong.
        file += c.bytes;
        all << c.fields;
    }
    QString why;
    const auto doc = csv::parse(file, &why);
    ASSERT_TRUE(doc) << why.toStdString();
    EXPECT_EQ(fieldsOf(*doc), all);

    // The writer puts the byte order mark before the first row only.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    csv::Writer writer(out);
    EXPECT_TRUE(writer.writeRow({ "a" }));
    EXPECT_TRUE(writer.writeRow({ "b" }));
    EXPECT_TRUE(writer.finish());
    EXPECT_EQ(out.data(), csv::kByteOrderMark + "a\r\nb\r\n");
}

TEST(TableCsv, FieldListsAreCheckedBeforeAnyFileIsTouched)
{
    struct Case {
        const char* list;
        QList<QByteArray> names;
        const char* error;
    };
    // A name needs its $ and comes back in upper case with surrounding blanks removed. "(ignore)"
    // becomes an empty name that keeps its column's place, whereas an empty entry between two
    // commas is an error. No table is involved here, so whether a field exists can only be found
    // out at import or export.
    const QList<Case> cases {
        { "$ITEM,$DESCRIPT", { "ITEM", "DESCRIPT" }, "" },
        { " $call , (ignore),$BAND", { "CALL", "", "BAND" }, "" },
        { "", {}, "no fields are chosen" },
        { "$ITEM,DESCRIPT", {}, "\u201CDESCRIPT\u201D is not a field" },
        { "$ITEM,,$CALL", {}, "\u201C\u201D is not a field" },
        { "$", {}, "\u201C$\u201D is not a field" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        QString why;
        const auto names = dbf::parseCsvFieldList(QString::fromUtf8(c.list), &why);
        // An empty error text marks a case that must succeed, so the first character alone decides
        // which branch applies.
        if (*c.error) {
            EXPECT_FALSE(names);
            EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.error))) << why.toStdString();
        } else {
            ASSERT_TRUE(names) << why.toStdString();
            EXPECT_EQ(*names, c.names);
        }
    }
}

TEST(TableCsv, ExportsInTheTablesOrderAndImportsItBack)
{
    QTemporaryDir dir;
    dbf::DbfTable source;
    ASSERT_TRUE(source.open(makeAwardTable(dir.path()), dbf::DbfTable::Mode::Shared, kItemTag));
    addRow(source, { "VK", "Australia, mainland", "VK2ABC", "2024/01/31" });
    addRow(source, { "DL", "Germany \"DL\"", "DL1XYZ", "2023/12/01" });
    // The table holds Latin-1, one byte a character: E7 here must come out of the export as the
    // UTF-8 pair C3 A7. The leading blank is there to show that it survives both directions.
    addRow(source,
        { "F",
            " Fran\xE7"
            "e",
            "", "" });
    addRow(source, { "3D2", "Fiji\r\nRotuma", "3D2AA", "" });
    ASSERT_TRUE(source.setTag("Item"));
    // Puts the cursor on a row in the middle of the tag's order, so that an export which walked
    // the table without restoring the position would be noticed.
    ASSERT_TRUE(source.seekExact("F"));
    const qint64 standing = source.recNo();

    const QString csvPath = dir.filePath(QStringLiteral("out.csv"));
    QString why;
    ASSERT_TRUE(dbf::exportCsv(source, QStringLiteral("$ITEM,$DESCRIPT,$CALL,(ignore)"), csvPath, &why))
        << why.toStdString();
    // The rows were added as VK, DL, F, 3D2 and come out sorted by ITEM because the tag is set.
    // The ignored column is still written, with an empty heading and empty values, which is why
    // each record ends in a comma.
    EXPECT_EQ(readFile(csvPath),
        "\xEF\xBB\xBFITEM,DESCRIPT,CALL,\r\n"
        "3D2,\"Fiji\r\nRotuma\",3D2AA,\r\n"
        "DL,\"Germany \"\"DL\"\"\",DL1XYZ,\r\n"
        "F,\" Fran\xC3\xA7"
        "e\",,\r\n"
        "VK,\"Australia, mainland\",VK2ABC,\r\n");
    EXPECT_EQ(source.recNo(), standing) << "the cursor is left where it was";
    EXPECT_EQ(source.currentTag(), "Item");

    // Back into another table that already holds an item: it is kept.
    dbf::DbfTable target;
    ASSERT_TRUE(target.open(makeAwardTable(dir.path(), QStringLiteral("copy.dbf"))));
    addRow(target, { "K", "USA" });
    // The list names two fields but the file has four columns, so CALL and the empty column are
    // dropped. The first line is recognised as a header and not counted, which leaves 4 rows
    // added.
    const auto added = dbf::importCsv(target, QStringLiteral("$ITEM,$DESCRIPT"), csvPath, &why);
    ASSERT_TRUE(added) << why.toStdString();
    EXPECT_EQ(*added, 4);
    EXPECT_EQ(itemsOf(target),
        QStringList({ "K|USA", "3D2|Fiji\r\nRotuma", "DL|Germany \"DL\"", u("F| Françe"),
            "VK|Australia, mainland" }));
}

TEST(TableCsv, ImportReadsForeignFilesAndCutsValuesToTheirFields)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList items;
    };
    // In the Latin-1 case, rows with nothing but blanks or empty values are skipped, the short row
    // HB gets an empty DESCRIPT, and the extra x and y are dropped. A first line counts as a
    // header only when it holds field names, so "K,USA" is kept as data. "A description longer" is
    // exactly the 20 characters that DESCRIPT takes.
    const QList<Case> cases {
        { "header in any case, UTF-8 with its mark", "\xEF\xBB\xBF$item,Descript\r\nOE,\xC3\x96sterreich\r\n",
            { u("OE|Österreich") } },
        { "Latin-1, LF, blank lines, short and long rows",
            "OE,\xD6sterreich\n\n  \n,\nHB\nHB0,Liechtenstein,x,y\n",
            { u("OE|Österreich"), "HB|", "HB0|Liechtenstein" } },
        { "cut to the field widths", "TOOLONGITEM,A description longer than twenty\r\n",
            { "TOOLON|A description longer" } },
        { "a header naming every field", "ITEM,DESCRIPT,CALL,DATE\r\nK,USA,W1AW,2024/01/01\r\n",
            { "K|USA" } },
        { "a first line that is data", "K,USA\r\nDL,Germany\r\n", { "K|USA", "DL|Germany" } },
        { "empty file", "", {} },
        { "header only", "ITEM,DESCRIPT\r\n", {} },
    };
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("items.csv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty table. The previous one was closed when its object went out of
        // scope at the end of the last pass.
        QFile::remove(dir.filePath(QStringLiteral("award.dbf")));
        dbf::DbfTable t;
        ASSERT_TRUE(t.open(makeAwardTable(dir.path(), QStringLiteral("award.dbf"))));
        ASSERT_TRUE(writeFile(csvPath, c.bytes));
        QString why;
        const auto added = dbf::importCsv(t, QStringLiteral("$ITEM,$DESCRIPT"), csvPath, &why);
        // Zero rows added is still success, as the empty file and the header without data show;
        // only a refused import gives no value.
        ASSERT_TRUE(added) << why.toStdString();
        EXPECT_EQ(itemsOf(t), c.items);
    }
}

TEST(TableCsv, ABadFileAddsNothing)
{
    QByteArray wide = "K,USA\r\n";
    for (int i = 0; i < 10000; ++i)
        wide += "x,";
    struct Case {
        const char* what;
        QByteArray bytes;
        QString error;
    };
    // In several cases sound rows come before the bad one, so they show that the whole file is
    // checked before the first row is appended. The radio sign takes two UTF-16 units in a
    // QString, and the message must name the one character U+1F4FB rather than half of it.
    const QList<Case> cases {
        { "unbalanced quotes", "K,USA\r\nDL,\"Germany\r\nF,France\r\n",
            "the row that starts on line 2 has a quoted value that is never closed" },
        { "10,000 columns", wide, "line 2: more than 1024 values in one row" },
        { "a character Latin-1 has not", "K,USA\r\nDL,Germany\r\nEU,\xE2\x82\xAC zone\r\n",
            u("line 3: \u201C€\u201D (U+20AC) cannot be stored in the table") },
        { "beyond the first plane", "K,\xF0\x9F\x93\xBB radio\r\n", u("line 1: \u201C📻\u201D (U+1F4FB)") },
        { "a binary file",
            QByteArray("K,USA\r\n\x7F"
                       "ELF\x02\x01\x01\0\0\0",
                16),
            "line 2 holds a NUL byte" },
        { "columns in another order", "DESCRIPT,ITEM\r\nUSA,K\r\n",
            "line 1: column 1 is named DESCRIPT; the columns must be ITEM,DESCRIPT in that order" },
    };
    QTemporaryDir dir;
    dbf::DbfTable t;
    ASSERT_TRUE(t.open(makeAwardTable(dir.path())));
    // One table serves all the cases, so a row left behind by any of them would show up in the
    // comparison after it.
    addRow(t, { "VK", "Australia" });
    const QString csvPath = dir.filePath(QStringLiteral("bad.csv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(csvPath, c.bytes));
        QString why;
        EXPECT_FALSE(dbf::importCsv(t, QStringLiteral("$ITEM,$DESCRIPT"), csvPath, &why));
        EXPECT_TRUE(why.startsWith(c.error)) << why.toStdString();
        EXPECT_EQ(itemsOf(t), QStringList { "VK|Australia" });
    }
    QString why;
    EXPECT_FALSE(dbf::importCsv(t, QStringLiteral("$ITEM,$DESCRIPT"), dir.filePath("missing.csv"), &why));
    EXPECT_FALSE(why.isEmpty());
    // The file still holds the wrongly ordered header of the last case, yet the unknown field is
    // what gets reported: the list is checked against the table ahead of the file's contents.
    EXPECT_FALSE(dbf::importCsv(t, QStringLiteral("$ITEM,$NOTES"), csvPath, &why));
    EXPECT_EQ(why, "the table has no field NOTES");
    EXPECT_TRUE(dbf::DbfTable::verifyFile(t.path(), &why)) << why.toStdString();
}

TEST(TableCsv, AFailedExportLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    dbf::DbfTable t;
    ASSERT_TRUE(t.open(makeAwardTable(dir.path())));
    // The export has to grow far beyond the 4096 bytes allowed below, so that the failure comes
    // while rows are being written.
    for (int i = 0; i < 3000; ++i) // several pieces of the writer
        addRow(t, { QByteArray::number(i), "a description of twenty" });
    const QString csvPath = dir.filePath(QStringLiteral("dxcc.csv"));
    ASSERT_TRUE(writeFile(csvPath, "old\r\n"));
    const QString list = QStringLiteral("$ITEM,$DESCRIPT");

    QString why;
    {
        // The inner block ends the limit right after the one export, so the later failures come
        // from their own causes and not from the file size.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(dbf::exportCsv(t, list, csvPath, &why));
    }
    // The text comes from a failed write and its wording is not fixed here, so it only has to be
    // present.
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(dbf::exportCsv(t, QStringLiteral("$ITEM,$QSL"), csvPath, &why));
    EXPECT_EQ(why, "the table has no field QSL");
    EXPECT_FALSE(dbf::exportCsv(t, list, t.path(), &why)) << "never over the table itself";
    EXPECT_EQ(why, "that is the table's own file");
    EXPECT_FALSE(dbf::exportCsv(t, list, dir.filePath(QStringLiteral("gone/dxcc.csv")), &why));
    EXPECT_FALSE(why.isEmpty());

    // Four exports have failed by now, three of them aimed at this path, and the old contents must
    // have outlived them.
    EXPECT_EQ(readFile(csvPath), "old\r\n");
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also be
    // caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "dxcc.csv", "dxcc.dbf" }))
        << "no temporary file left";
    EXPECT_TRUE(dbf::DbfTable::verifyFile(t.path(), &why)) << why.toStdString();
}
