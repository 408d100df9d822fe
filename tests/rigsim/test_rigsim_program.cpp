// halvix-rigsim as the station's tests run it: a pseudo-terminal behind a
// link, the control socket and the state file.
#include "RigTestSupport.h"
#include "platform/SerialTncLink.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// One command as a shell script sends it ("echo state | socat - UNIX-CONNECT:PATH"):
// the line, the end of the sending side, then everything until the simulator closes.
QByteArray askOnce(const QString& path, const QByteArray& line)
{
    // Close-on-exec keeps this descriptor out of processes started while it is open.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    // sun_path is a short fixed array. A name that fills it is turned away too, because one byte
    // must remain for the terminating zero.
    if (fd < 0 || name.size() >= qsizetype(sizeof addr.sun_path))
        return "no socket";
    // No zero is copied: addr was cleared when it was made, and the length check left at least one
    // byte of that.
    std::copy(name.begin(), name.end(), addr.sun_path);
    QByteArray got;
    // A failed or partial write counts as failure, and the result is then empty. Shutting down the
    // sending side tells the simulator that no more lines will come, while its replies can still
    // be read.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && ::write(fd, line.constData(), size_t(line.size())) == line.size()
        && ::shutdown(fd, SHUT_WR) == 0) {
        pollfd p { fd, POLLIN, 0 };
        char buf[4096];
        // The three seconds apply to each wait, not to the whole exchange. After a timeout the
        // bytes received so far are returned, so a comparison fails instead of the test hanging.
        while (::poll(&p, 1, 3000) > 0) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // Zero is the simulator closing its end, the normal finish; a negative value is a read
            // error.
            if (n <= 0)
                break;
            got.append(buf, n);
        }
    }
    ::close(fd);
    return got;
}

QString program()
{
    return binaryDir() + "/apps/halvix-rigsim/halvix-rigsim";
}

// One running simulator with the station's port and a control connection.
struct RigProgram {
    explicit RigProgram(const QStringList& args)
        : link(dir.filePath(QStringLiteral("rig")))
        , control(dir.filePath(QStringLiteral("rig.ctl")))
        , stateFile(dir.filePath(QStringLiteral("rig.json")))
    {
        QObject::connect(&port, &TncLink::bytesReceived, [this](const QByteArray& b) { got += b; });
        // start() returns before the program is up. A test must call ready() before it uses the
        // port or the control connection.
        sim.start(program(),
            args
                + QStringList { QStringLiteral("--link"), link, QStringLiteral("--control"), control,
                    QStringLiteral("--state-file"), stateFile });
    }
    // Waits in the order the program comes up: the process, the link, the line on standard output
    // naming the pseudo-terminal, then the control socket and the port. It returns false at the
    // first step that fails, so the later ones are not tried against something that is not there.
    bool ready()
    {
        if (!sim.waitForStarted() || !waitUntil([&] { return QFileInfo(link).isSymLink(); }))
            return false;
        if (!sim.waitForReadyRead(3000) || !sim.readLine().trimmed().startsWith("/dev/pts/"))
            return false;
        ctl.connectToServer(control);
        return ctl.waitForConnected(3000) && port.open({ link, 9600 });
    }
    // Sends one line and takes one line back, so replies are matched to commands by order alone. A
    // missing reply gives a text that no expected answer equals.
    QByteArray tell(const QByteArray& line)
    {
        ctl.write(line + '\n');
        if (!waitUntil([&] { return ctl.canReadLine(); }))
            return "no reply";
        return ctl.readLine().trimmed();
    }
    QJsonObject stateInFile() const { return QJsonDocument::fromJson(readFile(stateFile)).object(); }
    // Searches everything received since got was last cleared. Clear it before waiting for bytes
    // that may have come earlier, or the old ones satisfy the wait.
    bool sees(const QByteArray& bytes)
    {
        return waitUntil([&] { return got.contains(bytes); });
    }
    // terminate() sends SIGTERM. Exit code 0 is required as well as a normal exit, so the program
    // has to catch the signal and shut down itself; being killed by it counts as a crash.
    bool stop()
    {
        sim.terminate();
        return sim.waitForFinished(3000) && sim.exitStatus() == QProcess::NormalExit && sim.exitCode() == 0;
    }

