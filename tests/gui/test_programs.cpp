// The programs as an operator starts them.
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// The build keeps each program in a directory of its own name: "halvix" gives
// <binaryDir>/apps/halvix/halvix.
QString program(const char* name)
{
    return binaryDir() + "/apps/" + name + "/" + name;
}
// Copies the test run's own environment and adds Qt's offscreen platform, so a started program can
// build its windows without a display.
QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}
} // namespace

TEST(Programs, ASecondStartSaysAlreadyLoadedAndLeavesTheFirstRunning)
{
    QTemporaryDir station;
    QProcess first;
    first.setProcessEnvironment(offscreen());
    first.start(program("halvix"), { QStringLiteral("--station-dir"), station.path() });
    ASSERT_TRUE(first.waitForStarted());
    // Gives the first program time to come up. Started back to back, the two would race for which
    // of them is the first, and the state check below also catches a program that quits at once.
    pumpEvents(1500);
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(offscreen());
    second.start(program("halvix"), { QStringLiteral("--station-dir"), station.path() });
    ASSERT_TRUE(second.waitForStarted());
    QByteArray err;
    waitUntil(
        [&] {
            // Reading empties the process's buffer and the message can arrive in pieces, so they
            // are joined before the search.
            err += second.readAllStandardError();
            return err.contains("is already loaded");
        },
        5000);
    EXPECT_TRUE(err.contains(program("halvix").toLocal8Bit() + " is already loaded")) << err.constData();
    // The test does not require the second program to end by itself. It is ended and waited for
    // here, so that no QProcess is destroyed while its child still runs.
    second.kill();
    second.waitForFinished();
    EXPECT_EQ(first.state(), QProcess::Running);

    // SIGTERM runs the orderly shut-down: no question, ends after the delay.
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(8000));
    // A process that SIGTERM ends by default counts as CrashExit in Qt. NormalExit with code 0
    // therefore proves that the program caught the signal and left through its own exit path.
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

#include "tncsim/PtyEndpoint.h"

#include <QFile>

namespace {
// Starts halvix on a station directory whose Halvix.ini holds `ini` and the
// TNC's device as port 1.
bool startStation(
    QProcess& halvix, const QTemporaryDir& station, const QByteArray& ini, const QString& device)
{
    // The file has to be on disk before the program starts. The port section is appended to `ini`,
    // so `ini` must end with a line end and should not hold a [Serial devices] section of its own.
    // "COM Port=1" in `ini` then picks the COM1 device.
    if (!writeFile(station.filePath(QStringLiteral("Halvix.ini")),
            ini + "[Serial devices]\nCOM1=" + device.toLocal8Bit() + "\n"))
        return false;
    halvix.setProcessEnvironment(offscreen());
    halvix.start(program("halvix"), { QStringLiteral("--station-dir"), station.path() });
    // True means that the process runs, not that it has read its settings or opened the port;
    // callers wait for bytes at the TNC to know that.
    return halvix.waitForStarted();
}
} // namespace

