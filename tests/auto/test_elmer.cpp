// Elmer, the scripted QSO machine: how a ".QSO" script is read, how received
// lines move it from state to state, and what its commands may do when the
// text that triggers them comes from another station.
#include "auto/ElmerEngine.h"
#include "core/Station.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Puts a real engine on a temporary station directory and turns what it asks of the outside into
// lists a test can compare: requests in calls, messages without a box in notices, boxes in the
// fixture's prompter. The hooks capture this, so an Elmer must not be copied or moved.
struct Elmer : TemporaryStationDir, StationFixture {
    ElmerEngine engine { station };
    // What the hooks were asked, in order: "send Elmer/answer.txt", "transmit"...
    QStringList calls;
    QStringList notices;
    int changes = 0;
    bool programStarts = true;

    Elmer()
    {
        station.stationDir = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("Elmer"));
        ElmerEngine::Hooks h;
        h.sendFile = [this](const QString& p) { return record("send", p); };
        h.sendFileThenOver = [this](const QString& p) { return record("send+over", p); };
        h.transmit = [this] { calls << QStringLiteral("transmit"); };
        // record() returns true in all cases, so programStarts alone decides the result; it stands
        // second so that the request is written down even when the start is to fail.
        h.startProgram = [this](const QString& p) { return record("start", p) && programStarts; };
        h.notice = [this](const QString& t) { notices << t; };
        h.changed = [this] { ++changes; };
        engine.setHooks(h);
    }
    bool record(const char* what, const QString& path)
    {
        calls << QString::fromLatin1(what) + QLatin1Char(' ') + QDir(dir.path()).relativeFilePath(path);
        return true;
    }
    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
    // Creates missing folders on the way, which is how Elmer/sub comes about. A failed write fails
    // the test, but ASSERT leaves only this function and the caller runs on.
    void put(const QString& relative, const QByteArray& bytes = "text\r\n") const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        ASSERT_TRUE(writeFile(path(relative), bytes));
    }
    // Writes the script in use and loads it as the operator does.
    bool load(const QByteArray& script)
    {
        put(QStringLiteral("Elmer/Elmer.qso"), script);
        return engine.load(ElmerEngine::Asker::Operator);
    }
    // Loads and switches Elmer on; the script must load cleanly.
    void run(const QByteArray& script)
    {
        // A script with deliberate faults has to go through load() instead, as a single box here
        // fails the test. Elmer is switched on after the load because a load that yields no lines
        // switches it off.
        EXPECT_TRUE(load(script));
        EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join('|').toStdString();
        engine.setActive(true);
    }
    QString warnings() const
    {
        QStringList out;
        for (const auto& s : prompter.shown)
            if (s.kind == Prompter::Kind::Warning)
                out << s.text;
        return out.join(QStringLiteral("\n----\n"));
    }
};

} // namespace

