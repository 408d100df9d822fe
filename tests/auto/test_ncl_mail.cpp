// The mailbox and the NC/L words as another station drives them over a
// packet link: what goes back to the TNC and what is left in the station
// directory.
#include "auto/MessageStore.h"
#include "auto/NclHost.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "media/EventSounds.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

// Bytes compared as text, so that a failure shows them with their escapes.
#define EXPECT_BYTES(actual, expected)                                                                       \
    EXPECT_EQ(QByteArray(actual).toStdString(), QByteArray(expected).toStdString())

namespace {

// Bytes for a failure message, line ends and control characters visible.
std::string shown(const QByteArray& bytes)
{
    std::string out;
    for (const char c : bytes) {
        // The order of the tests counts: a carriage return is below 0x20 too and has to be caught
        // first. The cast to uchar matters where char is signed, as a byte from 0x80 up would be
        // negative there and pass for a control character. The hex number is padded to two digits,
        // so byte 3 reads 03.
        if (c == '\r')
            out += "\\r";
        else if (uchar(c) < 0x20)
            out += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toStdString();
        else
            out += c;
    }
    return out;
}

// The station directory is a folder inside the temporary one, so that a
// file written beside it would show.
struct MailStation : TemporaryStationDir, TerminalFixture<> {
    QList<int> sounds;

    // The directory, model and settings are in place before build(); the model is loaded and the
    // waiters and sound hook are replaced after it, because they are reached through core. The
    // empty waiters return at once, so the pauses of a send cost a test no real time.
    explicit MailStation(TncModel model = TncModel::PK232)
    {
        QDir(dir.path()).mkdir(QStringLiteral("station"));
        station.stationDir = dir.filePath(QStringLiteral("station"));
        station.tncModel = model;
        station.commMode = CommMode::PacketVhf;
        station.settings.myCallsign = "Q8DEM";
        station.settings.comPort = 1;
        station.settings.customPrompt = "GA";
        station.settings.useTncDcdStatus = false;
        // Fixed so that time stamps can be written out: 15 December 2026, 08:05 UTC gives the
        // 2612150805 in header() and the 08:05 UTC answered to :QTR:. Each hear() adds a second,
        // so up to 59 lines stay within that minute.
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(8, 5), Qt::UTC));
        build();
        core->tnc().loadModel();
        core->transmitter().setWaiter([](int) {});
        core->tnc().setWaiter([](int) {});
        core->dispatcher().hooks().playSound = [this](int i) { sounds << i; };
    }
    // A line as the TNC reports it, a second after the one before.
    void hear(const QByteArray& line)
    {
        clock.advanceMs(1000);
        core->bytesReceived(line + '\r');
    }
    // Another station connects to us; what the connect itself sent is dropped.
    void linkWith(const QByteArray& call = "Q1ABC")
    {
        hear("*** CONNECTED to " + call);
        ASSERT_EQ(station.linkState, LinkState::Connected);
        link.takeWritten();
    }
    // The hand-over that follows every answer.
    QByteArray over() const { return " " + station.currentCall + " DE Q8DEM GA Q8DEM KN\r"; }
    QString path(const QString& name) const { return QDir(station.stationDir).filePath(name); }
    QByteArray file(const QString& name) const { return readFile(path(name)); }
    bool exists(const QString& name) const { return QFile::exists(path(name)); }
    void put(const QString& name, const QByteArray& bytes) const
    {
        ASSERT_TRUE(writeFile(path(name), bytes));
    }
    // The message files, sorted.
    QStringList mailFiles() const
    {
        return QDir(station.stationDir)
            .entryList({ QStringLiteral("*.OUT"), QStringLiteral("*.OLD") }, QDir::Files, QDir::Name);
    }
    // What lies beside the station directory.
    QStringList outside() const
    {
        // Hidden entries are asked for too, so a file beside the station directory cannot go
        // unnoticed because of a leading dot.
        QStringList all = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        all.removeAll(QStringLiteral("station"));
        return all;
    }
    // Steps the running send to its end.
    void sendToEnd()
    {
        // perSecond() is what moves a transfer along. The bound of 100 steps turns a send that
        // does not end into a failed ASSERT instead of an endless loop.
        for (int n = 0; core->transfer().kind() != FileTransfer::Kind::None && n < 100; ++n)
            core->perSecond();
        ASSERT_EQ(core->transfer().kind(), FileTransfer::Kind::None);
    }
    QByteArray beacon()
    {
        core->mail().rebuildBeacon();
        return core->mail().beaconText();
    }
};