    // Declared before the paths because members are initialised in this order and the three paths
    // are built from it. It is also destroyed last, after the process object.
    QTemporaryDir dir;
    QString link;
    QString control;
    QString stateFile;
    QProcess sim;
    SerialTncLink port;
    QLocalSocket ctl;
    QByteArray got;
};
} // namespace

TEST(RigSimProgram, AnIcomOnItsLinkEchoesAnswersAndAnnouncesTheKnob)
{
    RigProgram rig({ QStringLiteral("--icom"), QStringLiteral("--address"), QStringLiteral("5E") });
    ASSERT_TRUE(rig.ready());
    EXPECT_EQ(rig.stateInFile().value("frequency").toInteger(), 14070000) << "written at start";

    // Sets 14070100 Hz, in digit pairs from the lowest: 00 01 07 14 00. The address 5E given on
    // the command line replaces 33 in the frames.
    const QByteArray set = hex("FE FE 5E E0 05 00 01 07 14 00 FD");
    rig.port.write(set);
    // First the echo of the sent bytes, then the frame with FB, the radio's acknowledgement.
    ASSERT_TRUE(rig.sees(set + hex("FE FE E0 5E FB FD")));
    // Two frames in one write: set the mode to CW, then read the frequency. Both have to be taken,
    // and the second answered.
    rig.port.write(hex("FE FE 5E E0 06 03 FD FE FE 5E E0 03 FD"));
    ASSERT_TRUE(rig.sees(hex("FE FE E0 5E 03 00 01 07 14 00 FD")));
    // The file is written by another process, so it may lag behind the answer on the port. It is
    // polled until both values are there.
    EXPECT_TRUE(waitUntil([&] {
        const QJsonObject s = rig.stateInFile();
        return s.value("frequency").toInteger() == 14070100 && s.value("mode").toString() == "CW";
    })) << readFile(rig.stateFile).constData();

    rig.got.clear();
    EXPECT_EQ(rig.tell("tune 7040000"), "ok");
    ASSERT_TRUE(rig.sees(hex("FE FE 00 5E 00 00 00 04 07 00 FD")));
    const QJsonObject s = QJsonDocument::fromJson(rig.tell("state")).object();
    EXPECT_EQ(s.value("frequency").toInteger(), 7040000);
    EXPECT_EQ(s.value("address").toString(), "5E");

    // Switched off, the radio is silent: the read after "on" is the only one answered.
    EXPECT_EQ(rig.tell("off"), "ok");
    rig.got.clear();
    const QByteArray read = hex("FE FE 5E E0 03 FD");
    rig.port.write(read);
    // The port and the control socket are separate channels with no order between them. Waiting
    // for the echo makes sure the read reached the radio before "on" is sent.
    ASSERT_TRUE(rig.sees(read));
    EXPECT_EQ(rig.tell("on"), "ok");
    rig.port.write(read);
    const QByteArray answer = hex("FE FE E0 5E 03 00 00 04 07 00 FD");
    ASSERT_TRUE(rig.sees(answer));
    // The complete traffic since the clear: two echoes and one answer. An answer to the first read
    // would appear between the echoes or add to the end.
    EXPECT_EQ(rig.got.toHex(' '), (read + read + answer).toHex(' '));

    EXPECT_TRUE(rig.tell("frob").startsWith("error: unknown command"));
    // A second client, served while the first connection is still open. Its two lines bring two
    // replies in the same order.
    EXPECT_EQ(askOnce(rig.control, "tune 3580000\nmode LSB\n"), "ok\nok\n");
    EXPECT_EQ(
        QJsonDocument::fromJson(askOnce(rig.control, "state\n")).object().value("mode").toString(), "LSB");
    ASSERT_TRUE(rig.stop());
    EXPECT_FALSE(QFileInfo(rig.link).isSymLink()) << "the link is removed at exit";
    EXPECT_FALSE(QFileInfo::exists(rig.control)) << "and the control socket";
}