TEST(ElmerScript, FieldsAreReadAsWrittenUpperCasedAndCut)
{
    Elmer f;
    f.put(QStringLiteral("Elmer/reply.txt"));
    // 75 characters before the file field: the cut at 80 leaves five of it.
    const QByteArray long80 = "5,6,0,0,ABCDEFGHIJKLMNOPQRSTUVWXYZ" + QByteArray(40, 'M') + ",LONGNAME.TXT";
    // Comment and blank lines give no entry but are counted, so eight lines become six entries and
    // the last has lineNumber 8. The load succeeds although two entries name files that cannot be
    // used.
    ASSERT_TRUE(f.load("# a comment line, 9,9,9,9,NEVER,x.txt\r\n"
                       "1,2,1,3,hello there,  reply.txt  \r\n"
                       "\r\n"
                       "x,2a,yes,?,Name , reply.txt\r\n"
                       " 3 , 4 , 1 , 4 ,QTH,reply.txt\r\n"
                       "7,8,0,0,a,b,c\r\n"
        + long80 + "\r\n" + "9,10,2,0,K,*\r\n"));
    struct Row {
        int state, next;
        bool once;
        int type;
        const char* match;
        const char* file;
        int lineNumber;
    };
    // A number with a letter behind it is not cut down to its digits: 2a counts as 0, and yes
    // leaves once off. Blanks around the file are dropped, but the match keeps the one after Name.
    const Row expected[] = {
        { 1, 2, true, 3, "HELLO THERE", "REPLY.TXT", 2 },
        // Numbers that are no integers count as 0; spaces in the match count.
        { 0, 0, false, 0, "NAME ", "REPLY.TXT", 4 },
        { 3, 4, true, 4, "QTH", "REPLY.TXT", 5 },
        // The file is the rest of the line, commas and all.
        { 7, 8, false, 0, "A", "B,C", 6 },
        // 20 characters of match, 20 of file, and the line cut at 80.
        { 5, 6, false, 0, "ABCDEFGHIJKLMNOPQRST", "LONGN", 7 },
        { 9, 10, false, 0, "K", "*", 8 },
    };
    const QList<ElmerLine>& lines = f.engine.lines();
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Row& r = expected[i];
        const ElmerLine& l = lines[static_cast<qsizetype>(i)];
        EXPECT_EQ(l.state, r.state) << i;
        EXPECT_EQ(l.nextState, r.next) << i;
        EXPECT_EQ(l.once, r.once) << i;
        EXPECT_EQ(l.commandType, r.type) << i;
        EXPECT_EQ(l.match, r.match) << i;
        EXPECT_EQ(l.file, r.file) << i;
        EXPECT_EQ(l.lineNumber, r.lineNumber) << i;
        EXPECT_FALSE(l.fired) << i;
    }
    EXPECT_EQ(f.engine.state(), 0);
    // The file named at line 7 is not there, nor a plain name at line 6.
    EXPECT_TRUE(f.warnings().contains(QStringLiteral("line 7: LONGN does not exist")))
        << f.warnings().toStdString();
    EXPECT_TRUE(f.warnings().contains(QStringLiteral("line 6: B,C is not a plain file name")))
        << f.warnings().toStdString();
}

TEST(ElmerScript, State666EndsTheScriptAndAnEmptyTableSwitchesElmerOff)
{
    Elmer f;
    f.run("1,2,0,0,HELLO,*\n");
    ASSERT_TRUE(f.engine.active());

    // 666 stands on the first line, so the HELLO line is not read and the new table is empty. The
    // table loaded before is no fallback: it goes, and Elmer, active until then, is switched off.
    EXPECT_FALSE(f.load("666,0,0,0,END,*\n1,2,0,0,HELLO,*\n"));
    EXPECT_TRUE(f.engine.lines().isEmpty());
    EXPECT_FALSE(f.engine.active());

    f.engine.setActive(true);
    // A bare "666" ends it too; what follows is not read, faults and all.
    EXPECT_TRUE(f.load("1,2,0,0,HELLO,*\n666\n2,3,0,0,,*\nshort\n"));
    // Past the 666 lie an empty match and a line with too few fields, each a fault that would be
    // warned of if it were read. The empty prompter shows that reading stopped.
    ASSERT_EQ(f.engine.lines().size(), 1);
    EXPECT_TRUE(f.engine.active());
    EXPECT_TRUE(f.prompter.shown.empty());

    // Comments and blank lines only.
    EXPECT_FALSE(f.load("# nothing here\n\n"));
    EXPECT_FALSE(f.engine.active());
}

TEST(ElmerScript, AtMost63LinesAreLoadedAndTheRestIsNamed)
{
    Elmer f;
    QByteArray script = "# 64 lines\n";
    for (int i = 1; i <= 64; ++i)
        script += QByteArray::number(i) + "," + QByteArray::number(i + 1) + ",0,0,W" + QByteArray::number(i)
            + ",*\n";
    EXPECT_TRUE(f.load(script));
    ASSERT_EQ(f.engine.lines().size(), 63);
    EXPECT_EQ(f.engine.lines().last().match, "W63");
    EXPECT_TRUE(f.warnings().contains(QStringLiteral("line 65: left out"))) << f.warnings().toStdString();
}

