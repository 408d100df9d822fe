/*
 * Checks an award tracker against real log and award tables written to a temporary station
 * directory. Helpers turn short row lists into .dbf files, the fixture opens them through the
 * tracker, and a test then runs a pass, search, transfer or filter and reads back claims,
 * counters, marks and cursor positions. A scripted prompter stands in for the user: answers are
 * queued before a call that asks, and the questions and messages it recorded are checked
 * afterwards. Log, award table, view and counters all live in one tracker per test, so later steps
 * in a test build on what earlier ones left behind.
 */
#include "awards/AwardTracker.h"
#include "log/LogTable.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace awards;

namespace {

// Filled by position, so the field order is part of every row list below: call, R, band, mode,
// comments, date, time. All fields have the same type, so swapping two would still compile and
// quietly shift the data. The defaults let a row name just what its case needs: { "A1A" } is an
// unconfirmed 20 SSB contact.
struct LogRow {
    QByteArray call {};
    QByteArray r = "-";
    QByteArray band = "20";
    QByteArray mode = "SSB";
    QByteArray comments {};
    QByteArray date = "2024/01/01";
    QByteArray time = "1200";
};

// Also filled by position. An item given alone, such as { "CA" }, has an empty call and so is
// still needed; { "TX", "W5OLD", "R" } is already claimed and confirmed.
struct Item {
    QByteArray item {};
    QByteArray call {};
    QByteArray state {};
    QByteArray band {};
    QByteArray mode {};
};

// Takes the name without extension because createLogTable gets it bare, while the table is then
// opened with .dbf added. The ASSERT macros return from the function they stand in, so this helper
// must return void, and a failure here ends the helper rather than the calling test.
void writeLog(const QString& nameWithoutExtension, const QList<LogRow>& rows)
{
    ASSERT_TRUE(logtable::createLogTable(nameWithoutExtension));
    dbf::DbfTable t;
    ASSERT_TRUE(t.open(nameWithoutExtension + QStringLiteral(".dbf")));
    for (const LogRow& r : rows) {
        // Each row is appended, filled and posted before the next one, so the record order in the
        // file is the order of the list. Tests that go by date or call depend on the two orders
        // being different.
        ASSERT_TRUE(t.append());
        t.setValue(logtable::Date, r.date);
        t.setValue(logtable::Time, r.time);
        t.setValue(logtable::Band, r.band);
        t.setValue(logtable::Call, r.call);
        t.setValue(logtable::Mode, r.mode);
        t.setValue(logtable::R, r.r);
        t.setValue(logtable::Comments, r.comments);
        ASSERT_TRUE(t.post());
    }
}

// Works as writeLog does, except that the path is complete and the fields come from the award
// table's own definition. Date and time are left unset, so a value found there later came from a
// claim.
void writeAward(const QString& path, const QList<Item>& items)
{
    ASSERT_TRUE(dbf::DbfTable::create(path, awardtable::fields()));
    dbf::DbfTable t;
    ASSERT_TRUE(t.open(path));
    for (const Item& i : items) {
        ASSERT_TRUE(t.append());
        t.setValue(awardtable::Item, i.item);
        t.setValue(awardtable::Call, i.call);
        t.setValue(awardtable::State, i.state);
        t.setValue(awardtable::Band, i.band);
        t.setValue(awardtable::Mode, i.mode);
        ASSERT_TRUE(t.post());
    }
}

// Every award record's claim as "CALL/STATE" ("" while needed), by item.
QMap<QByteArray, QByteArray> claims(AwardTable& award)
{
    // Keyed by item: if two records held the same item, the later one would replace the earlier in
    // the result.
    QMap<QByteArray, QByteArray> out;
    // Goes by record number instead of first() and next(), so records hidden by the current view
    // are included. The cancelled pass test needs this: A and B are claimed there while the view
    // shows C, D and E.
    for (qint64 rec = 1;; ++rec) {
        const auto row = award.table().rowAt(rec);
        if (!row) {
            // A missing row ends the walk just when the number is past the record count. Within
            // the count it is skipped, so one record that gives no row does not cut off those
            // after it.
            if (rec > award.table().header().recordCount)
                break;
            continue;
        }
        const QByteArray call = award.value(row->view(), awardtable::Call);
        const QByteArray state = award.value(row->view(), awardtable::State);
        // The call decides: a record with a state but no call comes out as "", the same as a
        // needed one. A claimed record with an empty state comes out as "CALL/".
        out.insert(
            award.value(row->view(), awardtable::Item), call.isEmpty() ? QByteArray() : call + '/' + state);
    }
    return out;
}

// The items the award grid shows, in its order.
QByteArrayList visibleItems(AwardTable& award)
{
    QByteArrayList out;
    dbf::DbfTable& t = award.table();
    // The walk moves the table's own cursor, which the tracker also uses as its current record, so
    // the guard is taken before first().
    dbf::CursorGuard keep(t);
    for (bool more = t.first(); more; more = t.next())
        out << award.value(awardtable::Item);
    return out;
}

// The log's counterpart of visibleItems: what the current filter lets through, in the active
// order.
QByteArrayList visibleCalls(dbf::DbfTable& log)
{
    QByteArrayList out;
    dbf::CursorGuard keep(log);
    for (bool more = log.first(); more; more = log.next())
        out << log.value(logtable::Call);
    return out;
}

// The directory, station and prompter come from the bases. Members are destroyed before bases, so
// the tracker, with its open tables, is gone before the temporary directory is.
struct TrackerTest : TemporaryStationDir, StationFixture, ::testing::Test {
    std::unique_ptr<AwardTracker> tracker;

