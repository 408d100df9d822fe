// The radio memory table: storing a call on its frequency, importing spots,
// the worked marks, and the file other dBase readers see.
#include "../platform/tables/TableTestTools.h"
#include "radio/RadioMemory.h"
#include "support/ScriptedPrompter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {
using namespace radio;

// Each test gets a table of its own in a fresh directory. The assertion in SetUp() keeps a test
// body from running on a table that failed to open.
struct MemoryFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(memory.open(path())); }
    QString path() const { return dir.filePath(QStringLiteral("radiomemory.dbf")); }
    // Every row in the memory's order as "CALL@kHz", "*" after a worked one.
    QStringList rows()
    {
        QStringList out;
        dbf::DbfTable& t = memory.table();
        // Puts the cursor back when the function returns. Tests that check the cursor call rows()
        // in between and would otherwise see it moved.
        dbf::CursorGuard keep(t);
        // Follows the current tag, so the result changes with setOrder(). Deleted rows do not show
        // up.
        for (bool more = t.first(); more; more = t.next()) {
            out << QString::fromLatin1(t.value(RadioMemory::Call) + '@'
                + t.value(RadioMemory::Frequency).trimmed()
                + (t.logical(RadioMemory::Worked) == true ? "*" : ""));
        }
        return out;
    }
    QByteArray cursorCall()
    {
        return memory.table().onRow() ? memory.table().value(RadioMemory::Call) : "none";
    }

    // The order of these members matters. The prompter must exist before the memory that is built
    // with it, and since destruction runs backwards, the table is gone before its directory is
    // removed.
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    RadioMemory memory { prompter };
};

TEST_F(MemoryFixture, IsCreatedEmptyWithItsTagsAndOthersReadIt)
{
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(memory.table().rowCount(), 0);
    // One name is in small letters on purpose, as tags are found in either case.
    for (const char* tag : { "FREQUENCY", "call" })
        EXPECT_TRUE(memory.table().hasTag(tag)) << tag;
    EXPECT_EQ(memory.table().currentTag().toUpper(), "FREQUENCY") << "the memory opens in frequency order";

    ASSERT_TRUE(memory.store("VK2ABC", 14070.123));
    // Only the reading by another program is skipped; the checks above have already run.
    if (!perlXBaseAvailable())
        GTEST_SKIP() << "Perl XBase not installed";
    const auto r
        = runPerl(QStringLiteral("my $t=new XBase($ARGV[0]) or die XBase->errstr;"
                                 "print join(',', $t->field_names), ';', join(',', $t->field_types), ';',"
                                 "join('|', $t->get_record(0));"),
            { path() });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The record starts with the deletion flag, 0 for a live row, followed by the fields in order.
    // The final 0 is the unset worked mark.
    EXPECT_EQ(r.out, "FREQUENCY,CALL,WORKED;F,C,L;0|14070.123|VK2ABC|0");
}