TEST(ElmerScript, AMissingScriptChangesNothingAndAnUnreadableOneSwitchesElmerOff)
{
    Elmer f;
    f.run("1,2,0,0,HELLO,*\n");
    f.engine.setState(1);
    f.station.settings.elmerConfigurationFile = QStringLiteral("Elmer\\Other.qso");
    EXPECT_FALSE(f.engine.load(ElmerEngine::Asker::Operator));
    ASSERT_EQ(
        f.prompter.texts(), QStringList { f.path(QStringLiteral("Elmer/Other.qso")) + " does not exist" });
    EXPECT_EQ(f.prompter.shown[0].kind, Prompter::Kind::Error);
    EXPECT_EQ(f.engine.lines().size(), 1);
    EXPECT_EQ(f.engine.state(), 1);
    EXPECT_TRUE(f.engine.active());

    // The same asked by the station (a disconnect) is a notice, never a box.
    f.prompter.shown.clear();
    EXPECT_FALSE(f.engine.load(ElmerEngine::Asker::Station));
    EXPECT_TRUE(f.prompter.shown.empty());
    EXPECT_EQ(f.notices, QStringList { f.path(QStringLiteral("Elmer/Other.qso")) + " does not exist" });

    // The kernel refuses to read a process's memory at address 0.
    f.station.settings.elmerConfigurationFile = QStringLiteral("/proc/self/mem");
    // The file exists and only the read fails, which is past the point where a missing script is
    // caught. The old table is not kept then: it is emptied, Elmer is switched off and the state
    // returns to 0.
    EXPECT_FALSE(f.engine.load(ElmerEngine::Asker::Operator));
    ASSERT_EQ(f.prompter.shown.size(), 1U);
    EXPECT_TRUE(f.prompter.shown[0].text.startsWith(QStringLiteral("Reading /proc/self/mem")))
        << f.prompter.shown[0].text.toStdString();
    EXPECT_TRUE(f.engine.lines().isEmpty());
    EXPECT_FALSE(f.engine.active());
    EXPECT_EQ(f.engine.state(), 0);
}

TEST(ElmerScript, FaultsOfTheTableAreNamedInOneWarningAndTheRestWorks)
{
    Elmer f;
    f.put(QStringLiteral("Elmer/good.txt"));
    f.put(QStringLiteral("Elmer/prog"));
    f.put(QStringLiteral("outside.txt"));
    const QByteArray script = "# Faults, one a line\n"
                              "0,1,0,0,,good.txt\n" // 2: empty match
                              "1,2,0\n" // 3: too few fields
                              "0,1,0,0,MISSING,gone.txt\n" // 4
                              "0,1,0,0,UP,../outside.txt\n" // 5
                              "0,1,0,0,DOWN,a/b\n" // 6
                              "0,1,0,9,ODD,good.txt\n" // 7
                              "0,1,0,1,RUN,prog\n" // 8: programs are off
                              "0,1,0,0,NOFILE,\n" // 9
                              "0,5,0,0,HELLO,good.txt\n"; // 10: fine
    EXPECT_TRUE(f.load(script));
    ASSERT_EQ(f.prompter.shown.size(), 1U) << "one warning for the whole table";
    EXPECT_EQ(f.prompter.shown[0].kind, Prompter::Kind::Warning);
    const QString w = f.prompter.shown[0].text;
    EXPECT_TRUE(w.startsWith(f.path(QStringLiteral("Elmer/Elmer.qso")))) << w.toStdString();
    for (const char* part : { "line 2: the String to Match is empty", "line 3: fewer than six fields",
             "line 4: GONE.TXT does not exist", "line 5: ../OUTSIDE.TXT is not a plain file name",
             "line 6: A/B is not a plain file name", "line 7: Command Type 9", "line 8: starts PROG",
             "line 9: no File" })
        EXPECT_TRUE(w.contains(QString::fromLatin1(part))) << part << "\n" << w.toStdString();
    EXPECT_FALSE(w.contains(QStringLiteral("line 10"))) << w.toStdString();
    EXPECT_EQ(f.engine.lines().size(), 8) << "only the short line is left out";

    // The empty match string never matches, whatever the line; the good line does.
    f.engine.setActive(true);
    f.engine.match("anything at all");
    f.engine.match("");
    EXPECT_EQ(f.engine.state(), 0);
    EXPECT_TRUE(f.calls.isEmpty());
    f.engine.match("hello");
    EXPECT_EQ(f.engine.state(), 5);
    EXPECT_EQ(f.calls, QStringList { "send Elmer/good.txt" });

    // Loaded by the station, the same warning is a notice.
    f.prompter.shown.clear();
    f.engine.load(ElmerEngine::Asker::Station);
    EXPECT_TRUE(f.prompter.shown.empty());
    ASSERT_EQ(f.notices.size(), 1);
    EXPECT_EQ(f.notices[0], w);
}

