// The contest window's logic over a whole station: logging with serial
// numbers, the dupe check, the contest-mode switch and the outgoing texts.
#include "contest/ContestLogger.h"
#include "log/LogTable.h"
#include "media/EventSounds.h"
#include "station/TerminalCore.h"
#include "support/MemoryTransmitView.h"
#include "support/TerminalFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A station in a fresh directory with the four standard logs, the HF log open.
struct ContestFixture : TemporaryStationDir, TerminalFixture<FakeTncLink, MemoryTransmitView> {
    // Sound indexes in the order they were asked for. Nothing arrives here before start() has put
    // its hook in place.
    QList<int> sounds;
    int macroReloads = 0;

    // Sets station values and the clock only. The core is not built here, so that a test can still
    // change settings or write files before it calls start().
    ContestFixture()
    {
        station.stationDir = dir.path();
        station.settings.myCallsign = "Q8DEM";
        station.tncModel = TncModel::PK232;
        station.commMode = CommMode::Baudot;
        clock.setUtc(QDateTime(QDate(2026, 11, 28), QTime(12, 0), Qt::UTC));
    }
    // Before building, a test may write files or change settings.
    ContestLogger& start()
    {
        // Has to come first: every line below reaches into the core that it creates.
        build();
        // Waiters that return at once, so that no test really sleeps through a transmit or TNC
        // delay.
        core->transmitter().setWaiter([](int) {});
        core->tnc().setWaiter([](int) {});
        core->tnc().loadModel();
        core->dispatcher().hooks().playSound = [this](int i) { sounds << i; };
        contest().hooks.reloadMacros = [this] { ++macroReloads; };
        // The directory is fresh, so the log files must be created before the start-up open has
        // one to open.
        core->log().createMissingLogs();
        core->log().openAtStartUp(false);
        return contest();
    }
    // The reference is good only while the core lives. Tests that call core.reset() to see what is
    // saved at shutdown must not use it afterwards.
    ContestLogger& contest() { return core->contest(); }
    LogBook& book() { return core->log().book(); }
    QString file(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    // A failed ASSERT_TRUE leaves only this helper, not the calling test, and it needs a function
    // that returns void. The file is closed when f goes out of scope, so the bytes are on disk
    // when the caller goes on.
    void writeFile(const char* name, const QByteArray& bytes)
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives "(none)", so that a missing file is not mistaken for an
    // empty one.
    QByteArray readFile(const char* name)
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    // A row written straight into the open log.
    void addRow(const QByteArray& call, const QByteArray& band, const QByteArray& power = "100")
    {
        // Starts from a blank record, so that no field of an earlier row or of the entry gets into
        // this one.
        book().current = TQsoRecord {};
        book().current.date = "2026/11/01";
        book().current.time = "1000";
        book().current.call = call;
        book().current.band = band;
        book().current.power = power;
        ASSERT_TRUE(book().writeRow());
    }
    // Puts the log in date order and moves to its last row. The table stays on that row, so a
    // caller can read further fields of the same QSO right after this call. "(no row)" keeps an
    // empty log apart from a row with blank comments.
    QByteArray lastComments()
    {
        auto& t = book().table();
        book().setOrder(LogBook::Order::Date);
        return t.last() ? t.value(logtable::Comments).trimmed() : QByteArray("(no row)");
    }
};

} // namespace

