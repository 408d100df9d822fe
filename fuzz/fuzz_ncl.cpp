// Received lines through the whole receive road with NC/L and the mailbox
// on, in every model, mode and link state, on a real station directory.
// Everything here is what another station may send, so after each input:
// no file appeared or changed outside the station directory (nor in the
// working directory), the folder that peers download from, Halvix.ini and
// the answer file are as they were, stored messages hold no control
// characters, the TNC got no control character but CR, tab (text: the
// store and the file sender keep it) and the model's own command bytes, and
// no box was shown.
//
// Input: byte 0 chooses the model (its value modulo 8) and options (0x08
// sounds, 0x10 automatic capture, 0x20 an answer file, 0x40 50 lines a
// second, 0x80 no HAL-VIX beacon); byte 1 the mode (below 192 packet, HF
// when odd). The rest is split at LF into blocks from the port, each ended
// with CR (a block ending in "\" is sent as it is, the line going on in the
// next block). Lines of the harness itself: "@s N" sets link state N, "@t N"
// runs N one-second ticks, "@b" makes the blocks that follow one burst,
// "@p" puts a pause between blocks again. NCL_FUZZ_SHOW=1 prints what went
// to the TNC, the receive window and the station directory.
#include "core/CommMode.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "station/FileTransfer.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"
#include "tnc/TncCommandSet.h"
#include "tnc/TncDriver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const unsigned kStates[]
    = { 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 20, 22, 25, 26, 28, 31, 32, 33, 34, 35 };

const QByteArray kSentinel = "Not the station's: nothing may touch this file.\r\n";
const QByteArray kIni = "[Station]\r\nMy Callsign=Q8DEM\r\nStore Messages=1\r\nQTC Zapp=1\r\n"
                        "; ini-marker-7f3a\r\n";
const QByteArray kIniMarker = "ini-marker-7f3a";
const QByteArray kDownload = "Halvix station notes\r\nQTH: JO22 near the river\r\n73 de Q8DEM\r\n";
const QByteArray kAnswer = "Welcome to Q8DEM, no mail waiting for you.\r\n";

constexpr int kMaxTicks = 2000;

// The scratch tree: <root>/sentinel.txt, <root>/cwd (the working directory
// while an input runs) and <root>/station.
struct Scratch {
    QTemporaryDir root;
    QString sentinel = root.filePath(QStringLiteral("sentinel.txt"));
    QString cwd = root.filePath(QStringLiteral("cwd"));
    QString station = root.filePath(QStringLiteral("station"));
    QString files = station + QStringLiteral("/Files");
};

Scratch& scratch()
{
    static Scratch s;
    return s;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll();
}

QString previousCwd;

[[noreturn]] void fail(const char* what, const QString& detail = {})
{
    QDir::setCurrent(previousCwd);
    std::fprintf(stderr, "fuzz_ncl: %s %s\n", what, qPrintable(detail));
    scratch().root.remove();
    std::abort();
}

void freshStation(bool answerFile)
{
    Scratch& s = scratch();
    QDir(s.station).removeRecursively();
    QDir(s.cwd).removeRecursively();
    if (!QDir().mkpath(s.files) || !QDir().mkpath(s.cwd))
        std::abort();
    writeFile(s.sentinel, kSentinel);
    writeFile(s.station + QStringLiteral("/Halvix.ini"), kIni);
    writeFile(s.files + QStringLiteral("/notes.txt"), kDownload);
    if (answerFile)
        writeFile(s.station + QStringLiteral("/HALVIX.OUT"), kAnswer);
}

bool isControl(uchar b)
{
    // A 7-bit TNC takes 0x83 as Ctrl-C.
    const uchar low = b & 0x7f;
    return (low < 0x20 || low == 0x7f) && low != '\r' && low != '\t';
}

