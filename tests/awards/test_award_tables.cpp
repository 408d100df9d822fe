/*
 * Exercises award tables, their configuration and their helper lists against real files in a
 * temporary folder. Most tests share a fixture in which an award table reports to a scripted
 * prompter: a test queues yes/no answers before a call, then compares the messages and questions
 * recorded during it. Answers are used up in order, and the message list keeps growing, so a test
 * clears it before comparing the whole list. The remaining tests call lookup functions directly
 * with tables of cases. Many checks pair a refused operation with the state it must leave behind:
 * which table is open, which rows it has and which files exist.
 */
#include "awards/AwardTable.h"
#include "awards/AwardTypes.h"
#include "awards/SectionTable.h"
#include "awards/TabFiles.h"
#include "log/LogTable.h"
#include "platform/ini/IniFile.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace awards;

namespace {

// One row for writeAwardTable, held as bytes so that text goes to the table without a change of
// encoding. A member given as {} sets that field to empty.
struct Item {
    QByteArray item {}, descript {}, call {}, state {};
};

// An award table at `path` holding `items` in that physical order.
void writeAwardTable(const QString& path, const QList<Item>& items)
{
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void. A
    // failure here ends the helper, not the test that called it.
    ASSERT_TRUE(dbf::DbfTable::create(path, awardtable::fields()));
    dbf::DbfTable t;
    ASSERT_TRUE(t.open(path));
    for (const Item& i : items) {
        // Each row is its own append, set and post. The rows therefore lie in the file in list
        // order, which lets a test tell physical order from ITEM order.
        ASSERT_TRUE(t.append());
        t.setValue(awardtable::Item, i.item);
        t.setValue(awardtable::Descript, i.descript);
        t.setValue(awardtable::Call, i.call);
        t.setValue(awardtable::State, i.state);
        ASSERT_TRUE(t.post());
    }
}

// The rows of an open award table in its order, as "ITEM:CALL".
QStringList rows(AwardTable& award)
{
    QStringList out;
    dbf::DbfTable& t = award.table();
    // The walk below runs to the end of the table, and the guard puts the cursor back afterwards.
    // Callers rely on this: the opening test calls rows() and then still expects the first row,
    // "CA", to be current.
    dbf::CursorGuard keep(t);
    // On an empty table first() is false, so the loop body never runs and the result is an empty
    // list.
    for (bool more = t.first(); more; more = t.next())
        out << QString::fromLatin1(award.value(awardtable::Item) + ':' + award.value(awardtable::Call));
    return out;
}

// Member order matters. The prompter is declared before the award table that is constructed with
// it, and destruction runs in reverse, so the table goes before the temporary folder is removed.
struct TablesTest : ::testing::Test {
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    AwardTable award { prompter };