// Log QSO: what passes the exchange check and what the comments become.
TEST(ContestLogger, LogQsoChecksTheExchangeAndWritesTheComments)
{
    // One entry with its outcome. Where error is set the QSO must be refused and comments is not
    // looked at.
    struct Case {
        const char* name;
        bool contestMode;
        bool exchange;
        QByteArray call;
        QByteArray report;
        int incoming;
        QByteArray information;
        const char* error; // nullptr: logged
        QByteArray comments;
    };
    // In the first row own counter 7 and incoming 42 are each padded to three digits and joined
    // with the upper-cased information: 007-042-CA. Without the number exchange the middle part
    // drops out. An incoming counter of 0 counts as not entered, but only in contest mode; in
    // everyday mode neither counter gets into the comments, and a missing report or information
    // stops nothing.
    const Case cases[] = {
        { "the example", true, true, "w1aw", "599", 42, "ca", nullptr, "007-042-CA" },
        { "no number asked", true, false, "W1AW", "599", 42, "CA", nullptr, "007-CA" },
        { "counter 0", true, true, "W1AW", "599", 0, "CA", "Enter Report", {} },
        { "no report", true, true, "W1AW", "", 42, "CA", "Enter Report", {} },
        { "no number and no information", true, false, "W1AW", "599", 42, "", "Enter Report", {} },
        { "no call", true, true, "", "599", 42, "CA", "Enter Callsign", {} },
        { "everyday log, counters shown", false, true, "W1AW", "599", 42, "", nullptr, "" },
        { "everyday log with information", false, true, "W1AW", "", 0, "TNX", nullptr, "-TNX" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new station for each row, because a logged QSO changes the row count, the counter and
        // the information list.
        ContestFixture f;
        f.station.settings.soundWhenLogContestQso = true;
        ContestLogger& contest = f.start();
        if (c.contestMode)
            contest.switchContestMode(true);
        // Counted after the switch, because contest mode opens a different log.
        const qint64 rowsBefore = f.book().rowCount();
        // Also after the switch, which sets the counter from the rows of the log it opens and
        // would overwrite the 7.
        contest.setOwnCounter(7);
        contest.setExchangeQsoNumber(c.exchange);
        contest.setCall(c.call);
        contest.setIncomingReport(c.report);
        contest.setIncomingCounter(c.incoming);
        contest.setInformation(c.information);
        // Drops whatever the set-up has shown, so that the texts compared below come from logQso()
        // alone.
        f.prompter.shown.clear();
        const bool logged = contest.logQso();
        // A refused QSO must leave everything as it was: no row, no step of the counter, no sound,
        // and the entry still there for the operator to complete.
        if (c.error) {
            EXPECT_FALSE(logged);
            EXPECT_EQ(f.prompter.texts(), QStringList { QString::fromLatin1(c.error) });
            EXPECT_EQ(f.book().rowCount(), rowsBefore);
            EXPECT_EQ(contest.ownCounter(), 7);
            EXPECT_EQ(contest.incomingCounter(), c.incoming);
            EXPECT_TRUE(f.sounds.isEmpty());
            continue;
        }
        EXPECT_TRUE(logged);
        EXPECT_EQ(f.book().rowCount(), rowsBefore + 1);
        EXPECT_EQ(f.lastComments(), c.comments);
        // Reads the row on which lastComments() has just left the table, so it has to follow that
        // call. The first case typed the call in lower case.
        EXPECT_EQ(f.book().table().value(logtable::Call).trimmed(), "W1AW");
        // The counter steps in everyday mode too, although the number is not written to the
        // comments there.
        EXPECT_EQ(contest.ownCounter(), 8);
        EXPECT_EQ(contest.serialText(), "008");
        EXPECT_EQ(f.sounds, QList<int> { SoundContestLog });
        // The list holds the information in the upper-case form that was logged, so "ca" is looked
        // up as "CA".
        if (!c.information.isEmpty()) {
            EXPECT_TRUE(contest.informationList().contains(c.information.toUpper()));
        }
    }
}

// Three digits are a least width, not a limit: 12 is written as 012, while the step from 999 gives
// 1000, neither cut nor wrapped. The same QSO shows that the entry is emptied only after its
// values have been taken into the lists.
TEST(ContestLogger, SerialTextPassesThreeDigitsAndAutoClearKeepsTheListsFilled)
{
    ContestFixture f;
    f.station.settings.autoclearLogEntry = true;
    ContestLogger& contest = f.start();
    contest.switchContestMode(true); // auto clear goes with contest mode
    // Set after the switch, since opening the contest log resets the counter.
    contest.setOwnCounter(999);
    EXPECT_EQ(contest.serialText(), "999");
    contest.setCall("K1ABC");
    contest.setIncomingReport("579");
    contest.setIncomingCounter(12);
    contest.setInformation("md");
    ASSERT_TRUE(contest.logQso());
    EXPECT_EQ(f.lastComments(), "999-012-MD");
    EXPECT_EQ(contest.serialText(), "1000");
    // Cleared after logging: what was logged is in the lists all the same.
    EXPECT_TRUE(contest.call().isEmpty());
    // Clearing the box also clears the current call that the station's other windows share.
    EXPECT_TRUE(f.station.currentCall.isEmpty());
    EXPECT_TRUE(contest.information().isEmpty());
    EXPECT_EQ(contest.incomingCounter(), 0);
    EXPECT_TRUE(contest.informationList().contains("MD"));
    EXPECT_TRUE(contest.incomingReports().contains("579"));
}

// "Multiple bands" checked: a dupe only on the same band; unchecked: any band.
TEST(ContestLogger, SearchFollowsMultipleBands)
{
    struct Case {
        bool multipleBands;
        QByteArray band;
        bool worked;
    };
    // The log holds W1AW on 40 and W1AX on 20. Band 20 with the band rule on is no dupe, because
    // the row on 20 has another call; with the rule off, the row on 40 is enough. Band "4" checks
    // that bands are compared whole, as a match on the beginning would find "40".
    for (const Case& c : { Case { true, "40", true }, Case { true, "20", false }, Case { false, "20", true },
             Case { true, "4", false } }) {
        SCOPED_TRACE(c.band.toStdString() + (c.multipleBands ? " multiple bands" : " any band"));
        ContestFixture f;
        ContestLogger& contest = f.start();
        f.addRow("W1AW", "40");
        f.addRow("W1AX", "20");
        contest.setMultipleBands(c.multipleBands);
        contest.setBand(c.band);
        contest.setCall("w1aw");
        f.prompter.shown.clear();
        EXPECT_EQ(contest.search(), c.worked);
        // The search makes the typed call the current one, in upper case, whether or not a row is
        // found.
        EXPECT_EQ(f.station.currentCall, "W1AW");
        // The date is the one addRow() gives each row. A call not worked raises no box at all.
        EXPECT_EQ(f.prompter.texts(),
            c.worked ? QStringList { QStringLiteral("Worked W1AW on 2026/11/01") } : QStringList());
        EXPECT_EQ(f.book().order(), LogBook::Order::Date) << "the log is left at its last date";
    }
}

TEST(ContestLogger, CallBoxAndTheDupeChecksOfOtherWindows)
{
    ContestFixture f;
    ContestLogger& contest = f.start();
    f.addRow("DL1ABC", "20");
    contest.setBand("20");
    f.station.settings.autoDupCheck = true;

    // Typed, then Enter: the current call everywhere, searched.
    contest.setCall("dl1abc");
    // With true the call is taken as by Enter: it is upper-cased, put in the contest call list,
    // made current and searched.
    contest.takeCall(true);
    EXPECT_EQ(f.station.currentCall, "DL1ABC");
    EXPECT_EQ(f.core->callLists().contest.calls(), QByteArrayList { "DL1ABC" });
    EXPECT_EQ(f.prompter.texts(), QStringList { QStringLiteral("Worked DL1ABC on 2026/11/01") });
    // Leaving the box with the same call asks nothing again.
    contest.takeCall(false);
    // Still the one box from Enter, as the call has not changed since.
    EXPECT_EQ(f.prompter.shown.size(), 1u);

    // A click in the telnet window's display with "Auto Dup Check".
    f.prompter.shown.clear();
    // Counting from 0, column 23 is the D of DL1ABC: twelve characters up to the colon, two
    // blanks, seven for the frequency and two blanks more. The box already holds this call, and
    // yet the click searches again, unlike leaving the box.
    f.core->telnetConsole().displayClicked("DX de K1TTT:  14025.0  DL1ABC  cq", 23, true);
    EXPECT_EQ(contest.call(), "DL1ABC");
    EXPECT_EQ(f.prompter.texts(), QStringList { QStringLiteral("Worked DL1ABC on 2026/11/01") });

    // Another call from elsewhere fills the box without a search.
    f.prompter.shown.clear();
    // The current call also changes from outside the contest window. The box must follow, but a
    // box message here would interrupt work in another window.
    f.core->setCurrentCall("G4XYZ");
    EXPECT_EQ(contest.call(), "G4XYZ");
    EXPECT_TRUE(f.prompter.shown.empty());
}

TEST(ContestLogger, PresetsSetTheExchangeAndTheBandRule)
{
    using Preset = ContestLogger::Preset;
    using Rule = LogBook::BandRule;
    struct Case {
        Preset preset;
        bool exchange;
        bool multipleBands;
    };
    for (const Case& c : { Case { Preset::Sweepstakes, true, false }, Case { Preset::DxWaz, false, true },
             Case { Preset::Wpx, true, true } }) {
        ContestFixture f;
        ContestLogger& contest = f.start();
        // Both options start at the opposite of what the preset should give, so a preset that
        // leaves one of them alone fails the test.
        contest.setExchangeQsoNumber(!c.exchange);
        contest.setMultipleBands(!c.multipleBands);
        contest.applyPreset(c.preset);
        EXPECT_EQ(contest.preset(), c.preset);
        EXPECT_EQ(contest.exchangeQsoNumber(), c.exchange);
        EXPECT_EQ(contest.multipleBands(), c.multipleBands);
        // The option and the rule of the log search must change together: multiple bands means
        // that only a row on the same band is a dupe.
        EXPECT_EQ(f.core->log().operations().bandRule, c.multipleBands ? Rule::SameBand : Rule::AnyBand);
    }
}

TEST(ContestLogger, ContestModeSwitchMovesLogsCaptionsAndCounters)
{
    // The HF log gets two rows and the contest log three, so that the counter tells which log is
    // open: it is the number of rows plus one.
    ContestFixture f;
    ContestLogger& contest = f.start();
    f.addRow("AA1A", "20");
    f.addRow("AA1B", "20");
    ASSERT_TRUE(f.core->log().operations().openLog(LogOperations::LogKind::Contest));
    for (const char* call : { "K1A", "K1B", "K1C" })
        f.addRow(call, "15", "400");
    // Back to the everyday log, so that the switch below really has to change logs and take the
    // counter from 3 to 4.
    ASSERT_TRUE(f.core->log().operations().openLog(LogOperations::LogKind::Hf));
    EXPECT_EQ(contest.caption(), QStringLiteral("Quick QSO"));
    EXPECT_EQ(contest.ownCounter(), 3) << "the counter follows every log opened";

    contest.switchContestMode(true);
    // A reference to the live settings, not a copy: the checks after the later switches read the
    // new values through it.
    const Settings& s = f.station.settings;
    EXPECT_TRUE(s.contestActive);
    EXPECT_TRUE(s.autoDupCheck);
    EXPECT_FALSE(s.showDxCallInLog);
    EXPECT_TRUE(s.autoclearLogEntry);
    EXPECT_EQ(f.book().openPath(), f.file("contest.dbf"));
    EXPECT_EQ(contest.caption(), QStringLiteral("Contest Logbook: ") + f.file("contest.dbf"));
    // Three rows in contest.dbf, so the next QSO is number 4.
    EXPECT_EQ(contest.ownCounter(), 4);
    EXPECT_EQ(contest.serialText(), "004");
    EXPECT_EQ(contest.band(), "15") << "band and power from the log's last row";
    EXPECT_EQ(contest.power(), "400");
    // The band from the last row has to reach the log entry and the DX capture as well, or the
    // windows would work with different bands.
    EXPECT_EQ(f.core->log().operations().entry.band, "15");
    EXPECT_EQ(f.core->dx().capture().contestBand, "15");
    EXPECT_TRUE(contest.countersShown());
    EXPECT_EQ(f.macroReloads, 1);

    // The log window's own menu goes through the same switch.
    f.station.settings.vhfContest = true;
    // With vhfContest set, leaving contest mode opens the VHF log instead of the HF log the test
    // began with. That log is empty, so the counter is 1.
    f.core->log().switchContestMode(f.station.settings, false);
    EXPECT_FALSE(s.autoclearLogEntry);
    EXPECT_EQ(f.book().openPath(), f.file("vhflog.dbf"));
    EXPECT_EQ(contest.caption(), QStringLiteral("Quick QSO"));
    EXPECT_EQ(contest.ownCounter(), 1);
    EXPECT_FALSE(contest.countersShown());
    EXPECT_EQ(f.macroReloads, 2);

    // "HF Contest": contest mode with the HF log for the everyday one.
    contest.setVhfContest(false);
    EXPECT_FALSE(s.vhfContest);
    EXPECT_TRUE(s.contestActive);
    EXPECT_EQ(f.book().openPath(), f.file("contest.dbf"));

    // Clear all records: the counter starts again.
    f.prompter.confirmAnswers = { true };
    // The queued answer is taken by the question that clearing asks. The counter is checked
    // without any call to the contest window, so it must follow the log by itself.
    ASSERT_TRUE(f.book().clearAllRecords());
    EXPECT_EQ(contest.ownCounter(), 1);
}

TEST(ContestLogger, TimedToggleRaisesNoBox)
{
    ContestFixture f;
    // Set before start(). The file lies in a directory that does not exist, so opening the contest
    // log must fail.
    f.station.settings.contestLog = QStringLiteral("gone/missing.dbf");
    ContestLogger& contest = f.start();
    QStringList notices;
    // Installed after start(), so that only notices raised by the toggles are collected.
    f.prompter.setNoticeSink([&](Prompter::Kind, const QString& text) { notices << text; });
    contest.toggleContestMode();
    // The mode changes even though its log could not be opened. The failure goes to the notice
    // sink as one text, because a box would wait for an operator who may not be there.
    EXPECT_TRUE(f.station.settings.contestActive);
    EXPECT_TRUE(f.prompter.shown.empty());
    // The toggle may run the prompter unattended only for its own duration. Left that way, later
    // questions would not reach the operator.
    EXPECT_FALSE(f.prompter.unattended()) << "the prompter is as it was";
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.value(0).startsWith(QStringLiteral("Opening "))) << notices.join(u'\n').toStdString();
    EXPECT_EQ(f.book().openPath(), f.file("hflog.dbf")) << "the open log stays";
    contest.toggleContestMode();
    EXPECT_FALSE(f.station.settings.contestActive);
}

