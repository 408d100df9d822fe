// Sending files and playing them back, as lines on the TNC port and in the
// receive window.
#include "core/LinkState.h"
#include "core/Station.h"
#include "media/EventSounds.h"
#include "station/FileTransfer.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// The order of the bases matters: the temporary directory is made before the terminal and removed
// after it, so the terminal never outlives the directory it works in.
struct Fixture : TemporaryStationDir, TerminalFixture<> {
    QList<int> sounds;
    QStringList soundFiles;

    explicit Fixture(CommMode mode = CommMode::PacketVhf)
    {
        station.stationDir = dir.path();
        station.tncModel = TncModel::TNC2;
        station.commMode = mode;
        station.settings.myCallsign = "Q8DEM";
        station.settings.comPort = 1;
        station.currentCall = "W1AW";
        station.overSignal = " =>";
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(8, 5), Qt::UTC));
        // Station values are filled in before this call; the model and the hooks below are reached
        // through the core and so come after it.
        build();
        core->tnc().loadModel();
        core->dispatcher().hooks().playSound = [this](int i) { sounds << i; };
        transfer().hooks().playSoundOrWarn = [this](const QString& path) { soundFiles << path; };
    }
    FileTransfer& transfer() { return core->transfer(); }
    // Returns the full path. The file is closed when f goes out of scope, so the bytes are on disk
    // before a send or playback opens it. Without the Text flag the line ends are written exactly
    // as given.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // The numbered lines "Lnnnn" of a file, one per line.
    QString numbered(const QString& name, int count)
    {
        QByteArray text;
        for (int i = 1; i <= count; ++i)
            text += "L" + QByteArray::number(i).rightJustified(4, '0') + "\r\n";
        return write(name, text);
    }
    // What went to the TNC since the last look, cut at each carriage return.
    QList<QByteArray> sent() { return link.takeWritten().split('\r'); }
    // Counts only lines from numbered(), so the handover and other text at the end of a send do
    // not disturb the totals. It goes through sent() and therefore uses up the buffer too.
    int numberedSent()
    {
        int n = 0;
        for (const QByteArray& l : sent())
            n += l.startsWith('L') ? 1 : 0;
        return n;
    }
    QList<QByteArray> shown() const
    {
        QList<QByteArray> out;
        for (const MemoryReceiveView::Line& l : rx.lines)
            out << l.text;
        return out;
    }
    // Runs the one-second clock until the transfer is over and returns the ticks it took. A
    // transfer that hangs returns the limit itself, which is why callers check for a result below
    // it.
    int ticksToEnd(int limit = 100)
    {
        int n = 0;
        while (transfer().kind() != FileTransfer::Kind::None && n < limit) {
            core->perSecond();
            ++n;
        }
        return n;
    }
};
} // namespace

// The setting is held between 1 and 50 before one is added: 0 gives 2 lines per tick like 1 does,
// and 99 gives 51 like 50 does.
TEST(FileSend, LinesPerTickIsTheSettingPlusOne)
{
    struct Row {
        int perSecond;
        int lines;
        int perTick;
    };
    for (const Row& r : { Row { 1, 10, 2 }, Row { 50, 1000, 51 }, Row { 0, 4, 2 }, Row { 99, 120, 51 } }) {
        Fixture f;
        f.transfer().setLinesPerSecond(r.perSecond);
        ASSERT_EQ(f.transfer().StartFileSend(f.numbered(QStringLiteral("rate.txt"), r.lines)),
            FileTransfer::Start::Started);
        // Drops whatever the start itself wrote, so the first tick is counted from an empty
        // buffer.
        f.link.takeWritten();
        int total = 0;
        for (int tick = 0; total < r.lines; ++tick) {
            f.core->perSecond();
            const int n = f.numberedSent();
            total += n;
            // The last tick may be short and is not checked for its rate. With 120 lines at 51 per
            // tick the ticks carry 51, 51 and 18.
            if (total < r.lines) {
                EXPECT_EQ(n, r.perTick) << "tick " << tick << " at " << r.perSecond;
            }
            // The loop ends only when all lines have arrived, so this bound keeps a stalled send
            // from running forever.
            ASSERT_LT(tick, r.lines) << "the send stalled";
        }
        EXPECT_EQ(total, r.lines) << "no line is lost or doubled at " << r.perSecond;
        // When the lines fill the last tick exactly, as 10 lines at 2 per tick do, the end of the
        // file is noticed only on the following tick.
        f.core->perSecond();
        EXPECT_EQ(f.transfer().kind(), FileTransfer::Kind::None);
    }
}

