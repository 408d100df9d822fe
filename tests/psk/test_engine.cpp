/*
 * Runs PskEngine over an in-memory sound card and a fake PTT line, so that what it transmits comes
 * back to its own receiver and no hardware is needed. Rig installs both fakes before the card is
 * started, then gathers the engine's signals into plain containers that the tests poll with a time
 * limit. A typical test starts the card, begins an over, queues text, asks for the end and waits
 * for status 1 and then 0. The remaining tests change the bus's error codes, input samples or
 * speed to reach failures, interrupted overs, the spectrum and rewinding.
 */
#include "psk/engine/MemoryAudioBackend.h"
#include "psk/engine/OfflineCodec.h"
#include "psk/engine/PskEngine.h"
#include "psk/engine/QtAudioBackend.h"
#include "support/TestSupport.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

using namespace halvix::psk;

namespace {

// Held by shared_ptr in both the test and FakePtt, so the key state can still be read after the
// engine has destroyed its PTT object.
struct PttLog {
    bool keyed = false;
    int keyings = 0;
};

class FakePtt : public PttControl {
public:
    explicit FakePtt(std::shared_ptr<PttLog> log)
        : log_(std::move(log))
    {
    }
    ~FakePtt() override { close(); }
    // Accepts just port 3 with 1 to 3 lines; Rig::start asks for port 3 with line value 1, which
    // passes.
    bool open(int port, int lines) override { return port == 3 && lines >= 1 && lines <= 3; }
    void setKeyed(bool k) override
    {
        // Counts changes from released to keyed, so keying a line that is already keyed adds
        // nothing.
        if (k && !log_->keyed)
            ++log_->keyings;
        log_->keyed = k;
    }
    bool keyed() const override { return log_->keyed; }
    void close() override { log_->keyed = false; }

private:
    std::shared_ptr<PttLog> log_;
};

// An engine on an in-memory sound card that hears its own output.
struct Rig {
    std::shared_ptr<MemoryAudioBus> bus = std::make_shared<MemoryAudioBus>();
    std::shared_ptr<PttLog> ptt = std::make_shared<PttLog>();
    std::unique_ptr<PskEngine> engine = std::make_unique<PskEngine>();
    QByteArray received;
    std::vector<int> statuses;
    std::vector<std::pair<int, int>> imds;
    int frames = 0;
    int lastLevel = 0;

    // The signal handlers capture this, so a Rig must stay where it was built: moving it would
    // leave them writing to the old object. Tests that have to act in the middle of an over pass a
    // lower speed than the default.
    explicit Rig(double speed = 20.0)
    {
        bus->speed = speed;
        auto b = bus;
        // The factory holds its own reference to the bus and makes a new backend at each call, so
        // a restarted engine meets the same bus with its counters and recordings.
        engine->setAudioBackendFactory([b] { return std::make_unique<MemoryAudioBackend>(b); });
        auto p = ptt;
        engine->setPttFactory([p] { return std::make_unique<FakePtt>(p); });
        // Without a context object the lambda runs directly in the thread that emits. The thread
        // check inside therefore shows that the engine emits from its own thread, which is why the
        // containers here need no lock.
        QObject::connect(engine.get(), &PskEngine::characterReceived, [this](int c) {
            EXPECT_EQ(QThread::currentThread(), engine->thread());
            received.append(char(c));
        });
        QObject::connect(engine.get(), &PskEngine::statusChanged, [this](int s) { statuses.push_back(s); });
        QObject::connect(
            engine.get(), &PskEngine::imdMeasured, [this](int i, int q) { imds.emplace_back(i, q); });
        QObject::connect(engine.get(), &PskEngine::fftDataReady, [this](int, int level) {
            ++frames;
            lastLevel = level;
        });
    }

    // Starts as the PSK window does.
    void start(int modeCode, int freq = 1000)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on with a card that is not running.
        ASSERT_EQ(engine->fnSetComPort(3, 1), 1);
        ASSERT_EQ(engine->fnStartSoundCard(nullptr, -1, 1), 0);
        engine->fnSetFFTMode(1, 100, 0);
        engine->fnSetRXPSKMode(modeCode, 0);
        engine->fnSetAFCLimit(50, 0);
        engine->fnSetSquelchThreshold(15, 1, 0);
        engine->fnSetRXFrequency(freq, 0, 0);
        engine->fnSetTXFrequency(freq);
    }

