// The programs as an operator starts them.
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {
QString program(const char* name)
{
    return binaryDir() + "/apps/" + name + "/" + name;
}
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
    first.start(program("halvix"), {QStringLiteral("--station-dir"), station.path()});
    ASSERT_TRUE(first.waitForStarted());
    pumpEvents(1500);
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(offscreen());
    second.start(program("halvix"), {QStringLiteral("--station-dir"), station.path()});
    ASSERT_TRUE(second.waitForStarted());
    QByteArray err;
    waitUntil([&] {
        err += second.readAllStandardError();
        return err.contains("is already loaded");
    }, 5000);
    EXPECT_TRUE(err.contains(program("halvix").toLocal8Bit() + " is already loaded")) << err.constData();
    second.kill();
    second.waitForFinished();
    EXPECT_EQ(first.state(), QProcess::Running);

    // SIGTERM runs the orderly shut-down: no question, ends after the delay.
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(8000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}