TEST(FileSend, KeyboardModesTurnTheFirstMarksOnly)
{
    struct Row {
        CommMode mode;
        QByteArray line;
        QByteArray out;
    };
    for (const Row& r : {
             // In Baudot the first "<" becomes " DE " and the first "+?" is taken out, which
             // leaves double spaces where the marks had spaces beside them. The second "<" and the
             // second "+?" go out as typed. In packet the same line passes unchanged.
             Row { CommMode::Baudot, "QRZ< de<me +? ok +?", "QRZ DE  de<me  ok +?" },
             Row { CommMode::Pactor, "no marks", "no marks" },
             Row { CommMode::PacketVhf, "QRZ< de<me +? ok +?", "QRZ< de<me +? ok +?" },
         }) {
        Fixture f(r.mode);
        f.transfer().StartFileSend(f.write(QStringLiteral("marks.txt"), r.line + "\r\n"));
        f.link.takeWritten();
        f.core->perSecond();
        // Looks for the line anywhere in the output, because a one-line file also ends in this
        // tick and the closing text follows it.
        EXPECT_TRUE(f.sent().contains(r.out)) << int(r.mode);
    }
}

TEST(FileSend, CodesAreExpandedExceptInAPictureSend)
{
    Fixture f;
    f.transfer().StartFileSend(
        f.write(QStringLiteral("brag.brg"), "#1 de #2 " + QByteArray(300, 'x') + "\n"));
    f.link.takeWritten();
    f.core->perSecond();
    const QList<QByteArray> lines = f.sent();
    ASSERT_FALSE(lines.isEmpty());
    // The cut to 255 comes after the codes are expanded: "W1AW de Q8DEM " takes 14 characters, so
    // 241 of the 300 x remain.
    EXPECT_EQ(lines.first(), ("W1AW de Q8DEM " + QByteArray(300, 'x')).left(255));

    Fixture picture;
    // The link state, not the file name, marks a picture send. Encoded picture data may contain
    // "#1" or "#2" by chance, and expanding them would corrupt it.
    picture.station.linkState = LinkState::PictureSending;
    picture.transfer().StartFileSend(picture.write(QStringLiteral("pic.uue"), "M#1<+?#2\n"));
    picture.link.takeWritten();
    picture.core->perSecond();
    const QByteArray out = picture.link.takeWritten();
    EXPECT_TRUE(out.startsWith("M#1<+?#2\r")) << out.constData();
    EXPECT_TRUE(out.contains(":EOF: ")) << "the end marker follows the last line";
    // indexOf gives -1 for text that is not found, so a missing handover fails here as well as one
    // in the wrong place.
    EXPECT_LT(out.indexOf(":EOF: "), out.indexOf("Q8DEM =>")) << "and comes before the over";
}

