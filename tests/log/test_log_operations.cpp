/*
 * Drives LogOperations, the steps behind the log window, against real log tables in a temporary
 * directory. Contacts go in through the entry line and logQso(), and the results are read back
 * from the LogBook's table. Tests and operations share that table, so its cursor, order and filter
 * carry over from one step to the next. Questions are answered from queues in the scripted
 * prompter, which must be filled before the call that asks; time comes from the test clock. The
 * hooks record the current call, sounds and QSL labels in fixture members.
 */
#include "../platform/tables/TableTestTools.h"
#include "log/LogOperations.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LogOperationsTest : public ::testing::Test {
protected:
    // Both logs must exist before the default one is opened. Clearing the shown messages lets
    // tests compare the complete list of texts later.
    void SetUp() override
    {
        ASSERT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("hflog"))));
        ASSERT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("vhflog"))));
        ASSERT_TRUE(book.openDefaultLog());
        prompter.shown.clear();
    }
    // Returns a new set each time, so a test can add one more hook and build a second
    // LogOperations on the same book. The lambdas capture the fixture and must not outlive it.
    LogOperations::Hooks hooks()
    {
        LogOperations::Hooks h;
        h.currentCall = [this] { return currentCall; };
        h.setCurrentCall = [this](const QByteArray& c) { currentCall = c; };
        h.playSound = [this](const QString& s) { sounds << s; };
        h.addQslLabel = [this](const TQsoRecord& q) { labels << q; };
        return h;
    }
    // Logs through the entry line as the operator would.
    bool enter(const QByteArray& call, const QByteArray& band, const QByteArray& comments = {},
        const QByteArray& satellite = {})
    {
        // Sets these five fields and leaves the rest of the entry line as earlier steps left it.
        // The mode is fixed to RTTY; tests that need another one fill the entry line themselves.
        ops.entry.call = call;
        ops.entry.band = band;
        ops.entry.mode = "RTTY";
        ops.entry.comments = comments;
        ops.entry.satellite = satellite;
        return ops.logQso();
    }
    // Sets S and R of the row with this call directly.
    void setQsl(const QByteArray& call, const QByteArray& s, const QByteArray& r)
    {
        auto& t = book.table();
        // The exact seek looks in the active order, so the call order has to be chosen first. A
        // failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(book.setOrder(LogBook::Order::Call) && t.seekExact(call));
        // The row must be in edit mode before values are set, and nothing is stored until post().
        // The chain stops at the first step that fails.
        ASSERT_TRUE(t.edit() && t.setValue(logtable::S, s) && t.setValue(logtable::R, r) && t.post());
    }
    // Returns "?" for a call that is not in the log, which differs from each mark the tests use,
    // including a blank. It leaves the book in call order with the cursor moved.
    QByteArray sOf(const QByteArray& call)
    {
        book.setOrder(LogBook::Order::Call);
        return book.table().seekExact(call) ? book.table().raw(logtable::S) : QByteArray("?");
    }

    // Declaration order matters: the book is built from the prompter, the clock and the directory,
    // and the operations from the book and the hooks. Each must come after what it uses.
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    TestClock clock { QDateTime(QDate(2010, 3, 5), QTime(14, 7), Qt::UTC) };
    LogBook book { prompter, clock, dir.path() };
    QByteArray currentCall;
    QStringList sounds;
    QList<TQsoRecord> labels;
    LogOperations ops { book, hooks() };
};

} // namespace

