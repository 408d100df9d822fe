// Capture to disk and Lurk: their files, markers and rules, the automatic
// triggers the dispatcher fires, and what a failing file does.
#include "auto/CaptureToDisk.h"
#include "auto/LurkMonitor.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {
// A station in a temporary directory, fed with bytes as if from the TNC. The directory base is
// named first, so it is constructed before the terminal fixture and destroyed after it. dispatched
// collects the lines that came out of the dispatcher, which lets a test tell a line lost to the
// file from a line lost altogether.
struct Fixture : TemporaryStationDir, TerminalFixture<> {
    QList<QByteArray> dispatched;

    explicit Fixture(CommMode mode = CommMode::PacketVhf)
    {
        station.stationDir = dir.path();
        station.tncModel = TncModel::PK232;
        station.commMode = mode;
        station.settings.myCallsign = "Q8DEM";
        station.settings.useTncDcdStatus = false;
        station.settings.beaconInHalvix = false;
        build();
        core->tnc().loadModel();
        QObject::connect(core.get(), &TerminalCore::lineDispatched,
            [this](const QByteArray& line) { dispatched << line; });
    }
    CaptureToDisk& capture() { return core->capture(); }
    LurkMonitor& lurk() { return core->lurk(); }
    // Each block after a pause, as separate reports from the TNC.
    void receive(const QByteArray& stream)
    {
        clock.advanceMs(1000);
        core->bytesReceived(stream);
    }
    void receiveLines(const QList<QByteArray>& lines)
    {
        // One receive() per line, so each moves the clock by a second; sixty lines would change
        // the minute in the markers that follow.
        for (const QByteArray& l : lines)
            receive(l + "\r\n");
    }
    QString path(const char* relative) const
    {
        return QDir(dir.path()).filePath(QString::fromLatin1(relative));
    }
    QList<QByteArray> fileLines(const char* relative) const
    {
        // Splitting at LF leaves an empty piece after the last line end, which is dropped, and
        // chop(1) takes the CR off the others. "a\r\n\r\n" gives "a" and "", so a blank line in
        // the file stays visible as an empty entry; empty bytes give an empty list.
        QByteArray bytes = readFile(path(relative));
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << "every line ends in CR LF";
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast();
        for (QByteArray& l : lines)
            l.chop(1);
        return lines;
    }
    QStringList warnings()
    {
        // A recorder's warning is put off until the event loop runs, so pending events are
        // processed before the prompter is asked.
        QCoreApplication::processEvents();
        return prompter.texts();
    }
    bool windowShows(const QByteArray& text) const
    {
        for (const auto& l : rx.lines)
            if (l.text == text)
                return true;
        return false;
    }
};

const char* const kCapture = "CaptureFiles/20260101.RUN";
const char* const kLurk = "LurkFiles/20260101.LRK";
const QByteArray kStarted = "*** 01-Jan-2026 00:00 CAPTURE TO DISK STARTED";
const QByteArray kBulletin = "R:260101/0000Z @:K1ABC.#NNJ.NJ.USA.NOAM #:1234";
} // namespace

TEST(CaptureToDisk, WritesTheLinesBetweenItsMarkersAndAppendsToTheDaysFile)
{
    Fixture f;
    f.clock.setUtc(QDateTime(QDate(2026, 1, 1), QTime(9, 5), Qt::UTC));
    f.capture().CaptureToggle();
    ASSERT_TRUE(f.capture().running());
    f.receiveLines({ "first line", "tab\there" });
    f.capture().CaptureToggle();
    EXPECT_FALSE(f.capture().running());
    f.receive("not captured\r\n");
    f.capture().CaptureStart();
    f.receive("again\r\n");
    f.capture().CaptureStop();
    const QList<QByteArray> expected = { "*** 01-Jan-2026 09:05 CAPTURE TO DISK STARTED", "first line",
        "tab\there", "*** 01-Jan-2026 09:05 CAPTURE TO DISK STOPPED", "",
        "*** 01-Jan-2026 09:05 CAPTURE TO DISK STARTED", "again",
        "*** 01-Jan-2026 09:05 CAPTURE TO DISK STOPPED", "" };
    EXPECT_EQ(f.fileLines(kCapture), expected);
    EXPECT_TRUE(f.warnings().isEmpty());
}