TEST(ElmerMatch, StatesFollowTheLinesReceived)
{
    struct Case {
        const char* what;
        QByteArray script;
        QList<QByteArray> received;
        int state;
    };
    const QByteArray states = "1,2,0,0,HELLO,*\n2,3,0,0,NAME,*\n3,4,0,0,QTH,*\n";
    // A match uses up the text as far as its end. In NAME HELLO CQ the CQ matches last, so state 1
    // finds nothing left; in A B the line for B comes first in the file, fires, and leaves the A
    // before it unread. With AB on ABC the single C remains and is skipped; on ABCD the rest CD is
    // two long and takes state 1 to 2.
    const Case cases[] = {
        { "nothing in state 0 but state-0 lines", states, { "NAME QTH" }, 0 },
        { "one state at a time", states + "0,1,0,0,CQ,*\n", { "CQ", "HELLO", "NAME" }, 3 },
        // The rest after each match is searched again in the new state.
        { "two in one line", states + "0,1,0,0,CQ,*\n", { "CQ HELLO NAME" }, 3 },
        { "only what follows the match", states + "0,1,0,0,CQ,*\n", { "NAME HELLO CQ" }, 1 },
        { "a rest of one character is not searched", "0,1,0,0,AB,*\n1,2,0,0,C,*\n", { "ABC" }, 1 },
        { "a rest of two is", "0,1,0,0,AB,*\n1,2,0,0,C,*\n", { "ABCD" }, 2 },
        { "state-0 lines fire in every state", states + "0,1,0,0,CQ,*\n0,9,0,0,RESET,*\n",
            { "CQ", "HELLO", "NAME", "QTH", "RESET" }, 9 },
        { "the first line in file order wins", "0,7,0,0,B,*\n0,8,0,0,A,*\n", { "A B" }, 7 },
        { "once fires once", "0,1,1,0,X,*\n1,0,0,0,Y,*\n", { "X", "Y", "X" }, 0 },
        { "repeat fires again", "0,1,0,0,X,*\n1,0,0,0,Y,*\n", { "X", "Y", "X" }, 1 },
        { "a line case-folded", "0,2,0,0,HELLO,*\n", { "hello" }, 2 },
    };
    for (const Case& c : cases) {
        Elmer f;
        f.run(c.script);
        for (const QByteArray& l : c.received)
            f.engine.match(l);
        EXPECT_EQ(f.engine.state(), c.state) << c.what;
        EXPECT_TRUE(f.calls.isEmpty()) << c.what << ": a File of * runs nothing";
        EXPECT_TRUE(f.notices.isEmpty()) << c.what;
    }
}

TEST(ElmerMatch, WithIgnoreCaseOffLowerCaseTextNeverMatches)
{
    Elmer f;
    f.station.settings.elmerIgnoreCase = false;
    // Written in lower case: the script is upper-cased as it is read.
    f.run("0,1,0,0,hello,*\n");
    // The setting affects only the received text. The script's hello has become HELLO, which none
    // of these three contains; hELLO misses by its first letter alone.
    for (const QByteArray& l : { QByteArray("hello"), QByteArray("Hello"), QByteArray("hELLO") })
        f.engine.match(l);
    EXPECT_EQ(f.engine.state(), 0);
    f.engine.match("say HELLO");
    EXPECT_EQ(f.engine.state(), 1);
    // Counted from 0 in the received text: s, a, y and the blank come first, so HELLO begins at 4.
    EXPECT_EQ(f.engine.matchPosition(), 4);
}

TEST(ElmerMatch, InactiveNothingHappensAndALoadStartsAgainFromStateZero)
{
    Elmer f;
    f.run("0,1,1,0,HELLO,*\n1,2,0,0,NAME,*\n");
    f.engine.setActive(false);
    f.engine.match("HELLO");
    EXPECT_EQ(f.engine.state(), 0);

    f.engine.setActive(true);
    f.engine.match("HELLO NAME");
    EXPECT_EQ(f.engine.state(), 2);
    EXPECT_TRUE(f.engine.lines()[0].fired);
    // HELLO belongs to a state-0 line and would match in state 2 as well; only its fired mark
    // keeps the state from falling back to 1.
    f.engine.match("HELLO");
    EXPECT_EQ(f.engine.state(), 2) << "fired once";

    // The reload at a disconnect: state 0 and every once line armed again.
    const int before = f.changes;
    EXPECT_TRUE(f.engine.load(ElmerEngine::Asker::Station));
    EXPECT_GT(f.changes, before);
    EXPECT_EQ(f.engine.state(), 0);
    EXPECT_FALSE(f.engine.lines()[0].fired);
    EXPECT_TRUE(f.engine.active());
    f.engine.match("HELLO");
    EXPECT_EQ(f.engine.state(), 1);
}