    QString file(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST(AwardTypes, TheTypeComesFromTheFileNameInTheConfiguredOrder)
{
    // The DXCC and WAS names stay at their defaults, so the cases for "dxcc" and "was" also pin
    // those defaults.
    Settings s;
    // A Windows path with mixed case. It must still match "mydok.dbf", so folder, backslashes and
    // letter case play no part in the comparison.
    s.dokDatabase = QStringLiteral("c:\\Awards\\MyDok.dbf");
    // JCC and IOTA share a file name on purpose, in different folders. Only the order of the
    // checks can decide between them.
    s.jccDatabase = QStringLiteral("shared.dbf");
    s.iotaDatabase = QStringLiteral("/elsewhere/shared.dbf");
    s.wazDatabase = QString();
    // The extension is ignored, so "was" and "was.txt" are both WAS, but the rest of the name must
    // match in full: "dxcc2" is not taken for "dxcc".
    struct Case {
        const char* path;
        AwardType type;
    } cases[] = {
        { "dxcc.dbf", AwardType::Dxcc },
        { "/station/Awards/DXCC.DBF", AwardType::Dxcc },
        { "was", AwardType::Was },
        { "was.txt", AwardType::Was },
        { "mydok.dbf", AwardType::Dok },
        { "shared.dbf", AwardType::Jcc }, // JCC is checked before IOTA
        { "waz.dbf", AwardType::Other }, // no WAZ table configured
        { "dxcc2.dbf", AwardType::Other },
        { "", AwardType::Other },
    };
    for (const Case& c : cases)
        EXPECT_EQ(typeOfTable(QString::fromLatin1(c.path), s), c.type) << c.path;
}

TEST(AwardTypes, TheFolderIsAwardsUntilATableIsOpened)
{
    Settings s;
    AwardFolder folder(QStringLiteral("/station"));
    folder.startFrom(s);
    EXPECT_EQ(folder.path(), QStringLiteral("/station/Awards"));
    // Only the file name survives: the old folder is dropped, even in backslash form, and
    // "dxcc.dbf" is placed in the current award folder.
    EXPECT_EQ(folder.file(QStringLiteral("c:\\old\\dxcc.dbf")), QStringLiteral("/station/Awards/dxcc.dbf"));
    // Following a table takes the folder that holds it, so later lookups go to /data/mine instead
    // of the configured place.
    folder.follow(QStringLiteral("/data/mine/iota.dbf"));
    EXPECT_EQ(folder.path(), QStringLiteral("/data/mine"));
    s.awardsDirectory = QStringLiteral("Tables");
    // Starting again discards the followed folder. A relative setting is resolved against the base
    // given to the constructor, hence /station/Tables and not /data/mine/Tables.
    folder.startFrom(s);
    EXPECT_EQ(folder.path(), QStringLiteral("/station/Tables"));
}

TEST_F(TablesTest, AnAwardConfigurationRoundTripsAndAsksBeforeReplacing)
{
    Settings written;
    written.dxccDatabase = QStringLiteral("/a/mydxcc.dbf");
    written.wasDatabase = QStringLiteral("w\xe4s.dbf"); // Latin-1 in the file
    written.awardsLogbook = QStringLiteral("/a/hflog.dbf");
    written.myAwards = QStringLiteral("list.txt");
    written.dokDatabase = QStringLiteral("dok2.dbf");
    // This first save asks nothing, since mine.ini does not exist yet. The count of two questions
    // further down depends on that.
    ASSERT_TRUE(saveAwardConfiguration(prompter, file(QStringLiteral("mine.txt")), written));
    const QString saved = file(QStringLiteral("mine.ini"));
    ASSERT_TRUE(QFileInfo::exists(saved)) << "the extension is forced to .ini";

    IniFile ini;
    ASSERT_EQ(ini.load(saved), IniFile::LoadStatus::Ok);
    // Keys whose settings were left at their defaults must be in the file too, not just the five
    // changed above.
    for (const QByteArray& key : awardConfigurationKeys())
        EXPECT_TRUE(ini.contains("Awards", key)) << key.constData();
    EXPECT_FALSE(ini.contains("Awards", "Worked colour")) << "colours are not part of it";

    Settings read;
    // A value that differs from the default, so the check below can tell a key that was loaded
    // from one that was skipped.
    read.iotaDatabase = QStringLiteral("kept.dbf");
    // The name has no extension here and had .txt when saving; both lead to mine.ini.
    ASSERT_TRUE(loadAwardConfiguration(prompter, file(QStringLiteral("mine")), read));
    EXPECT_EQ(read.dxccDatabase, written.dxccDatabase);
    EXPECT_EQ(read.wasDatabase, written.wasDatabase);
    EXPECT_EQ(read.awardsLogbook, written.awardsLogbook);
    EXPECT_EQ(read.myAwards, written.myAwards);
    EXPECT_EQ(read.dokDatabase, written.dokDatabase);
    EXPECT_EQ(read.iotaDatabase, written.iotaDatabase) << "written with its default";

    // An existing file: No keeps it as it was, Yes writes the keys and keeps its other lines.
    ASSERT_TRUE(writeFile(saved, "[Other]\nkeep=1\n"));
    // One answer for each of the next two saves: the first is refused, the second goes ahead.
    prompter.confirmAnswers = { false, true };
    EXPECT_FALSE(saveAwardConfiguration(prompter, saved, written));
    EXPECT_EQ(readFile(saved), QByteArray("[Other]\nkeep=1\n"));
    EXPECT_TRUE(saveAwardConfiguration(prompter, saved, written));
    ASSERT_EQ(prompter.questions.size(), 2);
    EXPECT_EQ(
        prompter.questions.at(0), saved + QStringLiteral("\n\rexists, are you sure you want to replace it"));
    // Loaded again because the object still holds the contents from before the file was
    // overwritten.
    ASSERT_EQ(ini.load(saved), IniFile::LoadStatus::Ok);
    EXPECT_EQ(ini.value("Other", "keep"), QByteArray("1"));
    EXPECT_EQ(ini.value("Awards", "DOK database"), QByteArray("dok2.dbf"));

    Settings untouched;
    EXPECT_FALSE(loadAwardConfiguration(prompter, file(QStringLiteral("absent.ini")), untouched));
    EXPECT_EQ(
        prompter.texts().last(), file(QStringLiteral("absent.ini")) + QStringLiteral(" does not exist"));
}

TEST_F(TablesTest, OpeningForcesTheExtensionAndKeepsTheOpenTableOnFailure)
{
    // NY is written before CA, so reading CA first shows that the order comes from ITEM and not
    // from the position in the file.
    writeAwardTable(
        file(QStringLiteral("was.dbf")), { { "NY", "New York", {}, {} }, { "CA", "California", {}, {} } });
    writeAwardTable(file(QStringLiteral("mydok.dbf")), { { "A01", "Aachen", {}, {} } });

    ASSERT_TRUE(award.open(file(QStringLiteral("was"))));
    EXPECT_EQ(award.path(), file(QStringLiteral("was.dbf")));
    EXPECT_EQ(rows(award), QStringList({ "CA:", "NY:" })) << "ITEM order";
    EXPECT_EQ(award.value(awardtable::Item), "CA") << "on the first row";
    // An extension that is already there is replaced, not added to: mydok.txt opens mydok.dbf.
    ASSERT_TRUE(award.open(file(QStringLiteral("mydok.txt"))));
    EXPECT_EQ(award.path(), file(QStringLiteral("mydok.dbf")));

    // A table written with the fields in another order reads by name.
    QList<dbf::FieldDesc> reordered = awardtable::fields();
    // With the fields reversed, a column's position no longer agrees with its awardtable constant.
    // The row is therefore written by field name, and award.value() must still find the right
    // column.
    std::reverse(reordered.begin(), reordered.end());
    ASSERT_TRUE(dbf::DbfTable::create(file(QStringLiteral("reordered.dbf")), reordered));
    {
        dbf::DbfTable t;
        ASSERT_TRUE(t.open(file(QStringLiteral("reordered.dbf"))));
        t.append();
        t.setValue("ITEM", "VK5");
        t.setValue("DESCRIPT", "South Australia");
        ASSERT_TRUE(t.post());
    }
    ASSERT_TRUE(award.open(file(QStringLiteral("reordered.dbf"))));
    EXPECT_EQ(award.value(awardtable::Descript), "South Australia");

    // Damaged and foreign tables: one clear message, and the table that was open stays.
    QByteArray truncated = readFile(file(QStringLiteral("was.dbf")));
    // Keeps the front of a real table and loses its last 40 bytes, unlike the garbage file, which
    // has no valid start at all.
    truncated.chop(40);
    ASSERT_TRUE(writeFile(file(QStringLiteral("truncated.dbf")), truncated));
    ASSERT_TRUE(writeFile(file(QStringLiteral("garbage.dbf")), QByteArray(3000, '\xA5')));
    ASSERT_TRUE(writeFile(file(QStringLiteral("empty.dbf")), QByteArray()));
    // A well-formed table of another kind. It can be refused only for its fields, not for damage.
    ASSERT_TRUE(logtable::createLogTable(file(QStringLiteral("hflog"))));
    const char* broken[] = { "truncated.dbf", "garbage.dbf", "empty.dbf", "hflog.dbf" };
    for (const char* name : broken) {
        // Every round starts from the same open table, and the messages are cleared after this
        // open so that only those of the failing one are compared.
        ASSERT_TRUE(award.open(file(QStringLiteral("was.dbf"))));
        prompter.shown.clear();
        EXPECT_FALSE(award.open(file(QString::fromLatin1(name)))) << name;
        // Comparing the whole list proves that there was exactly one message, not just that the
        // expected one was among them.
        EXPECT_EQ(
            prompter.texts(), QStringList { QStringLiteral("Opening ") + file(QString::fromLatin1(name)) })
            << name;
        EXPECT_EQ(award.path(), file(QStringLiteral("was.dbf"))) << name;
        EXPECT_EQ(rows(award), QStringList({ "CA:", "NY:" })) << name;
    }

    prompter.shown.clear();
    // A missing file is reported in other words than one that cannot be read, and it too leaves
    // the current table open.
    EXPECT_FALSE(award.open(file(QStringLiteral("none"))));
    EXPECT_EQ(prompter.texts(),
        QStringList { file(QStringLiteral("none.dbf")) + QStringLiteral(" does not exist") });
    EXPECT_TRUE(award.isOpen());
}

TEST_F(TablesTest, CreatingRefusesAnExistingTable)
{
    writeAwardTable(file(QStringLiteral("was.dbf")), { { "NY", "New York", {}, {} } });
    ASSERT_TRUE(award.open(file(QStringLiteral("was.dbf"))));

    // The name differs from the existing file only in case and must still count as taken, also
    // where the file system tells the two apart. The message repeats the name as it was given.
    EXPECT_FALSE(award.create(file(QStringLiteral("WAS.dbf"))));
    EXPECT_EQ(prompter.texts(), QStringList { file(QStringLiteral("WAS.dbf")) + QStringLiteral(" exists") });
    EXPECT_EQ(award.path(), file(QStringLiteral("was.dbf")));

    prompter.shown.clear();
    // Missing folders are not created, so this fails in the table layer. Only the start of the
    // message is compared, as the rest is the detail of the error.
    EXPECT_FALSE(award.create(file(QStringLiteral("no/such/dir/new"))));
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().at(0).startsWith(QStringLiteral("BDE Error: ")))
        << prompter.texts().at(0).toStdString();
    EXPECT_EQ(award.path(), file(QStringLiteral("was.dbf"))) << "the open table stays";

    // A successful create also opens the new table in place of the old one, with the Item tag
    // already active, so rows added later read in ITEM order.
    ASSERT_TRUE(award.create(file(QStringLiteral("new"))));
    EXPECT_EQ(award.path(), file(QStringLiteral("new.dbf")));
    EXPECT_TRUE(rows(award).isEmpty());
    EXPECT_EQ(award.table().header().fields.size(), awardtable::FieldCount);
    EXPECT_EQ(award.table().currentTag(), QByteArray("Item"));
}

TEST_F(TablesTest, RenamingMovesTheTableOrLeavesItClosed)
{
    EXPECT_FALSE(award.rename(file(QStringLiteral("x"))));
    EXPECT_EQ(prompter.texts(), QStringList { QStringLiteral("Open the Award database first") });

    writeAwardTable(file(QStringLiteral("a.dbf")), { { "K", "United States", {}, {} } });
    writeAwardTable(file(QStringLiteral("b.dbf")), {});
    ASSERT_TRUE(award.open(file(QStringLiteral("a.dbf"))));
    prompter.shown.clear();
    // The extension is forced before the check for an existing file, so b.txt collides with b.dbf.
    // The refusal comes early enough that a.dbf stays open.
    EXPECT_FALSE(award.rename(file(QStringLiteral("b.txt"))));
    EXPECT_EQ(prompter.texts(), QStringList { file(QStringLiteral("b.dbf")) + QStringLiteral(" exists") });
    EXPECT_EQ(award.path(), file(QStringLiteral("a.dbf")));

    // After a successful move the table is open under its new name, with its rows still readable.
    ASSERT_TRUE(award.rename(file(QStringLiteral("c"))));
    EXPECT_EQ(award.path(), file(QStringLiteral("c.dbf")));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("a.dbf"))));
    EXPECT_EQ(rows(award), QStringList { "K:" });

    prompter.shown.clear();
    // This one gets past the check for an existing file and fails in the move itself. No table is
    // open afterwards, unlike after the refusal above, but c.dbf is still on disk.
    EXPECT_FALSE(award.rename(file(QStringLiteral("no/such/dir/d"))));
    EXPECT_EQ(prompter.texts(),
        QStringList { QStringLiteral("Error renaming ") + file(QStringLiteral("no/such/dir/d.dbf")) });
    EXPECT_FALSE(award.isOpen());
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("c.dbf"))));
}