// Two endings are decided separately. The handover with both calls needs rxAfterFileXmit and a
// file that is not the CQ file. The closing Ctrl-Z needs rxAfterFileXmit and packet mode, and is
// sent after the CQ file too.
TEST(FileSend, TheEndHandsOverUnlessItIsTheCqFile)
{
    struct Row {
        CommMode mode;
        bool cqFile;
        bool rxAfter;
        bool handOver;
        bool ctrlZ;
    };
    for (const Row& r : {
             Row { CommMode::PacketVhf, false, true, true, true },
             Row { CommMode::PacketVhf, true, true, false, true },
             Row { CommMode::PacketVhf, false, false, false, false },
             Row { CommMode::Baudot, true, true, false, false },
         }) {
        Fixture f(r.mode);
        f.station.cqFileFlag = r.cqFile;
        f.station.settings.rxAfterFileXmit = r.rxAfter;
        f.transfer().StartFileSend(f.write(QStringLiteral("cq.cq"), "CQ CQ\n"));
        f.link.takeWritten();
        // One tick is enough: the file has a single line and two fit in a tick, so the end is
        // reached at once.
        f.core->perSecond();
        const QByteArray out = f.link.takeWritten();
        const QString row
            = QStringLiteral("mode %1 cq %2 rx %3").arg(int(r.mode)).arg(r.cqFile).arg(r.rxAfter);
        EXPECT_EQ(out.contains("W1AW DE Q8DEM"), r.handOver) << qPrintable(row) << out.constData();
        // Character 26 is Ctrl-Z. It must be the very last thing sent, followed only by the
        // carriage return.
        EXPECT_EQ(out.endsWith(QByteArray(1, 26) + '\r'), r.ctrlZ) << qPrintable(row);
        EXPECT_TRUE(out.startsWith("CQ CQ\r")) << qPrintable(row);
        // The completion sound does not depend on the mode or on the handover, and it plays once.
        EXPECT_EQ(f.sounds, QList<int> { SoundFileSent }) << qPrintable(row);
    }
}

// Pause() toggles. Four lines at the default of 2 per tick need two running ticks, and the end is
// found on the one after. A pause set in between holds back no line, so the send finishes and
// clears the pause flag.
TEST(FileSend, APausedSendReadsNothingButStillEnds)
{
    Fixture f;
    f.transfer().StartFileSend(f.numbered(QStringLiteral("p.txt"), 4));
    f.link.takeWritten();
    f.transfer().Pause();
    f.core->perSecond();
    EXPECT_EQ(f.numberedSent(), 0);
    f.transfer().Pause();
    f.core->perSecond();
    EXPECT_EQ(f.numberedSent(), 2);
    f.core->perSecond();
    EXPECT_EQ(f.numberedSent(), 2);
    f.transfer().Pause();
    EXPECT_EQ(f.transfer().kind(), FileTransfer::Kind::Send);
    f.core->perSecond();
    EXPECT_EQ(f.transfer().kind(), FileTransfer::Kind::None) << "the last line was read: it ends paused";
    EXPECT_FALSE(f.transfer().paused());
}

TEST(FileSend, SoundFilesArePlayedAndNotSent)
{
    Fixture f;
    const QString mp3 = f.write(QStringLiteral("voice.mp3"), "ID3 not text\n");
    // A sound file goes to the hook and no transfer is started, which is why the playback of the
    // same file below is not refused as busy.
    EXPECT_EQ(f.transfer().StartFileSend(mp3), FileTransfer::Start::PlayedAsSound);
    EXPECT_EQ(f.soundFiles, QStringList { mp3 });
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.transfer().kind(), FileTransfer::Kind::None);

    EXPECT_EQ(f.transfer().StartPlayback(mp3), FileTransfer::Start::Started) << "played back as text";
    f.ticksToEnd();
    EXPECT_TRUE(f.shown().contains("ID3 not text"));
}