TEST(ContestLogger, ClearEntryEmptiesTheEntryButKeepsTheReportsOfTheMode)
{
    ContestFixture f;
    ContestLogger& contest = f.start();
    f.core->setCurrentCall("W1AW");
    contest.setInformation("CA");
    contest.setIncomingCounter(42);
    // The log window's entry line, held by reference so that the checks below see what
    // clearEntry() does to it.
    LogEntryLine& e = f.core->log().operations().entry;
    e.comments = "old";
    e.satellite = "AO-51";
    e.qslSent = "B";
    e.reportSent = "339";
    // The record about to be written is separate from the entry line. Both must be cleared, or old
    // comments would go into the next row.
    f.book().current.comments = "old";
    contest.clearEntry();
    EXPECT_TRUE(f.station.currentCall.isEmpty());
    EXPECT_TRUE(contest.call().isEmpty());
    EXPECT_TRUE(e.call.isEmpty());
    EXPECT_TRUE(contest.information().isEmpty());
    EXPECT_EQ(contest.incomingCounter(), 0);
    EXPECT_TRUE(e.comments.isEmpty());
    EXPECT_TRUE(e.satellite.isEmpty());
    EXPECT_EQ(e.qslSent, "-");
    // The odd report 339 is not blanked but put back to 599, and the QSL field goes back to "-",
    // so the next entry starts with usable values.
    EXPECT_EQ(e.reportSent, "599");
    EXPECT_EQ(f.book().current.comments, "");
    EXPECT_EQ(f.book().current.qslReceived, "-");
}