TEST_F(TablesTest, DeletingAsksAndReopensTheTableBefore)
{
    writeAwardTable(file(QStringLiteral("keep.dbf")), { { "K", "", {}, {} } });
    writeAwardTable(file(QStringLiteral("old.dbf")), {});
    // A companion file with the same base name. Its content does not matter here; it only has to
    // disappear together with the table.
    ASSERT_TRUE(writeFile(file(QStringLiteral("old.mdx")), "index"));
    ASSERT_TRUE(award.open(file(QStringLiteral("keep.dbf"))));

    prompter.confirmAnswers = { false };
    EXPECT_FALSE(award.remove(file(QStringLiteral("old.dbf"))));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("old.dbf"))));
    EXPECT_EQ(prompter.questions, QStringList { QStringLiteral("Are you sure ?") });

    prompter.confirmAnswers = { true };
    EXPECT_TRUE(award.remove(file(QStringLiteral("old.dbf"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("old.dbf"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("old.mdx"))));
    EXPECT_EQ(award.path(), file(QStringLiteral("keep.dbf")));

    // A table another handle holds open is not deleted.
    {
        writeAwardTable(file(QStringLiteral("held.dbf")), {});
        // The holder must stay in scope until the checks are done, because its open handle is what
        // makes the deletion fail.
        dbf::DbfTable holder;
        ASSERT_TRUE(holder.open(file(QStringLiteral("held.dbf"))));
        prompter.confirmAnswers = { true };
        EXPECT_FALSE(award.remove(file(QStringLiteral("held.dbf"))));
        EXPECT_EQ(
            prompter.texts().last(), QStringLiteral("Error deleting ") + file(QStringLiteral("held.dbf")));
        EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("held.dbf"))));
        EXPECT_EQ(award.path(), file(QStringLiteral("keep.dbf")));
    }

    // Deleting the open table leaves none open, without a message about it.
    prompter.shown.clear();
    prompter.confirmAnswers = { true };
    EXPECT_TRUE(award.remove(file(QStringLiteral("keep.dbf"))));
    EXPECT_FALSE(award.isOpen());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
}

