// The station's robots on the real program: a count-down that starts
// automatic CQ on time, a picture offered with ":QUU:" over the simulated
// radio channel, and a BBS zapp against a board the test plays.
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool set(LiveStation& station, const char* name, const QString& value)
{
    return station.ctl({ QStringLiteral("set"), QString::fromLatin1(name), value }).exitCode == 0;
}

QByteArray packetIni(const char* call)
{
    return QByteArray("[My Station]\nMycallsign=") + call
        + "\nTNC=PK232\nShut down delay=0\n"
          "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n";
}

bool promptShown(LiveStation& station, const QString& text)
{
    return waitUntil([&] { return station.ctl({ QStringLiteral("prompts") }).out.contains(text); }, 10000);
}

std::string seen(const CtlWatch& watch)
{
    return watch.lines().join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(TimedEventsByScript, ACountDownStartsAutomaticCqOnTime)
{
    LiveStation station(
        LiveStation::Options { "[My Station]\nMycallsign=Q1ABC\nTNC=PK232\nShut down delay=0\n"
                               "CQ Lines=1\nCQ Wait Minutes=0\nCQ Wait Seconds=30\n"
                               "CQ Text Line=PSE K\n"
                               "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n" });
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("Mode Baudot") }).exitCode, 0);
    ASSERT_TRUE(station.waitForTranscript("BAUDOT\r"));

    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("ToolButtonEvents") }).exitCode, 0);
    ASSERT_TRUE(
        waitUntil([&] { return station.ctl({ QStringLiteral("windows") }).out.contains("TFormtimers"); }));
    ASSERT_TRUE(set(station, "EventAutoCQ", QStringLiteral("true")));
    ASSERT_TRUE(set(station, "CountSeconds", QStringLiteral("5")));
    ASSERT_TRUE(waitUntil([&] {
        return station.ctl({ QStringLiteral("text"), QStringLiteral("CountSeconds") }).out.trimmed() == "5";
    }));
    const qsizetype sentBefore = station.transcript().size();
    QElapsedTimer clock;
    ASSERT_TRUE(set(station, "CountdownEnabled", QStringLiteral("true")));
    clock.start();

    // Five seconds counted down, then the event on the next tick: not
    // before, and not long after.
    ASSERT_TRUE(
        waitUntil([&] { return station.transcript().indexOf("CQ CQ CQ DE Q1ABC", sentBefore) >= 0; }, 15000))
        << station.transcript().mid(sentBefore).constData();
    const qint64 firedAfter = clock.elapsed();
    EXPECT_GE(firedAfter, 4000);
    EXPECT_LE(firedAfter, 8000);
    EXPECT_EQ(
        station.ctl({ QStringLiteral("text"), QStringLiteral("CountdownEnabled") }).out.trimmed(), "false");
    EXPECT_TRUE(station.stop());
}

// Q1ABC links to Q2BBB over the simulated channel and offers a JPEG with
// ":QUU:"; Q2BBB takes it into its Pictures folder, decodes it and shows it.
TEST(PicturesByScript, AJpegOfferedOverTheChannelArrivesWholeAndIsShown)
{
    QTemporaryDir air;
    ASSERT_TRUE(air.isValid());
    const QString channel = air.filePath(QStringLiteral("air"));
    auto options = [&](const char* call) {
        LiveStation::Options o(packetIni(call));
        o.channel = channel;
        o.call = QString::fromLatin1(call);
        return o;
    };
    LiveStation a(options("Q1ABC"));
    LiveStation b(options("Q2BBB"));
    ASSERT_TRUE(a.start()) << a.failure().toStdString();
    ASSERT_TRUE(b.start()) << b.failure().toStdString();
    auto watchA = a.watch();
    auto watchB = b.watch();
    ASSERT_TRUE(watchA && watchB);

    // A small picture of A's.
    QImage image(96, 64, QImage::Format_RGB32);
    QPainter paint(&image);
    paint.fillRect(image.rect(), QColor(20, 60, 140));
    paint.fillRect(QRect(10, 10, 40, 30), QColor(240, 200, 40));
    paint.end();
    const QString jpeg = QDir(a.stationDir()).filePath(QStringLiteral("Pictures/shack.jpg"));
    ASSERT_TRUE(image.save(jpeg, "JPG"));
    QFile original(jpeg);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();

    ASSERT_EQ(a.ctl({ QStringLiteral("trigger"), QStringLiteral("AttemptQSO1") }).exitCode, 0);
    ASSERT_TRUE(promptShown(a, QStringLiteral("Which Station ?")));
    ASSERT_EQ(a.ctl({ QStringLiteral("answer"), QStringLiteral("OK"), QStringLiteral("Q2BBB") }).exitCode, 0);
    ASSERT_FALSE(
        watchA->waitForLine(QStringLiteral("LineReceived\t*** CONNECTED to Q2BBB"), {}, 15000).isEmpty())
        << seen(*watchA);
    ASSERT_FALSE(
        watchB->waitForLine(QStringLiteral("LineReceived\t"), QStringLiteral("*** CONNECTED to Q1ABC"), 15000)
            .isEmpty())
        << seen(*watchB);

    ASSERT_EQ(a.ctl({ QStringLiteral("trigger"), QStringLiteral("QUUUploadPicture1") }).exitCode, 0);
    ASSERT_TRUE(promptShown(a, QStringLiteral("JPG or UUE File to Send ?")));
    ASSERT_EQ(a.ctl({ QStringLiteral("answer"), QStringLiteral("Open"), jpeg }).exitCode, 0);

    // B answers the offer, the file comes, and at its end B shows it.
    ASSERT_FALSE(watchA->waitForLine(QStringLiteral("LineReceived\t:QRV: shack.uue"), {}, 20000).isEmpty())
        << seen(*watchA) << "\nA sent: " << a.transcript().toStdString() << "\nB: " << seen(*watchB);
    ASSERT_FALSE(watchA->waitForLine(QStringLiteral("LineReceived\t:QSL:"), {}, 90000).isEmpty())
        << seen(*watchA);
    const QString received = QDir(b.stationDir()).filePath(QStringLiteral("Pictures/shack.jpg"));
    QFile got(received);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly)) << received.toStdString();
    EXPECT_EQ(got.readAll(), bytes) << "the picture arrives byte for byte";
    EXPECT_TRUE(waitUntil([&] {
        return b.ctl({ QStringLiteral("windows") }).out.contains("TFormJPG\tshack.jpg");
    })) << b.ctl({ QStringLiteral("windows") }).out.toStdString();
    const QString shot = air.filePath(QStringLiteral("picture.png"));
    EXPECT_EQ(b.ctl({ QStringLiteral("picture"), QStringLiteral("TFormJPG"), shot }).exitCode, 0);
    // HALVIX_TEST_PICTURES=DIR keeps the window's picture for a look.
    if (const QString keep = qEnvironmentVariable("HALVIX_TEST_PICTURES"); !keep.isEmpty())
        QFile::copy(shot, QDir(keep).filePath(QStringLiteral("picture-window.png")));
    EXPECT_TRUE(a.stop());
    EXPECT_TRUE(b.stop());
}