TEST(ContestLogger, ShowingTheWindowKeepsTheCallUnderWork)
{
    ContestFixture f;
    ContestLogger& contest = f.start();
    f.core->setCurrentCall("JA1XYZ");
    contest.setInformation("CA");
    contest.setIncomingCounter(3);
    // Showing the window drops the half-entered exchange and sets up the band rule and the
    // reports, but a call picked in another window before has to survive it.
    contest.windowShown();
    EXPECT_EQ(contest.call(), "JA1XYZ");
    EXPECT_EQ(f.station.currentCall, "JA1XYZ");
    EXPECT_TRUE(contest.information().isEmpty());
    EXPECT_EQ(contest.incomingCounter(), 0);
    EXPECT_EQ(contest.incomingReport(), "599");
    EXPECT_EQ(contest.outgoingReport(), "599");
    EXPECT_TRUE(contest.multipleBands());
    EXPECT_EQ(f.core->log().operations().bandRule, LogBook::BandRule::SameBand);
    EXPECT_TRUE(f.station.settings.dxCheckSecondLog);
    // The open log has no rows, so the count starts at 1.
    EXPECT_EQ(contest.ownCounter(), 1);
}

// The serial text, the incoming number and the report we send reach every
// text that goes out, whichever way it goes.
TEST(ContestLogger, NumbersAndReportReachTheSentTexts)
{
    ContestFixture f;
    ContestLogger& contest = f.start();
    contest.switchContestMode(true);
    contest.setOwnCounter(7);
    contest.setIncomingCounter(42);
    contest.setIncomingReport("559");
    contest.setOutgoingReport("579");
    // Empties what the link has recorded so far. Each takeWritten() below then returns only the
    // text sent since the one before.
    f.link.takeWritten();
    // The text is trimmed and its codes are filled in: #R gives the outgoing report 579, ## the
    // own serial 007 and #H the incoming number as (042).
    ASSERT_TRUE(contest.sendOutgoing(QStringLiteral("  UR #R NR ## #H  ")));
    EXPECT_TRUE(f.link.takeWritten().contains("UR 579 NR 007 (042)\r"));
    // "#H" left its number for "##"; the next outgoing text has ours again.
    ASSERT_TRUE(contest.sendLine(QStringLiteral("QSL ##")));
    EXPECT_TRUE(f.link.takeWritten().contains("QSL 042\r"));
    // sendOutgoing() sets ## to our serial before it fills in the codes, which sendLine() does not
    // do. That is why the same code gave 042 a moment ago and gives 007 here.
    ASSERT_TRUE(contest.sendOutgoing(QStringLiteral("NR ##")));
    EXPECT_TRUE(f.link.takeWritten().contains("NR 007\r"));
    // The lists keep the text with its codes, trimmed but not filled in, so that a text can be
    // sent again with later numbers. Lines from sendLine() go to a history of their own.
    EXPECT_EQ(contest.texts(), (QStringList { "UR #R NR ## #H", "NR ##" }));
    EXPECT_EQ(contest.lineHistory(), QStringList { "QSL ##" });

    // A caller offered mail gets the chosen outgoing text, codes put in.
    contest.setTextIndex(0);
    f.core->mail().OfferWaitingMail("G4ABC");
    EXPECT_TRUE(f.link.takeWritten().contains("UR 579 NR 007 (042)\r"));

    // A DX spot with "DX spot rprt" in contest mode.
    EXPECT_EQ(contest.contestReport(), std::nullopt);
    contest.setDxSpotReport(true);
    // The report we send, a blank, then the own serial. Contest mode and the option are both
    // needed: the check before lacks the option, the one after lacks the mode.
    EXPECT_EQ(contest.contestReport(), QByteArray("579 007"));
    contest.switchContestMode(false);
    EXPECT_EQ(contest.contestReport(), std::nullopt);
}

