// PSK31 on the real station through a real sound server: a private
// PulseAudio with a null sink whose monitor is the station's input. The
// station hears what it sends, and three signals played into the sink show
// up in the signal browser, which tunes the receiver to one of them.
#include "psk/engine/OfflineCodec.h"
#include "psk/engine/WavFile.h"
#include "support/LiveStation.h"
#include "support/PulseServer.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace halvix::psk;

namespace {

// Runs the station's PSK31 side against a private sound server, and once against none.
// PskStationTest starts the server and exports its environment before a test starts its station,
// and startStation then waits until the engine reports that it runs. From there the tests act
// through ctl commands and poll state, for the station's JSON, and text, for the contents of a
// control. One test reads back its own transmission, one plays a mix of three generated signals,
// and the last checks that the station stays usable without sound. The limit below is an upper
// bound: a poll ends as soon as its condition holds.
constexpr int kWaitMs = 60000;

const QByteArray kIni = "[My Station]\nMycallsign=Q8PSK\nTNC=Soundcard\nTNC Start up mode=12\n"
                        "Shut down delay=0\n"
                        "[PSK31 Settings]\nCenterFreq=1000\nComPort=0\nControl=0\nPersistent AFC=1\n"
                        "Persistent Net=1\nAFCRange=30\n";

// A reply that is not JSON becomes an empty object, whose values read as false, 0 or an empty
// string; a poll for a true value simply goes on.
QJsonObject state(LiveStation& station)
{
    return QJsonDocument::fromJson(station.ctl({ QStringLiteral("state") }).out.toUtf8()).object();
}

QString text(LiveStation& station, const QString& control)
{
    return station.ctl({ QStringLiteral("text"), control }).out;
}

// Each test gets its own fixture and so its own server. The stations are locals of the test bodies
// and are destroyed before it, so the server outlasts them.
struct PskStationTest : ::testing::Test {
    PulseServer pulse;
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running.
        if (!PulseServer::available())
            GTEST_SKIP() << "PulseAudio (pulseaudio, pactl, paplay) is not installed";
        ASSERT_TRUE(pulse.start()) << pulse.failure().toStdString();
        // Has to come before the station starts, since a process takes its environment over at its
        // start.
        pulse.exportEnvironment();
    }

    bool startStation(LiveStation& station)
    {
        if (!station.start())
            return false;
        // A started station may not have its sound engine running yet, so that is awaited
        // separately.
        return waitUntil(
            [&] { return state(station).value(QStringLiteral("pskRunning")).toBool(); }, kWaitMs);
    }
};

} // namespace