    TrackerTest()
    {
        // The station directory is set and the Awards folder made before the tracker is
        // constructed, so it never sees a station without them.
        station.stationDir = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("Awards"));
        tracker = std::make_unique<AwardTracker>(station);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString awardPath(const QString& name) const { return dir.filePath(QStringLiteral("Awards/") + name); }

    // A log and an award table, both opened.
    void open(const QList<LogRow>& log, const QString& table, const QList<Item>& items)
    {
        // Both files are complete before the tracker opens either. No award type is passed, so the
        // tracker settles it; the contest test checks that was.dbf comes out as Was.
        writeLog(path(QStringLiteral("hflog")), log);
        writeAward(awardPath(table), items);
        ASSERT_TRUE(tracker->openLog(path(QStringLiteral("hflog.dbf"))));
        ASSERT_TRUE(tracker->openAwardTable(awardPath(table)));
    }
    // The leading :: is needed: inside the class the member's name hides the free function, and a
    // plain call would look no further than this one.
    QMap<QByteArray, QByteArray> claims() { return ::claims(tracker->award()); }

    // Runs a whole pass in one go. Tests that stop halfway call startPass and step themselves.
    void runPass(AwardPass::Kind kind)
    {
        // startPass asks before it begins, and a no gives a null pass, so the yes must be queued
        // first. Assigning the list also drops an answer left over from an earlier step.
        prompter.confirmAnswers = { true };
        auto pass = tracker->startPass(kind);
        ASSERT_TRUE(pass);
        pass->runToEnd();
        EXPECT_FALSE(pass->running());
    }
    // EXPECT is used so that all three counters are reported when one is wrong; name tells which
    // case of a table failed.
    void expectCounters(int worked, int qsld, int eqsld, const char* name = "")
    {
        EXPECT_EQ(tracker->counters().worked, worked) << name;
        EXPECT_EQ(tracker->counters().qsld, qsld) << name;
        EXPECT_EQ(tracker->counters().eqsld, eqsld) << name;
    }
};

} // namespace

TEST_F(TrackerTest, TheDxccPassClaimsByPrefix)
{
    // Band and mode stand before the expected claims, so every case has to spell them out even
    // when both are ALL.
    struct Case {
        const char* name;
        QList<LogRow> log;
        QList<Item> items;
        QByteArray band = "ALL";
        QByteArray mode = "ALL";
        QMap<QByteArray, QByteArray> expected;
        int worked, qsld, eqsld;
    };
    // In the second case call order is Q2AAA, Q2CCC, so the later Q2CCC claims Q2 although it was
    // written first. In the Ingest case 20 CW rules out G3AAA by mode and G5CCC by band; G4BBB is
    // left and claims G unconfirmed, though both others have cards. The eQSL case has one record
    // that adds to two counters, giving 1, 0, 1.
    const Case cases[] = {
        { "a confirmed row wins", { { "Q2AAA", "-" }, { "Q2BBB", "R" }, { "Q3AAA", "R" } }, { { "Q2" } },
            "ALL", "ALL", { { "Q2", "Q2BBB/R" } }, 0, 1, 0 },
        { "else the last in call order", { { "Q2CCC", "-" }, { "Q2AAA", "-" }, { "Q3AAA", "-" } },
            { { "Q2" } }, "ALL", "ALL", { { "Q2", "Q2CCC/-" } }, 1, 0, 0 },
        { "the last rows of the log", { { "A1A" }, { "ZL2BB" }, { "ZL1AA" } }, { { "ZL" } }, "ALL", "ALL",
            { { "ZL", "ZL2BB/-" } }, 1, 0, 0 },
        { "a band worked only elsewhere stays needed", { { "DL1AA", "R", "40" } }, { { "DL" } }, "20", "ALL",
            { { "DL", "" } }, 0, 0, 0 },
        { "the Ingest band and mode",
            { { "G3AAA", "R", "20", "SSB" }, { "G4BBB", "-", "20", "CW" }, { "G5CCC", "R", "40", "CW" } },
            { { "G" } }, "20", "CW", { { "G", "G4BBB/-" } }, 1, 0, 0 },
        { "an item with # is never claimed", { { "#1ABC", "R" } }, { { "#1" } }, "ALL", "ALL",
            { { "#1", "" } }, 0, 0, 0 },
        { "an empty item is never claimed", { { "A1A", "R" } }, { { "" } }, "ALL", "ALL", { { "", "" } }, 0,
            0, 0 },
        { "a confirmed item is counted and left alone", { { "F5NEW", "R" } }, { { "F", "F5OLD", "R" } },
            "ALL", "ALL", { { "F", "F5OLD/R" } }, 0, 1, 0 },
        { "an eQSL counts as worked and eQSL'd", { { "EA1AA", "E" } }, { { "EA" } }, "ALL", "ALL",
            { { "EA", "EA1AA/E" } }, 1, 0, 1 },
        { "no call with the prefix", { { "K1AA", "R" } }, { { "JA" } }, "ALL", "ALL", { { "JA", "" } }, 0, 0,
            0 },
    };
    int n = 0;
    for (const Case& c : cases) {
        // The number gives each case its own pair of files, while the tracker is shared. A case
        // therefore also checks that nothing of the previous tables or counters carries over.
        const QString table = QStringLiteral("dxcc%1.dbf").arg(++n);
        const QString log = QStringLiteral("log%1").arg(n);
        writeLog(path(log), c.log);
        writeAward(awardPath(table), c.items);
        ASSERT_TRUE(tracker->openLog(path(log + QStringLiteral(".dbf"))));
        // The type is passed outright, so the cases do not depend on what a numbered name such as
        // dxcc1.dbf would be taken for.
        ASSERT_TRUE(tracker->openAwardTable(awardPath(table), AwardType::Dxcc));
        // Set for every case, or the 20 CW of the Ingest case would still narrow the ones after
        // it.
        tracker->ingest.band = c.band;
        tracker->ingest.mode = c.mode;
        runPass(AwardPass::Kind::Dxcc);
        EXPECT_EQ(claims(), c.expected) << c.name;
        expectCounters(c.worked, c.qsld, c.eqsld, c.name);
    }
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join('|').toStdString();
}