TEST(ContestLogger, OutgoingListHoldsSixteenAndGoesBackToItsFile)
{
    ContestFixture f;
    QByteArray lines;
    // Two lines more than the list can hold, to see what becomes of them when the file is written
    // back.
    for (int i = 1; i <= 18; ++i)
        lines += "TEXT " + QByteArray::number(i) + "\r\n";
    f.writeFile("contest.sys", "\r\n" + lines);
    ContestLogger& contest = f.start();
    ASSERT_EQ(contest.texts().size(), ContestLogger::kMaxTexts) << "empty lines are no texts";
    EXPECT_EQ(contest.texts().first(), QStringLiteral("TEXT 1"));

    // Full: a new text takes the oldest place, the others keep their numbers.
    EXPECT_EQ(contest.addText(QStringLiteral("NEW A")), 0);
    EXPECT_EQ(contest.addText(QStringLiteral("NEW B")), 1);
    // Trimmed before it is compared, so it matches the text at 0; nothing is replaced, and the
    // place to be filled next does not matter.
    EXPECT_EQ(contest.addText(QStringLiteral(" NEW A ")), 0) << "a text already there is chosen";
    // Two additions have replaced TEXT 1 and TEXT 2 in place, without moving the rest.
    EXPECT_EQ(contest.texts().value(2), QStringLiteral("TEXT 3"));
    EXPECT_EQ(contest.textIndex(), 0);
    EXPECT_EQ(contest.addText(QStringLiteral("   ")), -1);
    // Destroying the core writes the list to its file. From here on the contest reference is dead
    // and only the file may be read.
    f.core.reset();
    const QByteArray saved = f.readFile("contest.sys");
    EXPECT_TRUE(saved.startsWith("NEW A\r\nNEW B\r\nTEXT 3\r\n")) << saved.constData();
    EXPECT_TRUE(saved.endsWith("TEXT 16\r\nTEXT 17\r\nTEXT 18\r\n")) << "the lines beyond the list stay";
}