TEST_F(MemoryFixture, StoringACall)
{
    struct Store {
        const char* call;
        double kHz;
    };
    struct Case {
        const char* name;
        bool deletePreQsy;
        std::vector<Store> stores;
        QStringList rows; // in frequency order
    };
    // Frequencies are kept to three decimals of a kHz, so 14070.0012 becomes 14070.001 and counts
    // as a duplicate. Calls are put in capitals, stripped and then cut: "vk2abc/p <x>" loses its
    // space and brackets, and "DL/VK2ABCDEFG" ends after ten characters. The order is numeric,
    // with 7010 before 21074.
    const Case cases[] = {
        { "the same call on the same frequency adds nothing", true,
            { { "VK2ABC", 14070.0 }, { "VK2ABC", 14070.0 } }, { "VK2ABC@14070.000" } },
        { "the same hertz counts as the same frequency", true,
            { { "VK2ABC", 14070.001 }, { "VK2ABC", 14070.0012 } }, { "VK2ABC@14070.001" } },
        { "one hertz apart is another frequency", false, { { "VK2ABC", 14070.0 }, { "VK2ABC", 14070.001 } },
            { "VK2ABC@14070.000", "VK2ABC@14070.001" } },
        { "a QSY with Delete pre QSY keeps the new row only", true,
            { { "VK2ABC", 14070.0 }, { "JA1AAA", 7010.0 }, { "VK2ABC", 21074.0 } },
            { "JA1AAA@7010.000", "VK2ABC@21074.000" } },
        { "a QSY without Delete pre QSY keeps both", false, { { "VK2ABC", 14070.0 }, { "VK2ABC", 21074.0 } },
            { "VK2ABC@14070.000", "VK2ABC@21074.000" } },
        { "Delete pre QSY takes every older row of the call", true,
            { { "VK2ABC", 14070.0 }, { "VK2ABC", 21074.0 } }, { "VK2ABC@21074.000" } },
        { "a call keeps call characters only, at most ten", true,
            { { "vk2abc/p <x>", 3510.0 }, { "DL/VK2ABCDEFG", 3520.0 } },
            { "VK2ABC/PX@3510.000", "DL/VK2ABCD@3520.000" } },
        { "no call or no frequency stores nothing", true, { { "<>", 14070.0 }, { "VK2ABC", 0.0 } }, {} },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(memory.clear());
        memory.setDeletePreQsy(c.deletePreQsy);
        // The result of store() is not checked here, because several cases are meant to add
        // nothing; rows() shows the outcome.
        for (const Store& s : c.stores)
            memory.store(s.call, s.kHz);
        EXPECT_EQ(rows(), c.rows) << c.name;
    }
    // Duplicates and refused entries are passed over without a message to the operator.
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MemoryFixture, StoringEndsOnTheLastRowInEitherOrder)
{
    EXPECT_TRUE(memory.store("W1AW", 21000.0));
    EXPECT_TRUE(memory.store("AA1A", 7000.0));
    // AA1A was stored last but has the lower frequency, so the cursor is on the last row of the
    // order and not on the new one.
    EXPECT_EQ(cursorCall(), "W1AW") << "the highest frequency is the last row";
    memory.setOrder(RadioMemory::Order::Call);
    EXPECT_EQ(rows(), (QStringList { "AA1A@7000.000", "W1AW@21000.000" }));
    // K1ABC falls between the other two in call order, so the cursor must again end on W1AW.
    EXPECT_TRUE(memory.store("K1ABC", 14000.0));
    EXPECT_EQ(cursorCall(), "W1AW");
    memory.setOrder(RadioMemory::Order::Frequency);
    EXPECT_EQ(rows(), (QStringList { "AA1A@7000.000", "K1ABC@14000.000", "W1AW@21000.000" }));
}

TEST_F(MemoryFixture, ImportTakesTheChosenSpots)
{
    // The frequencies sit on both edges of the band test: 14000.0 and 14999.9 are in, 13999.9 and
    // 15000.0 are out. OVK1A contains the prefix VK but does not start with it.
    const QList<MemorySpot> spots = { { "VK2ABC", 14070.0 }, { "VK3XY", 7010.0 }, { "JA1AAA", 14999.9 },
        { "W1AW", 15000.0 }, { "VK9ZZ", 13999.9 }, { "DL1AB", 14000.0 }, { "OVK1A", 14001.0 } };
    struct Case {
        const char* name;
        ImportChoice choice;
        std::set<QByteArray> calls;
    };
    // The radio's frequency is given in Hz while the spots are in kHz. Only the OnBand case fills
    // it in, and only ByPrefix fills in the text.
    const Case cases[] = {
        { "All", { ImportFilter::All, 0, {} },
            { "VK2ABC", "VK3XY", "JA1AAA", "W1AW", "VK9ZZ", "DL1AB", "OVK1A" } },
        { "On band with the radio on 14.070 MHz", { ImportFilter::OnBand, 14'070'000, {} },
            { "VK2ABC", "JA1AAA", "DL1AB", "OVK1A" } },
        { "By prefix VK", { ImportFilter::ByPrefix, 0, "VK" }, { "VK2ABC", "VK3XY", "VK9ZZ" } },
        { "By prefix in small letters", { ImportFilter::ByPrefix, 0, "vk9" }, { "VK9ZZ" } },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(memory.clear());
        // The return value counts the rows added, not the spots looked at.
        EXPECT_EQ(memory.importSpots(spots, c.choice), int(c.calls.size())) << c.name;
        std::set<QByteArray> stored;
        for (const QString& row : rows())
            stored.insert(row.section(QLatin1Char('@'), 0, 0).toLatin1());
        EXPECT_EQ(stored, c.calls) << c.name;
    }
    // The last case left only VK9ZZ in the table. A default choice takes every spot, so six of the
    // seven are new.
    ASSERT_EQ(memory.importSpots(spots, {}), 6) << "VK9ZZ is stored already";
    EXPECT_EQ(memory.importSpots(spots, {}), 0) << "importing again finds them all stored";
    EXPECT_TRUE(prompter.shown.empty());

    // An empty list is the one case that prompts; spots that are all stored already return 0
    // silently.
    EXPECT_EQ(memory.importSpots({}, {}), 0);
    EXPECT_EQ(prompter.texts(), QStringList { QStringLiteral("no DX records to import") });
}