QByteArray header(const char* destination, const char* sender = "Q1ABC")
{
    return QByteArray("R:DAY 2612150805 ") + destination + " < " + sender + "\r\n";
}

} // namespace

TEST(MailStore, AMessageIsStoredUnderItsHeaderAndEachOneMoreIsAppended)
{
    MailStation f;
    f.linkWith();
    // The call is upper-cased and loses its SSID, so q3xyz-5 and the Q3XYZ of the second message
    // go into the same Q3XYZ.OUT.
    f.hear(":QSP: q3xyz-5");
    EXPECT_BYTES(f.link.takeWritten(), ":QRV: Q3XYZ " + f.over());
    f.hear("Hello Bob,");
    f.hear("the net is at eight.");
    EXPECT_TRUE(f.link.written.isEmpty()) << "the body is not answered";
    f.hear(":EOF:");
    EXPECT_BYTES(f.link.takeWritten(), ":QSL: " + f.over());
    const QByteArray first = header("Q3XYZ") + "Hello Bob,\r\nthe net is at eight.\r\n";
    EXPECT_BYTES(f.file("Q3XYZ.OUT"), first);

    // The sender is the linked station, whatever the call box holds now.
    f.core->setCurrentCall("Q9XXX");
    f.hear(":QSP: Q3XYZ");
    // over() reads currentCall, which is Q9XXX by now: the hand-over follows the call box while
    // the header keeps the linked Q1ABC as sender.
    EXPECT_BYTES(f.link.takeWritten(), ":QRV: Q3XYZ " + f.over());
    f.hear("73 :EOF:");
    EXPECT_BYTES(f.link.takeWritten(), ":QSL: " + f.over());
    EXPECT_BYTES(f.file("Q3XYZ.OUT"), first + header("Q3XYZ") + "73 \r\n");
    EXPECT_EQ(f.mailFiles(), QStringList { "Q3XYZ.OUT" });
    EXPECT_TRUE(f.outside().isEmpty());
    EXPECT_TRUE(f.prompter.shown.empty());
}

TEST(MailStore, TheEndMarkerEndsTheMessageAndTheTextBeforeItIsKept)
{
    struct Row {
        QByteArray last;
        QByteArray stored; // what the last line adds to the body
    };
    // The marker is cut out and the blanks around it stay: 73 :EOF: stores 73 and a blank, and
    // ciao :EOF: +? keeps one blank from each side while the +? goes. A last line that holds
    // nothing but the marker adds no empty line to the body. The byte 0x1a ends a message just as
    // :EOF: does.
    const Row rows[] = {
        { ":EOF:", "" },
        { "73 :EOF:", "73 \r\n" },
        { "bye \x1a", "bye \r\n" },
        { "\x1a", "" },
        { "ciao :EOF: +?", "ciao  \r\n" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.last.toStdString());
        MailStation f;
        f.linkWith();
        f.hear(":QSP: Q3XYZ");
        f.hear("body");
        f.link.takeWritten();
        f.hear(r.last);
        EXPECT_BYTES(f.link.takeWritten(), ":QSL: " + f.over());
        EXPECT_BYTES(f.file("Q3XYZ.OUT"), header("Q3XYZ") + "body\r\n" + r.stored);
        f.hear(":QRT:");
        EXPECT_BYTES(f.link.takeWritten(), ":QSL:" + f.over()) << "after the end the words count again";
    }
}

TEST(MailStore, WordsAndControlCharactersInsideAMessageAreOnlyText)
{
    MailStation f;
    f.linkWith();
    f.hear(":QSP: Q3XYZ");
    f.link.takeWritten();
    // While a message is open, words are stored and not answered, a second :QSP: included: it
    // opens no Q4AAA.OUT. Otherwise a message that quotes a word would draw answers in its middle
    // and lose that part of its text.
    f.hear(":QBM: x");
    f.hear(":QRT:");
    f.hear(":QTC: :QIC: :QXY:");
    f.hear(":QSP: Q4AAA");
    // Of the control characters in this line only the tab gets through. 0x03, 0x01, 0x1b and 0x7f
    // are taken out one by one, so the printable [0m behind the escape stays as text.
    f.hear("stop\x03here\x01\x1b[0m\x7f\ttab");
    EXPECT_TRUE(f.link.written.isEmpty()) << shown(f.link.written);
    f.hear(":EOF:");
    EXPECT_BYTES(f.link.takeWritten(), ":QSL: " + f.over());
    EXPECT_BYTES(f.file("Q3XYZ.OUT"),
        header("Q3XYZ") + ":QBM: x\r\n:QRT:\r\n:QTC: :QIC: :QXY:\r\n:QSP: Q4AAA\r\nstophere[0m\ttab\r\n");
    EXPECT_EQ(f.mailFiles(), QStringList { "Q3XYZ.OUT" });
}

