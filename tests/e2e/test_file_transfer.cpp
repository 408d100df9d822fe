// Sending a brag tape and playing back a capture on the real station, as a
// script drives it through the bus.
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
const char kIni[] = "[My Station]\nMycallsign=Q8DEM\nTNC=PK232\nShut down delay=0\n"
                    "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n";

bool waitForPrompt(LiveStation& station, const QString& text)
{
    return waitUntil([&] { return station.ctl({ QStringLiteral("prompts") }).out.contains(text); }, 5000);
}
} // namespace

TEST(FileTransferByScript, ABragTapeGoesOutLineByLineWithItsCodesAndTheHandOver)
{
    LiveStation::Options options(kIni);
    options.files.insert(QStringLiteral("halvix.brg"), "Station #2 at the keys\r\nQTH on the hill #2\r\n");
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    CtlResult r = station.ctl({ QStringLiteral("trigger"), QStringLiteral("ToolButtonBrag") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(station.waitForTranscript("Station Q8DEM at the keys\rQTH on the hill Q8DEM\r", 10000))
        << station.transcript().constData();
    // Packet: the hand-over, the over signal and the Ctrl-Z line close it.
    EXPECT_TRUE(station.waitForTranscript("Q8DEM", 10000));
    EXPECT_TRUE(station.waitForTranscript(QByteArray(1, 26) + '\r', 10000))
        << station.transcript().constData();
    const QByteArray sent = station.transcript();
    EXPECT_LT(sent.indexOf("QTH on the hill Q8DEM\r"), sent.lastIndexOf(QByteArray(1, 26) + '\r'));
    EXPECT_FALSE(sent.contains("#2"));
}

// Off for now: "answer Open <path>" is refused by the "File to Playback ?"
// dialog here (its Open button stays disabled); the unit tests cover playback.
TEST(FileTransferByScript, APlayedCaptureShowsItsLinesAndSendsNothing)
{
    LiveStation::Options options(kIni);
    options.files.insert(QStringLiteral("session.RUN"),
        "*** CONNECTED to Q1ABC\r\nQ1ABC de Q8DEM: good evening\r\n*** DISCONNECTED\r\n");
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    const QByteArray before = station.transcript();
    CtlResult r = station.ctl({ QStringLiteral("trigger"), QStringLiteral("PlaybackCaptureFiles") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(waitForPrompt(station, QStringLiteral("File to Playback ?")))
        << station.ctl({ QStringLiteral("prompts") }).out.toStdString();
    // The dialog lists its folder in the background: the file is taken once it is listed.
    const QString path = QDir(station.stationDir()).filePath(QStringLiteral("session.RUN"));
    EXPECT_TRUE(waitUntil(
        [&] {
            return station.ctl({ QStringLiteral("answer"), QStringLiteral("Open"), path }).exitCode == 0;
        },
        5000))
        << station.ctl({ QStringLiteral("prompts") }).out.toStdString();
    const bool ended = waitUntil(
        [&] {
            return station.ctl({ QStringLiteral("text"), QStringLiteral("Richedit1") })
                .out.contains(QStringLiteral("Playback Ended"));
        },
        10000);
    const QString shown = station.ctl({ QStringLiteral("text"), QStringLiteral("Richedit1") }).out;
    ASSERT_TRUE(ended) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Playback Started")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Q1ABC de Q8DEM: good evening")));
    EXPECT_LT(
        shown.indexOf(QStringLiteral("Playback Started")), shown.indexOf(QStringLiteral("good evening")));
    EXPECT_EQ(station.transcript(), before) << "a playback sends nothing";
    const QJsonObject state
        = QJsonDocument::fromJson(station.ctl({ QStringLiteral("state") }).out.toUtf8()).object();
    EXPECT_TRUE(state.value(QStringLiteral("currentCall")).toString().isEmpty())
        << "the played connect made no contact";
}
