/*
 * Drives SoundcardPsk over an in-memory audio bus and checks its hooks, status texts, frequencies
 * and mode codes. PskRig installs the bus as the engine's backend and records what the hooks
 * report. Tests that run the engine change settings first, then call setUp() and activate(), and
 * poll with waitUntil() because results arrive later. The last test leaves the engine out and puts
 * a RecordingModem behind the transmitter, to show which modem calls the keys and send primitives
 * make.
 */
#include "core/SoundcardModem.h"
#include "psk/SoundcardPsk.h"
#include "psk/engine/MemoryAudioBackend.h"
#include "support/StationFixture.h"
#include "support/TerminalFixture.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace halvix::psk;

namespace {

// The station's side of the engine on an in-memory sound card that hears
// its own output, with every hook recorded.
struct PskRig : StationFixture {
    std::shared_ptr<MemoryAudioBus> bus = std::make_shared<MemoryAudioBus>();
    SoundcardPsk psk { station };
    QByteArray received;
    std::vector<bool> txButton;
    std::vector<bool> txEnabled;
    QByteArrayList logModes;
    std::vector<int> waits;
    int autoStops = 0;

    PskRig()
    {
        bus->speed = 20.0;
        station.commMode = CommMode::Psk;
        station.settings.pskComPort = 0;
        // The factory captures its own shared pointer, so the bus stays alive for as long as the
        // engine holds the factory, and backends made on a later start use the same bus.
        auto b = bus;
        psk.engine().setAudioBackendFactory([b] { return std::make_unique<MemoryAudioBackend>(b); });
        // These lambdas capture `this`, so a rig must stay where it was built and cannot be copied
        // or moved.
        SoundcardPsk::Hooks h;
        h.received = [this](const QByteArray& c) { received += c; };
        h.txButton = [this](bool down) {
            txButton.push_back(down);
            // Plays the station's part: without it station.transmitting would not follow the
            // button, and the receive test waits on that flag.
            station.transmitting = down;
        };
        h.txEnabled = [this](bool on) { txEnabled.push_back(on); };
        h.logModeText = [this](const QByteArray& m) { logModes << m; };
        h.stopAutomaticModes = [this] { ++autoStops; };
        h.wait = [this](int ms) { waits.push_back(ms); };
        psk.setHooks(h);
    }
};

} // namespace

TEST(SoundcardPsk, SendsALineAndHearsItBackThroughTheEngine)
{
    PskRig rig;
    // The centre frequency is stored as text. Settings are filled in before setUp(), which takes
    // them over.
    rig.station.settings.centerFreq = "1200";
    rig.station.settings.persistentNet = true;
    rig.psk.setUp();
    rig.psk.activate();
    ASSERT_TRUE(rig.psk.running());
    EXPECT_EQ(rig.txEnabled, std::vector<bool>({ true }));
    EXPECT_EQ(rig.psk.statusText(), QStringLiteral("   Receive"));

    rig.psk.stepTransmit(+50); // "Net" sends on the receive frequency all the same
    rig.psk.sendLine("cq cq de q8aaa");
    rig.psk.sendLine("\r\n");
    // Unlike receive(), this lets the queued text go out first, so both lines are still heard
    // back.
    rig.psk.stopAtEnd();
    EXPECT_EQ(rig.psk.transmitFrequency(), rig.psk.receiveFrequency());
    // Two button events make one full transmission, down and then up.
    EXPECT_TRUE(waitUntil([&] { return rig.txButton.size() >= 2; }, 30000));
    EXPECT_EQ(rig.txButton, std::vector<bool>({ true, false }));
    // The decoder can finish after the transmitter has been released, hence a second wait.
    EXPECT_TRUE(waitUntil([&] { return rig.received.contains("cq cq de q8aaa\r\n"); }, 5000))
        << rig.received.constData();

    rig.psk.deactivate();
    EXPECT_FALSE(rig.psk.running());
    EXPECT_EQ(rig.psk.statusText(), QStringLiteral("PSK31 Not enabled"));
    EXPECT_EQ(rig.txEnabled.back(), false);
}