TEST(MailStore, ALinkLostInsideAMessageLeavesItMarkedAborted)
{
    MailStation f;
    f.linkWith();
    f.hear(":QSP: Q3XYZ");
    f.hear("line one");
    f.hear("line two");
    // The report ends the link and with it the open message, which gets a closing line of its own.
    // What follows is monitored traffic: the file has to stay byte for byte the same, and nothing
    // may be answered.
    f.hear("*** DISCONNECTED");
    EXPECT_EQ(f.station.linkState, LinkState::Monitoring);
    // The TNC's disconnect report is not part of the message.
    const QByteArray stored = f.file("Q3XYZ.OUT");
    EXPECT_BYTES(stored, header("Q3XYZ") + "line one\r\nline two\r\n*** ABORTED\r\n");
    f.link.takeWritten();
    f.hear("more text after the link");
    EXPECT_BYTES(f.file("Q3XYZ.OUT"), stored);
    EXPECT_TRUE(f.link.written.isEmpty());
}

TEST(MailRefusals, ARequestThatCannotBeStoredIsAnsweredAndLeavesNoFile)
{
    struct Row {
        const char* name;
        QByteArray request;
        bool mailbox;
        QByteArray answer; // without the hand-over
        QStringList files; // the message files afterwards
    };
    // A call ends at the first character that cannot be part of one. A slash can, a dot or
    // backslash cannot: ../../x leaves nothing and is too short, while Q3/../../X leaves Q3/,
    // whose slash becomes _ in the file name. The files are there as soon as :QRV: is sent, before
    // any text has come.
    const Row rows[] = {
        { "short call", ":QSP: ab", true, ":QNO: Callsign must be at least 3 characters long.", {} },
        { "call of dots", ":QSP: ../../x", true, ":QNO: Callsign must be at least 3 characters long.", {} },
        { "not a mailbox", ":QSP: Q3XYZ", false, ":QNO: Not configured as a store and forward mailbox.", {} },
        { "not a mailbox, upload", ":QDB: notes", false,
            ":QNO: Not configured as a store and forward mailbox.", {} },
        { "the answer file", ":QSP: HALVIX", true, ":QNO: File name in use in host system.", {} },
        { "the answer file, any case", ":QSP: halvix", true, ":QNO: File name in use in host system.", {} },
        // Slashes and backslashes make no folder: the name is the call's characters.
        { "slashes", ":QSP: /TMP/X", true, ":QRV: /TMP/X ", { "_TMP_X.OUT" } },
        { "backslashes", ":QSP: q3x\\..\\..\\x", true, ":QRV: Q3X ", { "Q3X.OUT" } },
        { "slash and dots", ":QSP: Q3/../../X", true, ":QRV: Q3/ ", { "Q3_.OUT" } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MailStation f;
        f.station.settings.storeMessages = r.mailbox;
        f.put(QStringLiteral("HALVIX.OUT"), "Welcome\r\n");
        f.linkWith();
        f.hear(r.request);
        EXPECT_BYTES(f.link.takeWritten(), r.answer + f.over());
        QStringList files = f.mailFiles();
        files.removeAll(QStringLiteral("HALVIX.OUT"));
        EXPECT_EQ(files, r.files);
        EXPECT_BYTES(f.file("HALVIX.OUT"), "Welcome\r\n");
        EXPECT_TRUE(f.outside().isEmpty()) << f.outside().join(' ').toStdString();
        EXPECT_TRUE(f.prompter.shown.empty());
    }
}

TEST(MailRefusals, AMessageOverItsLimitIsRemovedAndTheFileIsAsBefore)
{
    const QByteArray earlier = header("Q3XYZ", "Q2OLD") + "an earlier message\r\n";
    const QByteArray line(99, 'x');
    for (const bool fileWasThere : { true, false }) {
        SCOPED_TRACE(fileWasThere ? "appended" : "new file");
        MailStation f;
        if (fileWasThere)
            f.put(QStringLiteral("Q3XYZ.OUT"), earlier);
        f.linkWith();
        f.hear(":QSP: Q3XYZ");
        f.link.takeWritten();
        // A stored line takes 101 bytes, 99 of text and two for the line end. The division rounds
        // down, and ten more lines carry the message past the limit for certain.
        const int lines = int(MessageStore::kMaxMessageBytes / (line.size() + 2)) + 10;
        for (int i = 0; i < lines; ++i)
            f.hear(line);
        // The rest of the refused message is still its text, not words.
        f.hear("then :QRT: in the text");
        f.hear(":EOF:");
        // The whole refused message gets this one answer. Its remaining lines are still swallowed
        // up to the end marker, or the :QRT: in the text would be answered as well. An append that
        // fails must not cost what was waiting before, so an existing file returns to its earlier
        // bytes, and one begun by this message is removed.
        EXPECT_BYTES(f.link.takeWritten(), ":QNO: Error during reception or storage of message." + f.over());
        if (fileWasThere)
            EXPECT_BYTES(f.file("Q3XYZ.OUT"), earlier);
        else
            EXPECT_FALSE(f.exists(QStringLiteral("Q3XYZ.OUT")));
        EXPECT_TRUE(f.prompter.shown.empty());
        // A message within the limit is taken afterwards.
        f.hear(":QSP: Q3XYZ");
        f.hear("short :EOF:");
        EXPECT_BYTES(f.link.takeWritten(), ":QRV: Q3XYZ " + f.over() + ":QSL: " + f.over());
    }
}

TEST(NclFileRequest, AFileOfTheFilesFolderIsSentInAnyCase)
{
    for (const QByteArray request :
        { ":QBM: README.TXT", ":QBM: readme.txt +?", "please :QBM: ReadMe.txt" }) {
        SCOPED_TRACE(request.toStdString());
        MailStation f;
        QDir(f.station.stationDir).mkdir(QStringLiteral("files"));
        f.put(QStringLiteral("files/ReadMe.txt"), "line one\r\nline two\r\n");
        f.linkWith();
        f.hear(request);
        EXPECT_EQ(f.core->transfer().kind(), FileTransfer::Kind::Send);
        f.sendToEnd();
        const QByteArray sent = f.link.takeWritten();
        EXPECT_TRUE(sent.contains("\rline one\rline two\r")) << shown(sent);
        EXPECT_TRUE(sent.endsWith(f.over() + " KN\r\x1a\r"))
            << "the link turns over after it: " << shown(sent);
        EXPECT_FALSE(sent.contains(":QNO:"));
        EXPECT_TRUE(f.prompter.shown.empty());
        EXPECT_EQ(f.mailFiles(), QStringList {});
    }
}

TEST(NclFileRequest, ANameOutsideTheFilesFolderIsAnsweredAsMissingAndNothingIsRead)
{
    struct Row {
        QByteArray name; // as the other station sends it
        QByteArray echoed;
    };
    const QByteArray longName(300, 'A');
    // The echo is cleared of control characters and cut to 40, but the file is not looked for
    // under the cleared name: readme.txt with a 0x01 in it is answered as missing although
    // readme.txt exists.
    const Row rows[] = {
        { "../Halvix.ini", "../Halvix.ini" },
        { "..\\Halvix.ini", "..\\Halvix.ini" },
        { "/etc/passwd", "/etc/passwd" },
        { ".hidden", ".hidden" },
        { "sub", "sub" },
        { "outside.txt", "outside.txt" },
        { "missing.txt", "missing.txt" },
        { "read\x01me.txt", "readme.txt" },
        { "read\x03me.txt", "readme.txt" },
        { longName, longName.left(40) },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        MailStation f;
        QDir station(f.station.stationDir);
        station.mkpath(QStringLiteral("Files/sub"));
        f.put(QStringLiteral("Halvix.ini"), "[secret]\r\n");
        f.put(QStringLiteral("Files/.hidden"), "secret\r\n");
        f.put(QStringLiteral("Files/readme.txt"), "secret\r\n");
        f.put(QStringLiteral("secret.txt"), "secret\r\n");
        // A symbolic link inside the folder whose target lies outside it. The name itself has no
        // path in it, so only a look at where it leads can turn it down.
        ASSERT_TRUE(
            QFile::link(f.path(QStringLiteral("secret.txt")), f.path(QStringLiteral("Files/outside.txt"))));
        f.linkWith();
        f.hear(":QBM: " + r.name);
        EXPECT_EQ(f.core->transfer().kind(), FileTransfer::Kind::None);
        EXPECT_BYTES(f.link.takeWritten(),
            r.echoed + " :QNO: Requested ASCII file/message does not exist." + f.over());
        EXPECT_TRUE(f.prompter.shown.empty());
        EXPECT_TRUE(f.prompter.questions.isEmpty());
    }
}

TEST(MailDelivery, AWaitingMessageGoesToItsCallOnConnectAndAgainOnRequest)
{
    MailStation f;
    // Q1ABC leaves a message for Q3XYZ.
    f.linkWith();
    f.hear(":QSP: Q3XYZ");
    f.hear("Hello Bob");
    // Macro codes in another station's text stay text at delivery.
    f.hear("codes #G #N #H stay");
    f.hear(":EOF:");
    f.hear("*** DISCONNECTED");
    EXPECT_EQ(f.beacon(), "\rHAL-VIX 4.01 :QTC: Q3XYZ");
    const QByteArray message = f.file("Q3XYZ.OUT");
    f.link.takeWritten();

    // The SSID is dropped here too, so Q3XYZ-7 gets the mail left for Q3XYZ. Delivery starts on
    // the connect, with no request from the other station.
    f.hear("*** CONNECTED to Q3XYZ-7");
    EXPECT_EQ(f.station.linkState, LinkState::Connected);
    EXPECT_TRUE(f.link.written.startsWith("[HVX]4.01R>\r")) << shown(f.link.written);
    EXPECT_EQ(f.core->transfer().kind(), FileTransfer::Kind::Send);
    f.sendToEnd();
    const QByteArray delivered = f.link.takeWritten();
    EXPECT_TRUE(delivered.contains("\rR:DAY 2612150805 Q3XYZ < Q1ABC\rHello Bob\rcodes #G #N #H stay\r"))
        << shown(delivered);
    // Once the message has been sent to its end, its file is renamed from .OUT to .OLD. The bytes
    // stay the same, and the call leaves the beacon, which lists .OUT files.
    EXPECT_EQ(f.mailFiles(), QStringList { "Q3XYZ.OLD" });
    EXPECT_BYTES(f.file("Q3XYZ.OLD"), message);
    EXPECT_EQ(f.beacon(), "\rHAL-VIX 4.01 :QTC:");

    // Asked again, whatever call the operator has put in the call box meanwhile.
    f.put(QStringLiteral("Q1ABC.OLD"), "not for Q3XYZ\r\n");
    // With Q1ABC in the call box and a Q1ABC.OLD on the disk, a lookup by the call box would send
    // another station's mail. The request has to go by the call of the link, and it takes the .OLD
    // file because the .OUT is gone by now.
    f.core->setCurrentCall("Q1ABC");
    f.hear(":QSM:");
    EXPECT_EQ(f.core->transfer().kind(), FileTransfer::Kind::Send);
    f.sendToEnd();
    const QByteArray again = f.link.takeWritten();
    EXPECT_TRUE(again.contains("\rR:DAY 2612150805 Q3XYZ < Q1ABC\rHello Bob\r")) << shown(again);
    EXPECT_FALSE(again.contains("not for"));
    EXPECT_EQ(f.mailFiles(), (QStringList { "Q1ABC.OLD", "Q3XYZ.OLD" }));
    EXPECT_TRUE(f.prompter.shown.empty());
}

TEST(MailDelivery, AStationWithoutMailGetsTheAnswerFileAndNoDeliveredMessage)
{
    MailStation f;
    f.put(QStringLiteral("HALVIX.OUT"), "Welcome to Q8DEM\r\n");
    f.put(QStringLiteral("Q3XYZ.OUT"), header("Q3XYZ") + "for Q3XYZ only\r\n");
    f.hear("*** CONNECTED to Q4AAA");
    f.sendToEnd();
    const QByteArray sent = f.link.takeWritten();
    EXPECT_TRUE(sent.contains("\rWelcome to Q8DEM\r")) << shown(sent);
    EXPECT_FALSE(sent.contains("for Q3XYZ"));
    EXPECT_EQ(f.mailFiles(), (QStringList { "HALVIX.OUT", "Q3XYZ.OUT" }))
        << "the answer file is never delivered";

    f.hear(":QSM:");
    // Q4AAA has no message of its own, neither waiting nor delivered, and the Q3XYZ.OUT beside it
    // is not offered. On the connect the answer file filled the gap; a direct request for mail
    // gets the refusal instead.
    EXPECT_EQ(f.core->transfer().kind(), FileTransfer::Kind::None);
    EXPECT_BYTES(f.link.takeWritten(), ":QNO: Requested ASCII file/message does not exist." + f.over());
    EXPECT_TRUE(f.prompter.shown.empty());
    EXPECT_TRUE(f.prompter.questions.isEmpty());
}

TEST(MailDelivery, ALinkLostDuringDeliveryLeavesTheMessageWaitingAndSendsNoMoreOfIt)
{
    MailStation f;
    QByteArray body = header("Q3XYZ");
    // Each line reads like a TNC command, and MYCALL sets the station's own call. Once the link is
    // gone the TNC takes what it receives as commands, so the rest of the message, sent on, would
    // change its settings. Twelve lines are enough that the single perSecond() below does not
    // finish the send.
    for (int i = 1; i <= 12; ++i)
        body += "MYCALL EVIL" + QByteArray::number(i) + "\r\n";
    f.put(QStringLiteral("Q3XYZ.OUT"), body);
    f.hear("*** CONNECTED to Q3XYZ");
    f.core->perSecond();
    f.hear("*** DISCONNECTED");
    f.link.takeWritten();
    f.sendToEnd();
    EXPECT_FALSE(f.link.written.contains("MYCALL"))
        << "the TNC is in command mode now: " << shown(f.link.written);
    EXPECT_EQ(f.mailFiles(), QStringList { "Q3XYZ.OUT" });
    EXPECT_BYTES(f.file("Q3XYZ.OUT"), body);
}

TEST(NclWords, EachWordOfALineIsAnsweredAndAnswersAreNotAnsweredAgain)
{
    struct Row {
        QByteArray line;
        QList<QByteArray> answers; // each followed by the hand-over
    };
    // A line that begins with :QNO: or is a HAL-VIX beacon is an answer itself. Were it searched
    // for words, two such stations could answer each other without end; so :QNO: QRT :QXY: draws
    // nothing, although :QXY: in plain text is refused. :QIC: gets its :QNO: here because sounds
    // are off in these settings.
    const Row rows[] = {
        { ":QIC: :QTR:", { ":QNO: QRT ", "08:05 UTC " } },
        { ":QRT:", { ":QSL:" } },
        { "what is :QXY: please", { ":QNO: :QXY: :QNO: Non valid NC/L word." } },
        { ":QTC:", { "HAL-VIX 4.01 :QTC:\r" } },
        { "HAL-VIX 4.01 :QTC: Q3XYZ", {} },
        { ":QNO: :QXY: :QNO: Non valid NC/L word.", {} },
        { ":QNO: QRT :QXY:", {} },
        { ":QRV: Q3XYZ", {} },
        { ":QSL:", {} },
        { ":QRX:", {} },
        { ":QJG:", {} },
        { "plain text with :Q and Q: in it", {} },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line.toStdString());
        MailStation f;
        f.linkWith();
        f.hear(r.line);
        QByteArray expected;
        for (const QByteArray& a : r.answers)
            expected += a + f.over();
        EXPECT_BYTES(f.link.takeWritten(), expected);
        EXPECT_EQ(f.station.linkState, LinkState::Connected);
    }
}

