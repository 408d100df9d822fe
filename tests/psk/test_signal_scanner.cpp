/*
 * Mixes seeded Gaussian noise with encoded PSK transmissions and checks which rows SignalScanner
 * lists for the result. The decoding tests push blocks through processNow() and read rows()
 * straight afterwards. The queue tests go through feed() or a tap instead, mostly from a second
 * thread, with start() and stop() around the worker. The station table supplies both the mixed
 * audio and the expected texts, so the two cannot drift apart.
 */
#include "psk/SignalScanner.h"
#include "psk/engine/OfflineCodec.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

using halvix::psk::encodeText;
using halvix::psk::PskMode;
using halvix::psk::SignalRow;
using halvix::psk::SignalScanner;

namespace {

constexpr int kRate = SignalScanner::kSampleRate;
constexpr double kAmplitude = 0.2;
// Together with kAmplitude this fixes the SNR that expectedSnrDb() works out, so a change to
// either moves the expected value along with the audio.
constexpr double kNoiseSigma = 0.05;

// The same seed gives the same samples on every run with one standard library. Another library may
// draw a different sequence from normal_distribution.
std::vector<float> noise(double seconds, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<float> g(0.0f, float(kNoiseSigma));
    std::vector<float> out(size_t(seconds * kRate));
    for (float& x : out)
        x = g(rng);
    return out;
}

// Adds a BPSK31 transmission of `text` at `hz`, `at` seconds in; returns the
// second at which it ends.
double addSignal(std::vector<float>& audio, const QByteArray& text, double hz, double at)
{
    const std::vector<float> tx = encodeText(text, PskMode {}, hz, kAmplitude, 0.0);
    const size_t start = size_t(at * kRate);
    // A signal that runs past the end lengthens the buffer. The added stretch starts as zeros, so
    // the signal has no noise under it there.
    if (audio.size() < start + tx.size())
        audio.resize(start + tx.size(), 0.0f);
    // Samples are added, not assigned, so the noise and any overlapping stations stay in the mix.
    for (size_t i = 0; i < tx.size(); ++i)
        audio[start + i] += tx[i];
    return double(start + tx.size()) / kRate;
}

// The SNR (noise in 2500 Hz) of what addSignal() makes in our noise.
int expectedSnrDb()
{
    const std::vector<float> tx = encodeText(QByteArray(40, 'e'), PskMode {}, 1000.0, kAmplitude, 0.0);
    double p = 0.0;
    for (float x : tx)
        p += double(x) * x;
    p /= double(tx.size());
    // The noise variance is spread over 4000 Hz, so 2500 Hz holds 0.625 of it: 0.05 squared is
    // 0.0025, which leaves 0.0015625. A mean signal power of 0.02, for example, would give 12.8
    // times that, or 11 dB after rounding.
    return int(std::lround(10.0 * std::log10(p / (kNoiseSigma * kNoiseSigma * 2500.0 / 4000.0))));
}

// Needs no start(), so callers can read rows() as soon as it returns. The last block is cut to
// what is left, which keeps the read inside the vector.
void feedAll(SignalScanner& s, const std::vector<float>& audio)
{
    // In blocks as the engine delivers them.
    for (size_t at = 0; at < audio.size(); at += 160)
        s.processNow(audio.data() + at, int(std::min<size_t>(160, audio.size() - at)));
}

// The result points into `rows` and must not be kept longer than that vector. Callers that pass
// scanner.rows() directly only test it for null within the same expression.
const SignalRow* rowNear(const std::vector<SignalRow>& rows, double hz)
{
    for (const SignalRow& r : rows)
        if (std::abs(r.frequencyHz - hz) <= 5.0)
            return &r;
    return nullptr;
}

// Three stations on the air at once, one above the default passband, in noise.
struct OnAir {
    double hz;
    double at;
    QByteArray sent;
    QByteArray shown; // the row's text
};

const std::vector<OnAir>& stations()
{
    // The 1100 Hz text has 69 characters, so its first nine fall away and the row begins at the
    // "9".
    static const std::vector<OnAir> list = {
        // Line ends show as one space; a bell is dropped; a backspace takes back.
        { 700.0, 0.5, "CQ CQ de DL1ABC\r\npse k\x07 ab\bc", "CQ CQ de DL1ABC pse k ac" },
        // Only the last 60 characters are kept.
        { 1100.0, 2.0, "0123456789 the quick brown fox jumps over the lazy dog 0123456789 end",
            "9 the quick brown fox jumps over the lazy dog 0123456789 end" },
        { 1500.0, 3.5, "ur rst 599 \xe9t\xe9 73", "ur rst 599 \xe9t\xe9 73" },
        { 2500.0, 1.0, "far up the band", "far up the band" },
    };
    return list;
}

// Built on first use and constant from then on, which lets the feeder thread of the worker test
// read it without a lock.
const std::vector<float>& stationsAudio()
{
    static const std::vector<float> audio = [] {
        std::vector<float> a = noise(30.0, 7);
        for (const OnAir& s : stations())
            addSignal(a, s.sent, s.hz, s.at);
        return a;
    }();
    return audio;
}

} // namespace