TEST_F(TablesTest, MaintenanceNeedsExclusiveUseAndReopensShared)
{
    writeAwardTable(file(QStringLiteral("dxcc.dbf")),
        { { "DL", "Germany", "DL1ABC", "R" }, { "F", "France", "F5XYZ", "-" }, { "G", "England", {}, {} } });
    ASSERT_TRUE(award.open(file(QStringLiteral("dxcc.dbf"))));

    // Clear award data keeps items and descriptions.
    prompter.confirmAnswers = { true };
    // CALL and STATE are emptied in every row. The cursor is then on the first row, DL, which the
    // two value checks below rely on.
    ASSERT_TRUE(award.clearAwardData());
    EXPECT_EQ(rows(award), QStringList({ "DL:", "F:", "G:" }));
    EXPECT_EQ(award.value(awardtable::Descript), "Germany");
    EXPECT_TRUE(award.value(awardtable::State).isEmpty());

    // Pack removes deleted rows.
    ASSERT_TRUE(award.table().seekExact("F"));
    // Deleting acts on the current row, so the seek to F has to come first. Pack then takes the
    // row out of the file for good.
    ASSERT_TRUE(award.table().deleteRow());
    prompter.confirmAnswers = { true };
    EXPECT_TRUE(award.pack());
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Packing Complete"));
    EXPECT_EQ(rows(award), QStringList({ "DL:", "G:" }));
    // Packing needs the table exclusively, so this checks that it was opened shared again and
    // other handles can use it.
    EXPECT_EQ(award.table().mode(), dbf::DbfTable::Mode::Shared);

    // Another handle on the table makes both fail; the table is open again after.
    {
        dbf::DbfTable other;
        ASSERT_TRUE(other.open(file(QStringLiteral("dxcc.dbf"))));
        // One answer for pack and one for eraseAll. Both are confirmed, so their failure is due to
        // the other handle and not to a No.
        prompter.confirmAnswers = { true, true };
        EXPECT_FALSE(award.pack());
        EXPECT_EQ(prompter.texts().last(), QStringLiteral("Unknown BDE error"));
        EXPECT_FALSE(award.eraseAll());
        EXPECT_EQ(prompter.texts().last(), QStringLiteral("Error clearing table"));
        EXPECT_EQ(rows(award), QStringList({ "DL:", "G:" }));
    }

    prompter.confirmAnswers = { false };
    EXPECT_FALSE(award.eraseAll());
    EXPECT_EQ(rows(award).size(), 2) << "No leaves the rows";
    prompter.confirmAnswers = { true };
    EXPECT_TRUE(award.eraseAll());
    EXPECT_TRUE(rows(award).isEmpty());
    EXPECT_TRUE(award.isOpen());
}