TEST(NclWords, WithSoundsOnACallForTheOperatorPagesHim)
{
    MailStation f;
    f.station.settings.soundsActive = true;
    f.linkWith();
    f.sounds.clear();
    f.hear(":QIC:");
    EXPECT_BYTES(f.link.takeWritten(), ":QRX: " + f.over());
    EXPECT_EQ(f.sounds, QList<int> { SoundPage });
}

TEST(NclWords, EveryWordTheRequesterSendsIsOneTheHostKnows)
{
    const struct {
        NclHost::Request word;
        QByteArray argument;
    } requests[] = {
        { NclHost::Request::Qsp, "q3xyz" },
        { NclHost::Request::Qic, {} },
        { NclHost::Request::Qtr, {} },
        { NclHost::Request::Qmh, {} },
        { NclHost::Request::Qbm, "readme.txt" },
        { NclHost::Request::Qdb, "notes" },
        { NclHost::Request::Qsm, {} },
        { NclHost::Request::Qrt, {} },
    };
    for (const auto& r : requests) {
        // Two separate stations, fresh for each word: the bytes one sends are handed to the other
        // as a received line. chopped(1) takes off the final carriage return because hear() adds
        // its own. The check ties both sides together, so a word changed on one side alone fails
        // here.
        MailStation requester;
        requester.linkWith("Q5HOST");
        requester.core->ncl().request(r.word, r.argument);
        const QByteArray words = requester.link.takeWritten();
        SCOPED_TRACE(words.toStdString());
        ASSERT_TRUE(words.endsWith('\r'));
        MailStation host;
        host.linkWith("Q8DEM");
        host.hear(words.chopped(1));
        const QByteArray answer = host.link.takeWritten();
        EXPECT_FALSE(answer.isEmpty());
        EXPECT_FALSE(answer.contains("Non valid NC/L word")) << shown(answer);
    }
}