TEST(CaptureToDisk, AnExistingFileOrFolderInAnotherCaseIsAppendedTo)
{
    Fixture f;
    // The existing names are lower case, and the capture has to find them and append. The last
    // check relies on a case-sensitive file system, where a second file would show up under
    // kCapture.
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("capturefiles")));
    ASSERT_TRUE(writeFile(f.path("capturefiles/20260101.run"), "earlier\r\n"));
    f.capture().CaptureStart();
    f.capture().CaptureStop();
    EXPECT_TRUE(readFile(f.path("capturefiles/20260101.run")).startsWith("earlier\r\n" + kStarted + "\r\n"));
    EXPECT_FALSE(QFile::exists(f.path(kCapture)));
}

TEST(CaptureToDisk, CtrlZIsWrittenAsASpaceByBothRecorders)
{
    Fixture f;
    // Position 0 lifts the demand for the lurk text at a fixed column, so that this plain line
    // reaches Lurk as well.
    f.station.settings.lurkTextPosition = 0;
    f.capture().CaptureStart();
    f.lurk().LurkToggle();
    f.receive("end\x1amark of file\r\n");
    EXPECT_EQ(f.fileLines(kCapture).value(1), "end mark of file");
    EXPECT_EQ(f.fileLines(kLurk).value(1), "end mark of file");
}

TEST(CaptureToDisk, ACaptureAcrossMidnightKeepsItsFileAndTheNextStartUsesTheNewDate)
{
    Fixture f;
    f.clock.setUtc(QDateTime(QDate(2026, 1, 1), QTime(23, 59), Qt::UTC));
    f.capture().CaptureStart();
    f.clock.setUtc(QDateTime(QDate(2026, 1, 2), QTime(0, 1), Qt::UTC));
    EXPECT_TRUE(f.capture().fileName().endsWith(QLatin1String("20260101.RUN")));
    f.receive("after midnight\r\n");
    f.capture().CaptureStop();
    f.capture().CaptureStart();
    f.capture().CaptureStop();
    // The file name is settled at the start, while the stamps follow the clock: the STOPPED marker
    // bears 2 January inside the file of 1 January. The four lines are the start, the received
    // line, the stop and the blank after it.
    const QList<QByteArray> first = f.fileLines(kCapture);
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[1], "after midnight");
    EXPECT_EQ(first[2], "*** 02-Jan-2026 00:01 CAPTURE TO DISK STOPPED");
    EXPECT_EQ(
        f.fileLines("CaptureFiles/20260102.RUN").value(0), "*** 02-Jan-2026 00:01 CAPTURE TO DISK STARTED");
}

TEST(CaptureToDisk, NotesOfOtherFeaturesFollowTheStamp)
{
    Fixture f;
    // note() only adds to a running capture, while automaticNote() starts one first when
    // autoCaptureToDisk allows it. The text is joined to the stamp without a space, hence
    // 00:00QSP.
    f.capture().note("QTC > K1ABC");
    EXPECT_FALSE(QFile::exists(f.path(kCapture))) << "no note without a capture";
    f.capture().automaticNote("QSP < \"K1ABC.OUT\"");
    EXPECT_TRUE(f.capture().running()) << "a message received starts a capture";
    f.capture().note("QTC > K1ABC");
    const QList<QByteArray> expected
        = { kStarted, "*** 01-Jan-2026 00:00QSP < \"K1ABC.OUT\"", "*** 01-Jan-2026 00:00QTC > K1ABC" };
    EXPECT_EQ(f.fileLines(kCapture), expected);

    Fixture off;
    off.station.settings.autoCaptureToDisk = false;
    off.capture().automaticNote("QSP < \"K1ABC.OUT\"");
    off.capture().automaticStart("*** CONNECTED to K1ABC");
    EXPECT_FALSE(off.capture().running());
}

