// QSL labels, the label file, the statistics counts, the hourly rate and
// the Auto QSL pass run in slices.
#include "log/LogOperations.h"
#include "log/LogStatistics.h"
#include "log/QslLabel.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a contact with a fixed date and time, so the expected label texts can be literal. The
// argument sent is the signal report, while s and r are the QSL sent and received marks.
TQsoRecord qso(const char* call, const char* comments, const char* mode, const char* band, const char* sent,
    const char* s, const char* r)
{
    TQsoRecord q;
    q.call = call;
    q.comments = comments;
    q.mode = mode;
    q.band = band;
    q.reportSent = sent;
    q.qslSent = s;
    q.qslReceived = r;
    q.date = "2010/03/07";
    q.time = "1405";
    return q;
}

} // namespace

TEST(QslLabel, ComposesTheEightLines)
{
    // Four fields steer this label: Q=Q2BBB in the comments gives the Via part, RTTY gives RST
    // rather than RS, B gives Via Bureau, and a received mark of - gives PSE rather than TNX.
    const QStringList example
        = qsl::composeLabel(qso("Q1AAA", "Q=Q2BBB", "RTTY", "20", "599", "B", "-"), "Q9ZZZ");
    ASSERT_EQ(example.size(), 8);
    EXPECT_EQ(example[0], "");
    EXPECT_EQ(example[1], "TO Radio:- Q1AAA    Via Q2BBB");
    EXPECT_EQ(example[2], "Confirming 2X RTTY QSO with Q9ZZZ");
    EXPECT_EQ(example[3], "on 2010/03/07 at 1405 UTC.");
    EXPECT_EQ(example[4], "Band 20 M. Ur RPT RST 599");
    EXPECT_EQ(example[5], "73, PSE QSL Via Bureau");
    EXPECT_FALSE(example[6].isEmpty()) << "the credit line";
    EXPECT_EQ(example[7], "");

    struct Case {
        TQsoRecord q;
        int line;
        const char* expected;
    };
    // Each row checks one line of one label. The cases fix that blanks inside mode and band are
    // dropped (" C W" becomes CW), that only a received mark of R turns PSE into TNX (E does not),
    // and that a sent mark without a route, such as X or -, leaves the text ending in a blank
    // after QSL.
    const Case cases[] = {
        { qso("Q1AAA", "", "SSB", "20", "59", "-", "-"), 4, "Band 20 M. Ur RPT RS 59" },
        { qso("Q1AAA", "", "SSB", "20", "59", "-", "-"), 1, "TO Radio:- Q1AAA" },
        { qso("Q1AAA", "", " C W", " 40", "599", "D", "R"), 2, "Confirming 2X CW QSO with Q9ZZZ" },
        { qso("Q1AAA", "", " C W", " 40", "599", "D", "R"), 4, "Band 40 M. Ur RPT RST 599" },
        { qso("Q1AAA", "", "CW", "20", "599", "D", "R"), 5, "73, TNX QSL Direct" },
        { qso("Q1AAA", "", "CW", "20", "599", "M", "-"), 5, "73, PSE QSL Via UR MNGR" },
        { qso("Q1AAA", "", "CW", "20", "599", "X", "E"), 5, "73, PSE QSL " },
        { qso("Q1AAA", "", "CW", "20", "599", "-", "R"), 5, "73, TNX QSL " },
        // Lines are cut to a label's width.
        { qso("Q1AAAAAAAA", "Q=Q2BBBBBBBBB", "CW", "20", "599", "-", "-"), 1,
            "TO Radio:- Q1AAAAAAAA    Via Q2BBBBBBBB" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(qsl::composeLabel(c.q, "Q9ZZZ").at(c.line), c.expected) << c.expected;

    // The text before the own call takes 29 characters and the call 11, which makes 40. The line
    // can therefore only come out at exactly kLineWidth while that width is 40 or less.
    const QStringList longOwn
        = qsl::composeLabel(qso("Q1AAA", "", "PSK31", "20", "599", "-", "-"), "Q9ZZZ/MM/XX");
    EXPECT_EQ(longOwn[2].size(), qsl::kLineWidth);
}

TEST(QslLabel, ManagerFromTheComments)
{
    // The manager is the text from after Q= up to the next blank, held to ten characters: the 13
    // letters of the last case come back as ABCDEFGHIJ. The Q of "CQ WW" does not count, as no =
    // follows it. No manager is an empty result, not an error.
    const struct {
        const char* comments;
        const char* manager;
    } cases[] = {
        { "Q=Q2BBB", "Q2BBB" },
        { "CQ WW Q=W1XYZ 5 W", "W1XYZ" },
        { "no manager", "" },
        { "Q=", "" },
        { "Q=ABCDEFGHIJKLM", "ABCDEFGHIJ" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(qsl::managerFromComments(c.comments), c.manager) << c.comments;
}

TEST(QslLabel, AppendsToTheLabelFileKeepingWhatItHolds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QSL.TXT"));
    // Starts with an empty line, as composed labels do, so the expected bytes show that leading
    // empty lines are written out.
    const QStringList label { "", "TO Radio:- Q1AAA" };

    struct Case {
        const char* what;
        // No value means that the file does not exist before the call, which is different from an
        // empty file.
        std::optional<QByteArray> before;
        QStringList added;
        QByteArray after;
    };
    // The bytes expected are exact: each label line gets the file's own line end, and one more
    // empty line closes the label. An unfinished last line is ended first, so the label never runs
    // on from it. In the last case the euro sign has no Latin-1 byte, so the old text is converted
    // along with the new: the byte E9 of the old line becomes C3 A9.
    const Case cases[] = {
        { "a new file gets CR LF", std::nullopt, label, "\r\nTO Radio:- Q1AAA\r\n\r\n" },
        { "LF stays LF", QByteArray("old\n"), label, "old\n\nTO Radio:- Q1AAA\n\n" },
        { "a last line without its end", QByteArray("old\r\nlast"), label,
            "old\r\nlast\r\n\r\nTO Radio:- Q1AAA\r\n\r\n" },
        { "Latin-1 stays Latin-1", QByteArray("Jos\xe9\r\n"), { QString::fromLatin1("Andr\xe9") },
            "Jos\xe9\r\nAndr\xe9\r\n\r\n" },
        { "what Latin-1 cannot hold makes it UTF-8", QByteArray("Jos\xe9\r\n"),
            { QString::fromUtf8("5 \u20ac") }, "Jos\xc3\xa9\r\n5 \xe2\x82\xac\r\n\r\n" },
    };
    for (const Case& c : cases) {
        // All cases share one path, so the file of the case before must go, or a case without
        // earlier content would append to it.
        QFile::remove(path);
        if (c.before) {
            ASSERT_TRUE(writeFile(path, *c.before));
        }
        ASSERT_TRUE(qsl::appendLabels(path, { c.added })) << c.what;
        EXPECT_EQ(readFile(path), c.after) << c.what;
    }

    ASSERT_TRUE(writeFile(path, "old\r\n"));
    // Two labels in one call: each gets its own closing empty line, so the result equals two
    // separate appends.
    ASSERT_TRUE(qsl::appendLabels(path, { { "one" }, { "two" } }));
    EXPECT_EQ(readFile(path), "old\r\none\r\n\r\ntwo\r\n\r\n") << "labels in the order given";

    // A folder where the file should be: a reason, nothing written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("QSL2.TXT")));
    QString reason;
    EXPECT_FALSE(qsl::appendLabels(dir.filePath(QStringLiteral("QSL2.TXT")), { label }, &reason));
    EXPECT_FALSE(reason.isEmpty());
    // A folder that cannot be written leaves the old file whole.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ro")));
    const QString ro = dir.filePath(QStringLiteral("ro/QSL.TXT"));
    ASSERT_TRUE(writeFile(ro, "old\r\n"));
    QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
    // Permissions do not stop every user, an administrator account for instance. Where the folder
    // is still writable the append could succeed, so the check is skipped there.
    if (!QFileInfo(dir.filePath(QStringLiteral("ro"))).isWritable()) {
        EXPECT_FALSE(qsl::appendLabels(ro, { label }));
        EXPECT_EQ(readFile(ro), "old\r\n");
    }
    // Write permission is given back because QTemporaryDir could not otherwise delete the file
    // inside this folder when the test ends.
    QFile::setPermissions(
        dir.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(LogStatistics, CountsEachQsoInItsRows)
{
    // The four inputs of one contact come first, then the one band row, the one mode row and the
    // QSL rows it must raise. The QSL rows have to be listed in the order of logstats::qslRows(),
    // since the lists are compared in order.
    struct Case {
        const char* band;
        const char* mode;
        const char* s;
        const char* r;
        const char* bandRow;
        const char* modeRow;
        QStringList qslRows;
    };
    // Names without a row of their own fall into Other, and modes are matched by case, so "rtty"
    // is Other. A contact can raise up to three QSL rows: its S and R pair plus the card or eQSL
    // totals, as E with R raises the pair, Cards R and eQSLs S. Pairs with an empty list, such as
    // D with -, raise nothing, not even a total. A small e is counted apart from E.
    const Case cases[] = {
        { "20", "RTTY", "B", "R", "20", "RTTY", { "B   R", "Cards S", "Cards R" } },
        { "160", "SSB", "D", "R", "160", "SSB", { "D   R", "Cards S", "Cards R" } },
        { "0.7", "PSK31", "M", "R", "0.7", "PSK31", { "M   R", "Cards S", "Cards R" } },
        { "U/V", "QPSK", "-", "R", "Other", "Other", { "-     R", "Cards R" } },
        { "V/U", "PSK125", "E", "R", "Other", "PSK125", { "E   R", "Cards R", "eQSLs S" } },
        { "6", "CW", "B", "-", "6", "CW", { "B    -", "Cards S" } },
        { "2", "FM", "M", "-", "2", "FM", { "M    -", "Cards S" } },
        { "40", "PCKT", "X", "-", "40", "PCKT", { "X    -" } },
        { "80", "AMTR", "E", "E", "80", "AMTR", { "E   E", "eQSLs S", "eQSLs R" } },
        { "75", "PCTR", "E", "-", "75", "PCTR", { "E   -", "eQSLs S" } },
        { "60", "GTOR", "-", "E", "60", "GTOR", { "-     E", "eQSLs R" } },
        { "30", "NVTX", "e", "-", "30", "NVTX", { "e    -", "eQSLs e" } },
        { "17", "SSTV", "D", "-", "17", "SSTV", {} },
        { "15", "PSK63", "X", "R", "15", "PSK63", {} },
        { "12", "ASCII", "e", "E", "12", "ASCII", {} },
        // Blank is "-": not sent, not received.
        { "10", "rtty", "", "R", "10", "Other", { "-     R", "Cards R" } },
        { "4", "", "", "E", "4", "Other", { "-     E", "eQSLs R" } },
        { "", "CW", "e", "", "Other", "CW", { "e    -", "eQSLs e" } },
    };
    for (const Case& c : cases) {
        // Fresh counters for each case, so every row hit must stand at exactly 1.
        logstats::Statistics stats;
        stats.count(c.band, c.mode, c.s, c.r);
        // Turns counts into texts such as "20=1", leaving out rows at zero. Names and counts are
        // matched by index, so the row lists and the count lists must keep the same order.
        // Comparing the whole result catches a contact counted twice or in an extra row as well as
        // one that is missing.
        const auto counted = [](const QStringList& rows, const QList<qint64>& counts) {
            QStringList out;
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (counts.at(i) > 0)
                    out << rows.at(i) + '=' + QString::number(counts.at(i));
            return out;
        };
        QStringList bands, modes;
        for (const QByteArray& b : logstats::bandRows())
            bands << QString::fromLatin1(b);
        for (const QByteArray& m : logstats::modeRows())
            modes << QString::fromLatin1(m);
        const std::string what
            = QStringLiteral("%1 %2 S '%3' R '%4'").arg(c.band, c.mode, c.s, c.r).toStdString();
        EXPECT_EQ(counted(bands, stats.bands()), QStringList { QString(c.bandRow) + "=1" }) << what;
        EXPECT_EQ(counted(modes, stats.modes()), QStringList { QString(c.modeRow) + "=1" }) << what;
        QStringList qsl;
        for (const QString& row : c.qslRows)
            qsl << row + "=1";
        EXPECT_EQ(counted(logstats::qslRows(), stats.qsl()), qsl) << what;
    }
}

TEST(LogStatistics, HourlyRateTakesTheHourOfTime)
{
    // The hour comes from the first two characters, with blanks ignored: " 905" and "9" give 9, "0
    // 30" gives 0. Two leading blanks, as in "  15", mean no hour but are not unreadable. Letters
    // or a sign in those places are unreadable, even where a number parser would accept "+1".
    const struct {
        const char* time;
        int hour; // -1: in no hour shown
        bool unreadable;
    } cases[] = {
        { "0000", 0, false },
        { "2359", 23, false },
        { "1405", 14, false },
        { " 905", 9, false },
        { "9", 9, false },
        { "0 30", 0, false },
        { "2400", -1, false }, // counted as hour 24, which is no bar
        { "2500", -1, false },
        { "", -1, false },
        { "  15", -1, false },
        { "ab12", -1, true },
        { "-130", -1, true },
        { "+1", -1, true },
    };
    for (const auto& c : cases) {
        logstats::HourlyRate rate;
        rate.count(c.time);
        // The total covers hours 0 to 23 only, so "2400" leaves it at 0 although the contact is
        // held under hour 24, as the last check of this test shows.
        EXPECT_EQ(rate.total(), c.hour >= 0 ? 1 : 0) << c.time;
        if (c.hour >= 0) {
            EXPECT_EQ(rate.at(c.hour), 1) << c.time;
        }
        EXPECT_EQ(rate.unreadable(), c.unreadable ? 1 : 0) << c.time;
    }
    logstats::HourlyRate rate;
    rate.count("2400");
    EXPECT_EQ(rate.at(24), 1);
}

namespace {

// Gives each test two empty logs in a temporary folder, with hflog open. The second log lets a
// test switch the book to another table while a walk or a pass is under way.
class LogPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("hflog"))));
        ASSERT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("vhflog"))));
        ASSERT_TRUE(book.openLog(dir.filePath(QStringLiteral("hflog.dbf"))));
    }
    // Writes through the book's current record, as a logged contact would be, so it replaces
    // whatever the book held there. A failed assertion leaves only this helper; the calling test
    // goes on.
    void add(
        const QByteArray& call, const QByteArray& time, const QByteArray& s = "-", const QByteArray& r = "-")
    {
        book.current = TQsoRecord {};
        book.current.date = "2010/03/07";
        book.current.time = time;
        book.current.call = call;
        book.current.band = "20";
        book.current.mode = "RTTY";
        book.current.qslSent = s;
        book.current.qslReceived = r;
        ASSERT_TRUE(book.writeRow());
    }
    // S of every row, in call order.
    QByteArray sentStates()
    {
        QByteArray out;
        // This changes the order and moves the cursor, so a caller must set its position again
        // afterwards. EXPECT is used because gtest's ASSERT macros need a function that returns
        // void.
        EXPECT_TRUE(book.setOrder(LogBook::Order::Call));
        for (bool more = book.table().first(); more; more = book.table().next())
            out += book.table().raw(logtable::S);
        return out;
    }

    // The order of these members matters: book is built from the three above it, so it comes last.
    // It is then also destroyed first, before the folder holding its files is removed.
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    TestClock clock { QDateTime(QDate(2010, 3, 7), QTime(14, 5), Qt::UTC) };
    LogBook book { prompter, clock, dir.path() };
};

} // namespace