TEST(NclWords, TheHeardListIsRelayedWithoutPromptsOrControlCharacters)
{
    MailStation f;
    f.linkWith();
    f.hear(":QMH:");
    const QByteArray asked = f.link.takeWritten();
    EXPECT_TRUE(asked.startsWith(":QRX:\r")) << shown(asked);
    // HVX is sent behind MH as a mark. The TNC handles commands in order, so the prompt line with
    // HVX means that the heard list is complete, whatever its length.
    EXPECT_TRUE(asked.endsWith("MH\rHVX\r")) << shown(asked);
    EXPECT_TRUE(f.core->ncl().collectingHeardList());
    f.hear("cmd:MH");
    f.hear("Q5ABC   12/15/26 08:01:00");
    // Counted after the 0x03 is removed, the 40 characters kept end inside the word longer: 25 for
    // call, date and time, then 15 for the blank and the words up to lon.
    f.hear("Q6DEF\x03   12/15/26 07:59:00 and a tail longer than forty characters");
    f.hear("cmd:HVX");
    EXPECT_FALSE(f.core->ncl().collectingHeardList());
    const QByteArray relay = f.link.takeWritten();
    EXPECT_TRUE(relay.endsWith(
        "\r\rMH\rQ5ABC   12/15/26 08:01:00\rQ6DEF   12/15/26 07:59:00 and a tail lon\r" + f.over()))
        << shown(relay);

    // A list that never ends with a prompt is cut off.
    f.hear(":QMH:");
    f.link.takeWritten();
    // Thirty lines are more than a list may have. The limit matters because received lines are
    // taken as part of the list while it is collected; without it a lost HVX prompt would keep the
    // station collecting for good.
    for (int i = 0; i < 30; ++i)
        f.hear("Q7H" + QByteArray::number(i));
    EXPECT_FALSE(f.core->ncl().collectingHeardList());
    EXPECT_EQ(f.link.takeWritten().count("\rQ7H"), NclHost::kHeardLines)
        << "the first line is taken as the prompt's";
}

