// halvix-tncsim as the demo runs it: a pseudo-terminal behind a link, the
// scenario played into it, commands answered.
#include "platform/SerialTncLink.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs the built program as a separate process, so every result has to be waited for.
TEST(TncSimProgram, PlaysTheScenarioAndAnswersOnItsLink)
{
    QTemporaryDir dir;
    const QString scenario = dir.filePath(QStringLiteral("s.scenario"));
    QFile f(scenario);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each line starts with a delay, followed by the text to show. The wait line holds back what
    // follows until the station has sent "hello".
    f.write("0.3 *** CONNECTED to W1AW\n0.1 DX de K1TTT:     14025.0  VP8DXU  CQ  1302Z\n"
            "wait 30 hello\n0 FB, I hear you\n");
    // Closing flushes the scenario to disk before the program opens it.
    f.close();
    const QString link = dir.filePath(QStringLiteral("tnc"));

    QProcess sim;
    sim.start(binaryDir() + "/apps/halvix-tncsim/halvix-tncsim",
        { QStringLiteral("--link"), link, QStringLiteral("--scenario"), scenario });
    ASSERT_TRUE(sim.waitForStarted());
    // A started process may not have made its terminal yet; the symbolic link appearing is the
    // sign that the port can be opened.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(link).isSymLink(); }));
    ASSERT_TRUE(sim.waitForReadyRead(2000));
    EXPECT_TRUE(sim.readLine().trimmed().startsWith("/dev/pts/"));

    SerialTncLink port;
    QByteArray got;
    // Connected before the port is opened, so that the first bytes of the scenario are not missed.
    QObject::connect(&port, &TncLink::bytesReceived, [&](const QByteArray& b) { got += b; });
    ASSERT_TRUE(port.open({ link, 9600 }));
    ASSERT_TRUE(waitUntil([&] { return got.contains("VP8DXU"); }));
    // The scenario's plain line feeds reach the station as carriage return and line feed.
    EXPECT_TRUE(got.startsWith("*** CONNECTED to W1AW\r\n"));

    got.clear();
    port.write("\x03");
    ASSERT_TRUE(waitUntil([&] { return got.endsWith("cmd:"); }));
    port.write("MYCALL Q8DEM\r");
    // The buffer was not cleared after Ctrl-C, so the second prompt is the one that answers
    // MYCALL.
    ASSERT_TRUE(waitUntil([&] { return got.count("cmd:") == 2; }));
    EXPECT_FALSE(got.contains("FB, I hear you")) << "the scenario waits for the station";
    // K is needed first: at the prompt "hello" would be taken as a command. The scenario's
    // CONNECTED line has already put the link up, so the text counts as sent.
    port.write("K\rhello\r");
    ASSERT_TRUE(waitUntil([&] { return got.contains("hello\r\n"); }));
    // The station's text lets the scenario go on.
    ASSERT_TRUE(waitUntil([&] { return got.contains("FB, I hear you\r\n"); }, 3000));

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(3000));
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the link is removed at exit";
}

TEST(TncSimProgram, TranscriptHoldsEveryByteTheStationSent)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("tnc"));
    const QString transcript = dir.filePath(QStringLiteral("tnc.transcript"));
    // Old content makes the check below meaningful: a transcript that was appended to would still
    // hold it.
    ASSERT_TRUE(writeFile(transcript, "left from an earlier run"));

    QProcess sim;
    sim.start(binaryDir() + "/apps/halvix-tncsim/halvix-tncsim",
        { QStringLiteral("--link"), link, QStringLiteral("--transcript"), transcript });
    ASSERT_TRUE(sim.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(link).isSymLink(); }));
    EXPECT_EQ(readFile(transcript), QByteArray()) << "emptied at start";

    SerialTncLink port;
    QByteArray got;
    QObject::connect(&port, &TncLink::bytesReceived, [&](const QByteArray& b) { got += b; });
    ASSERT_TRUE(port.open({ link, 9600 }));
    // Bytes of every kind, in two blocks: the answers never enter it.
    const QByteArray first("\x03MYCALL Q8DEM\r", 14);
    port.write(first);
    ASSERT_TRUE(waitUntil([&] { return got.count("cmd:") == 2; }));
    // Holds a byte above 0x7f, a DEL and a bare line feed, so a conversion of character set or
    // line ends would show up as a difference.
    const QByteArray second("K\r\xe9\x7f\n", 5);
    port.write(second);
    // The program writes in its own time, hence the polling. The exact comparison also proves that
    // no echo or prompt got into the file.
    EXPECT_TRUE(waitUntil([&] { return readFile(transcript) == first + second; }))
        << readFile(transcript).toHex(' ').constData();

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(3000));
}

TEST(TncSimProgram, ATranscriptItCannotWriteIsRefusedAtStart)
{
    QProcess sim;
    sim.start(binaryDir() + "/apps/halvix-tncsim/halvix-tncsim",
        { QStringLiteral("--transcript"), QStringLiteral("/nonexistent-dir/tnc.transcript") });
    // The program must end by itself here; no signal is sent to it.
    ASSERT_TRUE(sim.waitForFinished(3000));
    EXPECT_EQ(sim.exitCode(), 2);
    EXPECT_TRUE(sim.readAllStandardError().contains("cannot write /nonexistent-dir/tnc.transcript"));
}