TEST(SoundcardPsk, AFailedStartShowsWhyAndLeavesTheEngineStopped)
{
    const struct {
        // The first three codes have a message of their own. 42 has none, so its text carries the
        // number instead.
        int code;
        const char* text;
    } cases[] = { { 21, "Sound card not present" }, { 11, "Cannot open sound card" },
        { 17, "Card doesn't support 16bit, 8000Hz, Mono format" }, { 42, "PSK31 Undefined error: code 42" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        PskRig rig;
        // Must be set before activate(), which is where the card is opened.
        rig.bus->openError = c.code;
        rig.psk.setUp();
        rig.psk.activate();
        EXPECT_FALSE(rig.psk.running());
        EXPECT_FALSE(rig.psk.engine().isRunning());
        // The hook is not called at all after a failed start, not even with false.
        EXPECT_TRUE(rig.txEnabled.empty());
        // The message may be shown after activate() has returned, so it is waited for.
        EXPECT_TRUE(waitUntil([&] { return !rig.prompter.texts().isEmpty(); }));
        EXPECT_EQ(rig.prompter.texts(), QStringList { QString::fromLatin1(c.text) });
        // The transmit path stays quiet rather than keying a dead engine.
        rig.psk.sendLine("text");
        EXPECT_TRUE(rig.txButton.empty());
    }
}

TEST(SoundcardPsk, ModeCodesAndLogModesFollowTheGroups)
{
    // The code is the sum of a rate part (31 is 0, 63 is 8, 125 is 16) and a modulation part (BPSK
    // 0, QPSK USB 1, QPSK LSB 2). QPSK LSB at 125 therefore gives 16 + 2 = 18. The rate 50 is not
    // offered and falls back to 31.
    const struct {
        SoundcardPsk::Modulation m;
        int rate;
        int code;
        const char* log;
    } cases[] = { { SoundcardPsk::Bpsk, 31, 0, "PSK31" }, { SoundcardPsk::Bpsk, 63, 8, "PSK63" },
        { SoundcardPsk::Bpsk, 125, 16, "PSK125" }, { SoundcardPsk::QpskUsb, 31, 1, "QPSK" },
        { SoundcardPsk::QpskLsb, 125, 18, "QPSK" }, { SoundcardPsk::Bpsk, 50, 0, "PSK31" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        PskRig rig;
        rig.psk.setRate(c.rate);
        rig.psk.setModulation(c.m);
        EXPECT_EQ(rig.psk.modeCode(), c.code);
        // Only the last entry counts, because it is the one that reflects both setters. QPSK is
        // logged without its rate.
        EXPECT_EQ(rig.logModes.back(), QByteArray(c.log));
        EXPECT_EQ(rig.station.pskSpeed, c.rate == 50 ? 31 : c.rate);
    }
}

TEST(SoundcardPsk, SquelchComesFromTheSettingAndTheMeter)
{
    PskRig rig;
    EXPECT_EQ(Settings().persistentSquelchLevel, 15); // no value in the file
    rig.station.settings.persistentSquelchLevel = 30;
    rig.psk.setUp();
    EXPECT_EQ(rig.psk.squelch(), 30);
    // The meter value is held between 2 and 99: 1 becomes 2, 120 becomes 99, and 40 passes
    // unchanged.
    EXPECT_EQ(rig.psk.squelchFromMeter(1), 2);
    EXPECT_EQ(rig.psk.squelchFromMeter(120), 99);
    EXPECT_EQ(rig.psk.squelchFromMeter(40), 40);
    // Moving the meter changes the squelch in use but leaves the stored setting at 30.
    EXPECT_EQ(rig.station.settings.persistentSquelchLevel, 30);
}

TEST(SoundcardPsk, OverloadIsShownSteadilyAndEndsWithIt)
{
    PskRig rig;
    // With loopback off, the samples injected below are the test's only source of overload.
    rig.bus->loopback = false;
    rig.psk.setUp();
    rig.psk.activate();
    ASSERT_TRUE(rig.psk.running());
    QStringList statuses;
    QObject::connect(&rig.psk, &SoundcardPsk::statusTextChanged, [&](const QString& s) { statuses << s; });
    {
        // The backend shares this queue, so the bus mutex is held while it is filled.
        std::lock_guard lock(rig.bus->mutex);
        // 16000 samples swinging between both ends of the 16-bit range, which is two seconds at
        // 8000 Hz.
        for (int i = 0; i < 8000 * 2; ++i)
            rig.bus->inject.push_back(i % 2 ? 32767 : -32768);
    }
    int frames = 0;
    QObject::connect(&rig.psk, &SoundcardPsk::frame, [&] { ++frames; });
    ASSERT_TRUE(waitUntil([&] { return rig.psk.overloaded(); }, 5000));
    // Frames already counted when the overload began, so that the difference covers the overloaded
    // stretch only.
    const int at = frames;
    EXPECT_TRUE(waitUntil([&] { return !rig.psk.overloaded(); }, 10000));
    EXPECT_GT(frames - at, 3); // several frames overloaded ...
    EXPECT_EQ(statuses.count(QStringLiteral("** Input Overload **")), 1); // ... one steady indication
    EXPECT_EQ(rig.psk.statusText(), QStringLiteral("   Receive"));
}

TEST(SoundcardPsk, ReceiveDropsQueuedTextAndStopsAtOnce)
{
    PskRig rig;
    rig.psk.setUp();
    rig.psk.activate();
    // Long enough that characters are still queued when receive() is called; the assertion below
    // makes sure of it.
    rig.psk.sendLine(QByteArray(400, 'x'));
    ASSERT_GT(rig.psk.engine().fnGetTXCharsRemaining(), 0);
    rig.psk.receive();
    EXPECT_EQ(rig.psk.engine().fnGetTXCharsRemaining(), 0);
    // Dropping queued text costs exactly one wait of 200 ms, requested through the hook and only
    // recorded here.
    EXPECT_EQ(rig.waits, std::vector<int>({ 200 }));
    EXPECT_TRUE(waitUntil([&] { return !rig.station.transmitting; }, 5000));
    // Nothing queued: the engine finishes by itself, no wait.
    rig.waits.clear();
    rig.psk.receive();
    EXPECT_TRUE(rig.waits.empty());
}

TEST(SoundcardPsk, TuningFromTheBrowserMovesTheTransmitterWithNet)
{
    PskRig rig;
    // With AFC off, nothing but tuneTo() should move the receive frequency, so exact values can be
    // compared.
    rig.station.settings.persistentAfc = false;
    rig.station.settings.persistentNet = true;
    rig.psk.setUp();
    // Works without activate(): tuning does not depend on a running sound card.
    rig.psk.tuneTo(1500);
    EXPECT_EQ(rig.psk.receiveFrequency(), 1500);
    EXPECT_EQ(rig.psk.transmitFrequency(), 1500);
    EXPECT_EQ(rig.autoStops, 1);
}

namespace {

// Keeps the calls in one list in the order they arrive, so a test can compare sequence and
// arguments at once.
struct RecordingModem : SoundcardModem {
    QByteArrayList calls;
    void sendLine(const QByteArray& t) override { calls << "line:" + t; }
    void sendTypedCharacter(char k) override { calls << "key:" + QByteArray(1, k); }
    void transmit() override { calls << "transmit"; }
    void receive() override { calls << "receive"; }
    void stopAtEnd() override { calls << "stop"; }
    void clearTransmitBuffer() override { calls << "clear"; }
    void cwIdentification() override { calls << "cwid"; }
};

} // namespace

// In PSK mode the send primitives and the keys feed the modem, not the TNC.
TEST(SoundcardPsk, TheTransmitPathFeedsTheModemInPskModeOnly)
{
    TerminalFixture<> f;
    TerminalCore& core = f.build();
    RecordingModem modem;
    core.transmitter().setSoundcardModem(&modem);

    f.station.commMode = CommMode::Psk;
    core.keys().Transmit();
    core.transmitter().SendLine("hello");
    core.transmitter().keyTyped('a');
    core.keys().Over();
    core.keys().CwIdentification();
    core.keys().Flush(FlushReason::Operator);
    core.keys().Receive();
    // SendLine() hands over the text and the line end as two calls. Over() sends a line end before
    // the stop, and Flush() arrives as "clear".
    EXPECT_EQ(modem.calls,
        QByteArrayList({ "transmit", "line:hello", "line:\r\n", "key:a", "line:\r\n", "stop", "cwid", "clear",
            "receive" }));
    EXPECT_TRUE(f.link.takeWritten().isEmpty());

    modem.calls.clear();
    // The modem stays attached; the mode alone decides the route, and it is looked at again for
    // each line sent.
    f.station.commMode = CommMode::Baudot;
    core.transmitter().SendLine("hello");
    EXPECT_TRUE(modem.calls.isEmpty());
    EXPECT_TRUE(f.link.takeWritten().contains("hello\r"));
}