TEST_F(TrackerTest, TheContestPassTakesTheLastWordInDateOrder)
{
    // Written out of date order: the pass goes by date.
    open(
        {
            { "VE3AAA", "-", "20", "SSB", "006-59-ON", "2024/01/09" },
            { "W1ZZZ", "-", "20", "SSB", "", "2024/01/08" },
            { "W2AAA", "-", "20", "SSB", "NY", "2024/01/07" },
            { "W5NEW", "-", "20", "SSB", "005-59-TX", "2024/01/06" },
            { "W6DDD", "-", "15", "CW", "004-59-CA", "2024/01/04" },
            { "W6CCC", "R", "40", "SSB", "003-59-CA", "2024/01/03" },
            { "W6BBB", "-", "20", "SSB", "002-59-CA", "2024/01/02" },
            { "W6AAA", "-", "20", "SSB", "001-59-CA", "2024/01/01" },
        },
        QStringLiteral("was.dbf"), { { "CA" }, { "NY" }, { "TX", "W5OLD", "R" }, { "ON" }, { "" } });
    // The contest pass is run on a table whose type the tracker chose by itself, so this is
    // checked before the claims are.
    ASSERT_EQ(tracker->type(), AwardType::Was);
    runPass(AwardPass::Kind::Contest);
    const QMap<QByteArray, QByteArray> expected = {
        { "CA", "W6CCC/R" }, // later unconfirmed claims replaced, the confirmed one kept
        { "NY", "W2AAA/-" }, // a comment of one word is the word
        { "TX", "W5OLD/R" }, // confirmed before the pass
        { "ON", "VE3AAA/-" }, // a contest item is whatever the last word names
        { "", "" }, // an empty comment claims nothing
    };
    // CA by date: W6AAA claims it, W6BBB replaces that, W6CCC replaces it with a card, and W6DDD a
    // day later no longer can. The last word is taken after a dash as well as after a space, so
    // "003-59-CA" gives CA.
    EXPECT_EQ(claims(), expected);
    // The pass ends with Statistics.
    expectCounters(2, 2, 0);
    // The marks agree with the counters: CA and TX are the two confirmed, NY and ON the two
    // worked. MA has no record in this table and so has no mark.
    EXPECT_EQ(tracker->stateMark("CA"), StateMark::Confirmed);
    EXPECT_EQ(tracker->stateMark("TX"), StateMark::Confirmed);
    EXPECT_EQ(tracker->stateMark("NY"), StateMark::Worked);
    EXPECT_EQ(tracker->stateMark("MA"), StateMark::None);
}