    void send(const QByteArray& text)
    {
        // The cast keeps bytes above 127 positive: where char is signed, 0xFF would otherwise
        // arrive as -1 and not as 255.
        for (char c : text)
            engine->fnSendTXCharacter(uint8_t(c), 0);
    }

    bool waitStatus(int s, int ms)
    {
        // Looks at the newest status only. One that is quickly followed by another can be missed,
        // and one left from an earlier step matches at once, so tests wait for 1 before they wait
        // for 0.
        return waitUntil([&] { return !statuses.empty() && statuses.back() == s; }, ms);
    }
};

QByteArray allBytes()
{
    QByteArray t;
    for (int i = 255; i >= 0; --i) // any order
        t.append(char(i));
    return t;
}

} // namespace

TEST(Engine, LoopbackCarriesAllBytesInEveryModulation)
{
    for (int code : { 0, 1, 18 }) {
        SCOPED_TRACE(code);
        Rig rig;
        rig.start(code);
        rig.engine->fnStartTX(code);
        rig.send(allBytes());
        EXPECT_EQ(rig.engine->fnGetTXCharsRemaining(), 256);
        // Asking for the end does not cut the over short: the 256 queued bytes still go out before
        // status 0.
        rig.engine->fnStopTX();
        ASSERT_TRUE(rig.waitStatus(1, 3000));
        EXPECT_TRUE(rig.ptt->keyed);
        ASSERT_TRUE(rig.waitStatus(0, 60000));
        EXPECT_FALSE(rig.ptt->keyed);
        EXPECT_EQ(rig.engine->fnGetTXCharsRemaining(), 0);
        // The receiver may lag behind the end of the over. The result is not checked here because
        // the checks below print the bytes that did arrive.
        waitUntil([&] { return rig.received.size() >= 256; }, 3000);
        // Every byte, in order. On a loaded machine the loopback's timing
        // shifts and a QPSK receiver may print one character from the
        // over's start before the text (seen once in CI): no more than that.
        EXPECT_TRUE(rig.received.endsWith(allBytes())) << rig.received.toHex().constData();
        EXPECT_LE(rig.received.size(), 257) << rig.received.toHex().constData();
        EXPECT_GT(rig.frames, 0);
        rig.engine->fnStopSoundCard();
        EXPECT_FALSE(rig.engine->isRunning());
    }
}

TEST(Engine, EveryOperationIsSafeWhenNotStarted)
{
    PskEngine e;
    // Filled with 7 so that a 0 in bin 256 proves the call wrote to the buffer even with no card
    // running.
    std::vector<int> fft(1025, 7);
    EXPECT_EQ(e.fnGetFFTData(fft.data(), 0, 1023), 0);
    EXPECT_EQ(fft[256], 0);
    EXPECT_EQ(e.fnGetFFTData(nullptr, 0, 10), 0);
    e.fnSetFFTMode(1, 100, 1);
    e.fnSetRXPSKMode(18, 0);
    e.fnSetRXFrequency(1234, 0, 0);
    EXPECT_EQ(e.fnGetRXFrequency(0), 1234);
    e.fnSetTXFrequency(1500);
    e.fnSetAFCLimit(50, 0);
    e.fnSetSquelchThreshold(15, 1, 0);
    e.fnStartTX(0);
    e.fnSendTXCharacter('a', 0);
    e.fnSendTXCharacter(1, 1);
    e.fnSendTXCharacter(999, 0); // not a byte: ignored
    // Only 'a' counts: the end marker is a control code, not text, and 999 is dropped.
    EXPECT_EQ(e.fnGetTXCharsRemaining(), 1);
    e.fnStopTX();
    e.fnAbortTX();
    EXPECT_EQ(e.fnGetTXCharsRemaining(), 0);
    e.fnClearTXBuffer();
    e.fnSetCWIDString(nullptr);
    e.fnSetCWIDString("de TEST");
    e.fnSetCWIDSpeed(9);
    e.fnRewindInput(99);
    e.fnStopSoundCard();
    e.fnStopSoundCard();
    EXPECT_EQ(e.fnGetDLLVersion(), PskEngine::kVersion);
    EXPECT_FALSE(e.isRunning());
}