TEST_F(LogOperationsTest, LogQsoValidatesFillsAndPicksTheVhfLog)
{
    // Both refusals must leave the log empty. "test" is refused and shown in capitals, while
    // "test1" with its digit passes below.
    EXPECT_FALSE(enter("", "20"));
    EXPECT_FALSE(enter("test", "20"));
    EXPECT_EQ(prompter.texts(), QStringList({ "No callsign entered", "TEST is not a valid callsign" }));
    EXPECT_EQ(book.rowCount(), 0);

    // Leading blanks go and the satellite is added after one blank, giving "CQ WW AO-51".
    ASSERT_TRUE(enter("test1", "20", "  CQ WW", "AO-51"));
    auto& t = book.table();
    EXPECT_EQ(t.value(logtable::Call), "TEST1");
    EXPECT_EQ(t.value(logtable::Date), "2010/03/05");
    EXPECT_EQ(t.value(logtable::Time), "1407") << "the clock at logging, not the date box";
    EXPECT_EQ(t.value(logtable::Comments), "CQ WW AO-51");
    // This comment already fills the 20-character field, so there is no room for the satellite and
    // it is left out.
    ASSERT_TRUE(enter("K1ABC", "20", "exactly twenty chars", "SO-50"));
    EXPECT_EQ(t.value(logtable::Comments), "exactly twenty chars");
    ASSERT_TRUE(enter("K1ABD", "20", "no satellite"));
    // The raw value keeps the padding: 12 characters of text and 8 blanks.
    EXPECT_EQ(t.raw(logtable::Comments), "no satellite        ");
    EXPECT_FALSE(book.vhfFlag());

    // Band 2 raises the VHF flag, which the contacts on 20 left down. The flag takes effect when
    // the default log is opened again.
    ASSERT_TRUE(enter("W1AW", "2"));
    EXPECT_TRUE(book.vhfFlag());
    ASSERT_TRUE(book.openDefaultLog());
    EXPECT_EQ(QFileInfo(book.openPath()).fileName(), "vhflog.dbf") << "the next default log is the VHF log";

    // Auto clear runs whether or not a row was written.
    int clears = 0;
    LogOperations::Hooks h = hooks();
    h.clearEntry = [&] { ++clears; };
    LogOperations other(book, h);
    other.options.autoClear = true;
    // The empty call makes logQso() fail, which shows that clearing does not depend on success.
    other.entry.call = "";
    EXPECT_FALSE(other.logQso());
    EXPECT_EQ(clears, 1);
}

TEST_F(LogOperationsTest, WorkedBeforeSoundsAndSearches)
{
    for (auto [call, band] :
        { std::pair { "K1ABC", "20" }, { "K1ABC", "40" }, { "K1ABD", "40" }, { "W1AW", "15" } })
        ASSERT_TRUE(enter(call, band));

    // Under this rule call and band must both match. K1ABC is logged on 20 and 40, so 40 is a
    // repeat and 15 is not.
    ops.bandRule = LogBook::BandRule::SameBand;
    currentCall = "K1ABC";
    ops.entry.band = "40";
    EXPECT_TRUE(ops.workedBefore());
    ops.entry.band = "15";
    EXPECT_FALSE(ops.workedBefore());
    EXPECT_EQ(sounds, QStringList { "dupe" }) << "no newone without Announce New";
    book.settings().announceNew = true;
    // Even with no current call the answer is "not worked", and with announcing switched on the
    // sound for a new station is played.
    currentCall.clear();
    EXPECT_FALSE(ops.workedBefore());
    EXPECT_EQ(sounds, QStringList({ "dupe", "newone" }));

    auto& t = book.table();
    // The typed call is put in capitals, becomes the current call and moves the table to its row.
    prompter.inputAnswers = { QString("k1abd") };
    ASSERT_TRUE(ops.searchCallsign());
    EXPECT_EQ(currentCall, "K1ABD");
    EXPECT_EQ(t.value(logtable::Call), "K1ABD");
    // K1ABCD sorts between K1ABC and K1ABD, so the search lands on K1ABD.
    currentCall = "K1ABCD";
    ASSERT_TRUE(ops.findCall()) << "no exact row: the nearest following call";
    EXPECT_EQ(t.value(logtable::Call), "K1ABD");
    prompter.inputAnswers = { QString("w") };
    ASSERT_TRUE(ops.searchPrefix());
    EXPECT_EQ(t.value(logtable::Call), "W1AW");
    // Text after the date does not prevent a match. The search also switches the table to the date
    // order.
    prompter.inputAnswers = { QString("2010/03/05 and more") };
    ASSERT_TRUE(ops.searchDate());
    EXPECT_EQ(t.currentTag(), "DATE_TIME");
    // Answers are used in turn: the empty text goes to the callsign search, the cancel to the date
    // search.
    prompter.inputAnswers = { QString(""), std::nullopt };
    EXPECT_FALSE(ops.searchCallsign()) << "an empty search text never matches";
    EXPECT_FALSE(ops.searchDate());
    // Three searches asked; findCall() in between took the current call without a question.
    EXPECT_EQ(prompter.questions.mid(0, 3), QStringList({ "Find ?", "Find ?", "Which date YYYY/MM/DD ?" }));

    // A table without the log's tags: searches say so.
    const QString old = dir.filePath(QStringLiteral("old.dbf"));
    // This table has a DATE and a CALL field but was not made by createLogTable. It can be opened,
    // yet both searches must fail with a message.
    ASSERT_TRUE(dbf::DbfTable::create(
        old, { { "DATE", dbf::FieldType::Character, 13, 0 }, { "CALL", dbf::FieldType::Character, 10, 0 } }));
    ASSERT_TRUE(ops.selectLog(old));
    prompter.shown.clear();
    EXPECT_FALSE(ops.goToNearestCall("K1"));
    prompter.inputAnswers = { QString("2010/03/05") };
    EXPECT_FALSE(ops.searchDate());
    EXPECT_EQ(prompter.texts(), QStringList({ "Old log, not indexed", "Old log, not indexed" }));
}

