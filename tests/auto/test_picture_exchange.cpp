// The ":QUU:" picture exchange between two stations wired back to back:
// what one sends is what the other hears, a file given to the file sender
// goes out line by line after what was sent before it.
#include "auto/PictureExchange.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "support/StationFixture.h"
#include "support/TerminalFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <deque>
#include <gtest/gtest.h>

namespace {

// One station of the pair, with its own temporary directory and its own exchange under test. The
// hooks do no real sending: they record what was asked for, and the functions below carry it to
// the other side. Both bases are built before the members, so "station" exists when "pictures"
// takes it.
struct Side : TemporaryStationDir, StationFixture {
    PictureExchange pictures { station };
    QList<QByteArray> sent; // every message and line, in order
    std::deque<QByteArray> outbox; // not heard by the other side yet
    QString fileToSend;
    // Polled by exchange() before each file line, and cleared there when a new file starts.
    bool aborted = false;
    QStringList shown;
    bool captureRunning = true;

    Side(CommMode mode, unsigned state)
    {
        // Two levels down, so that a name climbing out of "Pictures" would show.
        QDir(dir.path()).mkpath(QStringLiteral("home/station"));
        // From "home/station/Pictures" the name "../../x.jpg" leads to "home/x.jpg", which is
        // still under the temporary directory, so allFiles() would list it.
        station.stationDir = dir.filePath(QStringLiteral("home/station"));
        station.commMode = mode;
        station.linkState = state;
        PictureExchange::Hooks& h = pictures.hooks();
        // Text is queued instead of handed straight to the other side, so a hook returns to its
        // caller before any answer can arrive. Messages and lines share one queue, which keeps
        // their order relative to each other.
        h.sendMessage = h.sendLine = [this](const QByteArray& text) {
            sent << text;
            outbox.push_back(text);
        };
        // Only notes the path and reports success. exchange() reads the file later, once the
        // queued messages have been heard, which is how the offer gets there before the first file
        // line.
        h.sendFile = [this](const QString& path) {
            fileToSend = path;
            return true;
        };
        h.abortFileSend = [this] { aborted = true; };
        h.showPicture = [this](const QString& path) { shown << path; };
        // Returns whether the capture was running before: the first pause gives true, a second one
        // without a resume between gives false.
        h.pauseCapture = [this] { return std::exchange(captureRunning, false); };
        h.resumeCapture = [this] { captureRunning = true; };
    }
    QString picture(const QString& name) const { return QDir(pictures.picturesFolder()).filePath(name); }
    QString put(const QString& name, const QByteArray& bytes) const
    {
        const QString path = QDir(station.stationDir).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // Every file under the temporary directory, hidden ones too, relative to it.
    QStringList allFiles() const
    {
        QStringList out;
        // Directories are not listed, so an empty "Pictures" folder still counts as nothing left
        // behind.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(dir.path()).relativeFilePath(it.next());
        // The iterator promises no order, and the tests compare whole lists.
        out.sort();
        return out;
    }
};

// Empties one outbox into the other station and tells whether there was anything in it. Answers
// land in the outbox of "to" and wait for a call the other way round.
bool deliver(Side& from, Side& to)
{
    const bool any = !from.outbox.empty();
    while (!from.outbox.empty()) {
        // A copy, since pop_front() destroys the element that front() refers to.
        const QByteArray line = from.outbox.front();
        from.outbox.pop_front();
        to.pictures.dispatch(line);
    }
    return any;
}

void settle(Side& a, Side& b)
{
    // The second call runs only when the first found nothing. The loop therefore ends on a pass
    // where both outboxes were empty and nothing was dispatched that could have filled them again.
    while (deliver(a, b) || deliver(b, a)) { }
}

// Runs until both sides are quiet.
void exchange(Side& a, Side& b)
{
    for (;;) {
        // Comes before the look for a file: an answer delivered here may be what makes a side ask
        // for its file to be sent.
        settle(a, b);
        Side* sender = !a.fileToSend.isEmpty() ? &a : !b.fileToSend.isEmpty() ? &b : nullptr;
        if (!sender)
            return;
        Side& other = sender == &a ? b : a;
        // Taking the path also clears it, so the same file is not sent again on the next round.
        QFile file(std::exchange(sender->fileToSend, {}));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        sender->aborted = false;
        while (!sender->aborted && !file.atEnd()) {
            QByteArray line = file.readLine();
            // dispatch() takes a line without its end. The last line of a file may have no
            // newline, so the chop depends on finding one.
            if (line.endsWith('\n'))
                line.chop(1);
            // File lines do not pass through the sendLine hook, so they are added to the record by
            // hand.
            sender->sent << line;
            other.pictures.dispatch(line);
            // Settling after each line lets a refusal reach the sender at once: the loop then sees
            // "aborted" before it reads another line.
            settle(a, b);
        }
        // After an abort the end is not reported. Otherwise whatever the sender says at the end
        // goes into its outbox and is delivered by settle() on the next round.
        if (!sender->aborted)
            sender->pictures.fileSendEnded();
    }
}

// A small JPEG as far as its bytes go: markers and every byte value.
QByteArray jpegLike()
{
    // The result has 20 + 3000 + 2 = 3022 bytes, one more than a multiple of 3, so the last
    // uuencoded group is an incomplete one.
    QByteArray bytes = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000");
    // 7 and 256 have no common factor, so each full run of 256 steps gives all byte values, zero
    // and line ends included. i / 256 shifts the next run by one: i = 0 gives 0, i = 256 gives 1.
    for (int i = 0; i < 3000; ++i)
        bytes.append(char((i * 7 + i / 256) & 0xff));
    bytes.append(QByteArray::fromHex("ffd9"));
    return bytes;
}

// The same seed gives the same bytes on each run. The size must be a multiple of 4, because whole
// 32-bit values are filled in and a remainder would stay uninitialized.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

struct ModeCase {
    const char* what;
    CommMode mode;
    unsigned linked; // where both stations stand while they exchange
    QList<QByteArray> answers; // what the receiver sends
};

// GoogleTest finds this by argument type and uses it to name the parameter in its output instead
// of dumping the raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.what;
}

class WholeExchange : public testing::TestWithParam<ModeCase> { };

TEST_P(WholeExchange, ThePictureArrivesWholeAndIsShownDecoded)
{
    const ModeCase& c = GetParam();
    Side from(c.mode, c.linked);
    Side to(c.mode, c.linked);
    const QByteArray photo = jpegLike();
    const QString source = from.put(QStringLiteral("outbox/photo.jpg"), photo);

    ASSERT_TRUE(from.pictures.send(source));
    // value(0) gives an empty array when nothing was sent, so a failure is reported without
    // reading past the end.
    EXPECT_EQ(from.sent.value(0), ":QUU: photo.uue");
    EXPECT_EQ(QFileInfo(from.pictures.preparedFile()).fileName(), QStringLiteral("photo.uue"));
    exchange(from, to);

    EXPECT_EQ(to.sent, c.answers);
    // The lines travelled without their newlines, so equal files also mean that the receiver put
    // them back.
    EXPECT_EQ(readFile(to.picture(QStringLiteral("photo.uue"))), readFile(from.pictures.preparedFile()));
    ASSERT_EQ(to.shown, QStringList { to.picture(QStringLiteral("photo.jpg")) });
    EXPECT_EQ(readFile(to.shown.value(0)), photo);
    EXPECT_EQ(from.station.linkState, c.linked);
    EXPECT_EQ(to.station.linkState, c.linked);
    EXPECT_TRUE(to.captureRunning);
    EXPECT_TRUE(from.prompter.texts().isEmpty() && to.prompter.texts().isEmpty())
        << (from.prompter.texts() + to.prompter.texts()).join('|').toStdString();
}

// The last argument turns "what" into part of the test name, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, WholeExchange,
    testing::Values(
        ModeCase { "Packet", CommMode::PacketVhf, LinkState::Connected, { ":QRV: photo.uue", ":QSL:" } },
        // Nobody waits for an answer in the keyboard modes: only the end is confirmed.
        ModeCase { "Pactor", CommMode::Pactor, LinkState::Monitoring, { ":QSL:" } }),
    [](const auto& info) { return std::string(info.param.what); });