TEST(Engine, StartErrorsAndRepeatedStartStop)
{
    Rig rig;
    rig.bus->openError = 13;
    EXPECT_EQ(rig.engine->fnStartSoundCard(nullptr, -1, 1), 13);
    EXPECT_FALSE(rig.engine->isRunning());
    rig.bus->openError = 0;
    EXPECT_EQ(rig.engine->fnStartSoundCard(nullptr, -1, 1), 0);
    EXPECT_EQ(rig.engine->fnStartSoundCard(nullptr, -1, 1), 0); // already running
    // Three start calls give one open: the failed attempt is not counted, and starting while
    // already running does not open the card again.
    EXPECT_EQ(rig.bus->openCount, 1);
    rig.engine->fnStopSoundCard();
    rig.engine->fnStopSoundCard();
    EXPECT_EQ(rig.engine->fnStartSoundCard(nullptr, -1, 1), 0);
    EXPECT_TRUE(rig.engine->isRunning());
}

// The sound card fails while the engine runs, receiving or sending: the
// failure comes as a status with its code, PTT drops, and a restart works.
TEST(Engine, SoundCardFailingWhileRunningIsReportedAndARestartWorks)
{
    for (int code : { 10, 11, 12, 13 }) {
        for (bool sending : { false, true }) {
            SCOPED_TRACE(testing::Message() << "code " << code << (sending ? ", sending" : ", receiving"));
            Rig rig;
            rig.start(0);
            if (sending) {
                rig.engine->fnStartTX(0);
                // Long enough that the over is still going out when the failure strikes.
                rig.send(QByteArray(500, 'x'));
                ASSERT_TRUE(rig.waitStatus(1, 3000));
                ASSERT_TRUE(rig.ptt->keyed);
            }
            {
                // The backend is running and shares the bus, so the field is changed under its
                // mutex.
                std::lock_guard lock(rig.bus->mutex);
                rig.bus->failWhileOpen = code;
            }
            ASSERT_TRUE(rig.waitStatus(code, 3000));
            EXPECT_FALSE(rig.ptt->keyed);
            EXPECT_FALSE(rig.engine->transmitting());
            EXPECT_FALSE(rig.engine->isRunning());
            if (sending) {
                ASSERT_GE(rig.statuses.size(), 2u);
                // The statuses then end with 0 and the failure code, in that order.
                EXPECT_EQ(rig.statuses[rig.statuses.size() - 2], 0); // the TX button is released
            }

            // Started again as the PSK window does, unsent text dropped first.
            rig.engine->fnClearTXBuffer();
            // Emptied so that the waits and the text search below can be met only by the new over.
            rig.statuses.clear();
            rig.received.clear();
            rig.start(0);
            EXPECT_EQ(rig.bus->openCount, 2);
            rig.engine->fnStartTX(0);
            rig.send("again");
            rig.engine->fnStopTX();
            ASSERT_TRUE(rig.waitStatus(1, 3000));
            ASSERT_TRUE(rig.waitStatus(0, 20000));
            EXPECT_TRUE(waitUntil([&] { return rig.received.contains("again"); }, 3000))
                << rig.received.toStdString();
        }
    }
}