// Here the last word is a section looked up to find the item, where the contest pass takes the
// word as it stands. SDG claims CA, NE claims NB and WI claims WS, while SD maps to itself.
TEST_F(TrackerTest, TheSweepstakesPassMapsSectionsToStates)
{
    open(
        {
            { "VE3AAA", "-", "20", "SSB", "123 ONT" },
            { "W6AAA", "-", "20", "SSB", "A 59 SDG" },
            { "W0AAA", "R", "20", "SSB", "B 12 NE" },
            { "W9AAA", "-", "20", "SSB", "Q 1 WI" },
            { "W0BBB", "-", "20", "SSB", "Q 1 SD" },
        },
        QStringLiteral("was.dbf"), { { "CA" }, { "NB" }, { "WS" }, { "SD" }, { "ON" } });
    runPass(AwardPass::Kind::Sweepstakes);
    // ON stays needed although VE3AAA sent ONT: that section leads to no item in this table. The R
    // of W0AAA travels through the mapping, so NB is confirmed.
    const QMap<QByteArray, QByteArray> expected = {
        { "CA", "W6AAA/-" },
        { "NB", "W0AAA/R" },
        { "WS", "W9AAA/-" },
        { "SD", "W0BBB/-" },
        { "ON", "" },
    };
    EXPECT_EQ(claims(), expected);
}

TEST_F(TrackerTest, ACancelledPassKeepsItsClaimsAndCounters)
{
    open({ { "A1A" }, { "B1B" }, { "C1C" }, { "D1D" }, { "E1E", "R" } }, QStringLiteral("dxcc.dbf"),
        { { "A" }, { "B" }, { "C" }, { "D" }, { "E" } });
    // The view is set before the pass starts and would hide each record as soon as it is claimed.
    // The pass has to walk all five regardless and put the filter back when it ends.
    AwardView view;
    view.filter = AwardFilter::ByStillNeeded;
    tracker->setAwardView(view);

    prompter.confirmAnswers = { true };
    auto pass = tracker->startPass(AwardPass::Kind::Dxcc);
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->total(), 5) << "every record, whatever the view";
    // The refused second start must leave the first pass usable, which the steps after it rely on.
    EXPECT_FALSE(tracker->startPass(AwardPass::Kind::Dxcc)) << "one pass at a time";
    // step(2) handles two records and returns true because three are left. A and B are claimed at
    // that point, so the counters stand at 2, 0, 0; E, the one confirmed contact, is not reached
    // and qsld stays 0.
    EXPECT_TRUE(pass->step(2));
    EXPECT_EQ(pass->progress(), 2);
    pass->cancel();
    EXPECT_FALSE(pass->running());
    EXPECT_TRUE(pass->cancelled());
    EXPECT_EQ(claims(),
        (QMap<QByteArray, QByteArray> {
            { "A", "A1A/-" }, { "B", "B1B/-" }, { "C", "" }, { "D", "" }, { "E", "" } }));
    expectCounters(2, 0, 0);
    // A and B have dropped out because the cancelled pass claimed them, not because it hid them.
    EXPECT_EQ(visibleItems(tracker->award()), QByteArrayList({ "C", "D", "E" })) << "the view filter is back";

    // A contest pass dropped while running leaves counters that Statistics agrees with.
    pass.reset();
    prompter.confirmAnswers = { true };
    auto contest = tracker->startPass(AwardPass::Kind::Contest);
    ASSERT_TRUE(contest);
    // The log rows have empty comments, so this step can claim nothing and the table still holds A
    // and B from the first pass. Destroying the pass while it runs has to leave the counters as
    // consistent as cancel() does.
    contest->step(1);
    contest.reset();
    // Copied by value, since statistics() recounts into the tracker's own counters and a reference
    // would compare them with themselves.
    const Counters afterCancel = tracker->counters();
    prompter.confirmAnswers = { true };
    ASSERT_TRUE(tracker->statistics());
    EXPECT_EQ(tracker->counters().worked, afterCancel.worked);
    EXPECT_EQ(tracker->counters().qsld, afterCancel.qsld);

    // No to the question: nothing starts.
    prompter.confirmAnswers = { false };
    EXPECT_FALSE(tracker->startPass(AwardPass::Kind::Dxcc));
}

TEST_F(TrackerTest, StatisticsCountsEveryRecord)
{
    // An E counts in worked and again in eqsld, so the total is worked plus qsld. In the first
    // case worked is two E and one "-", which is 3, and with three R the total is 6, not 8.
    struct Case {
        const char* name;
        QList<Item> items;
        int worked, qsld, eqsld, total;
    } cases[] = {
        { "three R, two E, one -, four empty",
            { { "1", "A1", "R" }, { "2", "A2", "R" }, { "3", "A3", "R" }, { "4", "A4", "E" },
                { "5", "A5", "E" }, { "6", "A6", "-" }, { "7" }, { "8" }, { "9" }, { "10" } },
            3, 3, 2, 6 },
        { "a claim from a row without R is worked", { { "1", "A1", "" }, { "2", "", "R" } }, 1, 1, 0, 2 },
        { "an empty table", {}, 0, 0, 0, 0 },
    };
    int n = 0;
    // The log is empty, so the counts can only come from the award table. In the second case
    // record 2 has an R but no call and still counts as confirmed: the state is what decides
    // there.
    writeLog(path(QStringLiteral("hflog")), {});
    ASSERT_TRUE(tracker->openLog(path(QStringLiteral("hflog.dbf"))));
    for (const Case& c : cases) {
        const QString table = awardPath(QStringLiteral("stats%1.dbf").arg(++n));
        writeAward(table, c.items);
        ASSERT_TRUE(tracker->openAwardTable(table));
        AwardView view;
        view.filter = AwardFilter::ByContacts;
        tracker->setAwardView(view); // the count ignores the view
        prompter.confirmAnswers = { true };
        ASSERT_TRUE(tracker->statistics()) << c.name;
        expectCounters(c.worked, c.qsld, c.eqsld, c.name);
        EXPECT_EQ(tracker->counters().total(), c.total) << c.name;
    }
    // A no makes statistics() return false, and the question is recorded all the same.
    prompter.confirmAnswers = { false };
    EXPECT_FALSE(tracker->statistics());
    EXPECT_EQ(prompter.questions.last(), QStringLiteral("Are you sure ?"));
}