TEST_F(LogOperationsTest, ViewFilterAndGridColours)
{
    for (auto [call, band, mode] :
        { std::tuple { "K1ABC", "20", "RTTY" }, { "K1ABC", "40", "CW" }, { "W1AW", "20", "CW" } }) {
        ops.entry.mode = mode;
        ops.entry.call = call;
        ops.entry.band = band;
        ASSERT_TRUE(ops.logQso());
    }
    // Walks the table from first to last in its current order, so the list holds just the rows
    // that pass the active filter.
    auto rows = [&] {
        QStringList out;
        for (bool ok = book.table().first(); ok; ok = book.table().next())
            out << QString::fromLatin1(book.table().value(logtable::Call) + "/"
                + book.table().value(logtable::Band) + "/" + book.table().value(logtable::Mode));
        return out;
    };
    // Both boxes count here, which leaves one row. ByBand below gets the same two values but
    // ignores the mode, so both contacts on 20 pass.
    ops.setViewFilter(LogOperations::ViewFilter::ByBandMode, "20", "CW");
    EXPECT_EQ(rows(), QStringList { "W1AW/20/CW" });
    ops.setViewFilter(LogOperations::ViewFilter::ByBand, "20", "CW");
    EXPECT_EQ(rows().size(), 2);
    ops.setViewFilter(LogOperations::ViewFilter::ByMode, "20", "");
    EXPECT_EQ(rows().size(), 3) << "an empty box lets every row through";
    // The SSB contact is logged while the filter shows CW. It must be stored but stay out of view:
    // two rows are visible now, and four once the filter is removed.
    ops.setViewFilter(LogOperations::ViewFilter::ByMode, "20", "CW");
    ops.entry.call = "N0NEW";
    ops.entry.band = "10";
    ops.entry.mode = "SSB";
    ASSERT_TRUE(ops.logQso());
    EXPECT_EQ(book.table().filter() != nullptr, true) << "the row writer restores the filter";
    EXPECT_EQ(rows().size(), 2);
    ops.setViewFilter(LogOperations::ViewFilter::AllEntries, {}, {});
    EXPECT_EQ(rows().size(), 4);

    // The current call and band are compared as beginnings: "K1A" fits K1ABC and "2" fits band 20,
    // giving red. A fitting call on another band gives green, a different call the normal colour.
    // The band comes from book.current, not from the entry line.
    currentCall = "K1A";
    book.current.band = "2";
    ASSERT_TRUE(book.setOrder(LogBook::Order::Call) && book.table().seekExact("K1ABC"));
    EXPECT_EQ(ops.rowColour(book.table().view()), LogOperations::RowColour::Red) << "band 20 begins with 2";
    book.current.band = "40";
    EXPECT_EQ(ops.rowColour(book.table().view()), LogOperations::RowColour::Green);
    ASSERT_TRUE(book.table().seekExact("W1AW"));
    EXPECT_EQ(ops.rowColour(book.table().view()), LogOperations::RowColour::Normal);

    // Blank lines are skipped and blanks around a value removed. No file is written for the modes,
    // so their list comes from the defaults.
    writeAll(dir.filePath(QStringLiteral("LOGFILTERBAND.SYS")), "20\n\n 40 \n");
    EXPECT_EQ(ops.bandFilterList(), QList<QByteArray>({ "20", "40" }));
    EXPECT_EQ(ops.modeFilterList().size(), 14);
}