TEST(MailBeacon, TheBeaconListsTheWaitingCallsButNotOursOrTheAnswerFile)
{
    MailStation f;
    // Q8DEM is our own call and is left out by a whole comparison, so Q8DEMX, which only begins
    // with it, stays. q4aaa.out counts in spite of its lower case and is listed in capitals;
    // Q5OLD.OLD is a delivered message.
    for (const char* name :
        { "Q3XYZ.OUT", "q4aaa.out", "Q8DEM.OUT", "Q8DEMX.OUT", "HALVIX.OUT", "Q5OLD.OLD", "notes.txt" })
        f.put(QString::fromLatin1(name), "text\r\n");
    // A portable call's message: its file name holds "_" for the "/".
    f.linkWith();
    f.hear(":QSP: Q3XYZ/P");
    EXPECT_BYTES(f.link.takeWritten(), ":QRV: Q3XYZ/P " + f.over());
    f.hear("portable :EOF:");
    EXPECT_BYTES(f.link.takeWritten(), ":QSL: " + f.over());
    EXPECT_BYTES(f.file("Q3XYZ_P.OUT"), header("Q3XYZ/P") + "portable \r\n");

    QList<QByteArray> calls = f.beacon().split(' ');
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.takeFirst(), "\rHAL-VIX");
    EXPECT_EQ(calls.takeFirst(), "4.01");
    EXPECT_EQ(calls.takeFirst(), ":QTC:");
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (QList<QByteArray> { "Q3XYZ", "Q3XYZ/P", "Q4AAA", "Q8DEMX" }));
    EXPECT_EQ(f.core->mail().waitingCount(), 4);

    // Asked for on the link, it goes out whole.
    f.hear(":QTC:");
    EXPECT_BYTES(f.link.takeWritten(), f.core->mail().beaconText().mid(1) + '\r' + f.over());
}

