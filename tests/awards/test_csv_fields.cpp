// The CSV panel's field lists and buttons, and the CSV flows once a file is chosen.
#include "awards/CsvFieldChoice.h"
#include "platform/tables/DbfTable.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using awards::CsvFieldChoice;
using awards::FieldSet;

namespace {

// Turns "Item,Call" into two entries. An empty string would give one empty entry, not an empty
// list, so this helper can't express "no fields".
QStringList split(const char* names)
{
    return QString::fromLatin1(names).split(QLatin1Char(','));
}

// Takes the fields off one at a time because clearAll() does not empty the list: it leaves two
// fields. The loop ends only if remove(0) shortens the list on each pass.
void removeAll(CsvFieldChoice& c)
{
    while (!c.chosen().isEmpty())
        c.remove(0);
}

// Member order matters. The exchange comes last because its callback uses the prompter and the
// events, which must be constructed before it and destroyed after it. The folder comes first, so
// it is removed only after the table object is gone.
struct ExchangeFixture {
    QTemporaryDir dir;
    dbf::DbfTable table;
    ScriptedPrompter prompter;
    QStringList events; // busy changes, with the messages shown by the end of the work
    awards::CsvExchange exchange { prompter,
        [this](bool on) {
            // The number is the count of messages shown when the work ends, so "idle 0" proves
            // that no message came up while the busy state was still on.
            events << (on ? QStringLiteral("busy") : QStringLiteral("idle %1").arg(prompter.shown.size()));
        } };

    ExchangeFixture()
    {
        const QString path = dir.filePath(QStringLiteral("dxcc.dbf"));
        QList<dbf::FieldDesc> fields;
        for (const auto& [name, width] :
            QList<std::pair<QByteArray, int>> { { "ITEM", 6 }, { "DESCRIPT", 20 }, { "CALL", 10 },
                { "DATE", 10 }, { "TIME", 4 }, { "BAND", 3 }, { "MODE", 5 }, { "STATE", 1 } })
            fields << dbf::FieldDesc { name, dbf::FieldType::Character, width };
        // EXPECT_ is used because gtest's ASSERT_ macros return from the function and do not
        // compile in a constructor. A failure here is reported, but the test body still runs.
        EXPECT_TRUE(dbf::DbfTable::create(path, fields));
        EXPECT_TRUE(table.open(path));
        EXPECT_TRUE(table.append());
        // Indexes follow the field order above: 0 is ITEM and 1 is DESCRIPT. This single record
        // becomes the row "K,USA" in the export test.
        EXPECT_TRUE(table.setValue(0, "K"));
        EXPECT_TRUE(table.setValue(1, "USA"));
        EXPECT_TRUE(table.post());
    }
    // Only builds the path; the file exists only if a test writes it.
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QStringList shownTexts() const { return prompter.texts(); }
};

} // namespace

TEST(CsvFieldChoice, PanelsStartWithTheFieldsOfTheirTable)
{
    struct Case {
        FieldSet which;
        const char* attributes;
        const char* chosen;
        const char* afterClearAll;
    };
    const QList<Case> cases {
        { FieldSet::Award, "Item,Descript,Call,Date,Time,Band,Mode,State",
            "Item,Call,Date,Time,Band,Mode,State", "Item,Descript" },
        { FieldSet::Log, "Date,Time,Band,Call,Rx,Tx,Mode,Power,S,R,Comments",
            "Date,Time,Band,Call,Rx,Tx,Mode,Power,S,R,Comments", "Date,Time" },
    };
    for (const Case& c : cases) {
        CsvFieldChoice choice(c.which);
        EXPECT_EQ(choice.attributes(), split(c.attributes));
        EXPECT_EQ(choice.chosen(), split(c.chosen));
        // Clearing is not a plain subset of the starting choice: for Award it leaves Descript,
        // which was not chosen at the start. copyAll() must then give each attribute once, without
        // doubling the two left over.
        choice.clearAll();
        EXPECT_EQ(choice.chosen(), split(c.afterClearAll));
        choice.copyAll();
        EXPECT_EQ(choice.chosen(), split(c.attributes));
    }
    EXPECT_EQ(CsvFieldChoice::offeredFields(FieldSet::Award).join(','),
        "$ITEM,$DESCRIPT,$CALL,$DATE,$TIME,$BAND,$MODE,$STATE");
    EXPECT_EQ(CsvFieldChoice::offeredFields(FieldSet::Log).join(','),
        "$DATE,$TIME,$BAND,$CALL,$RX,$TX,$MODE,$POWER,$S,$R,$COMMENTS");
}

TEST(CsvFieldChoice, TheChosenOrderMakesTheFieldList)
{
    for (FieldSet which : { FieldSet::Award, FieldSet::Log }) {
        CsvFieldChoice c(which);
        removeAll(c);
        EXPECT_EQ(c.fieldList(), QString());
        // copy() takes a position in attributes(), not in chosen(), and adds the field at the end.
        // Call is at 2 for Award but at 3 for Log, so the position is looked up by name.
        for (const char* name : { "Call", "Date", "Band" })
            c.copy(int(c.attributes().indexOf(QString::fromLatin1(name))));
        EXPECT_EQ(c.fieldList(), "$CALL,$DATE,$BAND");

        // Band up to the front, Call down to the end.
        EXPECT_EQ(c.moveUp(2), 1);
        // The result is the field's new position, which serves as the index for the next move.
        // From CALL,DATE,BAND the two moves up give CALL,BAND,DATE and then BAND,CALL,DATE; moving
        // down from 1 then gives BAND,DATE,CALL.
        EXPECT_EQ(c.moveUp(1), 0);
        EXPECT_EQ(c.moveUp(0), 0) << "the first stays first";
        EXPECT_EQ(c.moveDown(1), 2);
        EXPECT_EQ(c.moveDown(2), 2) << "the last stays last";
        EXPECT_EQ(c.fieldList(), "$BAND,$DATE,$CALL");

        // Nothing selected: the buttons do nothing.
        c.copy(-1);
        c.remove(-1);
        // With three fields the last index is 2, so 3 is just past the end and must be ignored
        // like -1.
        c.remove(3);
        EXPECT_EQ(c.moveUp(-1), -1);
        EXPECT_EQ(c.moveDown(-1), -1);
        c.remove(1);
        c.copy(0); // a field may stand twice
        // Removing index 1 took out DATE and left BAND,CALL. Attribute 0 was then appended, which
        // is Item for Award and Date for Log.
        EXPECT_EQ(c.fieldList(), which == FieldSet::Award ? "$BAND,$CALL,$ITEM" : "$BAND,$CALL,$DATE");
    }
}