TEST(FileSend, MissingAndBusyAreRefusedWithTheirNames)
{
    Fixture f;
    EXPECT_EQ(f.transfer().StartFileSend(QStringLiteral("nothere.txt")), FileTransfer::Start::Missing);
    EXPECT_EQ(f.transfer().StartPlayback(QStringLiteral("nothere.run")), FileTransfer::Start::Missing);
    // The sizes are asserted, not just expected, because the entries are indexed afterwards.
    ASSERT_EQ(f.prompter.shown.size(), 2u);
    EXPECT_EQ(f.prompter.shown[0].text, QStringLiteral("nothere.txt does not exist"));
    EXPECT_TRUE(f.link.written.isEmpty());

    f.transfer().StartFileSend(f.numbered(QStringLiteral("first.txt"), 4));
    // This file has to exist. Otherwise the starts below would be refused as missing before the
    // running send is considered.
    f.numbered(QStringLiteral("second.txt"), 4);
    EXPECT_EQ(f.transfer().StartFileSend(QStringLiteral("second.txt")), FileTransfer::Start::Busy);
    EXPECT_EQ(f.transfer().StartPlayback(QStringLiteral("second.txt")), FileTransfer::Start::Busy);
    ASSERT_EQ(f.prompter.shown.size(), 4u);
    // What a remote station asked for never opens a box.
    using Caller = FileTransfer::Caller;
    EXPECT_EQ(
        f.transfer().StartFileSend(QStringLiteral("second.txt"), Caller::Remote), FileTransfer::Start::Busy);
    // A send is still running here, yet the answer is Missing: the file is looked for before the
    // busy check.
    EXPECT_EQ(f.transfer().StartFileSend(QStringLiteral("nothere.txt"), Caller::Remote),
        FileTransfer::Start::Missing);
    EXPECT_EQ(f.prompter.shown.size(), 4u);
    EXPECT_TRUE(f.prompter.shown[2].text.startsWith(QStringLiteral("Sending first.txt is still running")))
        << qPrintable(f.prompter.shown[2].text);
    // The bare name was looked up in the station directory, and the refused starts did not replace
    // the file being sent.
    EXPECT_EQ(f.transfer().sendFile(), f.dir.filePath(QStringLiteral("first.txt")));
    f.link.takeWritten();
    f.ticksToEnd();
    EXPECT_EQ(f.numberedSent(), 4) << "the running send goes on whole";
}

TEST(FileSend, AbortStopsAtOnceAndLeavesTheMessageFile)
{
    Fixture f;
    const QString out = f.numbered(QStringLiteral("W1AW.OUT"), 10);
    f.transfer().setMarkDelivered(true);
    f.transfer().StartFileSend(out);
    // True until a send is started and again after an abort. It turns false at the start, before
    // any line has been read.
    EXPECT_FALSE(f.transfer().sendNotStarted());
    f.core->perSecond();
    f.link.takeWritten();
    f.transfer().Abort();
    EXPECT_TRUE(f.transfer().sendNotStarted());
    f.core->perSecond();
    EXPECT_EQ(f.numberedSent(), 0);
    EXPECT_TRUE(QFile::exists(out));
    // An abort also clears the delivered mark, so the second send below has to set it again before
    // starting.
    EXPECT_FALSE(f.transfer().markDelivered());
    // The notice is the last but one line, as another line is shown after it. value() gives an
    // empty text if there are too few lines, where indexing would be out of range.
    EXPECT_EQ(f.shown().value(f.shown().size() - 2), "*** File operation aborted");
    // An aborted send plays the completion sound as well.
    EXPECT_EQ(f.sounds, QList<int> { SoundFileSent });
    EXPECT_EQ(f.station.linkState, LinkState::Monitoring) << "what was shown made nothing happen";

    f.transfer().setMarkDelivered(true);
    f.transfer().StartFileSend(out);
    f.ticksToEnd();
    EXPECT_FALSE(QFile::exists(out));
    // Only a send that reaches its end renames W1AW.OUT to W1AW.OLD. After the abort above the
    // file kept its name, so it could be sent again.
    EXPECT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("W1AW.OLD")))) << "a finished send is delivered";
}

