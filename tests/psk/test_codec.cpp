#include "psk/engine/Convolutional.h"
#include "psk/engine/OfflineCodec.h"
#include "psk/engine/PskDemodulator.h"
#include "psk/engine/Resampler.h"
#include "psk/engine/Varicode.h"
#include "psk/engine/WavFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace halvix::psk;

namespace {

QByteArray allBytes()
{
    QByteArray t;
    for (int i = 0; i < 256; ++i)
        t.append(char(i));
    return t;
}

} // namespace

TEST(Varicode, EveryByteHasAUniqueSelfDelimitingCode)
{
    std::set<std::string> seen;
    for (int b = 0; b < 256; ++b) {
        const std::string& c = Varicode::encode(uint8_t(b));
        SCOPED_TRACE(b);
        ASSERT_FALSE(c.empty());
        EXPECT_EQ(c.front(), '1');
        EXPECT_EQ(c.back(), '1');
        // Two zeros separate characters on the air. Since a code starts and ends with 1 and never
        // holds 00 inside, the separator cannot be mistaken for part of a character.
        EXPECT_EQ(c.find("00"), std::string::npos);
        EXPECT_LE(int(c.size()), Varicode::kMaxLength);
        EXPECT_TRUE(seen.insert(c).second);
    }
    EXPECT_EQ(Varicode::encode(' '), "1");
    EXPECT_EQ(Varicode::encode('e'), "11");
}

TEST(Varicode, DecoderRecoversBytesAndIgnoresOverlongRuns)
{
    VaricodeDecoder d;
    std::string bits = "00";
    for (int b = 0; b < 256; ++b)
        bits += Varicode::encode(uint8_t(b)) + "00";
    bits += std::string(40, '1') + "00"; // steady carrier: no character
    std::vector<int> out;
    for (char c : bits) {
        // push returns a negative value while no character is complete, so byte 0 is still a
        // genuine result and must be kept.
        const int r = d.push(c == '1');
        if (r >= 0)
            out.push_back(r);
    }
    ASSERT_EQ(out.size(), 256u);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(out[size_t(b)], b);
}

namespace {

// The symbols that carry `bits` (QPSK), as they lie against a carrier
// reference turned by `quarterTurns`.
std::vector<std::complex<float>> qpskSymbols(const std::vector<int>& bits, int quarterTurns = 0)
{
    static const std::complex<float> kTurn[4] = { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } };
    ConvEncoder enc;
    int phase = quarterTurns;
    std::vector<std::complex<float>> out;
    for (int b : bits) {
        phase = (phase + ConvEncoder::quarterTurnsFor(enc.push(b))) & 3;
        out.push_back(kTurn[phase]);
    }
    return out;
}

} // namespace

TEST(Viterbi, CorrectsScatteredErrorsAtAnyCarrierPhase)
{
    std::mt19937 rng(7);
    std::vector<int> in;
    for (int i = 0; i < 2000; ++i)
        in.push_back(int(rng() & 1u));
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        auto symbols = qpskSymbols(in, turns);
        for (size_t i = 5; i < symbols.size(); i += 37)
            symbols[i] *= std::complex<float>(0, 1); // a symbol read a quarter turn off now and then
        ViterbiDecoder dec;
        std::vector<int> out;
        for (const auto& s : symbols) {
            const int r = dec.push(s);
            if (r >= 0)
                out.push_back(r);
        }
        ASSERT_GT(out.size(), 1900u);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], in[i]) << i;
    }
}

// The QPSK squelch reads the spread of the path metrics: a signal that fits
// the code stands far apart from noise and from a carrier held a quarter of
// the baud rate off (each symbol a further quarter turn round).
TEST(Viterbi, PathMetricSpreadTellsTheCodeFromNoiseAndFalseLocks)
{
    std::mt19937 rng(3);
    std::vector<int> bits;
    for (int i = 0; i < 3000; ++i)
        bits.push_back(int(rng() & 1u));
    const auto clean = qpskSymbols(bits);
    std::normal_distribution<float> g(0.0f, 0.7f);
    std::vector<std::complex<float>> noise, falseLock;
    for (size_t i = 0; i < clean.size(); ++i) {
        noise.emplace_back(g(rng), g(rng));
        falseLock.push_back(clean[i] * std::polar(1.0f, float(M_PI / 2) * float(i % 4)));
    }
    auto meanSpread = [](const std::vector<std::complex<float>>& symbols) {
        ViterbiDecoder dec;
        double sum = 0.0;
        for (size_t i = 0; i < symbols.size(); ++i) {
            dec.push(symbols[i]);
            if (i >= 100)
                sum += dec.spread();
        }
        return sum / double(symbols.size() - 100);
    };
    const double s = meanSpread(clean), n = meanSpread(noise), f = meanSpread(falseLock);
    EXPECT_GT(s, 5.0);
    EXPECT_LT(n, 3.0);
    EXPECT_LT(f, 3.5);
}