TEST(ContestLogger, ListFileMissingOrEmpty)
{
    ContestFixture f;
    ContestLogger& contest = f.start();
    EXPECT_TRUE(contest.texts().isEmpty());
    const QString path = contest.textFilePath();
    EXPECT_FALSE(contest.reloadTexts());
    contest.editTexts();
    // Reloading and editing each report the missing file, hence the same text twice.
    EXPECT_EQ(f.prompter.texts(), QStringList(2, path + QStringLiteral(" does not exist")));
    QStringList opened;
    contest.hooks.openInEditor = [&](const QString& p) { opened << p; };
    contest.addText(QStringLiteral("CQ TEST ##"));
    // The file must exist before editTexts() will hand its path to the editor hook.
    ASSERT_TRUE(contest.saveTexts());
    contest.editTexts();
    EXPECT_EQ(opened, QStringList { path });
    f.writeFile("contest.sys", "ONE\nTWO\n");
    ASSERT_TRUE(contest.reloadTexts());
    EXPECT_EQ(contest.texts(), (QStringList { "ONE", "TWO" }));
    // The file is gone, but the list still remembers the LF line ends it was read with and writes
    // them again at shutdown.
    QFile::remove(path);
    contest.addText(QStringLiteral("THREE"));
    f.core.reset();
    EXPECT_EQ(f.readFile("contest.sys"), "ONE\nTWO\nTHREE\n") << "written back with its own line ends";

    // A second station in a directory of its own, shut down without a text ever being added.
    ContestFixture empty;
    empty.start();
    empty.core.reset();
    EXPECT_FALSE(QFile::exists(empty.file("contest.sys"))) << "an empty list writes no file";
}