TEST_F(PskStationTest, PrintsWhatItSendsThroughTheSoundServer)
{
    LiveStation station(LiveStation::Options { kIni });
    ASSERT_TRUE(startStation(station))
        << station.failure().toStdString() << station.stationErr().toStdString();
    // One snapshot serves all the checks below, so they describe the same moment. A panel missing
    // from the array reads as an empty string and fails its comparison.
    const QJsonObject running = state(station);
    EXPECT_EQ(running.value(QStringLiteral("pskStatus")).toString(), QStringLiteral("   Receive"));
    const QJsonArray panels = running.value(QStringLiteral("statusBar")).toArray();
    EXPECT_EQ(panels.at(1).toString(), QStringLiteral("ON LINE"));
    EXPECT_EQ(panels.at(2).toString(), QStringLiteral("PSK31"));
    EXPECT_EQ(panels.at(3).toString(), QStringLiteral("PSKCORE.DLL version 1.01"));
    EXPECT_EQ(panels.at(4).toString(), QStringLiteral("   Receive"));
    // The log takes the PSK mode, and the rate's name.
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("Logbook") }).exitCode, 0);
    // The log window follows the mode in its own time, hence the polling. Seeing PSK31 here first
    // makes the later PSK63 a real change and not a value that was there all along.
    EXPECT_TRUE(waitUntil(
        [&] {
            return text(station, QStringLiteral("TFormLog>ComboMode")).trimmed() == QLatin1String("PSK31");
        },
        kWaitMs));
    ASSERT_EQ(
        station.ctl({ QStringLiteral("set"), QStringLiteral("Rate63"), QStringLiteral("true") }).exitCode, 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            return text(station, QStringLiteral("TFormLog>ComboMode")).trimmed() == QLatin1String("PSK63");
        },
        kWaitMs));
    EXPECT_EQ(state(station).value(QStringLiteral("commModeName")).toString(), QStringLiteral("PSK63"));
    // Back to the first rate, at which the text below goes out.
    ASSERT_EQ(
        station.ctl({ QStringLiteral("set"), QStringLiteral("Rate31"), QStringLiteral("true") }).exitCode, 0);

    // The order is that of an over: transmit on, then the text, then RX once the text has been
    // seen in the receive window.
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("ToolButtonTX") }).exitCode, 0);
    ASSERT_EQ(
        station.ctl({ QStringLiteral("transmit"), QStringLiteral("cq cq de q8psk q8psk pse k\r") }).exitCode,
        0);
    EXPECT_TRUE(waitUntil(
        [&] { return text(station, QStringLiteral("Richedit1")).contains("cq cq de q8psk q8psk pse k"); },
        kWaitMs))
        << text(station, QStringLiteral("Richedit1")).toStdString();
    // RX with nothing left to send: the engine ends the over by itself.
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("ToolButtonRX") }).exitCode, 0);
    EXPECT_TRUE(
        waitUntil([&] { return !state(station).value(QStringLiteral("transmitting")).toBool(); }, kWaitMs));
    EXPECT_TRUE(station.stop());
}

TEST_F(PskStationTest, TheSignalBrowserListsThreeSignalsAndTunesToOne)
{
    const struct {
        int hz;
        QByteArray text;
    } signalsToPlay[] = { { 600, "cq cq de q1aaa q1aaa k" }, { 1000, "q2bbb de q3ccc tnx fer call" },
        { 1450, "qrz? de q4ddd q4ddd k" } };
    std::vector<float> mix;
    for (const auto& s : signalsToPlay) {
        // All three signals start at sample 0. The mix grows to the longest of them, and the
        // shorter ones are followed by silence.
        const std::vector<float> one = encodeText(s.text, PskMode {}, s.hz, 0.25, 1.0);
        if (mix.size() < one.size())
            mix.resize(one.size(), 0.0f);
        for (size_t i = 0; i < one.size(); ++i)
            mix[i] += one[i];
    }
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("three.wav"));
    QString error;
    // The file's rate has to match the one the samples were made at; another rate would shift all
    // three tones and spoil the 1450 Hz check.
    ASSERT_TRUE(writeWav(wav, toPcm16(mix), 8000, error)) << error.toStdString();

    LiveStation station(LiveStation::Options { kIni });
    ASSERT_TRUE(startStation(station))
        << station.failure().toStdString() << station.stationErr().toStdString();
    // Played once the engine runs, so the receiver hears the signals from their beginning.
    QProcess* player = pulse.play(wav, QStringLiteral("halvix_null"));
    ASSERT_TRUE(player->waitForStarted());

    // Kept outside the lambda so that a failure can print the last listing. The three texts must
    // stand complete in one and the same listing.
    QString rows;
    const bool listed = waitUntil(
        [&] {
            rows = text(station, QStringLiteral("SignalBrowser"));
            for (const auto& s : signalsToPlay)
                if (!rows.contains(QString::fromLatin1(s.text)))
                    return false;
            return true;
        },
        kWaitMs);
    ASSERT_TRUE(listed) << rows.toStdString();
    const QStringList lines = rows.split(u'\n', Qt::SkipEmptyParts);
    int row = -1;
    int hz = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        ASSERT_EQ(cells.size(), 3) << lines[i].toStdString();
        // Rows are searched by call, as their order is not assumed. A row has three cells split by
        // tabs, the frequency first and the text last; its position in the listing is what selects
        // it below.
        if (cells[2].contains(QLatin1String("q4ddd"))) {
            row = i;
            hz = cells[0].toInt();
        }
    }
    ASSERT_GE(row, 0);
    // The browser may be off by 10 Hz either way, so 1440 to 1460 passes; the receiver gets the
    // same margin after tuning.
    EXPECT_NEAR(hz, 1450, 10);
    ASSERT_EQ(station.ctl({ QStringLiteral("set"), QStringLiteral("SignalBrowser"), QString::number(row) })
                  .exitCode,
        0);
    EXPECT_TRUE(waitUntil(
        [&] { return std::abs(state(station).value(QStringLiteral("pskRxHz")).toInt() - 1450) <= 10; },
        kWaitMs))
        << state(station).value(QStringLiteral("pskRxHz")).toInt();
    // The window as the operator sees it, waterfall and browser in it.
    const QString shot = dir.filePath(QStringLiteral("psk.png"));
    ASSERT_EQ(station.ctl({ QStringLiteral("picture"), QStringLiteral("TFormPSK31App"), shot }).exitCode, 0);
    // Loading the file proves that a real picture was written: QImage is null when the file is
    // absent or unreadable.
    const QImage picture(shot);
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 300);
    EXPECT_TRUE(station.stop());
}