// Every mode, both sidebands, every byte value through transmit and receive.
TEST(Loopback, AllModesCarryAllByteValues)
{
    const QByteArray text = allBytes();
    for (int code : { 0, 1, 2, 8, 9, 10, 16, 17, 18 }) {
        SCOPED_TRACE(code);
        const PskMode mode = PskMode::fromCode(code);
        EXPECT_EQ(mode.code(), code);
        const auto audio = encodeText(text, mode, 1500.0);
        DecodeOptions o;
        o.mode = mode;
        o.frequency = 1500.0;
        EXPECT_EQ(decodeAudio(audio, o), text);
    }
}

TEST(Loopback, QpskSidebandsDoNotMix)
{
    PskMode usb = PskMode::fromCode(1), lsb = PskMode::fromCode(2);
    const QByteArray text("The sideband matters for QPSK");
    DecodeOptions o;
    o.mode = usb;
    // The frequency is left at its default, which matches the 1000 Hz sent, so the wrong sideband
    // alone has to spoil the text.
    EXPECT_NE(decodeAudio(encodeText(text, lsb, 1000.0), o), text);
}

TEST(Loopback, AfcPullsInAnOffsetSignal)
{
    const QByteArray text("cq cq de test test pse k");
    const auto audio = encodeText(text, PskMode {}, 1032.0);
    DecodeOptions o;
    // The signal lies 32 Hz above the default receive frequency: inside a limit of 50, and out of
    // reach once the limit is 0.
    o.afcLimit = 50;
    EXPECT_EQ(decodeAudio(audio, o), text);
    o.afcLimit = 0;
    EXPECT_NE(decodeAudio(audio, o), text);
}

namespace {

// White noise for an SNR in 2500 Hz, from the transmission's own power.
void addNoise(std::vector<float>& audio, double snrDb, unsigned seed)
{
    double ps = 0.0;
    // The first and last 4000 samples, half a second each, are left out so that silence at the
    // ends does not dilute the measured power. The audio must be longer than 8000 samples, as the
    // divisor is what remains.
    for (size_t i = 4000; i + 4000 < audio.size(); ++i)
        ps += double(audio[i]) * audio[i];
    ps /= double(audio.size() - 8000);
    std::mt19937 rng(seed);
    // At 8000 samples per second white noise spreads over 4000 Hz, of which 2500 Hz counts for the
    // ratio. At -6 dB the divisor is 0.251 * 0.625 = 0.157, making the noise variance about 6.4
    // times the signal power.
    std::normal_distribution<double> g(0.0, std::sqrt(ps / (std::pow(10.0, snrDb / 10.0) * 2500.0 / 4000.0)));
    for (auto& s : audio)
        s = float(s + g(rng));
}

} // namespace

TEST(Loopback, WeakOffsetSignalIsReadWholeWithTheSquelchSet)
{
    // Weak, 18 Hz off the dial, squelch 15: the carrier is caught late in
    // the preamble (or after it) and the squelch opens after the first
    // words; they must still be printed, and nothing of the noise around.
    // QPSK is read (and its squelch opens) about 2 dB deeper in the noise.
    const QByteArray text("cq cq de halvix halvix pse k");
    const struct {
        int code;
        double snrDb;
    } cases[] = { { 0, -9.5 }, { 1, -9.5 }, { 1, -12.0 } };
    for (const auto& c : cases)
        for (unsigned seed : { 5u, 6u, 7u }) {
            SCOPED_TRACE(
                testing::Message() << "mode " << c.code << " at " << c.snrDb << " dB, seed " << seed);
            auto audio = encodeText(text, PskMode::fromCode(c.code), 1018.0, 0.3, 0.5);
            addNoise(audio, c.snrDb, seed);
            DecodeOptions o;
            o.mode = PskMode::fromCode(c.code);
            EXPECT_EQ(decodeAudio(audio, o).toStdString(), text.toStdString());
        }
}