// A BBS zapp against a board the test plays on the channel: the list, the
// bulletins whose lines hold the scan words, the own mail, the custom
// command, the reads, the sign-off; the command file is kept numbered.
TEST(BbsZappByScript, ReadsExactlyTheBulletinsThatHoldTheScanWords)
{
    QTemporaryDir air;
    ASSERT_TRUE(air.isValid());
    const QString channel = air.filePath(QStringLiteral("air"));
    LiveStation::Options o(
        packetIni("Q1ABC") + "[BBS Zapp]\nBBS_callsign=Q9BBS\nScan word 0=DX\nScan word 1=CONTEST\n");
    o.channel = channel;
    o.call = QStringLiteral("Q1ABC");
    LiveStation station(o);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    ChannelTnc board(channel, QStringLiteral("Q9BBS"));
    ASSERT_TRUE(board.start()) << board.failure().toStdString();

    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("ZappBBS1") }).exitCode, 0);
    ASSERT_TRUE(promptShown(station, QStringLiteral("Which BBS ?")));
    ASSERT_EQ(
        station.ctl({ QStringLiteral("answer"), QStringLiteral("OK"), QStringLiteral("Q9BBS") }).exitCode, 0);
    ASSERT_TRUE(board.waitFor("*** CONNECTED to Q1ABC", 20000)) << board.received().constData();

    // The board answers each command with its text and the prompt.
    QList<QByteArray> commands;
    auto expect = [&](const QByteArray& command, const QByteArray& reply) {
        if (!board.waitFor(command + "\r", 20000))
            return false;
        commands << command;
        board.clear();
        return board.write(reply);
    };
    ASSERT_TRUE(board.write("Welcome to the Q9BBS board\rQ9BBS>\r"));
    ASSERT_TRUE(expect("L",
        "Msg# Size To From Subject\r"
        "101 1200 ALL Q2AAA DX news from the south\r"
        "102 800 ALL Q3BBB swap meet on Sunday\r"
        "103 2000 ALL Q4CCC CONTEST results\r"
        "104 500 ALL Q5DDD weather\r"
        "dx 10 ALL Q6EEE not a number\r"
        "Q9BBS>\r"))
        << board.received().constData();
    ASSERT_TRUE(expect("LM", "No messages for Q1ABC\rQ9BBS>\r"));
    ASSERT_TRUE(expect("RM", "No messages\rQ9BBS>\r"));
    ASSERT_TRUE(expect("KM", "Nothing to kill\rQ9BBS>\r"));
    ASSERT_TRUE(expect("R 101", "DX news: the south is loud on 20 m\rQ9BBS>\r"));
    ASSERT_TRUE(expect("R 103", "CONTEST results: well done all\rQ9BBS>\r"));
    ASSERT_TRUE(board.waitFor("B\r", 20000)) << board.received().constData();
    EXPECT_EQ(commands, QList<QByteArray>({ "L", "LM", "RM", "KM", "R 101", "R 103" }));

    // The command file of the run is kept under the first free number.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(QDir(station.stationDir()).filePath("Q9BBS.000")); }))
        << QDir(station.stationDir()).entryList().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(QDir(station.stationDir()).filePath("Q9BBS.BBS")));
    EXPECT_TRUE(station.stop());
}