namespace {
// One halvix-tncsim on the shared channel and the station's port to it.
struct ChannelProgram {
    // Programs given the same directory share the channel path "air" in it, while each has a link
    // of its own name. The receiver is connected before the port is opened, so early output is
    // kept.
    ChannelProgram(const QTemporaryDir& dir, const QString& name, const QStringList& args)
        : link(dir.filePath(name))
    {
        QObject::connect(&port, &TncLink::bytesReceived, [this](const QByteArray& b) { got += b; });
        sim.start(binaryDir() + "/apps/halvix-tncsim/halvix-tncsim",
            QStringList { QStringLiteral("--link"), link, QStringLiteral("--channel"),
                dir.filePath(QStringLiteral("air")) }
                + args);
    }
    // Must succeed before open(), because the link does not exist until the program has made its
    // terminal.
    bool ready()
    {
        return sim.waitForStarted() && waitUntil([&] { return QFileInfo(link).isSymLink(); });
    }
    bool open() { return port.open({ link, 9600 }); }
    // Searches everything received since got was last cleared and removes nothing. Clear got
    // before waiting for a text that has been seen before, or the old copy will match.
    bool sees(const QByteArray& text, int ms = 5000)
    {
        return waitUntil([&] { return got.contains(text); }, ms);
    }

    QString link;
    QProcess sim;
    SerialTncLink port;
    QByteArray got;
};
} // namespace

TEST(TncSimProgram, TwoProgramsHoldALinkOnOneChannel)
{
    QTemporaryDir dir;
    ChannelProgram a(dir, QStringLiteral("tnc-a"), { QStringLiteral("--call"), QStringLiteral("Q1ABC") });
    ASSERT_TRUE(a.ready());
    ChannelProgram b(dir, QStringLiteral("tnc-b"),
        { QStringLiteral("--call"), QStringLiteral("Q3XYZ"), QStringLiteral("--model"),
            QStringLiteral("TNC2") });
    ASSERT_TRUE(b.ready());
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());

    // B is on the channel once it hears A's CQ under the TNC2 header.
    ASSERT_TRUE(waitUntil([&] {
        a.port.write("CQ de Q1ABC\r");
        return b.sees("Q1ABC>CQ [", 300);
    }));
    EXPECT_TRUE(b.sees("] <UI>: CQ de Q1ABC\r\n"));

    a.port.write("\x03"
                 "C Q3XYZ\r");
    ASSERT_TRUE(a.sees("*** CONNECTED to Q3XYZ\r\n"));
    ASSERT_TRUE(b.sees("*** CONNECTED to Q1ABC\r\n"));
    a.port.write("Hello Bob, name Alice\r");
    EXPECT_TRUE(b.sees("Hello Bob, name Alice\r\n"));
    b.port.write("FB Alice\r");
    EXPECT_TRUE(a.sees("FB Alice\r\n"));

    a.got.clear();
    b.got.clear();
    b.port.write("\x03"
                 "D\r");
    EXPECT_TRUE(b.sees("*** DISCONNECTED\r\ncmd:"));
    EXPECT_TRUE(a.sees("*** DISCONNECTED\r\ncmd:"));

    // A station that dies mid-link is a lost link for the other.
    a.got.clear();
    a.port.write("C Q3XYZ\r");
    ASSERT_TRUE(a.sees("*** CONNECTED to Q3XYZ\r\n"));
    // On Unix this is SIGKILL, which the program cannot catch, so B sends no disconnect and the
    // loss has to be noticed from its closed channel connection.
    b.sim.kill();
    ASSERT_TRUE(b.sim.waitForFinished(3000));
    EXPECT_TRUE(a.sees("*** retry count exceeded\r\n*** DISCONNECTED\r\ncmd:"));
    // With nobody to answer, a connect fails after the connect timeout.
    a.got.clear();
    a.port.write("C Q3XYZ\r");
    EXPECT_TRUE(a.sees("*** retry count exceeded\r\n*** DISCONNECTED\r\ncmd:"));

    a.sim.terminate();
    ASSERT_TRUE(a.sim.waitForFinished(3000));
    // Ending on SIGTERM with code 0 means that the program handles the signal and leaves in the
    // normal way.
    EXPECT_EQ(a.sim.exitCode(), 0);
}

TEST(TncSimProgram, ABadCallOrTimeoutIsRefusedAtStart)
{
    // One call holds a space and the other runs to 18 characters; one timeout is not a number and
    // the other is zero.
    const QStringList cases[] = {
        { QStringLiteral("--call"), QStringLiteral("Q1 ABC") },
        { QStringLiteral("--call"), QStringLiteral("Q1ABCDEFGHIJKLMNOP") },
        { QStringLiteral("--connect-timeout"), QStringLiteral("soon") },
        { QStringLiteral("--connect-timeout"), QStringLiteral("0") },
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess sim;
        sim.start(binaryDir() + "/apps/halvix-tncsim/halvix-tncsim", args);
        ASSERT_TRUE(sim.waitForFinished(3000));
        EXPECT_EQ(sim.exitCode(), 2);
        // The message has to name the option that was wrong, which is the first argument in each
        // case.
        EXPECT_TRUE(sim.readAllStandardError().contains(args.first().toLatin1()));
    }
}
