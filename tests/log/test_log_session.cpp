/*
 * Drives a LogSession over real log tables in a temporary directory and checks which log is open,
 * what the VHF flag says and which prompts were shown. Settings flow in through applySettings, and
 * changes of the flag flow back through vhfFlagChanged, so the settings held by the fixture and
 * the book must agree after each step. One test makes opens fail and expects no trace of them in
 * the session. The other walks contest mode on and off and checks that the settings, the session's
 * options and the open log move together.
 */
#include "../platform/tables/TableTestTools.h"
#include "config/Settings.h"
#include "log/LogSession.h"
#include "support/ScriptedPrompter.h"
#include "support/StationFixture.h"
#include "support/TestClock.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A station's log session over a directory holding the four standard logs.
struct SessionFixture : TemporaryStationDir {
    // The session is declared last, so it is destroyed before the prompter, clock and settings
    // that it was handed or that its signal writes to. Keep that order when adding members.
    ScriptedPrompter prompter;
    TestClock clock { QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC) };
    Settings settings;
    QByteArray currentCall;
    QByteArray mode = "PCKT";
    std::unique_ptr<LogSession> session;

    // The hooks capture the fixture itself and read its members when they are called, so a test
    // may change mode or currentCall after construction. For the same reason a fixture must stay
    // where it was built.
    SessionFixture()
    {
        LogSession::StationHooks h;
        h.currentCall = [this] { return currentCall; };
        h.setCurrentCall = [this](const QByteArray& c) { currentCall = c; };
        h.logModeName = [this] { return mode; };
        session = std::make_unique<LogSession>(prompter, clock, dir.path(), h);
        // Stands in for the owner of the settings. Without it settings.vhfLog would keep its old
        // value when another log sets the book's flag, and the comparisons of the two would fail.
        QObject::connect(
            session.get(), &LogSession::vhfFlagChanged, [this](bool on) { settings.vhfLog = on; });
        session->applySettings(settings);
        session->createMissingLogs();
    }
    LogBook& book() { return session->book(); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    qint64 rowsIn(const char* name)
    {
        // Counts through a second, read-only table on the same file, so the number does not depend
        // on the book under test. A file that can't be opened gives -1, which keeps it apart from
        // an empty log with 0 rows.
        dbf::DbfTable t;
        return t.open(path(name), dbf::DbfTable::Mode::ReadOnly) ? t.rowCount() : -1;
    }
};

} // namespace