TEST(CsvFieldChoice, DisplayNamesKeepTheFirstLetter)
{
    for (const auto& [field, shown] : QList<std::pair<const char*, const char*>> {
             { "$DESCRIPT", "Descript" }, { "$RX", "Rx" }, { "$S", "S" }, { "COMMENTS", "Comments" } })
        EXPECT_EQ(CsvFieldChoice::displayName(QString::fromLatin1(field)), QString::fromLatin1(shown));
}

TEST(CsvExchange, AnExistingFileIsReplacedOnlyAfterYes)
{
    ExchangeFixture f;
    const QString path = f.file("dxcc.csv");
    ASSERT_TRUE(writeFile(path, "old\r\n"));

    f.prompter.confirmAnswers = { false };
    EXPECT_FALSE(f.exchange.exportTable(f.table, QStringLiteral("$ITEM,$DESCRIPT"), path));
    EXPECT_EQ(f.prompter.questions, QStringList { path + "\n\rexist, are you sure you want to replace it" });
    EXPECT_EQ(readFile(path), "old\r\n");
    EXPECT_TRUE(f.events.isEmpty()) << "no work after No";

    f.prompter.confirmAnswers = { true };
    EXPECT_TRUE(f.exchange.exportTable(f.table, QStringLiteral("$ITEM,$DESCRIPT"), path));
    EXPECT_EQ(readFile(path), "\xEF\xBB\xBFITEM,DESCRIPT\r\nK,USA\r\n");
    EXPECT_EQ(f.events, QStringList({ "busy", "idle 0" }));
    EXPECT_TRUE(f.shownTexts().isEmpty());
}

TEST(CsvExchange, FailuresAreReportedWithTheFileName)
{
    struct Case {
        const char* what;
        std::function<bool(ExchangeFixture&)> run;
        // "%1" stands for the temporary folder, whose path is known only once the case has its
        // fixture. An empty text means that no message may appear.
        QString message; // how the one message begins
        bool worked;
    };
    const QList<Case> cases {
        { "export to a folder that is gone",
            [](ExchangeFixture& f) {
                return f.exchange.exportTable(f.table, QStringLiteral("$ITEM"), f.file("gone/dxcc.csv"));
            },
            QStringLiteral("Error exporting CSV file %1/gone/dxcc.csv\n"), false },
        { "import of a file that does not exist",
            [](ExchangeFixture& f) { return f.exchange.importItems(f.table, f.file("missing.csv")); },
            QStringLiteral("%1/missing.csv does not exist"), false },
        { "import of a damaged file",
            [](ExchangeFixture& f) {
                // The quote before Germany is never closed, so the value runs to the end of the
                // file. The message names the line where the row starts.
                writeFile(f.file("bad.csv"), "DL,\"Germany\r\n");
                return f.exchange.importItems(f.table, f.file("bad.csv"));
            },
            QStringLiteral(
                "Error importing CSV file %1/bad.csv\nthe row that starts on line 1 has a quoted value "
                "that is never closed"),
            false },
        { "import of a header alone",
            [](ExchangeFixture& f) {
                writeFile(f.file("header.csv"), "ITEM,DESCRIPT\r\n");
                return f.exchange.importItems(f.table, f.file("header.csv"));
            },
            QStringLiteral("%1/header.csv holds no items to load"), false },
        { "a table that is not open",
            [](ExchangeFixture& f) {
                f.table.close();
                return f.exchange.exportTable(f.table, QStringLiteral("$ITEM"), f.file("dxcc.csv"));
            },
            QStringLiteral("Open a database first"), false },
        { "import of good items",
            [](ExchangeFixture& f) {
                // There is no header here, and the first row is still accepted as an item.
                writeFile(f.file("items.csv"), "DL,Germany\r\n");
                return f.exchange.importItems(f.table, f.file("items.csv"));
            },
            QString(), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps a closed table or a written file from affecting the
        // next one.
        ExchangeFixture f;
        EXPECT_EQ(c.run(f), c.worked);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(f.shownTexts().isEmpty());
            continue;
        }
        // This must stop the test, since first() below needs a non-empty list. It also ends the
        // loop, so later cases do not run.
        ASSERT_EQ(f.shownTexts().size(), 1) << f.shownTexts().join('|').toStdString();
        // arg() on a text without a placeholder makes Qt print a warning, so texts without "%1"
        // are used as they are.
        const QString expected = c.message.contains("%1") ? c.message.arg(f.dir.path()) : c.message;
        EXPECT_TRUE(f.shownTexts().first().startsWith(expected)) << f.shownTexts().first().toStdString();
        // A case that fails before any work starts records no events, so there is no order to
        // check.
        if (!f.events.isEmpty()) {
            EXPECT_EQ(f.events, QStringList({ "busy", "idle 0" }))
                << "the busy cursor is gone before the message";
        }
    }
}
