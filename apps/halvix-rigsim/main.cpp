// halvix-rigsim: a simulated transceiver on a pseudo-terminal, for running
// the station's radio control without a radio and for end-to-end tests.
#include "rigsim/RigSimulator.h"
#include "tncsim/PtyEndpoint.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>

namespace {
const char* const kDescription = R"(Simulated transceiver on a pseudo-terminal. Prints the device path the
station opens, then runs until killed (SIGTERM or SIGINT end it cleanly and
remove the link and the control socket).

The radio keeps the frequency in Hz, the mode (LSB, USB, AM, CW, RTTY, FM),
VFO A and B with a frequency each, memory mode with ten memory channels, and
a scan that steps through the memories once a second. A scan puts the radio
in memory mode; setting the working frequency ends the scan and memory mode.

--kenwood: text commands ending in ";". FA; and FB; read a VFO, answered
FA00014070000; (in memory mode the selected VFO reads the memory channel);
FA00014070000; sets one (no answer); FN0; FN1; select VFO A or B, FN2; memory
mode, FN; reads; MD1; to MD6; set LSB, USB, CW, FM, AM, FSK (RTTY), MD; reads;
SC1; SC0; start and stop the scan, SC; reads; VR; speaks; ID; answers ID019;.
Anything else is answered ?;.

--icom: CI-V frames FE FE to from command [data] FD to the radio's address
(--address, hex, default 33). 03 reads the frequency (five BCD bytes, the
lowest pair of digits first), 04 the mode; 05 sets the frequency, 06 the mode
(00 LSB, 01 USB, 02 AM, 03 CW, 04 RTTY, 05 FM), 07 00 and 07 01 select VFO A
or B, 08 memory mode (08 00 05: memory channel 5), 0E 22 and 0E 00 start and
stop the scan, 13 01 speaks; each is answered FB, or FA when the radio cannot
do it or the frame is malformed. The answer goes to the address the frame came
from; frames for other addresses are passed over. As on a real CI-V bus every
byte sent to the radio comes back at once, even while the radio is off. In
transceive mode (unless --no-transceive) a frequency the radio takes by itself
(a scan step, "tune") is sent as FE FE 00 rr 00 f0..f4 FD, a mode ("mode") as
FE FE 00 rr 01 mm 01 FD.

--control PATH makes a Unix socket taking one command a line, each answered by
one line ("ok", the state, or "error: ..."):
  on             switch the radio on
  off            switch it off: it answers nothing until "on"
  garbage        send a burst of random bytes (Kenwood: then a 300-character
                 answer without ";"; Icom: then a frame without FD)
  tune HZ        the operator turns the knob to HZ
  mode NAME      the operator picks a mode (LSB, USB, AM, CW, RTTY, FM)
  state          the state as one line of JSON: on, frequency, mode, vfo,
                 vfoA, vfoB, memoryMode, memoryChannel, scanning, memories,
                 spoken (how often it was asked to speak), protocol (and for
                 Icom address, transceive)
--state-file PATH holds that JSON line, rewritten whole on every change.

Example:
  halvix-rigsim --icom --address 5E --link /tmp/rig --control /tmp/rig.ctl \
      --state-file /tmp/rig.json &
  echo "tune 7035000" | socat - UNIX-CONNECT:/tmp/rig.ctl
  cat /tmp/rig.json)";

// Replaces the state file in one step. QSaveFile writes to a temporary file beside the target and
// renames it over the old one in commit(), so a script polling the path reads either the previous
// line or the new one, never half of one. If opening or writing fails, commit() is not reached and
// the old file stays as it was.
bool writeState(const QString& path, const QByteArray& json)
{
    QSaveFile f(path);
    // The count must include the newline: a 200-byte state has to report 201 bytes written.
    return f.open(QIODevice::WriteOnly) && f.write(json + '\n') == json.size() + 1 && f.commit();
}