TEST_F(TrackerTest, TransferAndInsertClaimTheCurrentRecord)
{
    open(
        {
            { "DL1ABC", "R", "20", "CW", "", "2024/03/05", "0815" },
            { "DL1ABD", "E", "40", "RTTY" },
            { "F5AAA", "-" },
        },
        QStringLiteral("was.dbf"), { { "CA" }, { "NY" }, { "TX" }, { "ZZ" } });
    // Both references are used to the end of the test, which opens no other table in between.
    dbf::DbfTable& log = tracker->log();
    AwardTable& award = tracker->award();

    // Double click: the current log row claims the current record.
    ASSERT_TRUE(log.setTag(logtable::kCallTag) && log.seekExact("DL1ABD"));
    // transfer() works from two cursors, so both tables are positioned first: the log on DL1ABD
    // and the award table on NY.
    ASSERT_TRUE(award.table().seekExact("NY"));
    ASSERT_TRUE(tracker->transfer());
    EXPECT_EQ(award.value(awardtable::Call), "DL1ABD");
    EXPECT_EQ(award.value(awardtable::Band), "40");
    EXPECT_EQ(award.value(awardtable::Mode), "RTTY");
    EXPECT_EQ(award.value(awardtable::State), "E");
    // The E makes NY both worked and eQSL'd, while its mark is plain Worked: an eQSL does not
    // confirm.
    expectCounters(1, 0, 1);
    EXPECT_EQ(tracker->stateMark("NY"), StateMark::Worked);

    // insert() looks up the typed call itself. Case does not matter, so "dl1abc" finds DL1ABC. For
    // DL9ZZZ the next call in order is F5AAA, which does not begin with the text, so nothing is
    // claimed and ZZ stays empty.
    struct Case {
        const char* typed;
        const char* item;
        bool claimed;
        QByteArray claim;
    } cases[] = {
        { "dl1abc", "CA", true, "DL1ABC/R" },
        { "F5", "TX", true, "F5AAA/-" }, // the first call that begins with the text
        { "DL9ZZZ", "ZZ", false, "" }, // the nearest row is another call
    };
    for (const Case& c : cases) {
        // insert() claims whichever award record is current, so the record is chosen before the
        // call is typed.
        ASSERT_TRUE(award.table().seekExact(c.item));
        tracker->setInsertCall(QString::fromLatin1(c.typed));
        // The log ends up in call order even when the call is not found, as the last case shows.
        EXPECT_EQ(tracker->insert(), c.claimed) << c.typed;
        EXPECT_EQ(claims().value(c.item), c.claim) << c.typed;
        EXPECT_EQ(tracker->logOrder(), LogOrder::Call);
    }
    ASSERT_TRUE(award.table().seekExact("CA"));
    // Date and time are copied from the log row too; writeAward left them unset.
    EXPECT_EQ(award.value(awardtable::Date), "2024/03/05");
    EXPECT_EQ(award.value(awardtable::Time), "0815");
    EXPECT_EQ(tracker->stateMark("CA"), StateMark::Confirmed);

    // Clear data fields, with its own question.
    prompter.confirmAnswers = { true };
    // CA is the current record from the seek above. Its mark becomes Cleared, which differs from
    // None, while the mark of NY falls from Worked to None.
    ASSERT_TRUE(tracker->clearDataFields());
    EXPECT_EQ(prompter.questions.last(), QStringLiteral("Are you sure you want to clear Award data?"));
    EXPECT_EQ(claims().value("CA"), QByteArray());
    EXPECT_EQ(tracker->stateMark("CA"), StateMark::Cleared);
    EXPECT_EQ(tracker->stateMark("NY"), StateMark::None);

    // New: an empty record to fill in; the typed call goes.
    tracker->setInsertCall(QStringLiteral("F5"));
    ASSERT_TRUE(tracker->newRecord());
    EXPECT_TRUE(tracker->insertCall().isEmpty());
    // The new record is the current one, so the edit fills in its item and name. It has no claim
    // yet.
    ASSERT_TRUE(tracker->editCurrentRecord("MA", "Massachusetts"));
    EXPECT_EQ(claims().value("MA"), QByteArray());
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join('|').toStdString();
}