TEST(ElmerCommands, EachTypeCallsItsHooksWithTheFileInTheElmerFolder)
{
    struct Case {
        int type;
        QStringList calls;
    };
    // Type 2 is not listed because it loads another script and requests nothing through these
    // hooks. For 3 and 5 the order counts: transmit has to be asked for before the text is sent.
    const Case cases[] = {
        { 0, { "send Elmer/answer.txt" } },
        { 1, { "start Elmer/answer.txt" } },
        { 3, { "transmit", "send Elmer/answer.txt" } },
        { 4, { "send+over Elmer/answer.txt" } },
        { 5, { "transmit", "send+over Elmer/answer.txt" } },
    };
    for (const Case& c : cases) {
        Elmer f;
        f.station.settings.elmerStartPrograms = true;
        // Found without regard to case, as written in any case.
        f.put(QStringLiteral("Elmer/answer.txt"));
        // The NAME line stands first but belongs to state 1, so it has to wait for CQ. The one
        // received line then does both steps: CQ leads to state 1, and name, found in the rest
        // after case folding, leads to state 2 and runs the command.
        f.run("1,2,0," + QByteArray::number(c.type) + ",NAME,Answer.TXT\n0,1,0,0,CQ,*\n");
        f.engine.match("CQ de Q1ABC, my name is Joe");
        EXPECT_EQ(f.engine.state(), 2) << c.type;
        EXPECT_EQ(f.calls, c.calls) << c.type;
        EXPECT_TRUE(f.notices.isEmpty()) << c.type << f.notices.join('|').toStdString();
    }
}

TEST(ElmerCommands, TypeTwoLoadsTheNamedScriptFromStateZero)
{
    Elmer f;
    f.put(QStringLiteral("Elmer/answer.txt"));
    f.put(QStringLiteral("Elmer/Net.qso"), "0,3,0,0,NAME,answer.txt\n0,1,0,0,BAD,missing.txt\n");
    f.run("0,7,0,2,SWITCH,net.qso\n");
    // SWITCH first sets state 7, then its command loads Net.qso and puts the state back to 0. The
    // rest, TO THE NET, NAME?, is searched in the new table, where NAME leads to state 3 and sends
    // its file.
    f.engine.match("SWITCH TO THE NET, NAME?");
    EXPECT_EQ(f.station.settings.elmerConfigurationFile, QStringLiteral("Elmer\\Net.qso"));
    EXPECT_EQ(f.engine.scriptPath(), f.path(QStringLiteral("Elmer/Net.qso")));
    ASSERT_EQ(f.engine.lines().size(), 2);
    EXPECT_EQ(f.engine.lines()[0].match, "NAME");
    // The rest of the line went on in the new script.
    EXPECT_EQ(f.engine.state(), 3);
    EXPECT_EQ(f.calls, QStringList { "send Elmer/answer.txt" });
    // Its faults are a notice: a remote station caused the load.
    EXPECT_TRUE(f.prompter.shown.empty());
    ASSERT_EQ(f.notices.size(), 1);
    EXPECT_TRUE(f.notices[0].contains(QStringLiteral("line 2: MISSING.TXT does not exist")))
        << f.notices[0].toStdString();

    // A script that loads nothing switches Elmer off, and the line ends there.
    f.put(QStringLiteral("Elmer/empty.qso"), "# nothing\n");
    f.put(QStringLiteral("Elmer/Net.qso"), "0,1,0,2,EMPTY,empty.qso\n0,2,0,0,AFTER,*\n");
    f.engine.load(ElmerEngine::Asker::Operator);
    // EMPTY loads a script with no entries, which clears the table in the middle of the search.
    // The search must not go on with the old entries, whose AFTER line would match the rest of the
    // text.
    f.engine.match("EMPTY AFTER");
    EXPECT_FALSE(f.engine.active());
    EXPECT_TRUE(f.engine.lines().isEmpty());
}