TEST_F(TablesTest, ItemListsFillTheTable)
{
    // A line is split at its first comma and both parts are trimmed, so later commas stay in the
    // description: "DL,Germany, Federal Republic" gives "DL" and "Germany, Federal Republic".
    // Without a comma the whole line is the description and the item is empty.
    struct Case {
        QByteArray line;
        QByteArray item, descript;
    } cases[] = {
        { "VK5, South Australia ", "VK5", "South Australia" },
        { "DL,Germany, Federal Republic", "DL", "Germany, Federal Republic" },
        { "No comma here", "", "No comma here" },
        { ",Only a description", "", "Only a description" },
        { "LONGITEM,cut", "LONGITEM", "cut" },
    };
    for (const Case& c : cases) {
        const auto parsed = awardtable::parseItemLine(c.line);
        EXPECT_EQ(parsed.item, c.item) << c.line.constData();
        EXPECT_EQ(parsed.descript, c.descript) << c.line.constData();
    }

    ASSERT_TRUE(award.create(file(QStringLiteral("iota"))));
    // Windows line ends, a byte order mark, a blank line and a stray CR.
    ASSERT_TRUE(writeFile(file(QStringLiteral("items.txt")),
        "\xEF\xBB\xBF"
        "EU-005, Great Britain\r\n\r\nOC-001,Australia\r\nAF-004,Canary Islands\r"));
    // The blank line is not counted, and neither the byte order mark nor the last CR ends up in a
    // row, so three items remain. They read back in ITEM order, not in file order.
    EXPECT_EQ(award.loadItems(file(QStringLiteral("items.txt"))), 3);
    EXPECT_EQ(rows(award), QStringList({ "AF-004:", "EU-005:", "OC-001:" }));
    ASSERT_TRUE(award.table().seekExact("EU-005"));
    EXPECT_EQ(award.value(awardtable::Descript), "Great Britain");

    // Latin-1 text is stored as it was.
    ASSERT_TRUE(writeFile(file(QStringLiteral("latin1.txt")), "OE,\xD6sterreich\n"));
    EXPECT_EQ(award.loadItems(file(QStringLiteral("latin1.txt"))), 1);
    ASSERT_TRUE(award.table().seekExact("OE"));
    EXPECT_EQ(award.value(awardtable::Descript), "\xD6sterreich");

    prompter.shown.clear();
    // The length is passed because the text contains a zero byte, at which the constructor would
    // otherwise stop. The five bytes are A, comma, b, zero and c.
    ASSERT_TRUE(writeFile(file(QStringLiteral("binary.txt")), QByteArray("A,b\0c", 5)));
    for (const char* name : { "missing.txt", "binary.txt" }) {
        // A failure gives -1, which keeps it apart from a file that was read but added no items.
        EXPECT_EQ(award.loadItems(file(QString::fromLatin1(name))), -1) << name;
        EXPECT_EQ(prompter.texts().last(), QStringLiteral("Opening ") + file(QString::fromLatin1(name)));
    }
    // Three items from the first list plus one from the second: loading adds to the rows already
    // there.
    EXPECT_EQ(rows(award).size(), 4) << "nothing added";
}