TEST(Programs, AConfiguredStationSendsItsStartUpAndExitSequences)
{
    QTemporaryDir station;
    PtyEndpoint tnc;
    ASSERT_TRUE(tnc.open());
    ASSERT_TRUE(writeFile(station.filePath(QStringLiteral("KAM.ini")), "MYCALL Q8DEM\n"));
    QProcess halvix;
    ASSERT_TRUE(startStation(halvix, station,
        "[My Station]\nMycallsign=Q8DEM\nTNC=KAM\nTNC Start up mode=1\nShut down state=3\n"
        "Shut down delay=0\n[Serial Port]\nCOM Port=1\nCOM Data Bits=9600\nTerminal CR/LF delay=0\n",
        tnc.slavePath()));
    QByteArray got;
    waitUntil(
        [&] {
            got += tnc.readAvailable();
            return got.contains("CMSG OFF/OFF\r");
        },
        8000);
    // The start-up mode is selected before the port opens; with "Shut down
    // state" 3 the TNC then gets only its connect-message line.
    EXPECT_EQ(got, "CMSG OFF/OFF\r");

    ::kill(static_cast<pid_t>(halvix.processId()), SIGTERM);
    // A buffer of its own keeps the exit bytes apart from the start-up line that was read before.
    QByteArray atExit;
    // Both conditions are needed. The process can be gone before its last bytes have been read,
    // and the line can arrive while the program is still closing down.
    waitUntil(
        [&] {
            atExit += tnc.readAvailable();
            return halvix.state() == QProcess::NotRunning && atExit.contains("CMSG ON/ON\r");
        },
        8000);
    EXPECT_EQ(atExit, "CMSG ON/ON\r") << halvix.readAllStandardError().constData();
    ASSERT_EQ(halvix.state(), QProcess::NotRunning);
    EXPECT_EQ(halvix.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(halvix.exitCode(), 0);
    // The file written by startStation() is only about 200 bytes long, so more than 1000 shows
    // that the program wrote it anew.
    EXPECT_TRUE(QFile(station.filePath(QStringLiteral("Halvix.ini"))).size() > 1000)
        << "\"Save status on QRT\" writes every key back";
}

TEST(Programs, SigtermEndsTheStationEvenWhenTheTncGoesAwayMeanwhile)
{
    QTemporaryDir station;
    // Held by pointer so that reset() can take the device away while the program still has it
    // open.
    auto tnc = std::make_unique<PtyEndpoint>();
    ASSERT_TRUE(tnc->open());
    // The exit lines wait their CR delay: the port dies inside that wait.
    QProcess halvix;
    ASSERT_TRUE(startStation(halvix, station,
        "[My Station]\nMycallsign=Q8DEM\nTNC=PK232\nShut down delay=1\nShut down state=3\n"
        "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=1500\n",
        tnc->slavePath()));
    QByteArray got;
    // Any byte will do here: it shows that the program is up and has the port open.
    waitUntil(
        [&] {
            got += tnc->readAvailable();
            return !got.isEmpty();
        },
        8000);
    pumpEvents(300);
    // The port dies right after SIGTERM: the shut-down must not wait on a
    // warning that nobody can answer.
    ::kill(static_cast<pid_t>(halvix.processId()), SIGTERM);
    tnc.reset();
    // The limit turns a hang into a failed test instead of a run that does not end.
    ASSERT_TRUE(halvix.waitForFinished(8000)) << "the station hangs";
    EXPECT_EQ(halvix.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(halvix.exitCode(), 0);
}

TEST(Programs, HelpNeedsNoDisplayAndNamesWhatAStationNeeds)
{
    QProcess halvix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An offscreen setting inherited from the test run would hide the point of the test. With all
    // three variables gone, a program that set up its windows before looking at --help would fail
    // here.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    halvix.setProcessEnvironment(env);
    halvix.start(program("halvix"), { QStringLiteral("--help") });
    // Also returns false when the program could not be started, so no separate waitForStarted() is
    // needed.
    ASSERT_TRUE(halvix.waitForFinished(5000));
    const QByteArray out = halvix.readAllStandardOutput();
    EXPECT_EQ(halvix.exitCode(), 0) << halvix.readAllStandardError().constData();
    for (const char* word : { "--station-dir", "Halvix.ini", "[Serial devices]", "halvix-tncsim" })
        EXPECT_TRUE(out.contains(word)) << word << "\n" << out.constData();
}

#include <QDir>
#include <QStandardPaths>

TEST(Programs, InstallingPutsTheShippedSoundsBesideTheProgram)
{
    // findExecutable() gives an empty string when the tool is not on the path; the test is then
    // skipped and not failed.
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    if (cmake.isEmpty())
        GTEST_SKIP() << "cmake not found";
    QTemporaryDir prefix;
    QProcess install;
    // Installs the existing build tree into a temporary prefix, which leaves the machine's own
    // directories alone.
    install.start(
        cmake, { QStringLiteral("--install"), binaryDir(), QStringLiteral("--prefix"), prefix.path() });
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();
    EXPECT_TRUE(QFileInfo(prefix.filePath(QStringLiteral("bin/halvix"))).isExecutable());
    const QStringList shipped = QDir(sourceDir() + "/sounds").entryList(QDir::Files);
    // A missing directory also lists as empty. Without this check, two empty lists would compare
    // equal below and the test would pass with no sounds at all.
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(QDir(prefix.filePath(QStringLiteral("share/halvix/sounds"))).entryList(QDir::Files), shipped);
}