TEST(PictureExchange, AnExistingNameIsRefusedAndTheOfferingSideReturns)
{
    Side from(CommMode::PacketHf, LinkState::Connected);
    Side to(CommMode::PacketHf, LinkState::Connected);
    // The name differs from the offered one in case only. On a file system that tells them apart
    // both could exist, yet the offer must still be refused.
    const QString kept = to.put(QStringLiteral("Pictures/PHOTO.UUE"), "the one we had");
    const QString source = from.put(QStringLiteral("photo.uue"), "begin 664 photo.jpg\n`\nend\n");

    ASSERT_TRUE(from.pictures.send(source));
    // The offering side stays in this state until the answer comes. The refusal has to bring it
    // back to Connected.
    EXPECT_EQ(from.station.linkState, LinkState::PictureUploadOffered);
    exchange(from, to);

    EXPECT_EQ(to.sent, QList<QByteArray> { ":QNO: File name exists in host system." });
    EXPECT_EQ(readFile(kept), "the one we had");
    EXPECT_EQ(to.allFiles(), QStringList { QStringLiteral("home/station/Pictures/PHOTO.UUE") });
    EXPECT_EQ(to.station.linkState, LinkState::Connected);
    EXPECT_EQ(from.station.linkState, LinkState::Connected);
    EXPECT_TRUE(to.captureRunning);
}

