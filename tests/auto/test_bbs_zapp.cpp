// The BBS zapp driven as a BBS would drive it: what goes to the TNC, what is
// left in the station directory and what the operator is told.
#include "auto/BbsZapp.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "media/EventSounds.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Ends in ">" like a BBS prompt. Each time it is received the zapp takes its next step, so the
// tests move it along by repeating this line.
const QByteArray kPrompt = "de N0BBS>";

// A plain struct rather than a test fixture, so a test can build a fresh one inside a loop and no
// file, sent line or state carries over between cases. The hooks capture its address, so it must
// stay where it was built.
struct ZappStation : TemporaryStationDir, StationFixture {
    BbsZapp zapp { station };
    QList<QByteArray> sent;
    QList<int> sounds;
    QList<QByteArray> notes;
    QList<QByteArray> currentCalls;
    QList<ColourValue> colours;
    int columnColourings = 0;
    int connects = 0;

    ZappStation()
    {
        station.stationDir = dir.path();
        station.tncModel = TncModel::TNC2;
        station.settings.myCallsign = "Q1AB-3";
        station.settings.bbsCallsign = "N0BBS";
        station.settings.scanWords[0] = "DX";
        station.settings.scanWords[3] = "CONTEST";
        station.settings.scanWords[5] = "   "; // a blank word selects nothing
        BbsZapp::Hooks h;
        h.sendLine = [this](const QByteArray& line) { sent << line; };
        // Besides logging the call, the hook puts it into the station, because nothing else does
        // so in these tests.
        h.setCurrentCall = [this](const QByteArray& call) {
            currentCalls << call;
            station.currentCall = call;
        };
        // Moves the link no further than Connecting. A test that wants the link up sets Connected
        // itself.
        h.connectToStation = [this] {
            ++connects;
            station.linkState = LinkState::Connecting;
        };
        h.playSound = [this](int index) { sounds << index; };
        h.captureNote = [this](const QByteArray& note) { notes << note; };
        h.colourLine = [this](ColourValue c) { colours << c; };
        h.colourColumns = [this] { ++columnColourings; };
        zapp.setHooks(h);
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QByteArray file(const QString& name) const { return readFile(path(name)); }
    void lines(const QList<QByteArray>& received)
    {
        for (const QByteArray& l : received)
            zapp.linkedLine(l);
    }
    // Asked for the BBS, connected, the BBS's greeting prompt answered with the list.
    void connectAndList()
    {
        // The answer has to be queued before start(), which asks for the BBS. It is in lower case
        // while the command file is N0BBS.BBS.
        prompter.inputAnswers.push_back(QStringLiteral("n0bbs"));
        zapp.start();
        station.linkState = LinkState::Connected;
        // The two greeting lines hold no prompt and send nothing; the prompt after them brings out
        // "L".
        lines({ "[FBB-7.0-F$]", "Hello, welcome", kPrompt });
    }
    // Through the lists, the own mail and the custom command to the command file.
    void toCommandFile() { lines({ kPrompt, kPrompt, kPrompt }); }
    QStringList messages()
    {
        // Messages may be waiting in the event loop, so events are handled before the texts are
        // read.
        QCoreApplication::processEvents();
        return prompter.texts();
    }
};

TEST(BbsZappListing, ScanWordsSelectExactlyTheNumberedBulletinsThatHoldThem)
{
    ZappStation z;
    z.connectAndList();
    EXPECT_EQ(z.sent, QList<QByteArray> { "L" });
    EXPECT_EQ(z.zapp.state(), BbsZappState::Scanning);
    EXPECT_TRUE(z.station.bbsZappRunning);

    struct Row {
        QByteArray line;
        bool selected;
    };
    // A row is selected when it starts with a number, after optional blanks, and holds a scan
    // word. "ABCD" and "12a4" fail on the number although both lines contain DX. Row 1236 fails on
    // the words; it would be selected if the blank scan word matched anything.
    const Row rows[] = {
        { "Msg#  TSLD  Size To    @BBS   From   Date  Subject", false },
        { "1234  B$    2345 DX    @WW    N0ABC  0101  DX news from the Pacific", true },
        { "1235  B$    1000 ALL   @WW    N0DEF  0101  Weekly CONTEST results", true },
        { "1236  B$     800 ALL   @WW    N0GHI  0101  Swap meet on Sunday", false },
        { "", false },
        { "     ", false },
        { "ABCD  B$     100 DX    @WW    N0JKL  0101  no number in front", false },
        { "12a4  B$     100 DX    @WW    N0JKL  0101  half a number", false },
        { "   1237  B$  500 ALL   @WW    N0MNO  0101  Leading blanks, DX too", true },
        { "#!%&*(@)", false },
    };
    for (const Row& r : rows)
        z.zapp.linkedLine(r.line);
    // Of the ten rows, 1234, 1235 and 1237 are selected and coloured. The heading, 1236 and the
    // punctuation line get columns, the two DX lines without a proper number get neither, and the
    // two blank lines are passed over.
    EXPECT_EQ(z.zapp.selectedCount(), 3);
    EXPECT_EQ(z.colours.size(), 3);
    for (ColourValue c : z.colours)
        EXPECT_EQ(c, z.station.settings.colours.bbsScanword);
    // Only the non-blank lines without a scan word get the columns.
    EXPECT_EQ(z.columnColourings, 3);

    // The prompt marks the end of the list: the selected numbers are in the command file as R
    // lines, and the zapp goes on to its own messages with "LM".
    z.zapp.linkedLine(kPrompt);
    EXPECT_EQ(z.file(QStringLiteral("N0BBS.BBS")), QByteArray("R 1234\r\nR 1235\r\nR 1237\r\n"));
    EXPECT_EQ(z.sent, (QList<QByteArray> { "L", "LM" }));
    EXPECT_EQ(z.zapp.statusText(), QStringLiteral("Listing my messages 3"));
}

TEST(BbsZappListing, ALinkLostWhileListingKeepsTheBulletinsFoundSoFar)
{
    ZappStation z;
    z.connectAndList();
    z.zapp.linkedLine("1300  B$  100 ALL @WW N0ABC 0101 DX from the south");
    // No prompt has ended the list, so the drop itself has to see that bulletin 1300 reaches the
    // file.
    z.zapp.linkDropped();
    EXPECT_EQ(z.zapp.state(), BbsZappState::Idle);
    EXPECT_FALSE(z.station.bbsZappRunning);
    EXPECT_EQ(z.file(QStringLiteral("N0BBS.BBS")), QByteArray("R 1300\r\n"));
}

TEST(BbsZappListing, ACommandFileThatCannotBeOpenedStopsTheZappBeforeTheList)
{
    ZappStation z;
    // A directory under the file's name makes opening it fail whatever rights the user running the
    // test has.
    ASSERT_TRUE(QDir(z.dir.path()).mkdir(QStringLiteral("N0BBS.BBS")));
    z.connectAndList();
    // The file is tried before "L" goes out, so no list is requested whose selections could not be
    // kept.
    EXPECT_TRUE(z.sent.isEmpty());
    EXPECT_EQ(z.zapp.state(), BbsZappState::CannotAppend);
    EXPECT_FALSE(z.station.bbsZappRunning);
    ASSERT_EQ(z.messages().size(), 1);
    EXPECT_TRUE(z.prompter.texts().first().startsWith(QStringLiteral("Opening ")));
    z.lines({ kPrompt, kPrompt });
    EXPECT_TRUE(z.sent.isEmpty()) << "it stays stopped";
}

// The whole run: lists, own mail, the custom command, the prepared file
// (a message and a read) with the selected bulletins after it, the sign-off.
TEST(BbsZappRun, ThePreparedFileAndTheSelectedBulletinsAreSentInTurn)
{
    // Both endings share the run up to the last line of the file and differ in the sign-off alone.
    for (const bool stay : { false, true }) {
        SCOPED_TRACE(stay ? "stay connected" : "sign off");
        ZappStation z;
        z.station.settings.bbsStayConnectedAfterZapp = stay;
        // The name is in lower case although the BBS call is not; the file must still be found,
        // and its spelling is kept when it becomes n0bbs.000. It holds one message, ended by /EX,
        // then a read command.
        ASSERT_TRUE(writeFile(z.path(QStringLiteral("n0bbs.bbs")),
            "SP Q9XYZ\r\nMeeting on Friday\r\nBring the antenna.\r\n\r\n73\r\n/EX\r\nR 99\r\n"));
        z.connectAndList();
        // Selects one bulletin, 4321, which is added behind the prepared "R 99". The prompt then
        // ends the list and sends "LM".
        z.lines({ "4321  B$  200 ALL @WW N0ABC 0101 CONTEST rules", kPrompt });
        // The three prompts send RM, KM and the first line of the file. The zapp then waits for
        // the title prompt, since the lines that follow SP are message text and not commands.
        z.toCommandFile();
        EXPECT_EQ(z.sent, (QList<QByteArray> { "L", "LM", "RM", "KM", "SP Q9XYZ" }));
        EXPECT_EQ(z.zapp.state(), BbsZappState::AwaitingMessagePrompt);

        z.sent.clear();
        // The request for a title releases the rest of the message in one go: title, body with its
        // blank line, and byte 26 in place of the /EX line.
        z.zapp.linkedLine("Title of message :");
        EXPECT_EQ(z.sent,
            (QList<QByteArray> { "Meeting on Friday", "Bring the antenna.", "", "73", QByteArray(1, 26) }));
        EXPECT_EQ(z.zapp.state(), BbsZappState::OneLineCommand);

        // After the message the next prompt goes on with the file.
        z.sent.clear();
        // The prompt counts at the end of a line too, here behind the BBS's note that the message
        // was saved.
        z.zapp.linkedLine("Msg #5678 saved. " + kPrompt);
        EXPECT_EQ(z.sent, QList<QByteArray> { "R 99" });
        EXPECT_EQ(z.zapp.state(), BbsZappState::Reading);
        // Sending the bulletin added by the scan takes the count of selected ones back to 0.
        // Nothing has sounded yet, because the end of the file is not noticed until the next
        // prompt.
        z.zapp.linkedLine(kPrompt);
        EXPECT_EQ(z.sent, (QList<QByteArray> { "R 99", "R 4321" }));
        EXPECT_EQ(z.zapp.selectedCount(), 0);
        EXPECT_TRUE(z.sounds.isEmpty());

        z.zapp.linkedLine(kPrompt);
        EXPECT_EQ(z.sounds, QList<int> { SoundBbsZappComplete });
        // The two R lines, plus "B" when signing off.
        EXPECT_EQ(z.sent.size(), stay ? 2 : 3);
        EXPECT_EQ(z.sent.contains("B"), !stay);
        EXPECT_FALSE(QFile::exists(z.path(QStringLiteral("n0bbs.bbs"))));
        EXPECT_TRUE(readFile(z.path(QStringLiteral("n0bbs.000"))).endsWith("R 99\r\nR 4321\r\n"));
        // After "B" the zapp still counts as running until the BBS has sent one last prompt. When
        // it stays connected it is idle at once.
        if (!stay) {
            EXPECT_EQ(z.zapp.state(), BbsZappState::AwaitingFinalPrompt);
            EXPECT_TRUE(z.station.bbsZappRunning);
            z.zapp.linkedLine(kPrompt);
        }
        EXPECT_EQ(z.zapp.state(), BbsZappState::Idle);
        EXPECT_FALSE(z.station.bbsZappRunning);
        EXPECT_TRUE(z.messages().isEmpty());
    }
}

TEST(BbsZappRun, AMessageTheFileLeavesOpenIsEndedBeforeTheSignOff)
{
    ZappStation z;
    // Here the lines end in a bare line feed and no /EX follows the text, unlike the file in the
    // full run.
    ASSERT_TRUE(writeFile(z.path(QStringLiteral("N0BBS.BBS")), "SP Q9XYZ\nSubject\nno end marker\n"));
    z.station.linkState = LinkState::Connected;
    z.prompter.inputAnswers.push_back(QStringLiteral("U"));
    z.zapp.start();
    z.zapp.linkedLine("Title of message :");
    // The end of the file has to supply byte 26 itself. Without it the BBS would still be taking
    // message text and would read "B" as part of it.
    EXPECT_EQ(z.sent, (QList<QByteArray> { "SP Q9XYZ", "Subject", "no end marker", QByteArray(1, 26), "B" }));
}

// Upload from a link that is up: the file alone, then its number.
TEST(BbsZappNumbers, TheDoneFileTakesTheFirstFreeNumberAndNeverReplacesOne)
{
    struct Case {
        const char* name;
        QStringList taken;
        QString expected;
    };
    // The search starts at 000 each time, so a gap below a taken number is used. A name differing
    // only in case counts as taken, even where the file system would allow both.
    const Case cases[] = {
        { "none taken", {}, QStringLiteral("N0BBS.000") },
        { "000 to 002 taken", { "N0BBS.000", "N0BBS.001", "N0BBS.002" }, QStringLiteral("N0BBS.003") },
        { "a gap", { "N0BBS.001" }, QStringLiteral("N0BBS.000") },
        { "taken in another case", { "n0bbs.000" }, QStringLiteral("N0BBS.001") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZappStation z;
        // Each taken file is given its own name as content, so an overwritten one shows up in the
        // comparison below.
        for (const QString& t : c.taken)
            ASSERT_TRUE(writeFile(z.path(t), "old " + t.toLatin1()));
        ASSERT_TRUE(writeFile(z.path(QStringLiteral("N0BBS.BBS")), "R 5\r\n"));
        z.station.linkState = LinkState::Connected;
        // With the link already up, this answer goes straight to the command file: "R 5" is the
        // first line sent, with no list before it. Either case of the letter will do.
        z.prompter.inputAnswers.push_back(QStringLiteral("u"));
        z.zapp.start();
        EXPECT_EQ(z.sent, QList<QByteArray> { "R 5" });
        // The file has no further line, so this prompt signs off and gives the file its number.
        z.zapp.linkedLine(kPrompt);
        EXPECT_EQ(z.sent, (QList<QByteArray> { "R 5", "B" }));
        EXPECT_EQ(z.file(c.expected), QByteArray("R 5\r\n"));
        for (const QString& t : c.taken)
            EXPECT_EQ(z.file(t), "old " + t.toLatin1());
        EXPECT_FALSE(QFile::exists(z.path(QStringLiteral("N0BBS.BBS"))));
    }
}

TEST(BbsZappNumbers, WithEveryNumberTakenTheCommandFileIsKeptAndTheOperatorTold)
{
    ZappStation z;
    for (int n = 0; n < 1000; ++n) {
        // Three digits with leading zeros, so 7 becomes "N0BBS.007" and the loop fills 000 to 999.
        const QString name
            = QStringLiteral("N0BBS.") + QString::number(n).rightJustified(3, QLatin1Char('0'));
        ASSERT_TRUE(writeFile(z.path(name), QByteArray::number(n)));
    }
    ASSERT_TRUE(writeFile(z.path(QStringLiteral("N0BBS.BBS")), "R 5\r\n"));
    z.station.linkState = LinkState::Connected;
    z.prompter.inputAnswers.push_back(QStringLiteral("U"));
    z.zapp.start();
    z.zapp.linkedLine(kPrompt);
    // The run ends in Failed instead of waiting for a final prompt, as the finished file could not
    // be renamed.
    EXPECT_EQ(z.zapp.state(), BbsZappState::Failed);
    EXPECT_EQ(z.file(QStringLiteral("N0BBS.BBS")), QByteArray("R 5\r\n"));
    // The highest number is not reused as a last resort: its content is unchanged.
    EXPECT_EQ(z.file(QStringLiteral("N0BBS.999")), QByteArray("999"));
    // canonicalFilePath() gives an empty text for a missing file, so this also depends on the
    // command file having been kept.
    const QString file
        = QDir::toNativeSeparators(QFileInfo(z.path(QStringLiteral("N0BBS.BBS"))).canonicalFilePath());
    EXPECT_EQ(z.messages(),
        QStringList {
            QStringLiteral("No free number for ") + file + QStringLiteral(": the command file is kept") });
}

TEST(BbsZappStart, WithoutABbsCallNothingIsSentAndTheOperatorIsTold)
{
    struct Case {
        const char* name;
        bool fromEvent;
        QString answer;
        QByteArray configured;
    };
    // An empty or blank answer does not fall back on the configured N0BBS, and "../.." leaves
    // nothing that could be a call. A timed event asks no question, so there it is the setting
    // itself that is empty.
    const Case cases[] = {
        { "empty answer", false, QString(), "N0BBS" },
        { "blank answer", false, QStringLiteral("   "), "N0BBS" },
        { "no call characters", false, QStringLiteral("../.."), "N0BBS" },
        { "timed event, no BBS_callsign", true, QString(), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZappStation z;
        z.station.settings.bbsCallsign = c.configured;
        if (c.fromEvent) {
            // The event start reports the failure through its result as well as through the
            // message checked below.
            EXPECT_FALSE(z.zapp.startFromEvent());
        } else {
            z.prompter.inputAnswers.push_back(c.answer);
            z.zapp.start();
        }
        EXPECT_EQ(z.connects, 0);
        EXPECT_TRUE(z.currentCalls.isEmpty());
        EXPECT_EQ(z.zapp.state(), BbsZappState::Idle);
        // The same message is expected from both ways of starting, and just once.
        EXPECT_EQ(z.messages(), QStringList { QStringLiteral("No BBS callsign is set") });
    }
}

TEST(BbsZappStart, TheAnswerNamesTheBbsAndItsFileAndTheConnectKeepsThePath)
{
    ZappStation z;
    // The first word names the BBS and its file; the whole answer, put into capitals, is what the
    // connect uses.
    z.prompter.inputAnswers.push_back(QStringLiteral("n0bbs-1 v relay"));
    z.zapp.start();
    EXPECT_EQ(z.prompter.questions, QStringList { QStringLiteral("Which BBS ?") });
    EXPECT_EQ(z.zapp.bbsCall(), QByteArray("N0BBS-1"));
    EXPECT_EQ(z.currentCalls, QList<QByteArray> { "N0BBS-1 V RELAY" });
    EXPECT_EQ(z.connects, 1);
    EXPECT_EQ(z.zapp.statusText(), QStringLiteral("Connecting to BBS"));
    // A slash cannot be part of a file name, so "N0BBS/P" is stored as N0BBS-P.BBS. A call made of
    // slashes alone leaves no name, and the path comes back empty.
    EXPECT_EQ(QFileInfo(z.zapp.commandFilePath("N0BBS/P")).fileName(), QStringLiteral("N0BBS-P.BBS"));
    EXPECT_TRUE(z.zapp.commandFilePath("//").isEmpty());

    // While the connect is being made.
    z.zapp.start();
    // The connect hook left the link at Connecting and nothing has answered yet, so the second
    // start is turned away with this text.
    EXPECT_EQ(z.messages(), QStringList { QStringLiteral("Wait For It") });
}

TEST(BbsZappBeacon, OnlyTheOwnCallOrTheConfiguredBbsWithZappOnBeaconStartsAZapp)
{
    // Comes from the configured BBS; the last case uses another sender to show that naming the own
    // call is not enough.
    const QByteArray header = "N0BBS>MAIL [01/01/26 10:00:00] <UI>:";
    struct Case {
        const char* name;
        QByteArray line;
        bool onBeacon;
        bool starts;
    };
    // The own call is set as Q1AB-3, and the beacon's plain Q1AB matches it without the suffix. It
    // must stand as a whole word: Q1ABC, XQ1AB and Q1AB-1 do not match. With zapp on beacon, mail
    // for anyone will do, but the line must still be a mail beacon from the configured BBS.
    const Case cases[] = {
        { "own call named", header + " Mail for: Q2XY Q1AB", false, true },
        { "own call with an SSID in the setting", header + " Mail for: Q1AB", false, true },
        { "a longer call", header + " Mail for: Q1ABC Q2XY", false, false },
        { "own call inside a word", header + " Mail for: XQ1AB", false, false },
        { "own call with another SSID", header + " Mail for: Q1AB-1", false, false },
        { "another station's mail", header + " Mail for: Q2XY", false, false },
        { "another station's mail, zapp on beacon", header + " Mail for: Q2XY", true, true },
        { "no mail beacon", header + " Welcome to N0BBS, Q1AB", true, false },
        { "another sender naming us", "Q9OTH>MAIL [01/01/26 10:00:00] <UI>: Mail for: Q1AB", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZappStation z;
        z.zapp.setZappOnBeacon(c.onBeacon);
        z.zapp.beaconLine(c.line);
        EXPECT_EQ(z.connects, c.starts ? 1 : 0);
        EXPECT_EQ(z.zapp.state(), c.starts ? BbsZappState::Connecting : BbsZappState::Idle);
        // A beacon asks the operator nothing: the call comes from the settings, and a sound and a
        // note tell of the start.
        if (c.starts) {
            EXPECT_EQ(z.currentCalls, QList<QByteArray> { "N0BBS" });
            EXPECT_EQ(z.sounds, QList<int> { SoundZapp });
            EXPECT_EQ(z.notes, QList<QByteArray> { "BBS > N0BBS" });
        }
    }

    // With "BBS Zapp" off, or a link up, a beacon is only a line.
    ZappStation off;
    // The line is one that starts a zapp in the table above, so the switch alone holds it back
    // here.
    off.station.settings.bbsZapp = false;
    off.zapp.beaconLine(header + " Mail for: Q1AB");
    EXPECT_EQ(off.connects, 0);
    // Switched on again, leaving the connected link as the one reason not to start.
    off.station.settings.bbsZapp = true;
    off.station.linkState = LinkState::Connected;
    off.zapp.beaconLine(header + " Mail for: Q1AB");
    EXPECT_EQ(off.connects, 0);
}

TEST(BbsZappBeacon, TheBeaconsTextLineIsJudgedByTheHeaderBeforeIt)
{
    ZappStation z;
    // The text alone names no sender. The zapp takes it from the last header kept in the station,
    // which therefore has to be set before the text line is passed on.
    z.station.lastHeader = "N0BBS>MAIL [01/01/26 10:00:00] <UI>:";
    z.zapp.beaconLine("Mail for: Q1AB");
    EXPECT_EQ(z.connects, 1);
}

} // namespace