TEST_F(LogOperationsTest, QslPassesAndEqslMarking)
{
    const char* calls[] = { "A1A", "B1B", "C1C", "D1D", "E1E", "F1F" };
    for (const char* c : calls)
        ASSERT_TRUE(enter(c, "20"));
    // The six rows pair different sent marks with a received card. E1E is the one without a card;
    // A1A and F1F have a card and no sent mark yet, one as "-" and one as a blank.
    setQsl("A1A", "-", "R");
    setQsl("B1B", "M", "R");
    setQsl("C1C", "X", "R");
    setQsl("D1D", "B", "R");
    setQsl("E1E", "-", "-");
    setQsl("F1F", " ", "R");

    // The answer is reduced to its first letter in capitals, "D". It goes to A1A and F1F alone:
    // the marks M, X and B are kept, and E1E has no card to answer.
    prompter.inputAnswers = { QString("direct") };
    ASSERT_TRUE(ops.qslReceivedCards());
    EXPECT_EQ(QList<QByteArray>({ sOf("A1A"), sOf("B1B"), sOf("C1C"), sOf("D1D"), sOf("E1E"), sOf("F1F") }),
        QList<QByteArray>({ "D", "M", "X", "B", "-", "D" }));
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0].call, "A1A");
    EXPECT_EQ(labels[0].qslSent, "D") << "the label names the route just chosen";

    prompter.inputAnswers = { std::nullopt, QString("") };
    EXPECT_FALSE(ops.qslEveryEntry());
    EXPECT_FALSE(ops.qslEveryEntry());
    EXPECT_EQ(labels.size(), 2) << "cancel and an empty answer change nothing";

    // The pass above set A1A to "D", so it is put back to "-" to be open again. The eQSL pass then
    // marks A1A and E1E, whether a card came or not, and leaves M and D alone.
    setQsl("A1A", "-", "R");
    prompter.confirmAnswers = { true };
    ASSERT_TRUE(ops.markEveryEntryAsEqsl());
    EXPECT_EQ(QList<QByteArray>({ sOf("A1A"), sOf("B1B"), sOf("E1E"), sOf("F1F") }),
        QList<QByteArray>({ "e", "M", "e", "D" }));

    labels.clear();
    // Unlike the passes above, this one overwrites marks already set and makes a label for each of
    // the six rows.
    prompter.inputAnswers = { QString("b") };
    ASSERT_TRUE(ops.qslEveryEntry());
    EXPECT_EQ(labels.size(), 6);
    for (const char* c : calls)
        EXPECT_EQ(sOf(c), "B") << c;

    // Reads the file with an independent library, where that is installed. Element 0 of a record
    // is its deleted flag, so index 9 is the ninth field, the sent mark.
    if (perlXBaseAvailable()) {
        const auto r = runPerl(QStringLiteral("my $t=new XBase($ARGV[0]) or die; for (0..$t->last_record)"
                                              "{my @r=$t->get_record($_); print $r[9];}"),
            { book.openPath() });
        EXPECT_EQ(r.out, "BBBBBB") << "the edits are in the file";
    }
}