// True only for a socket at the path itself. lstat() does not follow links, so a symbolic link
// that leads to a socket counts as a link and is not removed by the caller. A path that does not
// exist gives false.
bool isSocket(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("halvix-rigsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    QCommandLineOption kenwood(QStringLiteral("kenwood"), QStringLiteral("Answer Kenwood text commands."));
    QCommandLineOption icom(QStringLiteral("icom"), QStringLiteral("Answer Icom CI-V frames."));
    QCommandLineOption address(QStringLiteral("address"),
        QStringLiteral("The Icom radio's CI-V address in hex, 01 to DF (default 33)."), QStringLiteral("HEX"),
        QStringLiteral("33"));
    QCommandLineOption noTransceive(
        QStringLiteral("no-transceive"), QStringLiteral("Icom: send no frames of the radio's own changes."));
    QCommandLineOption link(QStringLiteral("link"),
        QStringLiteral("Place a symbolic link to the device at PATH."), QStringLiteral("PATH"));
    QCommandLineOption control(QStringLiteral("control"),
        QStringLiteral("Take control commands on the Unix socket PATH."), QStringLiteral("PATH"));
    QCommandLineOption stateFile(QStringLiteral("state-file"),
        QStringLiteral("Keep the state's JSON in FILE, rewritten on every change."), QStringLiteral("FILE"));
    parser.addOptions({ kenwood, icom, address, noTransceive, link, control, stateFile });
    parser.process(app);

    // Prints the reason and hands back exit code 2, so that a check can print and leave main in
    // one statement. Failures to set up the pseudo-terminal, its link or the control socket end
    // with 1 instead.
    const auto refuse = [](const char* text) {
        std::fprintf(stderr, "halvix-rigsim: %s\n", text);
        return 2;
    };
    // The two are equal when both are given and when neither is, so one test refuses both cases.
    if (parser.isSet(kenwood) == parser.isSet(icom))
        return refuse("give --kenwood or --icom (see --help)");
    if (parser.isSet(kenwood) && (parser.isSet(address) || parser.isSet(noTransceive)))
        return refuse("--address and --no-transceive are for --icom");
    // With --kenwood this is the default "33", since a given --address was refused above; the
    // checks below then pass without asking for the protocol.
    QString hex = parser.value(address);
    if (hex.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        hex = hex.mid(2);
    bool addressOk = false;
    const uint radioAddress = hex.toUInt(&addressOk, 16);
    // The length is tested after the prefix is gone: "0x5E" becomes "5E" and gives 94, while "05E"
    // is refused although its value is in range. The upper bound also makes the cast to quint8
    // below lossless.
    if (!addressOk || hex.size() > 2 || radioAddress < 0x01 || radioAddress > 0xDF)
        return refuse("--address takes a CI-V address in hex, 01 to DF");

    RigSimulator sim(parser.isSet(kenwood) ? RigSimulator::Protocol::Kenwood : RigSimulator::Protocol::Icom,
        static_cast<quint8>(radioAddress));
    sim.setTransceive(!parser.isSet(noTransceive));

    const QString statePath = parser.value(stateFile);
    if (!statePath.isEmpty()) {
        // The first write comes before any device exists. It shows at once whether the path can be
        // written, and the file is already there when a script learns the device path.
        if (!writeState(statePath, sim.stateJson())) {
            std::fprintf(stderr, "halvix-rigsim: cannot write %s\n", qPrintable(statePath));
            return 2;
        }
        // From here on a failed write is only reported and the simulator runs on. The callback
        // refers to locals of main, which outlive the event loop.
        sim.setChanged([&] {
            if (!writeState(statePath, sim.stateJson()))
                std::fprintf(stderr, "halvix-rigsim: cannot write %s\n", qPrintable(statePath));
        });
    }

    PtyEndpoint pty;
    if (!pty.open()) {
        std::fprintf(
            stderr, "halvix-rigsim: cannot create a pseudo-terminal: %s\n", qPrintable(pty.errorString()));
        return 1;
    }
    // The link is in place before the device path is printed, so whoever waits for that line can
    // open either name.
    if (parser.isSet(link) && !pty.placeLink(parser.value(link))) {
        std::fprintf(stderr, "halvix-rigsim: %s\n", qPrintable(pty.errorString()));
        return 1;
    }
    // Set before the notifier and the control socket can deliver anything, because an answer has
    // no way out until then.
    sim.setOutput([&pty](const QByteArray& bytes) { pty.write(bytes); });

    QLocalServer server;
    const QString controlPath = parser.value(control);
    if (!controlPath.isEmpty()) {
        // A socket left by a simulator that was killed is ours to replace; anything else is not.
        if (isSocket(controlPath))
            QFile::remove(controlPath);
        // Must come before listen(), which creates the socket with these permissions: only the
        // user running the simulator can connect.
        server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!server.listen(controlPath)) {
            std::fprintf(stderr, "halvix-rigsim: cannot listen on %s: %s\n", qPrintable(controlPath),
                qPrintable(server.errorString()));
            return 1;
        }
        QObject::connect(&server, &QLocalServer::newConnection, [&] {
            // One signal may stand for several waiting clients, so the queue is emptied each time.
            while (QLocalSocket* client = server.nextPendingConnection()) {
                QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
                // The client is also the context object, so this connection ends when the client
                // is deleted.
                QObject::connect(client, &QLocalSocket::readyRead, client, [client, &sim] {
                    // Half a line stays in the socket's buffer until its newline arrives. Several
                    // commands sent in one piece are answered one by one, in their order.
                    while (client->canReadLine())
                        client->write(sim.control(client->readLine()) + '\n');
                    // A client that sent its last line and half-closed still gets the answer.
                    client->flush();
                });
            }
        });
    }

    // Printed only after the state file, the link and the control socket are ready, so a script
    // may use all of them as soon as it has read this line.
    std::printf("%s\n", qPrintable(pty.slavePath()));
    // Into a pipe stdout is buffered in blocks. Without the flush a waiting script would see
    // nothing while the event loop runs.
    std::fflush(stdout);

    QSocketNotifier reader(pty.masterFd(), QSocketNotifier::Read);
    QObject::connect(&reader, &QSocketNotifier::activated, [&] {
        const QByteArray in = pty.readAvailable();
        if (in.isEmpty()) {
            // Nothing to read although readable: the station side hung up.
            reader.setEnabled(false);
            QTimer::singleShot(200, [&reader] { reader.setEnabled(true); });
            return;
        }
        sim.input(in);
    });

    // The scan's steps are due on the simulator's own clock; this only looks.
    QTimer scanner;
    QObject::connect(&scanner, &QTimer::timeout, [&sim] { sim.tick(); });
    scanner.start(50);

    // A signal handler may not call into Qt, so it only sets this flag and the timer below does
    // the quitting. The flag is static because a lambda passed to signal() cannot capture a local.
    static volatile std::sig_atomic_t stop = 0;
    std::signal(SIGTERM, [](int) { stop = 1; });
    std::signal(SIGINT, [](int) { stop = 1; });
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (stop)
            app.quit();
    });
    // The price of polling is that a signal takes up to about 100 ms to end the program.
    stopper.start(100);

    const int rc = app.exec();
    // Reached only through quit(), never from the signal handler itself, so the clean-up runs as
    // ordinary code. Closing the server removes its socket file; without --control it was not
    // listening and nothing happens.
    server.close();
    pty.close();
    return rc;
}