TEST_F(LogPassTest, RowWalkLeavesTheCursorAndSeesEveryRow)
{
    // Written out of alphabetical order, so that physical order and call order differ and the walk
    // shows which one it follows.
    for (const char* c : { "E1E", "A1A", "C1C", "B1B", "D1D" })
        add(c, "1000");
    auto& t = book.table();
    ASSERT_TRUE(book.setOrder(LogBook::Order::Call) && t.seekExact("C1C"));
    ASSERT_TRUE(t.deleteRow()); // C1C goes; the cursor moves on to D1D
    // The filter hides A1A from the table's cursor, yet the walk below must still deliver it.
    t.setFilter([](const dbf::RecordView& v) { return v.value(logtable::Call) != "A1A"; });
    ASSERT_TRUE(t.onRow());
    const qint64 at = t.recNo();

    // With a budget of 0 ms each step must still get forward, or the loop below would never end.
    // The second case also expects F1F, which the first case added before this walk was made.
    const struct {
        int budgetMs;
        const char* addedMeanwhile;
        QByteArrayList visited;
    } cases[] = {
        { 1000, "F1F", { "E1E", "A1A", "B1B", "D1D" } },
        { 0, "G1G", { "E1E", "A1A", "B1B", "D1D", "F1F" } },
    };
    for (const auto& c : cases) {
        // The walk is made before the next row is added, and its end is fixed at that moment; this
        // is why the new row must not appear.
        logstats::RowWalk walk(t);
        add(c.addedMeanwhile, "1100");
        // Order and cursor are set anew after the write, so the checks below start from a known
        // row whatever add() did to them.
        ASSERT_TRUE(book.setOrder(LogBook::Order::Call) && t.goTo(at));
        QByteArrayList calls;
        while (walk.step([&](const dbf::RecordView& v) { calls << v.value(logtable::Call); }, c.budgetMs)) { }
        EXPECT_EQ(calls, c.visited) << "physical order, deleted row passed over, the filter not applied, "
                                    << c.addedMeanwhile << " not in the walk";
        EXPECT_TRUE(walk.atEnd());
        EXPECT_FALSE(walk.interrupted());
        EXPECT_EQ(t.recNo(), at) << "the cursor stayed";
        EXPECT_EQ(t.currentTag(), "CALL_BAND");
    }

    // The table reference stays the same while the book opens another log behind it. The walk has
    // to notice this, visit no row, and report interrupted() so that its false can be told from a
    // normal end.
    logstats::RowWalk walk(t);
    ASSERT_TRUE(book.openLog(dir.filePath(QStringLiteral("vhflog.dbf"))));
    EXPECT_FALSE(walk.step([](const dbf::RecordView&) { FAIL() << "a row of another log"; }, 1000));
    EXPECT_TRUE(walk.interrupted());
}