// ---- Finding and decoding ----------------------------------------------------

struct PassbandCase {
    const char* what;
    int low, high; // 0, 0: the default
    // In ascending order, because the rows are compared with it index by index.
    std::vector<double> listed;
};

TEST(SignalScanner, ListsEverySignalInThePassbandWithItsTextAndSnr)
{
    const PassbandCase cases[] = {
        { "default passband", 0, 0, { 700.0, 1100.0, 1500.0 } },
        { "upper part", 1000, 3000, { 1100.0, 1500.0, 2500.0 } },
        { "given the wrong way round", 3000, 1000, { 1100.0, 1500.0, 2500.0 } },
        { "narrow", 600, 800, { 700.0 } },
    };
    // One value serves every station, since all are added at the same amplitude.
    const int snr = expectedSnrDb();
    for (const PassbandCase& c : cases) {
        SCOPED_TRACE(c.what);
        SignalScanner scanner;
        // The first case leaves setPassband() uncalled, so it tests the scanner's own default.
        if (c.low || c.high)
            scanner.setPassband(c.low, c.high);
        feedAll(scanner, stationsAudio());
        const std::vector<SignalRow> rows = scanner.rows();
        // This has to stop the test on a mismatch, as the loop below indexes c.listed by row.
        ASSERT_EQ(rows.size(), c.listed.size()) << SignalScanner::rowsText(rows).toStdString();
        for (size_t i = 0; i < rows.size(); ++i) {
            // By frequency, within 5 Hz, with everything sent (the start too).
            EXPECT_NEAR(rows[i].frequencyHz, c.listed[i], 5.0);
            for (const OnAir& s : stations()) {
                // Exact comparison of doubles works here because both sides come from the same
                // literals.
                if (s.hz == c.listed[i]) {
                    EXPECT_EQ(rows[i].text, s.shown);
                }
            }
            EXPECT_NEAR(rows[i].snrDb, snr, 2);
        }
    }
}

TEST(SignalScanner, NoiseAloneListsNothing)
{
    SignalScanner scanner;
    feedAll(scanner, noise(60.0, 11));
    EXPECT_TRUE(scanner.rows().empty()) << SignalScanner::rowsText(scanner.rows()).toStdString();
}

TEST(SignalScanner, ASignalThatStopsAgesOutAfterAMinuteOfNoise)
{
    std::vector<float> audio = noise(5.0, 3);
    const double end = addSignal(audio, "cq cq de g4xyz k", 1200.0, 1.0);
    SignalScanner scanner;
    feedAll(scanner, audio);
    ASSERT_NE(rowNear(scanner.rows(), 1200.0), nullptr);

    // Noise, half a second at a time, until the row is gone.
    double now = double(audio.size()) / kRate;
    // Each half second gets a new seed, so the scanner never hears a repeating pattern.
    uint32_t seed = 100;
    // Time is counted in audio fed, not by the clock. The 90 second limit ends the loop even if
    // the row never goes away, and the upper bound below then fails.
    while (rowNear(scanner.rows(), 1200.0) && now < end + 90.0) {
        feedAll(scanner, noise(0.5, seed++));
        now += 0.5;
    }
    EXPECT_GE(now - end, 60.0);
    EXPECT_LE(now - end, 63.0);
}

TEST(SignalScanner, RowsTextHasFrequencySnrAndTextPerLine)
{
    EXPECT_EQ(SignalScanner::rowsText({}), QString());
    const std::vector<SignalRow> rows
        = { { 1000, 12, "cq de k1abc" }, { 1450, -3, "" }, { 1800, 0, "caf\xe9" } };
    // Each line ends in a newline, the last one too. A row without text keeps its trailing tab,
    // and the byte 0xe9 comes out as the Latin-1 letter.
    EXPECT_EQ(SignalScanner::rowsText(rows),
        QStringLiteral("1000\t12\tcq de k1abc\n1450\t-3\t\n1800\t0\tcaf\u00e9\n"));
}