TEST_F(TrackerTest, SearchesAskAndPositionTheLog)
{
    open(
        {
            { "DL1ABC", "R", "20", "SSB", "", "2024/01/03" },
            { "DL1ABD", "-", "20", "SSB", "", "2024/01/01" },
            { "F5AAA", "-", "20", "SSB", "", "2024/01/02" },
        },
        QStringLiteral("dxcc.dbf"), { { "DL", "DL1ABD", "-" }, { "F" } });
    dbf::DbfTable& log = tracker->log();
    EXPECT_EQ(tracker->logOrder(), LogOrder::Date);
    EXPECT_EQ(log.value(logtable::Call), "DL1ABC") << "opened on the last row in date order";

    // The cases run in order on one log, and the last depends on the one before: cancelling must
    // leave the log in date order on F5AAA, where the date search put it. That search was given
    // "2024/01/02xx", so characters after the ten of the date do no harm.
    struct Case {
        bool (AwardTracker::*search)();
        std::optional<QString> answer;
        const char* prompt;
        LogOrder order;
        QByteArray call; // where the log then stands
    } cases[] = {
        { &AwardTracker::findCallsign, QStringLiteral("dl1abd"), "Find ?", LogOrder::Call, "DL1ABD" },
        { &AwardTracker::findCallsign, QStringLiteral("DL1AB"), "Find ?", LogOrder::Call, "DL1ABC" },
        { &AwardTracker::findPrefix, QStringLiteral("F"), "Find ?", LogOrder::Call, "F5AAA" },
        { &AwardTracker::findPrefix, QStringLiteral("ZZ"), "Find ?", LogOrder::Call,
            "F5AAA" }, // past the end: the last
        { &AwardTracker::findDate, QStringLiteral("2024/01/02xx"), "Which date YYYY/MM/DD ?", LogOrder::Date,
            "F5AAA" },
        { &AwardTracker::findDate, std::nullopt, "Which date YYYY/MM/DD ?", LogOrder::Date,
            "F5AAA" }, // cancelled
    };
    for (const Case& c : cases) {
        prompter.inputAnswers = { c.answer };
        // The result says whether the user answered, not whether the text was found: ZZ matches no
        // call and still gives true. The raw pointer is taken because unique_ptr has no ->*
        // operator, and the outer parentheses are needed because a call binds tighter than ->*.
        EXPECT_EQ((tracker.get()->*c.search)(), c.answer.has_value()) << c.prompt;
        EXPECT_EQ(prompter.questions.last(), QString::fromLatin1(c.prompt));
        EXPECT_EQ(tracker->logOrder(), c.order);
        EXPECT_EQ(log.value(logtable::Call), c.call) << (c.answer ? c.answer->toStdString() : "cancelled");
    }

    // Tabs and Locate.
    ASSERT_TRUE(tracker->seekLogTab(QStringLiteral("E")));
    // No call and no item begins with E, so both tabs land on the next entry in order, F5AAA and
    // F.
    EXPECT_EQ(log.value(logtable::Call), "F5AAA");
    ASSERT_TRUE(tracker->seekItemTab(QStringLiteral("E")));
    EXPECT_EQ(tracker->award().value(awardtable::Item), "F");
    ASSERT_TRUE(tracker->seekItemTab(QStringLiteral("A")));
    // Tab A leads to the DL record. Its item, DL, is used as a prefix, so the first such call is
    // found and not the DL1ABD stored in the claim.
    ASSERT_TRUE(tracker->locate()) << "DXCC locates by ITEM";
    EXPECT_EQ(log.value(logtable::Call), "DL1ABC");
    // The same file opened as another type: the DL record is current again, but now its claimed
    // call is what the log is searched for.
    ASSERT_TRUE(tracker->openAwardTable(awardPath(QStringLiteral("dxcc.dbf")), AwardType::Other));
    ASSERT_TRUE(tracker->locate()) << "the other types locate by CALL";
    EXPECT_EQ(log.value(logtable::Call), "DL1ABD");

    // A log without the call order says so.
    ASSERT_TRUE(dbf::DbfTable::create(
        path(QStringLiteral("old.dbf")), { { "DATE", dbf::FieldType::Character, 13, 0 } }));
    // The table has just a DATE field and no call order. Opening it succeeds; the searches by call
    // are what fail.
    ASSERT_TRUE(tracker->openLog(path(QStringLiteral("old.dbf"))));
    // Emptied so that the list below holds exactly one message from each of the two refused
    // searches.
    prompter.shown.clear();
    tracker->setInsertCall(QStringLiteral("DL"));
    EXPECT_FALSE(tracker->findInsertCall());
    EXPECT_FALSE(tracker->locate());
    EXPECT_EQ(prompter.texts(),
        QStringList({ QStringLiteral("Old log, not indexed"), QStringLiteral("Old log, not indexed") }));
}