TEST(SectionTable, SectionsMapToStates)
{
    // Names are matched whole and in upper case: SDG is not taken for SD, LAX not for LA, and "sd"
    // is unknown. Wisconsin and Nebraska give WS and NB, whether the section is written WI or WS,
    // NE or NB. Anything that is not in a state gives "*". Only the first four characters count,
    // so NYLIX is read as NYLI.
    struct Case {
        QByteArray section, state;
    } cases[] = {
        { "SD", "SD" }, { "SDG", "CA" }, { "WI", "WS" }, { "WS", "WS" }, { "NE", "NB" }, { "NB", "NB" },
        { "LA", "LA" }, { "LAX", "CA" }, { "CO", "CO" }, { "NYLI", "NY" }, { "NLI", "NY" }, { "EB", "CA" },
        { "PAC", "HI" }, { "ONT", "*" }, { "PR", "*" }, { "XYZ", "*" }, { "", "*" }, { "sd", "*" },
        { "NYLIX", "NY" }, // the first four characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(sectionToState(c.section), c.state) << c.section.constData();

    // Every state a section names is a code of the WAS panel.
    for (const QByteArray s : { "CT", "EMA", "SDG", "NE", "WI", "HW", "PAC", "WCF", "NNY" })
        EXPECT_TRUE(isWasState(sectionToState(s))) << s.constData();
}

TEST(SectionTable, TheWasPanelHoldsFiftyDistinctStates)
{
    // A set drops repeats, so its size counts distinct codes. Were one of fifty codes listed
    // twice, it would be 49.
    QSet<QByteArray> codes;
    for (const auto& area : wasCallAreas())
        for (const auto& code : area.codes)
            codes.insert(code);
    EXPECT_EQ(codes.size(), 50);
    EXPECT_TRUE(
        codes.contains("WS") && codes.contains("NB") && !codes.contains("WI") && !codes.contains("NE"));
}

TEST_F(TablesTest, TabFilesAndTheAwardList)
{
    // The width follows the longest caption, wherever it stands: A, ABCD, AB gives 42, just as
    // DXCC alone does, while a longest caption of two characters gives 30. The built-in captions
    // use 18.
    struct Case {
        const char* name;
        QByteArray content; // empty: no file
        QStringList captions;
        int width;
    } cases[] = {
        { "a file", "A\nABCD\nAB\n", { "A", "ABCD", "AB" }, 42 },
        { "CR LF and a BOM",
            "\xEF\xBB\xBF"
            "1\r\n22\r\n",
            { "1", "22" }, 30 },
        { "Latin-1", "\xC4\n\xD6\xDC\n", { QString::fromLatin1("\xC4"), QString::fromLatin1("\xD6\xDC") },
            30 },
        { "one caption", "DXCC\n", { "DXCC" }, 42 },
        { "no file", "", builtInItemTabs("XYZ").captions, 18 },
    };
    for (const Case& c : cases) {
        // Each case has a file name of its own, so the last one finds no file and falls back to
        // the built-in captions.
        const QString path = file(QString::fromLatin1(c.name) + QStringLiteral(".tab"));
        if (!c.content.isEmpty()) {
            ASSERT_TRUE(writeFile(path, c.content));
        }
        const TabSet set = itemTabs(path, "XYZ");
        EXPECT_EQ(set.captions, c.captions) << c.name;
        EXPECT_EQ(set.width, c.width) << c.name;
    }

    EXPECT_EQ(builtInItemTabs(QByteArray()).captions.join(QString()), QString::fromLatin1(kDefaultItemTabs));
    // No Logtabs.tab is written in this folder, so these are the built-in log tabs: 26 letters and
    // the digits 1 to 9, 35 in all.
    const TabSet logs = logTabs(file(QStringLiteral("Logtabs.tab")));
    EXPECT_EQ(logs.captions.join(QString()), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789"));
    EXPECT_EQ(logs.width, 18);

    const QString list = file(QStringLiteral("Myawardlist.txt"));
    // The list file does not exist yet, which gives the four standard awards. Once written, its
    // lines replace them entirely.
    EXPECT_EQ(awardList(list), QStringList({ "DXCC", "IOTA", "WAS", "WAZ" }));
    ASSERT_TRUE(writeFile(list, "MyDok\r\nJCC\r\nUSACA\r\n"));
    QStringList tabs = awardList(list);
    EXPECT_EQ(tabs, QStringList({ "MyDok", "JCC", "USACA" }));
    EXPECT_EQ(awardTabFor(tabs, QStringLiteral("/x/mydok.dbf")), 0);
    // IOTA is not among the three tabs, so it is appended to the caller's list and its new index,
    // 3, is returned. A name already listed, like mydok above, only has its index returned,
    // whatever its case.
    EXPECT_EQ(awardTabFor(tabs, QStringLiteral("/x/iota.dbf")), 3);
    EXPECT_EQ(tabs.last(), QStringLiteral("IOTA"));
}