TEST(FileSend, ControlCharactersAndBinaryBytesNeverReachTheTnc)
{
    Fixture f;
    QByteArray binary;
    // 37 is odd, so the low byte runs through all 256 values before it repeats, 16 times in 4096
    // bytes. Zeros, line ends and Ctrl-Z are among them.
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 37) & 0xFF);
    // The literal is split after each hex escape because a following "b" or "d" would be read as
    // another hex digit.
    f.transfer().StartFileSend(f.write(QStringLiteral("ctl.txt"),
        "a\x03"
        "b\tc\x1b"
        "d\x7f\n"
            + binary));
    f.link.takeWritten();
    EXPECT_LT(f.ticksToEnd(), 100);
    const QList<QByteArray> lines = f.sent();
    // The bytes 3, 27 and 127 are taken out and the text closes up around them, while the tab
    // stays.
    EXPECT_EQ(lines.first(), "ab\tcd");
    for (const QByteArray& l : lines) {
        for (char c : l) {
            // Character 26 is allowed since the end of a packet send adds it. The cast is needed
            // because bytes from 128 up can be negative as plain char.
            EXPECT_TRUE(c == '\t' || c == '\b' || c == 26 || uchar(c) >= 32) << int(c);
        }
    }
    int notices = 0;
    for (const QByteArray& l : f.shown())
        notices += l.startsWith("Control characters in ctl.txt") ? 1 : 0;
    EXPECT_EQ(notices, 1) << "one notice, the send goes on";
}

TEST(FileSend, ALongLineIsCutAndTheNextComesWhole)
{
    Fixture f;
    QByteArray huge(1024 * 1024, 'y');
    f.transfer().StartFileSend(f.write(QStringLiteral("huge.txt"), "#2" + huge + "\nnext line\n"));
    f.link.takeWritten();
    f.core->perSecond();
    const QList<QByteArray> lines = f.sent();
    ASSERT_GE(lines.size(), 2);
    // The code is expanded first, so Q8DEM and 250 y make up the 255 characters.
    EXPECT_EQ(lines[0], ("Q8DEM" + huge).left(255));
    // The rest of the long line is thrown away and not sent as further lines. The whole megabyte
    // counts as one line, so the next one still fits in the same tick.
    EXPECT_EQ(lines[1], "next line");
}

TEST(FileSend, AFileCutShortOrDeletedWhileSendingEndsCleanly)
{
    for (const bool remove : { false, true }) {
        Fixture f;
        const QString path = f.numbered(QStringLiteral("shrink.txt"), 20000);
        f.transfer().StartFileSend(path);
        f.core->perSecond();
        if (remove)
            ASSERT_TRUE(QFile::remove(path));
        else
            ASSERT_TRUE(QFile::resize(path, 0));
        // The rate can be changed in the middle of a send. At 51 lines per tick even the full
        // 20000 lines would take about 393 ticks, far below the limit of 5000.
        f.transfer().setLinesPerSecond(50);
        EXPECT_LT(f.ticksToEnd(5000), 5000) << "removed " << remove;
        EXPECT_EQ(f.transfer().kind(), FileTransfer::Kind::None);
    }
}

TEST(Playback, ShowsTheFileWithItsStampsAndSendsNothing)
{
    Fixture f;
    f.transfer().StartPlayback(f.write(QStringLiteral("s.RUN"), "first\r\nsecond\r\n"));
    EXPECT_EQ(f.transfer().kind(), FileTransfer::Kind::Playback);
    f.ticksToEnd();
    const QList<QByteArray> lines = f.shown();
    const int start = lines.indexOf("*** 15-Dec-2026 08:05 Playback Started");
    ASSERT_GE(start, 0);
    // The stamps come from the fixture's clock and frame the file's lines directly, with nothing
    // in between.
    EXPECT_EQ(lines.mid(start + 1, 3),
        (QList<QByteArray> { "first", "second", "*** 15-Dec-2026 08:05 Playback Ended" }));
    EXPECT_TRUE(f.link.written.isEmpty());
    // Line ends are not counted: "first" has 5 characters and "second" has 6.
    EXPECT_EQ(f.transfer().charactersDone(), 11);
    EXPECT_EQ(f.sounds, QList<int> { SoundFileSent }) << "the completion sound after a playback too";
}