TEST_F(TrackerTest, ViewFiltersAndRowColours)
{
    open({ { "DL1ABC", "R" }, { "DL1ABD", "-" }, { "DL2XX", "E" }, { "F5AAA", "-" } },
        QStringLiteral("dxcc.dbf"),
        {
            { "A", "A1", "R", "20", "CW" },
            { "B", "B1", "-", "40", "SSB" },
            { "C" },
            { "D", "D1", "E", "20", "SSB" },
        });
    AwardTable& award = tracker->award();
    // All carries 20, CW and R to show that they are ignored and reset. ByQslState with ALL lets
    // even the unclaimed C through, while ByContacts leaves it out; ByStillNeeded is the reverse
    // of ByContacts.
    struct Case {
        AwardFilter filter;
        QByteArray band = "ALL", mode = "ALL", qsl = "ALL";
        QByteArrayList visible;
    } cases[] = {
        { AwardFilter::All, "20", "CW", "R", { "A", "B", "C", "D" } },
        { AwardFilter::ByBand, "20", "ALL", "ALL", { "A", "D" } },
        { AwardFilter::ByMode, "ALL", "SSB", "ALL", { "B", "D" } },
        { AwardFilter::ByBandMode, "20", "SSB", "ALL", { "D" } },
        { AwardFilter::ByQslState, "ALL", "ALL", "R", { "A" } },
        { AwardFilter::ByQslState, "ALL", "ALL", "ALL", { "A", "B", "C", "D" } },
        { AwardFilter::ByContacts, "ALL", "ALL", "ALL", { "A", "B", "D" } },
        { AwardFilter::ByStillNeeded, "ALL", "ALL", "ALL", { "C" } },
    };
    for (const Case& c : cases) {
        tracker->setAwardView({ c.filter, c.band, c.mode, c.qsl });
        EXPECT_EQ(visibleItems(award), c.visible) << int(c.filter);
        if (c.filter == AwardFilter::All) {
            EXPECT_EQ(tracker->awardView().band, QByteArray("ALL")) << "All entries sets the boxes back";
        }
    }

    dbf::DbfTable& log = tracker->log();
    // The four log rows are 20 SSB by default, so an Ingest mode of CW matches none of them.
    // DL1ABC still shows under Qsld: the log filter goes by R alone. Choosing All sets the Ingest
    // boxes back as well.
    tracker->ingest = { "20", "CW" };
    tracker->setLogFilter(LogFilter::Qsld);
    EXPECT_EQ(visibleCalls(log), QByteArrayList({ "DL1ABC" }));
    tracker->setLogFilter(LogFilter::Eqsld);
    EXPECT_EQ(visibleCalls(log), QByteArrayList({ "DL2XX" }));
    EXPECT_EQ(tracker->ingest.band, QByteArray("20"));
    tracker->setLogFilter(LogFilter::All);
    EXPECT_EQ(visibleCalls(log).size(), 4);
    EXPECT_EQ(tracker->ingest.band, QByteArray("ALL"));
    EXPECT_EQ(tracker->ingest.mode, QByteArray("ALL"));

    // Row colours.
    tracker->setAwardView({});
    ASSERT_TRUE(award.table().seekExact("A"));
    EXPECT_EQ(tracker->awardRowColour(award.table().view()), RowColour::GotCard);
    // An eQSL does not colour the row as a card does, so D stays Normal.
    ASSERT_TRUE(award.table().seekExact("D"));
    EXPECT_EQ(tracker->awardRowColour(award.table().view()), RowColour::Normal);
    // A log row is coloured only if its call begins with the typed text. DL1ABC has a card and is
    // still Normal when nothing is typed.
    struct LogCase {
        const char* typed;
        const char* call;
        RowColour colour;
    } logCases[] = {
        { "DL1", "DL1ABC", RowColour::GotCard },
        { "DL1", "DL1ABD", RowColour::Worked },
        { "DL1", "F5AAA", RowColour::Normal },
        { "", "DL1ABC", RowColour::Normal },
    };
    log.setTag(logtable::kCallTag);
    for (const LogCase& c : logCases) {
        tracker->setInsertCall(QString::fromLatin1(c.typed));
        ASSERT_TRUE(log.seekExact(c.call));
        EXPECT_EQ(tracker->logRowColour(log.view()), c.colour) << c.typed << ' ' << c.call;
    }
    EXPECT_EQ(tracker->colourValue(RowColour::Worked), station.settings.workedColour);
    EXPECT_EQ(tracker->colourValue(RowColour::GotCard), station.settings.gotcardColour);
}