TEST(Loopback, FastModesStartCleanlyOnAStrongSignal)
{
    // PSK63 and PSK125 off the dial, with a neighbour as strong (a PSK31
    // station as many signal widths away as 100 Hz are beside PSK31), at
    // +10 dB and with no noise at all (where the neighbour's skirts are all
    // there is before the over): the text comes out whole from its first
    // character, with nothing before or after it.
    const QByteArray text("cq cq de halvix halvix pse k");
    const struct {
        int code;
        double offsetHz;
        bool noise;
    } cases[] = {
        { 8, 11.4, false },
        { 8, -7.6, false },
        { 9, 17.1, false },
        { 9, -15.2, true },
        { 16, -9.5, false },
        { 16, 0.0, false },
        { 17, 9.5, false },
        { 17, -19.0, true },
    };
    for (const auto& c : cases) {
        const PskMode mode = PskMode::fromCode(c.code);
        SCOPED_TRACE(testing::Message()
            << "mode " << c.code << " at " << c.offsetHz << " Hz" << (c.noise ? ", +10 dB" : ", no noise"));
        auto audio = encodeText(text, mode, 1000.0 + c.offsetHz, 0.3, 0.5);
        const auto neighbour = encodeText(
            QByteArray(60, 'e'), PskMode {}, 1000.0 + c.offsetHz + 100.0 * mode.baud() / 31.25, 0.3, 0.0);
        if (c.noise)
            addNoise(audio, 10.0, 9);
        for (size_t i = 0; i < audio.size() && i < neighbour.size(); ++i)
            audio[i] += neighbour[i];
        DecodeOptions o;
        o.mode = mode;
        EXPECT_EQ(decodeAudio(audio, o).toStdString(), text.toStdString());
    }
}

TEST(Loopback, TextAfterACarrierDropoutIsNeitherLostNorRepeated)
{
    // A fade of a third of a second in the middle of an over closes the
    // squelch; what follows must come back once it reopens, printed once.
    const QByteArray first("the first half of the over is here and ");
    const QByteArray second("then the second half follows after the fade de halvix k");
    for (int code : { 0, 1 }) {
        SCOPED_TRACE(code);
        auto audio = encodeText(first + second, PskMode::fromCode(code), 1000.0, 0.3, 0.5);
        // An estimate of where the second half starts: 0.5 s, then 1.28 s, then 0.2 s a character.
        // The 39 characters of the first half give 9.58 s, or sample 76640. Varicode lengths
        // differ, so the fade may fall some characters away.
        const size_t fadeAt = size_t(0.5 * 8000 + (1.28 + first.size() * 0.2) * 8000);
        std::fill(audio.begin() + long(fadeAt), audio.begin() + long(fadeAt + 2700), 0.0f);
        addNoise(audio, -6.0, 3);
        DecodeOptions o;
        o.mode = PskMode::fromCode(code);
        const QByteArray got = decodeAudio(audio, o);
        EXPECT_TRUE(got.startsWith("the first half")) << got.constData();
        EXPECT_TRUE(got.endsWith("after the fade de halvix k")) << got.constData();
        // Characters inside the fade may be lost, so the exact text is not required; a result
        // longer than what was sent would mean something was printed twice.
        EXPECT_LE(got.size(), first.size() + second.size()) << got.constData();
    }
}

TEST(Loopback, TuningInMidOverPrintsNoNoiseFromBefore)
{
    // Seconds of noise, then a station already in the middle of its text (no
    // preamble): the squelch opens on it and the second decoding covers the
    // noise as well, which must not come out as text.
    const QByteArray text(
        "and the rig here is a small transceiver at fifty watts into a dipole so hw cpy de halvix k");
    for (int code : { 0, 1 })
        for (unsigned seed : { 1u, 2u, 4u }) {
            SCOPED_TRACE(testing::Message() << "mode " << code << " seed " << seed);
            const auto tx = encodeText(text, PskMode::fromCode(code), 1005.0, 0.3, 0.5);
            std::vector<float> audio(12 * 8000, 0.0f);
            // Cutting off the first four seconds removes the preamble and the opening words, so
            // the receiver has to lock on to running text.
            audio.insert(audio.end(), tx.begin() + 4 * 8000, tx.end());
            addNoise(audio, -6.0, seed);
            DecodeOptions o;
            o.mode = PskMode::fromCode(code);
            const QByteArray got = decodeAudio(audio, o);
            // The first characters may be garbled while the receiver locks
            // on; after them everything is the text's own, to its end.
            ASSERT_GT(got.size(), 30) << got.constData();
            EXPECT_TRUE(text.endsWith(got.mid(6))) << got.constData();
        }
}