TEST(MailBeacon, TheDisconnectSetsTheTncBeaconWhileMailWaits)
{
    for (const bool mail : { true, false }) {
        SCOPED_TRACE(mail ? "mail waiting" : "no mail");
        MailStation f;
        f.station.settings.unpText = "MAIL";
        if (mail)
            f.put(QStringLiteral("Q3XYZ.OUT"), "text\r\n");
        f.linkWith();
        f.hear("*** DISCONNECTED");
        const QByteArray sent = f.link.takeWritten();
        if (mail) {
            // The beacon's leading carriage return must not reach the TNC here: it would end the
            // BTEXT command at once and leave the text behind it as a command of its own.
            EXPECT_TRUE(sent.contains("UNP MAIL\rBTEXT HAL-VIX 4.01 :QTC: Q3XYZ\r")) << shown(sent);
        } else {
            EXPECT_FALSE(sent.contains("BTEXT")) << shown(sent);
        }
        EXPECT_FALSE(sent.contains("BTEXT \r"));
    }
}

TEST(NclUnconnected, AQtcBeaconNamingUsStartsAConnectToItsSender)
{
    struct Row {
        const char* name;
        TncModel model;
        QList<QByteArray> frame; // the monitored lines
        QByteArray connect; // the call connected to; empty for none
    };
    // Our call has to stand as a whole word: Q8DEMX, XQ8DEM and Q8DEM/P are other stations. An
    // SSID behind it is ignored, so Q8DEM-4 counts as us, but the sender's is kept, since the
    // connect has to go to Q5ABC-2 and not to Q5ABC. The * after a sender is taken off. In the
    // PK-232 row header and text are two lines, so the sender has to be remembered from one to the
    // next.
    const Row rows[] = {
        { "TNC2, our call", TncModel::TNC2, { "Q5ABC>QST [12/15/26 08:05] <UI>: :QTC: Q3XYZ Q8DEM" },
            "Q5ABC" },
        { "TNC2, our call with SSID", TncModel::TNC2,
            { "Q5ABC-2>QST,RELAY* [12/15/26 08:05] <UI>: :QTC: Q8DEM-4" }, "Q5ABC-2" },
        { "PK-232, text on its own line", TncModel::PK232, { "Q5ABC*>QST <UI>:", ":QTC: Q8DEM" }, "Q5ABC" },
        { "a longer call", TncModel::TNC2, { "Q5ABC>QST [12/15/26 08:05] <UI>: :QTC: Q8DEMX" }, {} },
        { "a call ending in ours", TncModel::TNC2, { "Q5ABC>QST [12/15/26 08:05] <UI>: :QTC: XQ8DEM" }, {} },
        { "a portable call", TncModel::TNC2, { "Q5ABC>QST [12/15/26 08:05] <UI>: :QTC: Q8DEM/P" }, {} },
        { "a HAL-VIX beacon", TncModel::TNC2, { "Q5ABC>QST [12/15/26 08:05] <UI>: HAL-VIX 4.01 :QTC: Q8DEM" },
            {} },
        { "our own beacon", TncModel::TNC2, { "Q8DEM>QST [12/15/26 08:05] <UI>: :QTC: Q8DEM" }, {} },
        { "no :QTC:", TncModel::TNC2, { "Q5ABC>QST [12/15/26 08:05] <UI>: hello Q8DEM" }, {} },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MailStation f(r.model);
        f.station.settings.autoCaptureToDisk = false;
        for (const QByteArray& l : r.frame)
            f.hear(l);
        const QByteArray sent = f.link.takeWritten();
        if (r.connect.isEmpty()) {
            EXPECT_FALSE(sent.contains("C ")) << shown(sent);
            EXPECT_EQ(f.station.linkState, LinkState::Monitoring);
            EXPECT_EQ(f.core->ncl().zappCount(), 0);
        } else {
            EXPECT_TRUE(sent.endsWith("C " + r.connect + "\r")) << shown(sent);
            EXPECT_EQ(f.station.linkState, LinkState::Connecting);
            EXPECT_EQ(f.station.currentCall, r.connect);
            EXPECT_EQ(f.core->ncl().zappCount(), 1);
        }
        EXPECT_TRUE(f.prompter.shown.empty());
    }
    MailStation off(TncModel::TNC2);
    // The setting governs both reactions to monitored beacons: the connect here and the :QRA:
    // answer in the last test.
    off.station.settings.qtcZapp = false;
    off.hear("Q5ABC>QST [12/15/26 08:05] <UI>: :QTC: Q8DEM");
    EXPECT_TRUE(off.link.written.isEmpty());
    EXPECT_EQ(off.station.linkState, LinkState::Monitoring);
}

TEST(NclUnconnected, AQraBeaconIsAnsweredWithOurBeaconText)
{
    MailStation f(TncModel::TNC2);
    f.put(QStringLiteral("Q3XYZ.OUT"), "text\r\n");
    f.hear("Q5ABC>QST [12/15/26 08:05] <UI>: :QRA:");
    // Q3XYZ.OUT was written after the station was built and beacon() is not called, so the text
    // has to be brought up to date on the way from the received line to the answer.
    const QByteArray sent = f.link.takeWritten();
    EXPECT_TRUE(sent.contains("\rHAL-VIX 4.01 :QTC: Q3XYZ\r")) << shown(sent);
    EXPECT_EQ(f.station.linkState, LinkState::Monitoring);
    f.station.settings.qtcZapp = false;
    f.hear("Q5ABC>QST [12/15/26 08:05] <UI>: :QRA:");
    EXPECT_TRUE(f.link.written.isEmpty());
}