TEST(Engine, NoSoundCardAtAllGivesCode21)
{
    // Set before the device query below, since Qt loads its multimedia backend on first use.
    QtAudioBackend::preferGStreamer();
    // Skips only if there is both an input and an output; a machine with just one of them must
    // still give 21.
    if (!QMediaDevices::audioInputs().isEmpty() && !QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has a sound card";
    PskEngine e;
    EXPECT_EQ(e.fnStartSoundCard(nullptr, -1, 1), 21);
    EXPECT_FALSE(e.isRunning());
}

TEST(Engine, PttIsReleasedHoweverTransmissionEnds)
{
    enum class End { Abort, StopCard, Destroy, ClearThenAbort };
    for (End end : { End::Abort, End::StopCard, End::Destroy, End::ClearThenAbort }) {
        SCOPED_TRACE(int(end));
        // Slowed down so that the 500 characters are still being sent when each ending is tried.
        Rig rig(5.0);
        rig.start(0);
        rig.engine->fnStartTX(0);
        rig.send(QByteArray(500, 'x'));
        ASSERT_TRUE(rig.waitStatus(1, 3000));
        ASSERT_TRUE(rig.ptt->keyed);
        switch (end) {
        case End::Abort:
            rig.engine->fnAbortTX();
            // Checked before any waiting: the abort itself must release PTT, while the status may
            // follow later.
            EXPECT_FALSE(rig.ptt->keyed);
            EXPECT_TRUE(rig.waitStatus(0, 3000));
            EXPECT_EQ(rig.engine->fnGetTXCharsRemaining(), 0);
            break;
        case End::ClearThenAbort:
            rig.engine->fnClearTXBuffer();
            rig.engine->fnAbortTX();
            // A second abort, with nothing left to stop, must do no harm.
            rig.engine->fnAbortTX();
            EXPECT_TRUE(rig.waitStatus(0, 3000));
            break;
        case End::StopCard:
            rig.engine->fnStopSoundCard();
            break;
        case End::Destroy:
            // No status can be awaited once the engine is gone; the shared log still shows the key
            // state.
            rig.engine.reset();
            break;
        }
        EXPECT_FALSE(rig.ptt->keyed);
        // Lets events that were still pending run, to show that none of them keys the transmitter
        // again.
        pumpEvents(50);
        EXPECT_FALSE(rig.ptt->keyed);
    }
}

TEST(Engine, EndMarkerAndStopDrainTheQueue)
{
    Rig rig;
    rig.start(16);
    rig.engine->fnStartTX(16);
    rig.send("first ");
    // Ends the over from within the queue, with no call to fnStopTX: "first " goes out, then the
    // engine returns to receive.
    rig.engine->fnSendTXCharacter(1, 1); // control: end here
    ASSERT_TRUE(rig.waitStatus(1, 3000));
    ASSERT_TRUE(rig.waitStatus(0, 20000));
    EXPECT_EQ(rig.received, QByteArray("first "));
    EXPECT_FALSE(rig.ptt->keyed);
}

// TX pressed again while the last over's tail is still going out: the new
// over follows it, and nothing typed is left behind in the queue.
TEST(Engine, TransmitWhileAnOverEndsStartsTheNextOver)
{
    // How the first transmission ends; the second ends the same way.
    enum class First { TextThenOverCommand, TextThenEndMarker, CwIdentifier };
    for (First first : { First::TextThenOverCommand, First::TextThenEndMarker, First::CwIdentifier }) {
        SCOPED_TRACE(int(first));
        Rig rig(2.0);
        // A short lead, so the postamble is still being made for a while after
        // the last character has been taken from the queue.
        rig.bus->playAhead = 512;
        constexpr int kMode = 16; // BPSK125: short overs
        rig.start(kMode);
        auto endOver = [&] {
            if (first == First::TextThenEndMarker)
                rig.engine->fnSendTXCharacter(1, 1);
            else
                rig.engine->fnStopTX();
        };
        // The identifier is Morse, not PSK text, so in that case only the second over is expected
        // from the decoder.
        QByteArray expected = "second over";
        if (first == First::CwIdentifier) {
            rig.engine->fnSetCWIDString("de TE5T");
            rig.engine->fnStartTX(PskMode::kCwIdCode);
        } else {
            rig.engine->fnStartTX(kMode);
            rig.send("first over ");
            expected.prepend("first over ");
        }
        endOver();
        // Zero means the last character has left the queue, not that its signal has been sent.
        ASSERT_TRUE(waitUntil([&] { return rig.engine->fnGetTXCharsRemaining() == 0; }, 10000));
        pumpEvents(100); // the last character's bits go out; the tail begins
        rig.engine->fnStartTX(kMode);
        rig.send("second over");
        endOver();
        EXPECT_TRUE(waitUntil([&] { return rig.engine->fnGetTXCharsRemaining() == 0; }, 10000));
        ASSERT_TRUE(rig.waitStatus(0, 20000));
        EXPECT_FALSE(rig.ptt->keyed);

        std::vector<float> audio;
        {
            std::lock_guard lock(rig.bus->mutex);
            // Decodes what was played, not what the engine received, so the check rests on the
            // transmitted signal alone. Dividing by 32768 brings the samples into -1 to just under
            // 1.
            for (int16_t s : rig.bus->played)
                audio.push_back(float(s) / 32768.0f);
        }
        DecodeOptions options;
        options.mode = PskMode::fromCode(kMode);
        const QByteArray text = decodeAudio(audio, options);
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
    }
}

TEST(Engine, SpectrumPeaksInBin256ForA1000HzToneAndFlagsOverload)
{
    Rig rig;
    rig.start(0);
    {
        std::lock_guard lock(rig.bus->mutex);
        // Four seconds of tone at 8000 samples a second. With 1024 bins over 4000 Hz a bin is
        // 3.90625 Hz wide, and 1000 / 3.90625 = 256.
        for (int i = 0; i < 8000 * 4; ++i)
            rig.bus->inject.push_back(
                int16_t(std::lround(8000.0 * std::sin(2.0 * M_PI * 1000.0 * i / 8000.0))));
    }
    ASSERT_TRUE(waitUntil([&] { return rig.frames > 10; }, 5000));
    std::vector<int> fft(1024);
    EXPECT_EQ(rig.engine->fnGetFFTData(fft.data(), 0, 1023), 0);
    const auto peak = std::max_element(fft.begin(), fft.end()) - fft.begin();
    EXPECT_EQ(peak, 256);
    EXPECT_LE(fft[256], 100);
    EXPECT_GT(fft[256], fft[100] + 30);

    {
        std::lock_guard lock(rig.bus->mutex);
        // Drops what is left of the tone, then swings between the two ends of the 16-bit range to
        // overload the input.
        rig.bus->inject.clear();
        for (int i = 0; i < 8000 * 4; ++i)
            rig.bus->inject.push_back(i % 2 ? 32767 : -32768);
    }
    const int before = rig.frames;
    // Waits for further frames so that the result comes from the loud samples and not from the
    // earlier tone.
    ASSERT_TRUE(waitUntil([&] { return rig.frames > before + 8; }, 5000));
    EXPECT_EQ(rig.engine->fnGetFFTData(fft.data(), 0, 1023), 1);
}

TEST(Engine, RewindDecodesTheLastReceivedAudioAgain)
{
    Rig rig;
    rig.start(0);
    const auto audio = toPcm16(encodeText("rewind me", PskMode {}, 1000.0, 0.5, 0.5));
    {
        std::lock_guard lock(rig.bus->mutex);
        rig.bus->inject.insert(rig.bus->inject.end(), audio.begin(), audio.end());
    }
    ASSERT_TRUE(waitUntil([&] { return rig.received == "rewind me"; }, 10000)) << rig.received.toStdString();
    pumpEvents(200);
    rig.engine->fnRewindInput(99);
    // The received text is not cleared before rewinding, so the second decoding is appended to the
    // first.
    EXPECT_TRUE(waitUntil([&] { return rig.received == "rewind merewind me"; }, 5000))
        << rig.received.toStdString();
}

TEST(Engine, CwIdentifierKeysAndReturnsToReceive)
{
    std::vector<size_t> lengths;
    for (int speed : { 1, 4 }) {
        Rig rig(40.0);
        rig.start(0);
        rig.engine->fnSetCWIDSpeed(speed);
        rig.engine->fnSetCWIDString("de TE5T");
        rig.engine->fnStartTX(PskMode::kCwIdCode);
        rig.engine->fnStopTX();
        ASSERT_TRUE(rig.waitStatus(1, 3000));
        ASSERT_TRUE(rig.waitStatus(0, 20000));
        EXPECT_FALSE(rig.ptt->keyed);
        // Declared after rig, so it is released before the engine is torn down at the end of each
        // pass.
        std::lock_guard lock(rig.bus->mutex);
        lengths.push_back(rig.bus->played.size());
    }
    // 35.5 against 9.375 words per minute.
    ASSERT_EQ(lengths.size(), 2u);
    // The same text is sent at both speeds, so the sample counts vary inversely with the words per
    // minute: speed 4 is the slower, and 35.5 / 9.375 is about 3.79 times as long.
    EXPECT_NEAR(double(lengths[1]) / double(lengths[0]), 35.5 / 9.375, 0.3);
}

TEST(Engine, IdleReversalsReportCleanImd)
{
    Rig rig;
    rig.start(0);
    // No text is queued, so the transmitter sends only its idle signal.
    rig.engine->fnStartTX(0);
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto [imd, q] : rig.imds)
                if (q <= 99)
                    return true;
            return false;
        },
        10000));
    rig.engine->fnAbortTX();
    for (auto [imd, q] : rig.imds) {
        // Readings whose second value is above 99 are passed over, here as in the wait above,
        // which made sure that at least one other exists.
        if (q <= 99) {
            EXPECT_LT(imd, -30);
        }
    }
}