TEST(ContestLogger, BandAndPowerReachTheLogWindowAndTheMacros)
{
    ContestFixture f;
    ContestLogger& contest = f.start();
    // The blanks must be gone before the band is handed on, since the dupe check compares bands.
    contest.setBand(" 40 ");
    contest.setPower("100");
    LogEntryLine& e = f.core->log().operations().entry;
    EXPECT_EQ(e.band, "40");
    EXPECT_EQ(f.book().current.band, "40");
    EXPECT_EQ(f.core->dx().capture().contestBand, "40");
    EXPECT_EQ(e.power, "100");
    // Outgoing is what we send and incoming what we receive. Two different values show that they
    // are not swapped on the way to the log entry.
    contest.setOutgoingReport("57");
    contest.setIncomingReport("56");
    EXPECT_EQ(e.reportSent, "57");
    EXPECT_EQ(e.reportReceived, "56");
    MacroValues v;
    f.core->logMacroValues(v);
    EXPECT_EQ(v.reportSent, "57");
    EXPECT_EQ(v.power, "100");
    contest.setPower("1500");
    // Adds the power in the box to the list of choices. The list is in text order, not by number,
    // so 1500 stands before 400.
    contest.keepPower();
    EXPECT_EQ(contest.powerList(), (QByteArrayList { "10", "100", "1000", "1500", "400" }));
}