TEST_F(LogOperationsTest, ChoosingAndCreatingLogs)
{
    // The setting and the file on disk differ in case, which matters on a case-sensitive file
    // system.
    book.settings().contestLog = QStringLiteral("Contest.DBF");
    ASSERT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("contest"))));
    EXPECT_TRUE(ops.openLog(LogOperations::LogKind::Contest)) << "stored names match any case";
    EXPECT_TRUE(ops.openLog(LogOperations::LogKind::Vhf));
    EXPECT_TRUE(book.vhfFlag());
    EXPECT_TRUE(ops.openLog(LogOperations::LogKind::Hf));
    EXPECT_FALSE(book.vhfFlag());

    prompter.inputAnswers = { QString("dx2026.old") };
    ASSERT_TRUE(ops.createNewLog());
    EXPECT_EQ(book.openPath(), dir.filePath(QStringLiteral("dx2026.dbf"))) << "cut before the first dot";
    ASSERT_TRUE(enter("K1ABC", "20"));

    // Matches the existing dx2026.dbf apart from case. The message shows the name as typed, and
    // the call still succeeds because that log is opened; its one row proves it was not replaced.
    prompter.inputAnswers = { QString("DX2026") };
    EXPECT_TRUE(ops.createNewLog());
    EXPECT_EQ(prompter.texts(), QStringList { "DX2026.dbf exists" });
    EXPECT_EQ(book.rowCount(), 1) << "the existing log is opened, nothing created";

    // A log that fails to open resets the entry line to now.
    ops.entry.call = "K1ABC";
    ops.entry.date = "2001/01/01";
    ops.entry.qslSent = "B";
    prompter.shown.clear();
    EXPECT_FALSE(ops.selectLog(dir.filePath(QStringLiteral("missing.dbf"))));
    EXPECT_EQ(prompter.texts(),
        QStringList { QStringLiteral("Opening ") + dir.filePath(QStringLiteral("missing.dbf")) });
    EXPECT_EQ(ops.entry.date, "2010/03/05");
    EXPECT_EQ(ops.entry.time, "1407");
    EXPECT_EQ(ops.entry.call, "");
    EXPECT_EQ(ops.entry.qslSent, "-");

    prompter.shown.clear();
    // Hidden files are included because an empty name plus the extension would create ".dbf",
    // which a normal listing leaves out. The answer ".dbf" is also empty once cut at its first
    // dot.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    prompter.inputAnswers = { QString(""), QString(".dbf"), std::nullopt };
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(ops.createNewLog());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before) << "no hidden .dbf";
}

TEST_F(LogOperationsTest, WindowStepsTabsAndGridClicks)
{
    // Logs two contacts with the same power but different bands, so the window's defaults show
    // which row they came from. The "E" set for W1AW makes it the eQSL row used at the end.
    ops.entry.mode = "CW";
    ops.entry.power = "50";
    ops.entry.call = "K1ABC";
    ops.entry.band = "20";
    ASSERT_TRUE(ops.logQso());
    ops.entry.call = "W1AW";
    ops.entry.band = "40";
    ops.entry.qslReceived = "E";
    ASSERT_TRUE(ops.logQso());

    QByteArray published;
    LogOperations::Hooks h = hooks();
    h.publishMacroValues = [&](const QByteArray& r, const QByteArray& p) { published = r + "/" + p; };
    LogOperations window(book, h);
    currentCall.clear();
    // With no current call the mode comes from the argument and the reports follow it: 59 for SSB.
    // The report and power are also published for the macros as "59/50".
    window.showWindow("SSB");
    EXPECT_EQ(window.entry.mode, "SSB") << "no current call: mode and reports reset";
    EXPECT_EQ(window.entry.reportSent, "59");
    EXPECT_EQ(book.current.reportReceived, "59");
    EXPECT_EQ(window.entry.band, "40") << "the last row's band and power";
    EXPECT_EQ(window.entry.power, "50");
    EXPECT_EQ(window.entry.date, "2010/03/05");
    EXPECT_EQ(window.entry.qslSent, "-");
    EXPECT_EQ(published, "59/50");
    currentCall = "DL1XX";
    // The current call is copied to the entry line and the reports follow RTTY as 599, but the
    // mode already in the box is not replaced.
    window.showWindow("RTTY");
    EXPECT_EQ(window.entry.call, "DL1XX");
    EXPECT_EQ(window.entry.reportSent, "599");
    EXPECT_EQ(window.entry.mode, "SSB") << "with a current call the mode box stays";

    EXPECT_EQ(window.showCallOrder(), "W") << "the last row's first letter";
    EXPECT_EQ(book.current.call, "W1AW");
    // Choosing a letter moves to the first call beginning with it, and the click then remembers
    // that row's date.
    ASSERT_TRUE(window.chooseTab("K"));
    EXPECT_EQ(book.table().value(logtable::Call), "K1ABC");
    window.rowClicked();
    EXPECT_EQ(window.selectedDate(), "2010/03/05");
    EXPECT_EQ(window.rowDoubleClicked(), "") << "not an eQSL row: it becomes the current call";
    EXPECT_EQ(currentCall, "K1ABC");
    // The call is taken from the card's file name: folder dropped, cut at the first dot, put in
    // capitals. The table moves to W1AW, so the double click returns a card name instead of
    // setting the current call.
    ASSERT_TRUE(window.showEqslCard(QStringLiteral("/qsl/w1aw.big.jpg")));
    EXPECT_EQ(currentCall, "W1AW");
    EXPECT_EQ(window.rowDoubleClicked(), "W1AW.jpg");
    EXPECT_EQ(LogOperations::defaultTabs().size(), 36);
}