TEST(RigSimProgram, AKenwoodOnItsLinkAnswersAndScans)
{
    RigProgram rig({ QStringLiteral("--kenwood") });
    ASSERT_TRUE(rig.ready());
    rig.port.write("FA;ID;FB00007070100;FB;");
    ASSERT_TRUE(rig.sees("FA00014070000;ID019;FB00007070100;"));
    rig.port.write("MD3;");
    EXPECT_EQ(rig.tell("garbage"), "ok");
    ASSERT_TRUE(waitUntil([&] { return rig.got.size() >= 32 + 324; }));
    EXPECT_EQ(rig.tell("tune 3580000"), "ok");
    const QJsonObject s = QJsonDocument::fromJson(rig.tell("state")).object();
    // The frequency came over the control socket and the mode over the port, so both act on the
    // same radio. Tuning moved VFO A and left the setting of VFO B alone.
    EXPECT_EQ(s.value("frequency").toInteger(), 3580000);
    EXPECT_EQ(s.value("mode").toString(), "CW");
    EXPECT_EQ(s.value("vfoB").toInteger(), 7070100);

    // A station polling a scanning radio sees the frequency move.
    rig.port.write("SC1;");
    // The program runs on the real clock with a step each second, hence the longer limit. Channels
    // in the file count from 1, so 2 or more means that at least one step was taken.
    ASSERT_TRUE(waitUntil([&] { return rig.stateInFile().value("memoryChannel").toInt() >= 2; }, 5000));
    rig.got.clear();
    rig.port.write("FA;");
    ASSERT_TRUE(rig.sees(";"));
    // The exact channel depends on how long the test took, so it is checked only that the first
    // memory was left and that the answer is a frequency below 100 MHz, which has three leading
    // zeros.
    EXPECT_NE(rig.got, "FA00001838000;") << "off the first memory channel";
    EXPECT_TRUE(rig.got.startsWith("FA000")) << rig.got.constData();
    ASSERT_TRUE(rig.stop());
}

TEST(RigSimProgram, RefusesWhatItCannotRunWith)
{
    // Each row pairs the arguments with a piece of the message, so the wording around it may
    // change. The refused addresses are one with a character that is no hexadecimal digit, 00,
    // which addresses all on the bus, FE, which starts a frame, and one with three digits.
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        { {}, "give --kenwood or --icom" },
        { { QStringLiteral("--kenwood"), QStringLiteral("--icom") }, "give --kenwood or --icom" },
        { { QStringLiteral("--kenwood"), QStringLiteral("--address"), QStringLiteral("33") }, "for --icom" },
        { { QStringLiteral("--kenwood"), QStringLiteral("--no-transceive") }, "for --icom" },
        { { QStringLiteral("--icom"), QStringLiteral("--address"), QStringLiteral("E0x") }, "--address" },
        { { QStringLiteral("--icom"), QStringLiteral("--address"), QStringLiteral("00") }, "--address" },
        { { QStringLiteral("--icom"), QStringLiteral("--address"), QStringLiteral("FE") }, "--address" },
        { { QStringLiteral("--icom"), QStringLiteral("--address"), QStringLiteral("133") }, "--address" },
        { { QStringLiteral("--icom"), QStringLiteral("--state-file"),
              QStringLiteral("/nonexistent-dir/rig.json") },
            "cannot write /nonexistent-dir/rig.json" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess sim;
        sim.start(program(), c.args);
        // The program must end without being told to. If it went on running with bad arguments,
        // this wait would time out and the test would stop here.
        ASSERT_TRUE(sim.waitForFinished(3000));
        EXPECT_EQ(sim.exitCode(), 2);
        EXPECT_TRUE(sim.readAllStandardError().contains(c.error));
    }
}

TEST(RigSimProgram, HelpExplainsBothRadiosAndTheControls)
{
    QProcess sim;
    sim.start(program(), { QStringLiteral("--help") });
    ASSERT_TRUE(sim.waitForFinished(3000));
    EXPECT_EQ(sim.exitCode(), 0);
    // Help goes to standard output with exit code 0, whereas a refusal goes to standard error with
    // code 2.
    const QByteArray help = sim.readAllStandardOutput();
    for (const char* text :
        { "--kenwood", "--icom", "--address", "--no-transceive", "--link", "--control", "--state-file",
            "FA00014070000;", "FE FE 00 rr 00", "garbage", "tune HZ", "state", "Example:" }) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(help.contains(text));
    }
}