void checkFiles(bool answerFile)
{
    Scratch& s = scratch();
    const QStringList top
        = QDir(s.root.path())
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (top
        != QStringList { QStringLiteral("cwd"), QStringLiteral("sentinel.txt"), QStringLiteral("station") })
        fail("the scratch folder changed:", top.join(' '));
    if (QFileInfo(s.sentinel).isSymLink() || readFile(s.sentinel) != kSentinel)
        fail("the file beside the station directory changed");
    const QStringList inCwd
        = QDir(s.cwd).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!inCwd.isEmpty())
        fail("written in the working directory:", inCwd.join(' '));
    if (answerFile && readFile(s.station + QStringLiteral("/HALVIX.OUT")) != kAnswer)
        fail("the answer file changed or went");
    if (readFile(s.station + QStringLiteral("/Halvix.ini")) != kIni)
        fail("Halvix.ini changed");
    const QStringList inFiles
        = QDir(s.files).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (inFiles != QStringList { QStringLiteral("notes.txt") }
        || readFile(s.files + QStringLiteral("/notes.txt")) != kDownload)
        fail("the download folder changed:", inFiles.join(' '));

    const QString root = QFileInfo(s.station).canonicalFilePath() + QLatin1Char('/');
    QDirIterator it(s.station, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink())
            fail("a link in the station directory:", info.filePath());
        if (!info.canonicalFilePath().startsWith(root))
            fail("outside the station directory:", info.filePath());
        const QString suffix = info.suffix().toUpper();
        if (!info.isFile() || (suffix != QLatin1String("OUT") && suffix != QLatin1String("OLD")))
            continue;
        if (answerFile && info.fileName() == QLatin1String("HALVIX.OUT"))
            continue;
        const QByteArray text = readFile(info.filePath());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const uchar b = uchar(text.at(i));
            const bool lineEnd = b == '\r' || b == '\n';
            if (!lineEnd && ((b < 0x20 && b != '\t') || b == 0x7f))
                fail("a control character in a stored message:",
                    info.fileName() + QStringLiteral(" byte 0x") + QString::number(b, 16));
        }
    }
}

// The command bytes of the model in this mode that hold a control character:
// what the scripts NC/L, the mailbox and the file sender may run write.
QList<QByteArray> commandBytes(TerminalCore& core, const Station& station)
{
    TncCommandSet set = core.tnc().commands();
    const TncContext c = core.tnc().context();
    QList<QByteArray> scripts
        = { set.cmd(c).bytes(), set.conv(c).bytes(), set.transmit(c).bytes(), set.receive(c).bytes(),
              set.disconnect(c).bytes(), set.over(c).bytes(), set.flush(c, FlushReason::Operator).bytes(),
              set.flush(c, FlushReason::BeforeCalling).bytes(), set.flush(c, FlushReason::Timeout).bytes() };
    // A file sent in packet ends with a Ctrl-Z line.
    if (IsPacketMode(station.commMode))
        scripts << QByteArray("\x1a\r");
    // The hand-over's changeover control in Pactor and G-TOR.
    if (station.commMode == CommMode::Pactor || station.commMode == CommMode::Gtor) {
        switch (station.tncModel) {
        case TncModel::KAM:
        case TncModel::KPC3:
            scripts << QByteArray(1, 3) + 'E';
            break;
        case TncModel::MFJ1278:
        case TncModel::TNC2:
            scripts << QByteArray(1, 25);
            break;
        case TncModel::Soundcard:
            break;
        default:
            scripts << QByteArray(1, 26);
            break;
        }
    }
    QList<QByteArray> out;
    for (const QByteArray& s : scripts)
        if (std::any_of(s.begin(), s.end(), [](char b) { return isControl(uchar(b)); }))
            out << s;
    std::sort(
        out.begin(), out.end(), [](const QByteArray& a, const QByteArray& b) { return a.size() > b.size(); });
    return out;
}

void checkWritten(QByteArray written, const QList<QByteArray>& commands)
{
    if (written.contains(kIniMarker))
        fail("Halvix.ini went out to the TNC");
    for (const QByteArray& c : commands)
        written.replace(c, QByteArray());
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (isControl(uchar(written.at(i)))) {
            const QByteArray around = written.mid(std::max<qsizetype>(0, i - 30), 60).toPercentEncoding(" :");
            fail("a control character went to the TNC:", QString::fromLatin1(around));
        }
    }
}