TEST(CaptureToDisk, APictureReceptionPausesARunningCaptureOnly)
{
    Fixture f;
    // A pause without a capture must not be remembered, or resume() would start one that nobody
    // asked for.
    f.capture().pause();
    f.capture().resume();
    EXPECT_FALSE(f.capture().running()) << "nothing to resume";
    f.capture().CaptureStart();
    f.capture().pause();
    EXPECT_FALSE(f.capture().running());
    f.receive("M86XYZ encoded picture line\r\n");
    f.capture().resume();
    EXPECT_TRUE(f.capture().running());
    EXPECT_FALSE(readFile(f.path(kCapture)).contains("encoded")) << readFile(f.path(kCapture)).constData();
}

TEST(CaptureToDisk, TheButtonStateFollowsEveryChange)
{
    Fixture f;
    QList<bool> states;
    QObject::connect(&f.capture(), &CaptureToDisk::stateChanged, [&](bool on) { states << on; });
    // Four calls, two signals: the start while running and the stop while stopped change nothing
    // and stay silent.
    f.capture().CaptureToggle();
    f.capture().CaptureStart();
    f.capture().CaptureToggle();
    f.capture().CaptureStop();
    EXPECT_EQ(states, (QList<bool> { true, false }));
}

// The automatic triggers as the dispatcher fires them.
TEST(CaptureTriggers, AConnectStartsWithTheConnectLineAndTheDisconnectStops)
{
    Fixture f;
    f.station.linkState = LinkState::Connecting;
    f.receiveLines({ "cmd:C K1ABC", "*** CONNECTED to K1ABC", "Welcome to the node", "*** DISCONNECTED",
        "after the link" });
    // The start marker goes in before the line that triggered it, and the disconnect line is
    // written before the capture stops, so both ends of the link are in the file. The cmd: line
    // came before the trigger and is absent.
    const QList<QByteArray> expected = { kStarted, "*** CONNECTED to K1ABC", "Welcome to the node",
        "*** DISCONNECTED", "*** 01-Jan-2026 00:00 CAPTURE TO DISK STOPPED", "" };
    EXPECT_EQ(f.fileLines(kCapture), expected);
    EXPECT_EQ(f.station.linkState, LinkState::Monitoring);
}

TEST(CaptureTriggers, ACaptureRunningByHandGetsTheConnectLineOnce)
{
    Fixture f;
    f.capture().CaptureStart();
    f.receive("*** CONNECTED to K1ABC\r\n");
    EXPECT_EQ(f.fileLines(kCapture), (QList<QByteArray> { kStarted, "*** CONNECTED to K1ABC" }));
}

TEST(CaptureTriggers, NothingStartsOrStopsWithAutoCaptureOff)
{
    Fixture f;
    f.station.settings.autoCaptureToDisk = false;
    f.receive("*** CONNECTED to K1ABC\r\n");
    EXPECT_FALSE(f.capture().running());
    f.capture().CaptureStart();
    f.receive("*** DISCONNECTED\r\n");
    EXPECT_TRUE(f.capture().running()) << "a capture by hand outlives the link";
}

TEST(CaptureTriggers, ASelcalOrZczcStartsAndNnnnStops)
{
    for (const QByteArray& heard : { QByteArray("ZCZC GA45"), QByteArray("Q8DEM Q8DEM DE DL1ABC") }) {
        Fixture f(CommMode::Baudot);
        f.station.linkState = LinkState::SelcalActive;
        f.receiveLines({ "idle noise", heard, "message text", "NNNN", "more noise" });
        const QList<QByteArray> expected = { kStarted, heard, "message text", "NNNN",
            "*** 01-Jan-2026 00:00 CAPTURE TO DISK STOPPED", "" };
        EXPECT_EQ(f.fileLines(kCapture), expected) << heard.constData();
        EXPECT_EQ(f.station.linkState, LinkState::SelcalActive);
    }
}