TEST_F(LogPassTest, QslPassRunsInSlicesAndStopsOnCancel)
{
    // Enough rows for several slices.
    constexpr int kRows = 700;
    {
        LogBook::BulkWrite bulk(book);
        // Numbers from 1000 to 1699 all have four digits, so call order equals the order of
        // writing, and the rows marked before a cancel form an unbroken run at the front.
        for (int i = 0; i < kRows; ++i)
            add("K" + QByteArray::number(1000 + i) + "A", "1000");
    }
    const struct {
        const char* what;
        bool cancelAfterFirstSlice;
    } cases[] = { { "to the end", false }, { "cancelled", true } };
    for (const auto& c : cases) {
        {
            // The first case leaves its marks in the rows, so each case begins by setting S back
            // to "-" everywhere.
            auto& t = book.table();
            for (bool more = t.first(); more; more = t.next())
                ASSERT_TRUE(t.edit() && t.setValue(logtable::S, "-") && t.post());
        }
        QList<QByteArray> labelled;
        QStringList events;
        LogOperations::Hooks hooks;
        hooks.addQslLabel = [&](const TQsoRecord& q) { labelled << q.call.text(); };
        hooks.qslPassStarted = [&] { events << QStringLiteral("started"); };
        // The text holds the number of labels handed over by this moment. Compared later with the
        // number of marked rows, it proves that no label arrives after the end is reported.
        hooks.qslPassEnded = [&] { events << QStringLiteral("ended with %1").arg(labelled.size()); };
        bool appended = false;
        // Stands in for the program's long-run loop: step does one slice and returns true while
        // work is left, and progress gives done and total. Returning false means cancelled, and
        // that result is what qslEveryEntry() hands back.
        hooks.runLong = [&](const QString& title, const std::function<bool()>& step,
                            const std::function<std::pair<qint64, qint64>()>& progress) {
            EXPECT_EQ(title, "Auto QSL");
            while (step()) {
                EXPECT_LT(progress().first, progress().second);
                // Leaves before the append below, so the cancelled case works on the 700 original
                // rows alone.
                if (c.cancelAfterFirstSlice)
                    return false;
                // A contact logged between two slices (first in call order).
                if (!appended) {
                    appended = true;
                    add("A0AA", "1100");
                }
            }
            // Done must reach the total even though a row was added on the way, so the total may
            // not grow with the log.
            EXPECT_EQ(progress().first, progress().second);
            return true;
        };
        LogOperations ops(book, hooks);
        // The answer "b" is the mark for the whole pass, stored as a capital B. It is set for each
        // case because each pass asks again.
        prompter.inputAnswers = { QString("b") };
        EXPECT_EQ(ops.qslEveryEntry(), !c.cancelAfterFirstSlice) << c.what;

        const QByteArray states = sentStates();
        const qsizetype marked = states.count('B');
        EXPECT_EQ(events, QStringList({ "started", QStringLiteral("ended with %1").arg(marked) }))
            << c.what << ": every marked row has its label, printed at the end";
        EXPECT_EQ(labelled.size(), marked);
        if (c.cancelAfterFirstSlice) {
            EXPECT_GT(marked, 0);
            EXPECT_LT(marked, kRows);
            // With 700 rows and, say, 200 marked, the states must be 200 times B followed by 500
            // times "-". A gap or a mark further down would fail.
            EXPECT_EQ(states, QByteArray(marked, 'B') + QByteArray(kRows - marked, '-'))
                << "the rows before the cancel, in call order";
        } else {
            EXPECT_EQ(states, "-" + QByteArray(kRows, 'B')) << "A0AA came after the pass began";
            EXPECT_EQ(labelled.first(), "K1000A");
        }
        // The added contact is removed again, or the next case would start with 701 rows and its
        // sums based on kRows would not fit.
        if (appended) {
            ASSERT_TRUE(book.setOrder(LogBook::Order::Call) && book.table().seekExact("A0AA"));
            ASSERT_TRUE(book.table().deleteRow());
        }
    }
}