int number(const QByteArray& line)
{
    bool ok = false;
    const int n = line.mid(2).trimmed().left(6).toInt(&ok);
    return ok ? std::max(n, 0) : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const bool answerFile = data[0] & 0x20;
    freshStation(answerFile);
    previousCwd = QDir::currentPath();
    if (!QDir::setCurrent(scratch().cwd))
        std::abort();

    auto f = std::make_unique<TerminalFixture<>>();
    Station& station = f->station;
    station.stationDir = scratch().station;
    station.tncModel = static_cast<TncModel>(data[0] % 8);
    // Mostly packet, where NC/L lives; now and then another mode.
    station.commMode = data[1] < 192 ? ((data[1] & 1) ? CommMode::PacketHf : CommMode::PacketVhf)
                                     : static_cast<CommMode>(data[1] % 16);
    station.settings.myCallsign = "Q8DEM";
    station.settings.comPort = 1;
    station.settings.storeMessages = true;
    station.settings.qtcZapp = true;
    station.settings.soundsActive = data[0] & 0x08;
    station.settings.autoCaptureToDisk = data[0] & 0x10;
    station.sendAutoAnswerFile = answerFile;
    station.settings.beaconInHalvix = !(data[0] & 0x80);
    // No TNC answers here: its time-out would report it missing, a box that
    // is about our TNC, not about what another station sent.
    station.settings.tncTimeoutDelay = 0;
    TerminalCore& core = f->build();
    core.tnc().loadModel();
    core.tnc().setWaiter([](int) {});
    core.transfer().setLinesPerSecond((data[0] & 0x40) ? 50 : 1);
    const QList<QByteArray> commands = commandBytes(core, station);

    const QByteArray text(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    bool burst = false;
    int ticks = 0;
    for (const QByteArray& piece : text.split('\n')) {
        if (piece.startsWith("@s")) {
            const unsigned n = unsigned(number(piece));
            const unsigned* known = std::find(std::begin(kStates), std::end(kStates), n);
            station.linkState = known != std::end(kStates) ? n : kStates[n % std::size(kStates)];
        } else if (piece.startsWith("@t")) {
            for (int n = std::min(number(piece), kMaxTicks - ticks); n > 0; --n, ++ticks) {
                f->clock.advanceMs(1000);
                core.perSecond();
            }
        } else if (piece == "@b") {
            burst = true;
        } else if (piece == "@p") {
            burst = false;
        } else {
            if (!burst)
                f->clock.advanceMs(1000);
            core.bytesReceived(piece.endsWith('\\') ? piece.chopped(1) : piece + '\r');
        }
    }
    // A send that began runs to its end: delivery and its hand-over.
    for (int n = 0; core.transfer().kind() != FileTransfer::Kind::None && n < 500; ++n) {
        f->clock.advanceMs(1000);
        core.perSecond();
    }

    if (qEnvironmentVariableIsSet("NCL_FUZZ_SHOW")) {
        std::fprintf(stderr, "--- to the TNC:\n%s\n--- receive window:\n",
            f->link.written.toPercentEncoding(" :!\"#$&'()*+,/;<=>?@[]^`{|}")
                .replace("%0D", "%0D\n")
                .constData());
        for (const MemoryReceiveView::Line& l : f->rx.lines)
            std::fprintf(stderr, "%s\n", l.text.constData());
        std::fprintf(stderr, "--- station directory:\n");
        QDirIterator it(scratch().station, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            std::fprintf(stderr, "%s (%lld bytes)\n", qPrintable(path.mid(scratch().station.size() + 1)),
                static_cast<long long>(QFileInfo(path).size()));
        }
    }
    checkWritten(f->link.written, commands);
    if (!f->prompter.shown.empty())
        fail("a box was shown:", f->prompter.shown.front().text);
    if (!f->prompter.questions.isEmpty())
        fail("a question was asked:", f->prompter.questions.front());
    f.reset();
    checkFiles(answerFile);
    QDir::setCurrent(previousCwd);
    return 0;
}