// Played text may be captured and shown, but must not look like live traffic. A played connect
// line must not change the link state, set the current call, play the connect sound or reach the
// message store.
TEST(Playback, PlayedLinesReachOnlyThePassiveStages)
{
    Fixture f;
    QList<QByteArray> captured, elmer, stored, analysed;
    auto& d = f.core->dispatcher();
    d.addConsumer(LineDispatcher::Consumer::Capture, [&](const QByteArray& l) { captured << l; });
    d.addConsumer(LineDispatcher::Consumer::Elmer, [&](const QByteArray& l) { elmer << l; });
    d.addConsumer(LineDispatcher::Consumer::MessageStore, [&](const QByteArray& l) { stored << l; });
    d.addAnalyser(LineDispatcher::Slot::PacketMonitoring, [&](const QByteArray& l) { analysed << l; });
    // The fixture starts with W1AW as the current call; with it cleared, a call picked up from the
    // played line would be noticed.
    f.station.currentCall.clear();
    f.transfer().StartPlayback(f.write(QStringLiteral("demo.DMO"), "*** CONNECTED to K1ABC\n:QRA:\n"));
    f.ticksToEnd();
    EXPECT_TRUE(captured.contains("*** CONNECTED to K1ABC"));
    EXPECT_TRUE(elmer.isEmpty());
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_TRUE(analysed.isEmpty());
    EXPECT_EQ(f.station.linkState, LinkState::Monitoring);
    EXPECT_TRUE(f.station.currentCall.isEmpty());
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.sounds, QList<int> { SoundFileSent }) << "no connect sound";

    // Control run: the line does cause a connect when it comes in as received bytes, so the quiet
    // above is due to the playback and not to the text.
    f.core->bytesReceived("*** CONNECTED to K1ABC\r");
    EXPECT_EQ(f.station.linkState, LinkState::Connected) << "the same line from the TNC still counts";
}

TEST(Playback, ALongLineIsCutToTheReceivedLineAndBinaryEnds)
{
    Fixture f;
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary += char((i * 131) & 0xFF);
    f.transfer().StartPlayback(
        f.write(QStringLiteral("odd.RUN"), QByteArray(1024 * 1024, 'z') + "\nafter\n" + binary));
    f.transfer().setLinesPerSecond(50);
    EXPECT_LT(f.ticksToEnd(5000), 5000);
    const QList<QByteArray> lines = f.shown();
    // Playback cuts at 255 characters as sending does and drops the rest, so "after" still arrives
    // as a line of its own.
    EXPECT_TRUE(lines.contains(QByteArray(255, 'z')));
    EXPECT_TRUE(lines.contains("after"));
}

TEST(FileTransferNames, NamesWithSpacesAndNonAsciiAreSentAndPlayedBack)
{
    for (const QString& name : { QStringLiteral("my brag tape.txt"), QStringLiteral("Grüße aus Köln.TXT"),
             QStringLiteral("\u0414\u0438\u043c\u0430 73.run") }) {
        Fixture f;
        const QString path = f.write(name, "one line\r\n");
        // The send is given the bare name and the playback the full path, so both ways of naming a
        // file are covered.
        EXPECT_EQ(f.transfer().StartFileSend(name), FileTransfer::Start::Started) << name.toStdString();
        // The send has to finish first, or the playback would be refused as busy.
        f.ticksToEnd();
        EXPECT_TRUE(f.sent().contains("one line")) << name.toStdString();
        EXPECT_EQ(f.transfer().StartPlayback(path), FileTransfer::Start::Started) << name.toStdString();
        f.ticksToEnd();
        EXPECT_TRUE(f.shown().contains("one line")) << name.toStdString();
    }
}