TEST_F(LogOperationsTest, AContactLoggedAgainWithinAMinuteIsAskedAbout)
{
    ASSERT_TRUE(enter("K1ABC", "20"));
    struct Case {
        const char* name;
        const char* call;
        const char* band;
        const char* mode;
        qint64 laterSecs; // after the first contact at 14:07:00
        bool asked;
    };
    // The log keeps hours and minutes without seconds, so the distance is counted in whole
    // minutes. After 119 seconds it is 14:08:59, stored as 1408 and one minute on, which still
    // asks; after 120 seconds it is 1409 and does not.
    const Case cases[] = {
        { "the same contact at once", "k1abc", "20", "RTTY", 0, true },
        { "in the next minute", "K1ABC", "20", "RTTY", 119, true },
        { "two minutes on", "K1ABC", "20", "RTTY", 120, false },
        { "another band", "K1ABC", "40", "RTTY", 0, false },
        { "another mode", "K1ABC", "20", "CW", 0, false },
        { "another call", "K1ABD", "20", "RTTY", 0, false },
    };
    const QDateTime first = clock.utcNow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs with a refusal and with a consent. Where no question is expected the
        // queued answer stays unused, and the contact must be written both times.
        for (const bool yes : { false, true }) {
            clock.setUtc(first.addSecs(c.laterSecs));
            prompter.questions.clear();
            prompter.confirmAnswers = { yes };
            const qint64 rows = book.rowCount();
            ops.entry.call = c.call;
            ops.entry.band = c.band;
            ops.entry.mode = c.mode;
            const bool written = ops.logQso();
            EXPECT_EQ(prompter.questions.size(), c.asked ? 1 : 0);
            EXPECT_EQ(written, !c.asked || yes);
            EXPECT_EQ(book.rowCount(), rows + (written ? 1 : 0));
            // Take the row just written away again, so each case starts from the one contact.
            if (written && book.setOrder(LogBook::Order::Date) && book.table().last()) {
                ASSERT_TRUE(book.deleteCurrentRow());
            }
        }
    }
    // Goes back to the first contact's minute, because the cases moved the clock, and checks the
    // exact wording of the question.
    clock.setUtc(first);
    prompter.questions.clear();
    prompter.confirmAnswers = { false };
    ops.entry.call = "K1ABC";
    ops.entry.band = "20";
    ops.entry.mode = "RTTY";
    EXPECT_FALSE(ops.logQso());
    EXPECT_EQ(prompter.questions,
        QStringList { "K1ABC 20 RTTY was logged less than a minute ago. Log it again ?" });

    // A connect logged automatically never asks: the other station caused it.
    LogEntryLine line = ops.entry;
    // The count stays at the one question from the refused attempt, although this is the same
    // contact in the same minute.
    EXPECT_TRUE(ops.logQso(line, {}));
    EXPECT_EQ(prompter.questions.size(), 1);
}