TEST(Wav, RoundTripAndOtherSampleRates)
{
    QTemporaryDir dir;
    const QByteArray text("resampled input 73");
    const auto audio = encodeText(text, PskMode {}, 1000.0);
    const QString path = dir.filePath("a.wav");
    QString err;
    ASSERT_TRUE(writeWav(path, toPcm16(audio), 8000, err)) << err.toStdString();
    WavAudio w;
    ASSERT_TRUE(readWav(path, w, err)) << err.toStdString();
    EXPECT_EQ(w.sampleRate, 8000);
    ASSERT_EQ(w.samples.size(), audio.size());

    for (int rate : { 11025, 44100, 48000 }) {
        SCOPED_TRACE(rate);
        const auto up = Resampler::convert(audio, 8000, rate);
        // Going up and back down puts the audio through the resampler twice, and 11025 and 44100
        // are not whole multiples of 8000.
        const auto back = Resampler::convert(up, rate, 8000);
        DecodeOptions o;
        EXPECT_EQ(decodeAudio(back, o), text);
    }
}

TEST(Wav, BadFilesGiveClearErrors)
{
    QTemporaryDir dir;
    const auto audio = toPcm16(encodeText("truncated but usable", PskMode {}, 1000.0));
    const QString good = dir.filePath("g.wav");
    QString err;
    ASSERT_TRUE(writeWav(good, audio, 8000, err));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    std::mt19937 rng(3);
    QByteArray random(5000, '\0');
    for (auto& c : random)
        c = char(rng());
    QByteArray adpcm = bytes;
    // After the 12-byte RIFF header and the 8-byte chunk header, offset 20 is the low byte of the
    // format tag, where 1 means PCM and 2 is an ADPCM format.
    adpcm[20] = 2; // another encoding

    struct Case {
        const char* name;
        QByteArray data;
        bool ok;
    } cases[] = {
        { "empty", QByteArray(), false },
        { "random", random, false },
        { "header only", bytes.left(44), false },
        { "other encoding", adpcm, false },
        { "text", QByteArray("hello, not audio\n"), false },
        { "cut in the format chunk", bytes.left(30), false },
        { "cut in the data", bytes.left(bytes.size() / 2 + 1), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WavAudio w;
        QString e;
        EXPECT_EQ(parseWav(c.data, w, e), c.ok);
        if (!c.ok)
            EXPECT_FALSE(e.isEmpty());
        else
            EXPECT_TRUE(w.truncated);
    }
    // Random garbage behind a valid header must not crash the parser.
    for (int i = 0; i < 200; ++i) {
        QByteArray b = bytes.left(44 + int(rng() % 200));
        for (int k = 0; k < 8; ++k)
            b[int(rng() % uint32_t(b.size()))] = char(rng());
        WavAudio w;
        QString e;
        parseWav(b, w, e);
    }
}

TEST(Receiver, NoiseAloneNeverPrintsWithTheSquelchSet)
{
    std::mt19937 rng(11);
    std::normal_distribution<float> g(0.0f, 0.1f);
    std::vector<float> noise(8000 * 120);
    for (auto& s : noise)
        s = g(rng);
    for (int code : { 0, 1, 8, 9, 16, 17 }) {
        DecodeOptions o;
        o.mode = PskMode::fromCode(code);
        EXPECT_EQ(decodeAudio(noise, o), QByteArray()) << code;
    }
}

TEST(Receiver, TransmittedIdleMeasuresCleanImd)
{
    const auto audio = encodeText(QByteArray(), PskMode {}, 1000.0);
    PskDemodulator d;
    d.setFrequency(1000.0);
    d.setSquelch(15);
    int best = 0, count = 0;
    d.onImd = [&](int imd, int q) {
        // Readings with a q above 99 are skipped. best keeps the lowest of the rest, so one
        // reading below -30 is enough.
        if (q <= 99) {
            best = std::min(best, imd);
            ++count;
        }
    };
    d.process(audio.data(), int(audio.size()));
    EXPECT_GT(count, 0);
    EXPECT_LT(best, -30);
}

TEST(Receiver, MeasuresTheSoundCardClockError)
{
    // 100 ppm fast: the receiving card takes 8000.8 samples per second.
    QByteArray text;
    while (text.size() < 120)
        text += "clock error test ";
    const auto sent = encodeText(text, PskMode {}, 1000.0);
    for (int ppm : { 100, -100 }) {
        SCOPED_TRACE(ppm);
        // The ratio 1000000 to 1000100 stretches 8000 samples to 8000.8 for each second sent; with
        // -100 it is 7999.2.
        const auto heard = Resampler::convert(sent, 1000000, 1000000 + ppm);
        PskDemodulator d;
        d.setFrequency(1000.0);
        d.setAfcLimit(50);
        d.process(heard.data(), int(heard.size()));
        EXPECT_NEAR(d.clockErrorPpm(), ppm, 25);
    }
}