// Every way of opening a log, made to fail: the log that was open stays open
// with its path and VHF flag, and the next contact logged on a connect reaches it.
TEST(LogSession, AFailedOpenKeepsTheOpenLogItsVhfFlagAndTheNextAutomaticLog)
{
    struct Case {
        const char* name;
        const char* startLog; // open before, "vhflog.dbf" or "hflog.dbf"
        std::function<bool(SessionFixture&)> open;
        // An empty list marks a prompt that carries the full path of damaged.dbf. That path lies
        // in the fixture's temporary directory and is unknown until the fixture exists, so the
        // loop builds the text.
        QStringList messages;
    };
    // The cases that work through settings point one file name at a missing table and apply it
    // only after the start log is open. The prompt then shows the name as it was set, without a
    // directory.
    const Case cases[] = {
        { "HF Log menu", "vhflog.dbf",
            [](SessionFixture& f) {
                f.settings.hfLog = QStringLiteral("missing.dbf");
                f.session->applySettings(f.settings);
                return f.session->operations().openLog(LogOperations::LogKind::Hf);
            },
            { "Opening missing.dbf" } },
        { "VHF Log menu", "hflog.dbf",
            [](SessionFixture& f) {
                f.settings.vhfLogFile = QStringLiteral("missing.dbf");
                f.session->applySettings(f.settings);
                return f.session->operations().openLog(LogOperations::LogKind::Vhf);
            },
            { "Opening missing.dbf" } },
        { "Internet log of the mode switch", "vhflog.dbf",
            [](SessionFixture& f) {
                f.settings.internetLog = QStringLiteral("missing.dbf");
                f.session->applySettings(f.settings);
                return f.session->operations().openLog(LogOperations::LogKind::Internet);
            },
            { "Opening missing.dbf" } },
        { "default log after a mode change", "vhflog.dbf",
            [](SessionFixture& f) {
                // With vhflog.dbf open the VHF flag is on and contest mode is off, so the default
                // log is the one named by vhfLogFile. Changing hfLog here would not make the open
                // fail.
                f.settings.vhfLogFile = QStringLiteral("missing.dbf");
                f.session->applySettings(f.settings);
                return f.session->openDefaultLog();
            },
            { "Opening missing.dbf" } },
        { "Select Log", "hflog.dbf",
            [](SessionFixture& f) {
                // The file exists but is far too short to be a table, so this open fails while
                // reading and not because the file is missing. The hex escape ends before the g,
                // which is no hex digit.
                writeAll(f.path("damaged.dbf"), QByteArray("\x03garbage"));
                return f.session->operations().selectLog(f.path("damaged.dbf"));
            },
            {} },
        { "Create New Log with the name of a damaged table", "vhflog.dbf",
            [](SessionFixture& f) {
                writeAll(f.path("damaged.dbf"), QByteArray("\x03garbage"));
                // The answer has no extension, yet the prompts name damaged.dbf. Both texts are
                // expected in order: first that the file exists, then the failed attempt to open
                // it.
                f.prompter.inputAnswers = { QStringLiteral("damaged") };
                return f.session->operations().createNewLog();
            },
            { "damaged.dbf exists", "Opening damaged.dbf" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        // The comparison goes through QLatin1String because comparing two const char pointers
        // would compare addresses and not the text.
        ASSERT_TRUE(f.session->operations().openLog(QLatin1String(c.startLog) == QLatin1String("vhflog.dbf")
                ? LogOperations::LogKind::Vhf
                : LogOperations::LogKind::Hf));
        // Brings the settings in step with the start log before the baseline is taken; the
        // assertion on settings.vhfLog below depends on it.
        f.session->updated();
        const bool vhf = f.book().vhfFlag();
        const QString open = f.book().openPath();
        ASSERT_EQ(open, f.path(c.startLog));
        ASSERT_EQ(f.settings.vhfLog, vhf);
        f.prompter.shown.clear();
        int flagChanges = 0;
        // Connected only after the start log is open, so its own flag change isn't counted.
        // Counting signals also catches a flag that flips and flips back, which comparing the end
        // values would miss.
        QObject::connect(f.session.get(), &LogSession::vhfFlagChanged, [&flagChanges] { ++flagChanges; });

        EXPECT_FALSE(c.open(f));
        f.session->updated(); // as the window does after every operation
        const QStringList expected
            = c.messages.isEmpty() ? QStringList { "Opening " + f.path("damaged.dbf") } : c.messages;
        EXPECT_EQ(f.prompter.texts(), expected);
        EXPECT_TRUE(f.book().isOpen());
        EXPECT_EQ(f.book().openPath(), open);
        EXPECT_EQ(f.book().caption(), "Logbook: " + open);
        EXPECT_EQ(f.book().vhfFlag(), vhf) << "the flag of the log that stayed open";
        EXPECT_EQ(flagChanges, 0);
        EXPECT_EQ(f.settings.vhfLog, vhf);

        // A connect after the failed open is logged in the log that stayed open.
        EXPECT_TRUE(f.session->autoLogQso("W1AW-3", {}));
        // The logs were created empty, so one contact must give one row both in the file and in
        // the open book. A row written to another table would leave the file at 0.
        EXPECT_EQ(f.rowsIn(c.startLog), 1);
        EXPECT_EQ(f.book().rowCount(), 1);
    }
}

TEST(LogSession, ContestModeMovesBetweenTheContestAndTheEverydayLogAndTellsTheStation)
{
    SessionFixture f;
    ASSERT_TRUE(f.session->openAtStartUp(false));
    int edits = 0;
    QObject::connect(f.session.get(), &LogSession::settingsEdited, [&edits] { ++edits; });
    // Set against the value that contest mode forces, so that the check below sees a real change.
    f.settings.showDxCallInLog = true;

    f.session->switchContestMode(f.settings, true);
    EXPECT_TRUE(f.settings.contestActive);
    EXPECT_TRUE(f.settings.autoDupCheck) << "Log auto search";
    EXPECT_FALSE(f.settings.showDxCallInLog);
    EXPECT_TRUE(f.settings.autoclearLogEntry);
    EXPECT_TRUE(f.session->operations().options.autoClear) << "the log follows at once";
    EXPECT_EQ(f.book().openPath(), f.path("contest.dbf"));
    // Several settings change in one switch, but listeners are told once, after which they can
    // save or redraw a single time.
    EXPECT_EQ(edits, 1);

    struct Case {
        bool vhfContest;
        const char* log;
        bool vhf;
    };
    // Each pass enters contest mode first, so that leaving it is a real change, and sets
    // vhfContest before leaving because that value picks the log to return to. True gives
    // vhflog.dbf with the flag on, false gives hflog.dbf with it off. The false case must stay
    // last: the checks after the loop expect hflog.dbf.
    for (const Case c : { Case { true, "vhflog.dbf", true }, Case { false, "hflog.dbf", false } }) {
        f.session->switchContestMode(f.settings, true);
        f.settings.vhfContest = c.vhfContest;
        f.session->switchContestMode(f.settings, false);
        EXPECT_FALSE(f.settings.contestActive);
        EXPECT_FALSE(f.settings.autoclearLogEntry);
        EXPECT_FALSE(f.session->operations().options.autoClear);
        EXPECT_EQ(f.book().openPath(), f.path(c.log));
        EXPECT_EQ(f.book().vhfFlag(), c.vhf);
        EXPECT_EQ(f.settings.vhfLog, c.vhf);
    }
    // The default log after a mode change is the everyday one again.
    EXPECT_TRUE(f.session->openDefaultLog());
    EXPECT_EQ(f.book().openPath(), f.path("hflog.dbf"));

    // Auto clear entry outside contest mode touches only itself.
    edits = 0;
    // Both values are the opposite of what entering contest mode sets, so setAutoClear would be
    // caught if it ran the whole switch.
    f.settings.autoDupCheck = false;
    f.settings.showDxCallInLog = true;
    f.session->setAutoClear(f.settings, true);
    EXPECT_TRUE(f.settings.autoclearLogEntry);
    EXPECT_TRUE(f.session->operations().options.autoClear);
    EXPECT_FALSE(f.settings.autoDupCheck);
    EXPECT_TRUE(f.settings.showDxCallInLog);
    f.session->setShowDxSpot(f.settings, false);
    EXPECT_FALSE(f.settings.showDxCallInLog);
    // One signal comes from setAutoClear and one from setShowDxSpot.
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(f.book().openPath(), f.path("hflog.dbf")) << "no other log";
}