// No sound server and no sound card: the start fails with its message, the
// start-up goes on, and the station works on in other modes.
TEST(PskWithoutSound, TheStartFailsWithItsMessageAndTheStationWorksOnInOtherModes)
{
    // A null value means the variable was not set, which differs from set but empty; the restore
    // below keeps the two apart.
    const QByteArray old = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/halvix-no-sound");
    LiveStation station(LiveStation::Options { kIni });
    // The result is kept and not asserted at once: a failing ASSERT would return before the
    // environment is restored, and later tests in this process would inherit the dead server
    // address.
    const bool started = station.start();
    if (old.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", old);
    ASSERT_TRUE(started) << station.failure().toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return station.ctl({ QStringLiteral("prompts") }).out.contains("Sound card not present"); },
        kWaitMs))
        << station.ctl({ QStringLiteral("prompts") }).out.toStdString();
    ASSERT_EQ(station.ctl({ QStringLiteral("answer"), QStringLiteral("OK") }).exitCode, 0);
    EXPECT_FALSE(state(station).value(QStringLiteral("pskRunning")).toBool());
    // The same panel reads ON LINE when the engine runs.
    EXPECT_EQ(state(station).value(QStringLiteral("statusBar")).toArray().at(1).toString(),
        QStringLiteral("OFF LINE"));

    // Voice on the same interface, then a TNC: the station follows.
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("Mode USB") }).exitCode, 0);
    // The mode change is awaited first, so the check that the PSK window has gone can be made
    // once, without polling.
    EXPECT_TRUE(
        waitUntil([&] { return state(station).value(QStringLiteral("commMode")).toInt() == 15; }, kWaitMs));
    EXPECT_FALSE(station.ctl({ QStringLiteral("windows") }).out.contains("TFormPSK31App"));
    ASSERT_EQ(
        station.ctl({ QStringLiteral("trigger"), QStringLiteral("Select TNC/Interface>TNC2") }).exitCode, 0);
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("Mode Packet VHF") }).exitCode, 0)
        << station.ctl({ QStringLiteral("windows") }).out.toStdString();
    EXPECT_TRUE(waitUntil(
        [&] {
            // Both values come from one reply, so they hold together. The model name also rules
            // out an empty reply, in which commMode would read as 0 as well.
            const QJsonObject s = state(station);
            return s.value(QStringLiteral("tncModel")).toString() == "TNC2"
                && s.value(QStringLiteral("commMode")).toInt() == 0;
        },
        kWaitMs));
    EXPECT_TRUE(station.stop());
}