TEST_F(TrackerTest, ShowOpensTheLogWindowsLogAndTheAwardTableOfTheFolder)
{
    writeLog(path(QStringLiteral("hflog")),
        { { "W1AW", "R", "20", "CW", "", "2024/01/01" }, { "K1ABC", "-", "20", "CW", "", "2024/01/02" } });
    // Written in capitals while the setting below says dxcc.dbf in a folder of another machine.
    // The tracker must take just the file name, match it without regard to case, and store the
    // path it really found.
    writeAward(awardPath(QStringLiteral("DXCC.DBF")), { { "K", "K1ABC", "R" }, { "W", "W1AW", "-" } });
    writeAward(awardPath(QStringLiteral("was.dbf")), { { "CT", "W1AW", "R" } });
    station.settings.awardDatabase = QStringLiteral("c:\\Halvix\\Awards\\dxcc.dbf");
    station.settings.autocomputestats = true;

    tracker->show(path(QStringLiteral("hflog.dbf")));
    EXPECT_EQ(station.settings.awardDatabase, awardPath(QStringLiteral("DXCC.DBF")));
    EXPECT_EQ(station.settings.awardsLogbook, path(QStringLiteral("hflog.dbf")));
    EXPECT_EQ(tracker->type(), AwardType::Dxcc);
    EXPECT_EQ(tracker->log().value(logtable::Call), "K1ABC") << "the last row in date order";
    expectCounters(1, 1, 0); // Autocompute asks nothing
    EXPECT_TRUE(prompter.questions.isEmpty());
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join('|').toStdString();

    // Starts at -1 so that the 0 checked below must have been written by awardTabs. The IOTA and
    // WAZ tabs are offered though the folder holds no table for them.
    int selected = -1;
    EXPECT_EQ(tracker->awardTabs(&selected), QStringList({ "DXCC", "IOTA", "WAS", "WAZ" }));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(tracker->itemTabs().captions.size(), 35);

    ASSERT_TRUE(tracker->openAwardTab(QStringLiteral("WAS")));
    EXPECT_EQ(tracker->type(), AwardType::Was);
    EXPECT_EQ(tracker->stateMark("CT"), StateMark::Confirmed);
    // Makes the open table the IOTA one: its path goes into the IOTA setting and the type changes,
    // while the file stays was.dbf.
    ASSERT_TRUE(tracker->syncDatabase(AwardType::Iota));
    EXPECT_EQ(station.settings.iotaDatabase, awardPath(QStringLiteral("was.dbf")));
    EXPECT_EQ(tracker->type(), AwardType::Iota);

    // A damaged log: the message, and the log that was open stays.
    ASSERT_TRUE(writeFile(path(QStringLiteral("bad.dbf")), QByteArray(100, '\x03')));
    // A failed open must touch neither the open log nor the stored setting, or the next start
    // would go for the damaged file.
    EXPECT_FALSE(tracker->openLog(path(QStringLiteral("bad.dbf"))));
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Opening ") + path(QStringLiteral("bad.dbf")));
    EXPECT_EQ(tracker->logPath(), path(QStringLiteral("hflog.dbf")));
    EXPECT_EQ(station.settings.awardsLogbook, path(QStringLiteral("hflog.dbf")));
}

TEST_F(TrackerTest, LoadingAConfigurationOpensItsLogAndAwardTable)
{
    writeLog(path(QStringLiteral("contest")), { { "W1AW", "R", "20", "CW", "001 CT" } });
    writeLog(path(QStringLiteral("hflog")), { { "K1ABC" } });
    writeAward(awardPath(QStringLiteral("mywas.dbf")), { { "CT", "W1AW", "R" } });
    // Another log is opened first, so that finding contest.dbf open later shows the configuration
    // did it.
    ASSERT_TRUE(tracker->openLog(path(QStringLiteral("hflog.dbf"))));

    // Names as another machine stored them: the table is found in the award folder.
    Settings written = station.settings;
    written.wasDatabase = QStringLiteral("c:\\Halvix\\Awards\\mywas.dbf");
    written.awardDatabase = written.wasDatabase;
    written.awardsLogbook = path(QStringLiteral("contest.dbf"));
    // The changes go into a copy and from there to the file. The station's own settings still lack
    // them, so what is checked below must have come through loading.
    ASSERT_TRUE(saveAwardConfiguration(prompter, path(QStringLiteral("was.ini")), written));

    // Given without its extension: "was" has to find was.ini.
    ASSERT_TRUE(tracker->loadConfiguration(path(QStringLiteral("was"))));
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(tracker->logPath(), path(QStringLiteral("contest.dbf")));
    EXPECT_EQ(tracker->award().path(), awardPath(QStringLiteral("mywas.dbf")));
    EXPECT_EQ(tracker->type(), AwardType::Was) << "the type follows the configured WAS table";

    // A file that is not there changes nothing.
    EXPECT_FALSE(tracker->loadConfiguration(path(QStringLiteral("absent.ini"))));
    // The message names the file, and the log from the previous load stays open.
    EXPECT_EQ(
        prompter.texts().last(), path(QStringLiteral("absent.ini")) + QStringLiteral(" does not exist"));
    EXPECT_EQ(tracker->logPath(), path(QStringLiteral("contest.dbf")));
}
