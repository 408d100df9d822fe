// The engine through a real sound card path (Qt Multimedia, GStreamer,
// PulseAudio): run by pulse_loopback.sh, which provides the server.
#include "psk/engine/PskEngine.h"
#include "psk/engine/QtAudioBackend.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace halvix::psk;

TEST(SoundCard, TransmitsAndDecodesThroughTheAudioServer)
{
    PskEngine engine;
    QByteArray received;
    std::vector<int> statuses;
    int frames = 0;
    QObject::connect(&engine, &PskEngine::characterReceived, [&](int c) { received.append(char(c)); });
    QObject::connect(&engine, &PskEngine::statusChanged, [&](int s) { statuses.push_back(s); });
    QObject::connect(&engine, &PskEngine::fftDataReady, [&](int, int) { ++frames; });

    ASSERT_EQ(engine.fnStartSoundCard(nullptr, -1, 1), 0);
    engine.fnSetRXPSKMode(8, 0); // BPSK63: a short test
    engine.fnSetAFCLimit(50, 0);
    engine.fnSetSquelchThreshold(15, 1, 0);
    engine.fnSetRXFrequency(1200, 0, 0);
    engine.fnSetTXFrequency(1200);
    engine.fnStartTX(8);
    const QByteArray text("cq cq de halvix loopback 73 k");
    for (char c : text)
        engine.fnSendTXCharacter(uint8_t(c), 0);
    engine.fnStopTX();
    ASSERT_TRUE(
        waitUntil([&] { return !statuses.empty() && statuses.back() == 0 && statuses.size() >= 2; }, 60000));
    EXPECT_TRUE(waitUntil([&] { return received.contains(text); }, 5000)) << received.toStdString();
    EXPECT_GT(frames, 10);
    engine.fnStopSoundCard();
}

// The audio server suspends a device that another program takes over: the
// capture stops without an error.
TEST(SoundCard, ADeviceTakenWhileRunningIsReportedAndARestartWorks)
{
    const auto suspend = [](bool on) {
        return QProcess::execute(QStringLiteral("pactl"), { "suspend-source", "halvix_mic", on ? "1" : "0" });
    };
    PskEngine engine;
    std::vector<int> statuses;
    int frames = 0;
    QObject::connect(&engine, &PskEngine::statusChanged, [&](int s) { statuses.push_back(s); });
    QObject::connect(&engine, &PskEngine::fftDataReady, [&](int, int) { ++frames; });
    ASSERT_EQ(engine.fnStartSoundCard(nullptr, -1, 1), 0);
    ASSERT_TRUE(waitUntil([&] { return frames > 5; }, 10000));
    ASSERT_EQ(suspend(true), 0);
    EXPECT_TRUE(waitUntil([&] { return !statuses.empty(); }, 10000));
    EXPECT_EQ(statuses, std::vector<int> { 13 });
    EXPECT_FALSE(engine.isRunning());

    ASSERT_EQ(suspend(false), 0);
    // Started again a moment later, as after the warning. The server's virtual
    // source may take a while to deliver again; until then a start ends in
    // the same report.
    const int before = frames;
    QElapsedTimer stopped;
    stopped.start();
    EXPECT_TRUE(waitUntil(
        [&] {
            if (engine.isRunning()) {
                stopped.restart();
            } else if (stopped.elapsed() > 1000) {
                EXPECT_EQ(engine.fnStartSoundCard(nullptr, -1, 1), 0);
            }
            return frames > before + 5;
        },
        30000));
    engine.fnStopSoundCard();
}