TEST_F(MemoryFixture, WorkedFollowsTheLog)
{
    std::set<QByteArray> log = { "VK2ABC" };
    // Captures the log by reference, so assigning a new set below changes what this lookup
    // answers.
    const RadioMemory::InLog inLog = [&log](const QByteArray& call) { return log.count(call) > 0; };
    // Otherwise the second VK2ABC would delete the first, and the test could not show that every
    // row of a call is marked.
    memory.setDeletePreQsy(false);
    memory.store("VK2ABC", 14070.0);
    memory.store("VK2ABC", 21074.0);
    memory.store("JA1AAA", 7010.0);
    memory.table().last();
    const qint64 row = memory.table().recNo();

    // The call is given in small letters and still matches the stored one; both of its rows
    // receive the mark.
    EXPECT_TRUE(memory.markWorked("vk2abc", inLog));
    EXPECT_FALSE(memory.markWorked("JA1AAA", inLog)) << "not in the log";
    EXPECT_EQ(rows(), (QStringList { "JA1AAA@7010.000", "VK2ABC@14070.000*", "VK2ABC@21074.000*" }));
    EXPECT_EQ(memory.table().recNo(), row) << "the cursor stays where it was";

    log = { "JA1AAA" };
    // Marks are removed as well as set. All three rows change here: JA1AAA gains its mark and both
    // VK2ABC rows lose theirs.
    EXPECT_EQ(memory.restoreWorked(inLog), 3);
    EXPECT_EQ(rows(), (QStringList { "JA1AAA@7010.000*", "VK2ABC@14070.000", "VK2ABC@21074.000" }));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MemoryFixture, ClearAndPack)
{
    memory.store("VK2ABC", 14070.0);
    memory.store("VK2ABC", 21074.0); // the first row is deleted
    memory.store("JA1AAA", 7010.0);
    ASSERT_TRUE(memory.pack());
    // The header is checked because rows() already hides deleted rows. Three were written, and
    // packing leaves two in the file.
    EXPECT_EQ(memory.table().header().recordCount, 2u);
    EXPECT_EQ(rows(), (QStringList { "JA1AAA@7010.000", "VK2ABC@21074.000" }));
    EXPECT_EQ(prompter.texts(), QStringList { QStringLiteral("Packing Complete") });

    ASSERT_TRUE(memory.clear());
    EXPECT_TRUE(rows().isEmpty());
    // Storing straight after clear() needs no new open(), and the table is back in frequency
    // order.
    EXPECT_TRUE(memory.store("W1AW", 3510.0)) << "the table is open again after clearing";
    EXPECT_EQ(memory.table().currentTag().toUpper(), "FREQUENCY");
}

TEST(MemoryFrequencyText, GroupsThousandsWithOneDecimal)
{
    // 7005.25 is exact in binary and rounds up to .3, while 7005.049 rounds down to .0. Below 1000
    // there is no separator, and below 1 the leading zero is left out.
    const std::pair<double, const char*> cases[]
        = { { 14070.123, "14,070.1" }, { 144300.0, "144,300.0" }, { 7005.25, "7,005.3" },
              { 7005.049, "7,005.0" }, { 999.94, "999.9" }, { 0.5, ".5" }, { 1234567.8, "1,234,567.8" } };
    for (const auto& [kHz, text] : cases)
        EXPECT_EQ(memoryFrequencyText(kHz), QString::fromLatin1(text)) << kHz;
}

TEST(RadioMemoryFile, DamagedIsReportedNotReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("radiomemory.dbf"));
    // Eight bytes, which is shorter than the 32 bytes a dBase file header starts with, so open()
    // has to refuse it.
    const QByteArray garbage("\x03garbage", 8);
    writeAll(path, garbage);
    ScriptedPrompter prompter;
    RadioMemory memory(prompter);
    EXPECT_FALSE(memory.open(path));
    EXPECT_FALSE(memory.errorString().isEmpty());
    // After a failed open() each call returns false or 0 and leaves the file alone.
    EXPECT_FALSE(memory.store("VK2ABC", 14070.0));
    EXPECT_FALSE(memory.markWorked("VK2ABC", [](const QByteArray&) { return true; }));
    EXPECT_EQ(memory.restoreWorked([](const QByteArray&) { return true; }), 0);
    EXPECT_EQ(memory.importSpots({ { "VK2ABC", 14070.0 } }, {}), 0);
    // Only store() and importSpots() tell the operator, once each; markWorked() and
    // restoreWorked() fail silently.
    EXPECT_EQ(prompter.texts(),
        (QStringList { QStringLiteral("Appending to Radio Mmory File"),
            QStringLiteral("Appending to Radio Mmory File") }));
    EXPECT_EQ(readAll(path), garbage) << "a damaged table is never overwritten";
}

} // namespace