TEST_F(LogPassTest, QslPassEndsWhenAnotherLogIsOpened)
{
    for (int i = 0; i < 600; ++i)
        add("K" + QByteArray::number(1000 + i) + "A", "1000");
    ASSERT_TRUE(book.openLog(dir.filePath(QStringLiteral("vhflog.dbf"))));
    // This row, with S at "-", is the one a pass that ran on into the wrong log would mark.
    add("V1VV", "1000");
    ASSERT_TRUE(book.openLog(dir.filePath(QStringLiteral("hflog.dbf"))));

    LogOperations::Hooks hooks;
    // Only this hook is set. It runs one slice on hflog, switches logs, then keeps calling step,
    // so the pass itself must end the loop by returning false.
    hooks.runLong = [&](const QString&, const std::function<bool()>& step,
                        const std::function<std::pair<qint64, qint64>()>&) {
        step();
        // A mode change opens the default log meanwhile.
        EXPECT_TRUE(book.openLog(dir.filePath(QStringLiteral("vhflog.dbf"))));
        while (step()) { }
        return true;
    };
    LogOperations ops(book, hooks);
    prompter.inputAnswers = { QString("d") };
    ops.qslEveryEntry();
    // The book now has vhflog open, so this reads its single row and not the rows of the log where
    // the pass began.
    EXPECT_EQ(sentStates(), "-") << "the other log is left alone";
}