struct NameCase {
    QByteArray offer;
    QByteArray answer;
    QString stored; // in "Pictures"; empty when refused
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << '"' << c.offer.toStdString() << '"';
}

class OfferedNames : public testing::TestWithParam<NameCase> { };

// The text and the end marker are sent after a refusal too: with nothing open they must not create
// a file. The answer is checked before them, while it is still the single message sent.
TEST_P(OfferedNames, StayInsidePictures)
{
    const NameCase& c = GetParam();
    Side to(CommMode::PacketVhf, LinkState::Connected);
    to.pictures.dispatch(c.offer);
    EXPECT_EQ(to.sent, QList<QByteArray> { c.answer });
    to.pictures.dispatch("some text");
    to.pictures.dispatch(":EOF: ");
    EXPECT_EQ(to.station.linkState, LinkState::Connected);
    if (c.stored.isEmpty()) {
        EXPECT_EQ(to.allFiles(), QStringList());
    } else {
        EXPECT_EQ(to.allFiles(), QStringList { "home/station/Pictures/" + c.stored });
        EXPECT_EQ(readFile(to.picture(c.stored)), "some text\n");
    }
}

// The name is what follows the last slash or backslash, up to the next blank and without control
// characters. Text before ":QUU:" is skipped. What remains as "..", "." or nothing is refused. The
// literal with \x1b is split because the "b" after it would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(Names, OfferedNames,
    testing::Values(NameCase { ":QUU: ../../x.jpg", ":QRV: x.jpg", QStringLiteral("x.jpg") },
        NameCase { "Q1ABC> :QUU: ..\\..\\x.jpg more words", ":QRV: x.jpg", QStringLiteral("x.jpg") },
        NameCase { ":QUU: /etc/a\x01\x1b"
                   "b.uue",
            ":QRV: ab.uue", QStringLiteral("ab.uue") },
        NameCase { ":QUU: pics/..", ":QNO: Error in opening file.", {} },
        NameCase { ":QUU: .", ":QNO: Error in opening file.", {} },
        NameCase { ":QUU: ", ":QNO: Error in opening file.", {} }));

TEST(PictureExchange, OffersAreTakenOnlyWhereTheModeAllows)
{
    struct Case {
        CommMode mode;
        unsigned state;
        bool debug;
        bool taken;
    };
    // Packet needs a link, while the keyboard modes here take offers when monitoring. Pactor
    // refuses when Connected, and the debug switch does not open Baudot.
    for (const Case& c : { Case { CommMode::PacketVhf, LinkState::Connected, false, true },
             Case { CommMode::PacketVhf, LinkState::Monitoring, false, false },
             Case { CommMode::PacketVhf, LinkState::Connected, true, true },
             Case { CommMode::AmtorStandby, LinkState::Monitoring, false, true },
             Case { CommMode::Baudot, LinkState::Monitoring, true, false },
             Case { CommMode::Pactor, LinkState::Connected, false, false } }) {
        SCOPED_TRACE(
            testing::Message() << "mode " << int(c.mode) << " state " << c.state << " debug " << c.debug);
        Side to(c.mode, c.state);
        to.station.debug = c.debug;
        to.pictures.dispatch(":QUU: x.uue");
        // A refused offer must leave the state as it was, and the capture is paused exactly when
        // an offer is taken.
        EXPECT_EQ(to.station.linkState, c.taken ? LinkState::PictureReceiving : c.state);
        EXPECT_EQ(to.captureRunning, !c.taken);
    }
}