TEST(Lurk, PicksLinesByTextPositionAndLength)
{
    struct Case {
        const char* lurkText;
        int position;
        int minLength;
        QByteArray line;
        bool lurked;
    };
    // Positions count from 1, and the first occurrence has to be at that column: in "From R:" it
    // is at 6. Position 0 drops the column check. The line must be longer than the minimum, so
    // with 10 a line of 10 characters fails and one of 11 passes. In "R:1 abcdR:2 more" the second
    // R: is at 9 but the first is at 1, so position 9 does not match.
    const Case cases[] = {
        { "R:", 1, 10, kBulletin, true },
        { "R:", 1, 10, "R:34567890", false }, // exactly the minimum is not longer
        { "R:", 1, 10, "R:345678901", true },
        { "R:", 1, 10, "From R:260101/0000Z", false },
        { "R:", 0, 10, "From R:260101/0000Z", true },
        { "R:", 6, 10, "From R:260101/0000Z", true },
        { "R:", 0, 10, "short", false },
        { "R:", 9, 10, "R:1 abcdR:2 more", false }, // the first occurrence counts
        { "", 1, 10, "anything long enough", false },
        { "R:", -1, 10, kBulletin, false },
        { "de ", 1, 0, "de K1ABC", true },
    };
    for (const Case& c : cases) {
        Fixture f;
        f.station.settings.lurkText = c.lurkText;
        f.station.settings.lurkTextPosition = c.position;
        f.station.settings.minLengthOfLurkLine = c.minLength;
        f.lurk().LurkToggle();
        f.receive(c.line + "\r\n");
        EXPECT_EQ(f.fileLines(kLurk).contains(c.line), c.lurked)
            << c.lurkText << " at " << c.position << ": " << c.line.constData();
    }
}

TEST(Lurk, ALineHeardAgainWithinTheLastNineteenIsWrittenOnce)
{
    Fixture f;
    f.lurk().LurkToggle();
    auto other = [](int i) { return "R:260101/" + QByteArray::number(1000 + i) + "Z @:W1AW"; };
    f.receive(kBulletin + "\r\n");
    // The bulletin and 18 others make 19 distinct lines, which is as many as are remembered, so
    // the two repeats below are dropped. The file then holds the start marker and 19 lines.
    for (int i = 0; i < 18; ++i)
        f.receive(other(i) + "\r\n");
    f.receive(kBulletin + "\r\n");
    f.receive(other(3) + "\r\n");
    EXPECT_EQ(f.fileLines(kLurk).count(kBulletin), 1);
    EXPECT_EQ(f.fileLines(kLurk).size(), 1 + 19);

    // A twentieth distinct line takes the oldest slot: the first is new again.
    f.receive(other(18) + "\r\n");
    // The bulletin is forgotten although it was repeated a moment ago: a repeat does not renew its
    // place, so slots are reused in the order in which the lines were first written.
    f.receive(kBulletin + "\r\n");
    EXPECT_EQ(f.fileLines(kLurk).count(kBulletin), 2);
}

TEST(Lurk, ToggleWritesItsMarkersAndOffWritesNothing)
{
    Fixture f;
    // Hearing the bulletin while Lurk is off must not count as heard, or the duplicate rule would
    // drop it after the toggle.
    f.receive(kBulletin + "\r\n");
    EXPECT_FALSE(QFile::exists(f.path(kLurk)));
    QList<bool> states;
    QObject::connect(&f.lurk(), &LurkMonitor::stateChanged, [&](bool on) { states << on; });
    f.lurk().LurkToggle();
    EXPECT_TRUE(f.lurk().on());
    f.receive(kBulletin + "\r\n");
    f.lurk().LurkToggle();
    // A line not heard before, so its absence shows that Lurk is off and not that it was a repeat.
    f.receive("R:260101/0001Z another one\r\n");
    const QList<QByteArray> expected = { "*** 01-Jan-2026 00:00 Lurk TO DISK STARTED", kBulletin,
        "*** 01-Jan-2026 00:00 Lurk TO DISK STOPPED" };
    EXPECT_EQ(f.fileLines(kLurk), expected);
    EXPECT_EQ(states, (QList<bool> { true, false }));
}