TEST(ElmerCommands, WhatCannotRunIsANoticeAfterTheStateHasChanged)
{
    struct Case {
        const char* what;
        QByteArray line;
        const char* notice;
        bool programs = false;
    };
    // The files outside.txt, Elmer/inside.txt and Elmer/sub/inside.txt do exist, so the relative
    // paths are turned down for the form of the name and not for a missing file. The missing
    // program runs with programs switched on, so that the absent file is the only thing wrong.
    const Case cases[] = {
        { "missing file", "0,4,0,0,GO,gone.txt", "Elmer/GONE.TXT does not exist" },
        { "missing program", "0,4,0,1,GO,gone", "Elmer/GONE does not exist", true },
        { "a path upwards", "0,4,0,0,GO,../outside.txt", "../OUTSIDE.TXT is not a plain file name" },
        { "a path downwards", "0,4,0,0,GO,sub/inside.txt", "SUB/INSIDE.TXT is not a plain file name" },
        { "an absolute path", "0,4,0,0,GO,/etc/passwd", "/ETC/PASSWD is not a plain file name" },
        { "type 6", "0,4,0,6,GO,inside.txt", "Illegal Elmer State" },
        { "type -1", "0,4,0,-1,GO,inside.txt", "Illegal Elmer State" },
        { "programs off", "0,4,0,1,GO,inside.txt", "starting programs is off" },
    };
    for (const Case& c : cases) {
        Elmer f;
        f.station.settings.elmerStartPrograms = c.programs;
        f.put(QStringLiteral("outside.txt"));
        f.put(QStringLiteral("Elmer/inside.txt"));
        f.put(QStringLiteral("Elmer/sub/inside.txt"));
        EXPECT_TRUE(f.load(c.line + "\n"));
        f.engine.setActive(true);
        // The state moves to 4 before the command is tried and stays there when it fails, so a
        // script goes on as written even if one of its files is gone.
        f.engine.match("GO");
        EXPECT_EQ(f.engine.state(), 4) << c.what;
        EXPECT_TRUE(f.calls.isEmpty()) << c.what << ": " << f.calls.join('|').toStdString();
        ASSERT_EQ(f.notices.size(), 1) << c.what;
        EXPECT_TRUE(f.notices[0].contains(QString::fromLatin1(c.notice)))
            << c.what << ": " << f.notices[0].toStdString();
        // Never a box for what a remote station caused.
        for (const auto& s : f.prompter.shown)
            EXPECT_EQ(s.kind, Prompter::Kind::Warning) << c.what << ": only the operator's load warns";
        f.prompter.shown.clear();
    }
}

TEST(ElmerCommands, AProgramThatDoesNotStartIsANotice)
{
    Elmer f;
    f.station.settings.elmerStartPrograms = true;
    f.programStarts = false;
    f.put(QStringLiteral("Elmer/prog"));
    f.run("0,1,0,1,GO,prog\n");
    f.engine.match("GO");
    EXPECT_EQ(f.calls, QStringList { "start Elmer/prog" });
    ASSERT_EQ(f.notices.size(), 1);
    EXPECT_TRUE(f.notices[0].endsWith(QStringLiteral("could not be started"))) << f.notices[0].toStdString();
}

TEST(ElmerCommands, LinesArrivingWhileACommandRunsAreMatchedAfterIt)
{
    Elmer f;
    f.put(QStringLiteral("Elmer/one.txt"));
    f.put(QStringLiteral("Elmer/two.txt"));
    f.run("0,1,0,0,FIRST,one.txt\n1,2,0,0,SECOND,two.txt\n");
    // A send runs the event loop while it waits for the TNC, and the next
    // received line reaches the engine from inside it.
    int depth = 0, deepest = 0;
    // Replaces the hook on the live engine. depth counts the sends in progress: if the nested
    // match() ran its command at once, two.txt would be sent from inside the send of one.txt and
    // deepest would reach 2. Instead the engine keeps SECOND until the running command is done,
    // and it matches then because FIRST had already moved the state to 1.
    f.engine.hooks().sendFile = [&](const QString& p) {
        deepest = std::max(deepest, ++depth);
        f.record("send", p);
        if (p.endsWith(QLatin1String("one.txt")))
            f.engine.match("SECOND");
        --depth;
        return true;
    };
    f.engine.match("FIRST");
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(f.engine.state(), 2);
    EXPECT_EQ(f.calls, (QStringList { "send Elmer/one.txt", "send Elmer/two.txt" }));
}