TEST(PictureExchange, ATransferBeyondTheLimitIsAbortedOnBothSides)
{
    Side from(CommMode::PacketVhf, LinkState::Connected);
    Side to(CommMode::PacketVhf, LinkState::Connected);
    // About 2.2 MB once encoded.
    const QString source = from.put(QStringLiteral("big.bin"), randomBytes(1'600'000, 7));

    ASSERT_TRUE(from.pictures.send(source));
    exchange(from, to);

    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(to.sent, (QList<QByteArray> { ":QRV: big.uue", ":QNO: File too large." }));
    EXPECT_EQ(to.allFiles(), QStringList());
    EXPECT_TRUE(to.shown.isEmpty());
    EXPECT_TRUE(to.captureRunning);
    EXPECT_EQ(to.station.linkState, LinkState::Connected);
    // The sender stopped there and sent no end marker.
    EXPECT_EQ(from.station.linkState, LinkState::Connected);
    EXPECT_FALSE(from.sent.contains(":EOF: "));
    // A full line is 61 characters for 45 bytes, so the whole picture would need 35,556 data
    // lines. The bound is 34,379 + 3 = 34,382 entries, which holds only if the sender stopped
    // early.
    EXPECT_LT(from.sent.size(), 2 * 1024 * 1024 / 61 + 3);
}

TEST(PictureExchange, ALinkDroppedDuringTheReceptionLeavesNothing)
{
    Side to(CommMode::PacketVhf, LinkState::Connected);
    to.pictures.dispatch(":QUU: photo.uue");
    ASSERT_EQ(to.station.linkState, LinkState::PictureReceiving);
    to.pictures.dispatch("begin 664 photo.jpg");
    to.pictures.dispatch("M86)C9&5F9VAI:FML;6YO<'%R<W1U=G=X>7I!0D-$149'2$E*2TQ-3D]045)3");
    // The test leaves linkState alone, so the return to Connected below is the work of this call,
    // as is the removal of the partly written file.
    to.pictures.linkDropped();

    EXPECT_EQ(to.allFiles(), QStringList());
    EXPECT_TRUE(to.captureRunning);
    EXPECT_EQ(to.station.linkState, LinkState::Connected);
    // A later end marker finds nothing open.
    to.pictures.dispatch(":EOF: ");
    EXPECT_EQ(to.sent, QList<QByteArray> { ":QRV: photo.uue" });
}

TEST(PictureExchange, AFileThatDoesNotDecodeIsKeptAndNamed)
{
    Side to(CommMode::PacketVhf, LinkState::Connected);
    to.pictures.dispatch(":QUU: photo.uue");
    to.pictures.dispatch("begin 664 photo.jpg");
    to.pictures.dispatch("M86)C");
    to.pictures.dispatch(":EOF: ");

    EXPECT_EQ(to.prompter.texts(), QStringList { QStringLiteral("Line 2: Line too short.") });
    EXPECT_TRUE(to.shown.isEmpty());
    EXPECT_EQ(to.allFiles(), QStringList { QStringLiteral("home/station/Pictures/photo.uue") });
    // The reception is confirmed even though decoding fails: ":QSL:" speaks for the file as
    // received, not for the picture in it.
    EXPECT_EQ(to.sent.value(1), ":QSL:");
}

} // namespace

// On the station a file another station sent that does not decode is a line
// in the receive window: nobody may be there to answer a box.
TEST(PictureExchange, OnTheStationAFailedDecodeIsANoticeNotABox)
{
    // The station directory is set in the constructor, so it is in place before build() creates
    // the core.
    struct Fixture : TemporaryStationDir, TerminalFixture<> {
        Fixture() { station.stationDir = dir.path(); }
    } f;
    TerminalCore& core = f.build();
    f.station.commMode = CommMode::PacketVhf;
    f.station.linkState = LinkState::Connected;
    // These are raw bytes as from the port, so each line carries its carriage return, unlike the
    // lines given to dispatch() above.
    for (const char* line : { ":QUU: photo.uue\r", "begin 664 photo.jpg\r", "M86)C\r", ":EOF: \r" })
        core.bytesReceived(line);
    QStringList shown;
    for (const auto& l : f.rx.lines)
        shown << QString::fromLatin1(l.text);
    EXPECT_TRUE(shown.join('\n').contains("Line 2: Line too short.")) << shown.join('\n').toStdString();
    // Gives a box that was only queued the time to appear. Without it the check below could pass
    // too early.
    pumpEvents(50);
    EXPECT_TRUE(f.prompter.shown.empty()) << f.prompter.texts().join('|').toStdString();
}