// A file that cannot be written stops its recorder with one warning, shown
// after the line went through; the station goes on receiving.
TEST(RecorderFailure, ABlockedCaptureFolderLeavesCaptureOffWithOneWarning)
{
    Fixture f;
    // A plain file under the folder's name keeps the folder from being made and the capture file
    // from being opened, without depending on permissions.
    ASSERT_TRUE(writeFile(f.path("CaptureFiles"), "a file where the folder was"));
    f.station.linkState = LinkState::Connecting;
    f.receive("*** CONNECTED to K1ABC\r\n");
    // prompter.shown is read directly here, since warnings() would process events and let the box
    // appear.
    EXPECT_TRUE(f.prompter.shown.empty()) << "no box inside the dispatch";
    f.receive("hello\r\n");
    EXPECT_FALSE(f.capture().running());
    EXPECT_EQ(f.station.linkState, LinkState::Connected);
    EXPECT_EQ(f.warnings(), QStringList { QStringLiteral("Opening ") + f.path(kCapture) });
    EXPECT_EQ(f.prompter.shown.front().kind, Prompter::Kind::Warning);
    EXPECT_TRUE(f.windowShows("hello"));
}

TEST(RecorderFailure, AFullDiskStopsTheCaptureOnceAndTheLinesGoOn)
{
    Fixture f;
    f.capture().CaptureStart();
    f.receive("written\r\n");
    // The limit is set to the present size, so the next byte added to this file is refused. This
    // relies on the earlier lines having reached the disk already.
    const qint64 size = QFileInfo(f.path(kCapture)).size();
    // The file may not grow any more: a full disk for this process alone.
    struct rlimit old { };
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
    // ignored the write returns an error instead. Only the soft limit is lowered, so it can be
    // raised again without privileges.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = old;
    full.rlim_cur = rlim_t(size);
    setrlimit(RLIMIT_FSIZE, &full);
    f.receiveLines({ "lost to the disk", "second", "*** DISCONNECTED", "third" });
    // Kept in a variable so that the limit is lifted before any assertion: it covers each file the
    // process writes, test output sent to a file included.
    const bool stopped = !f.capture().running();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(stopped);
    EXPECT_EQ(f.warnings(), QStringList { QStringLiteral("Writing to ") + f.path(kCapture) });
    EXPECT_EQ(f.dispatched,
        (QList<QByteArray> { "written", "lost to the disk", "second", "*** DISCONNECTED", "third" }));
    EXPECT_TRUE(f.windowShows("third"));
    EXPECT_EQ(f.fileLines(kCapture), (QList<QByteArray> { kStarted, "written" }));
    f.capture().CaptureStart();
    EXPECT_TRUE(f.capture().running()) << "a later start opens the file afresh";
}

TEST(RecorderFailure, AGoneLurkFolderSwitchesLurkOffWithOneWarning)
{
    Fixture f;
    f.lurk().LurkToggle();
    // The start marker is already written when the folder is swapped for a plain file, so it is
    // the next write that fails and not the start. The first line switches Lurk off; the other two
    // cause no further warning.
    ASSERT_TRUE(QDir(f.path("LurkFiles")).removeRecursively());
    ASSERT_TRUE(writeFile(f.path("LurkFiles"), "a file where the folder was"));
    f.receiveLines({ kBulletin, "R:260101/0001Z another one", "R:260101/0002Z and one more" });
    EXPECT_FALSE(f.lurk().on());
    EXPECT_EQ(f.warnings(), QStringList { QStringLiteral("Writing to ") + f.path(kLurk) });
    EXPECT_EQ(f.dispatched.size(), 3);

    f.lurk().LurkToggle();
    EXPECT_FALSE(f.lurk().on()) << "no start marker, no Lurk";
    EXPECT_EQ(f.warnings().size(), 2);
}

TEST(RecorderFailure, AMissingFolderIsMadeAgain)
{
    Fixture f;
    // removeRecursively() also succeeds when there is no folder, so these lines hold whether or
    // not one exists at this point.
    ASSERT_TRUE(QDir(f.path("CaptureFiles")).removeRecursively());
    ASSERT_TRUE(QDir(f.path("LurkFiles")).removeRecursively());
    f.capture().CaptureStart();
    f.lurk().LurkToggle();
    EXPECT_TRUE(f.capture().running());
    EXPECT_TRUE(f.lurk().on());
    EXPECT_TRUE(f.warnings().isEmpty());
}