// ---- The worker and its queue -------------------------------------------------

TEST(SignalScanner, WorkerDecodesWhatTheTapFeedsAndSignalsOnTheOwnersThread)
{
    SignalScanner scanner;
    std::vector<QThread*> signalledOn;
    // The direct connection runs the lambda on whichever thread emits, so the recorded thread is
    // the emitting one. A queued delivery would put it on the owner's thread regardless and prove
    // nothing.
    QObject::connect(
        &scanner, &SignalScanner::rowsChanged, &scanner,
        [&] { signalledOn.push_back(QThread::currentThread()); }, Qt::DirectConnection);
    scanner.start();
    EXPECT_TRUE(scanner.running());
    const auto tap = scanner.tap();
    const std::vector<float>& audio = stationsAudio();
    std::atomic<bool> fed { false };
    std::thread feeder([&] {
        // Never faster than the worker takes it, so nothing is dropped.
        for (size_t at = 0; at < audio.size(); at += 160) {
            while (scanner.queuedSamples() > SignalScanner::kQueueSamples / 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            tap(audio.data() + at, int(std::min<size_t>(160, audio.size() - at)));
        }
        fed = true;
    });
    // A guard against a hang, not a measure of speed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Both conditions are needed: three rows can appear long before the feeder has delivered the
    // ends of the texts.
    while ((!fed || scanner.rows().size() < 3) && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joined ahead of the ASSERT lines, which may return early; destroying a thread that is still
    // joinable ends the process.
    feeder.join();
    // Lets the worker take the rest of the queue, because the complete text of a station is
    // compared below.
    while (scanner.queuedSamples() > 0 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    scanner.stop();
    EXPECT_FALSE(scanner.running());
    QCoreApplication::processEvents();

    EXPECT_EQ(scanner.droppedSamples(), 0);
    const std::vector<SignalRow> rows = scanner.rows();
    ASSERT_EQ(rows.size(), 3u) << SignalScanner::rowsText(rows).toStdString();
    EXPECT_EQ(rows[1].text, stations()[1].shown);
    ASSERT_FALSE(signalledOn.empty());
    for (QThread* t : signalledOn)
        EXPECT_EQ(t, QThread::currentThread());
}

TEST(SignalScanner, AFloodFromAnotherThreadIsBoundedByDroppingTheOldest)
{
    // Without the worker: the queue keeps its newest audio only.
    {
        SignalScanner scanner;
        const std::vector<float> ten = noise(10.0, 5);
        scanner.feed(ten.data(), int(ten.size()));
        EXPECT_EQ(scanner.queuedSamples(), SignalScanner::kQueueSamples);
        // Each sample is either still queued or counted as dropped, so the two numbers add up to
        // what was fed.
        EXPECT_EQ(scanner.droppedSamples(), (long long)ten.size() - SignalScanner::kQueueSamples);
        // What was queued while stopped is not decoded later.
        scanner.start();
        scanner.stop();
        EXPECT_EQ(scanner.queuedSamples(), 0);
    }
    // With it, fed far faster than it decodes.
    SignalScanner scanner;
    scanner.start();
    const std::vector<float> audio = noise(2.0, 9);
    std::atomic<bool> done { false };
    // The offsets cycle through 100 blocks of 160, which is 16000 samples: exactly the two seconds
    // made above at 8000 a second.
    std::thread flood([&, tap = scanner.tap()] {
        for (int i = 0; i < 30000; ++i) // ten minutes of audio
            tap(audio.data() + (i % 100) * 160, 160);
        done = true;
    });
    int most = 0;
    // Samples the queue length while the flood is running, since a check after the join alone
    // would miss a passing excess.
    while (!done)
        most = std::max(most, scanner.queuedSamples());
    flood.join();
    EXPECT_LE(most, SignalScanner::kQueueSamples);
    EXPECT_LE(scanner.queuedSamples(), SignalScanner::kQueueSamples);
    scanner.stop();
}

TEST(SignalScanner, ATapOutlivesTheScanner)
{
    halvix::psk::PskEngine::ReceiveTap tap;
    {
        SignalScanner scanner;
        scanner.start();
        tap = scanner.tap();
    }
    const std::vector<float> block = noise(0.1, 1);
    // The scanner is destroyed by now, so the tap must not reach into it. The null call with a
    // count of 10 must return without reading, and the test passes if neither call crashes.
    tap(block.data(), int(block.size()));
    tap(nullptr, 10);
    SUCCEED();
}