TEST_F(LogOperationsTest, ColumnHeadersOrderByTheTagsTheLogHas)
{
    using O = LogBook::Order;
    // Indexed by column: date and time sort by date, band and call sort by call, and the others
    // have no order. The call order sorts by band within a call, so it serves both columns.
    const std::optional<O> expected[logtable::FieldCount]
        = { O::Date, O::Date, O::Call, O::Call, {}, {}, {}, {}, {}, {}, {} };
    for (int column = 0; column < logtable::FieldCount; ++column)
        EXPECT_EQ(LogOperations::orderForColumn(column), expected[column]) << column;
    EXPECT_TRUE(ops.canOrder(O::Date));
    EXPECT_TRUE(ops.canOrder(O::Call));

    // Has DATE and TIME but no CALL field, so one of the two orders must be offered and the other
    // refused.
    const QString old = dir.filePath(QStringLiteral("old.dbf"));
    ASSERT_TRUE(dbf::DbfTable::create(
        old, { { "DATE", dbf::FieldType::Character, 13, 0 }, { "TIME", dbf::FieldType::Character, 4, 0 } }));
    ASSERT_TRUE(ops.selectLog(old));
    EXPECT_TRUE(ops.canOrder(O::Date)) << "its fields make the date tag";
    EXPECT_FALSE(ops.canOrder(O::Call));
}

TEST_F(LogOperationsTest, NavigatorDeletesAndEditsTheCurrentRow)
{
    for (const char* call : { "K1ABC", "W1AW", "G3AAA" })
        ASSERT_TRUE(enter(call, "20"));
    auto& t = book.table();
    // Reads a row by its record number, so the checks do not depend on the order or on where a
    // seek left the cursor.
    const auto callAt = [&](qint64 recNo) { return t.rowAt(recNo)->value(logtable::Call); };

    // Edits are kept aside until Post; the log is unchanged meanwhile.
    ASSERT_TRUE(book.setOrder(LogBook::Order::Call) && t.seekExact("W1AW"));
    // The record number stays the same when the call changes, while the row's place in call order
    // moves.
    const qint64 w1aw = t.recNo();
    ASSERT_TRUE(ops.beginEdit());
    // The edited call is trimmed and put in capitals as soon as it is set. A field that was not
    // edited answers with no value, which keeps it distinct from one edited to be empty.
    ops.setEditedField(logtable::Call, " w1xyz ");
    ops.setEditedField(logtable::Comments, "corrected");
    EXPECT_EQ(ops.editedField(w1aw, logtable::Call), "W1XYZ");
    EXPECT_EQ(ops.editedField(w1aw, logtable::Band), std::nullopt);
    EXPECT_EQ(callAt(w1aw), "W1AW");
    ASSERT_TRUE(ops.postEdit());
    EXPECT_FALSE(ops.editing());
    EXPECT_EQ(callAt(w1aw), "W1XYZ");
    EXPECT_EQ(t.rowAt(w1aw)->value(logtable::Comments), "corrected");
    ASSERT_TRUE(t.seekExact("W1XYZ")) << "the call tag follows the edit";
    EXPECT_EQ(t.recNo(), w1aw);

    ASSERT_TRUE(ops.beginEdit());
    ops.setEditedField(logtable::Call, "N0PE");
    ops.cancelEdit();
    EXPECT_FALSE(ops.postEdit()) << "nothing left to post";
    EXPECT_EQ(callAt(w1aw), "W1XYZ");

    // An edit left open when another log is opened is not posted to that log.
    ASSERT_TRUE(ops.beginEdit());
    // Opens an edit on the HF log and then changes to the VHF log. If the edit survived the
    // change, postEdit() would overwrite VHF1 with the call meant for the other file.
    ops.setEditedField(logtable::Call, "N0PE");
    ASSERT_TRUE(ops.openLog(LogOperations::LogKind::Vhf));
    ASSERT_TRUE(enter("VHF1", "2"));
    book.table().first();
    ops.postEdit();
    EXPECT_EQ(book.table().value(logtable::Call), "VHF1");
    ASSERT_TRUE(ops.openLog(LogOperations::LogKind::Hf));

    // Delete asks first.
    ASSERT_TRUE(book.setOrder(LogBook::Order::Call) && book.table().seekExact("K1ABC"));
    // The first answer refuses and must leave the three rows; the second consents. The deleted
    // call can then no longer be found through the call order.
    prompter.confirmAnswers = { false, true };
    EXPECT_FALSE(ops.deleteRow());
    EXPECT_EQ(book.rowCount(), 3);
    EXPECT_TRUE(ops.deleteRow());
    EXPECT_EQ(prompter.questions, QStringList({ "Delete record?", "Delete record?" }));
    EXPECT_EQ(book.rowCount(), 2);
    EXPECT_FALSE(book.table().seekExact("K1ABC"));
}
