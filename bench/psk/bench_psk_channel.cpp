// Channel bench for the PSK receiver, in the manner of a modem test bench:
// seeded trials of random text through white Gaussian noise, a frequency
// offset inside the AFC range, a 100 ppm sound card clock error and a second
// station (PSK31) 100 Hz away (200 Hz beside PSK63, 400 Hz beside PSK125: the
// same spacing in signal widths); scored by edit distance (character error
// rate) against the SNR in 2500 Hz, next to the theory for PSK31 (DBPSK, and
// BPSK with coherent detection and differential decoding). Also: characters
// printed from an hour of pure noise, and decoding speed. --starts counts
// the trials whose text comes out right from its first character, with
// nothing before it (the start of an over); --no-noise takes the noise away.
//
//   bench_psk_channel [--trials N] [--seed S] [--snr-from DB] [--snr-to DB]
//                     [--noise-seconds S] [--modes bpsk31,qpsk31,qpsk63,...]
//                     [--chars N] [--afc HZ] [--squelch N] [--no-offset]
//                     [--no-clock] [--no-interferer] [--interferer-offset HZ]
//                     [--no-noise] [--starts] [--only TRIAL]
//   (PSK_BENCH_SHOW=1 prints each trial; --only runs one trial of each point)
#include "BenchText.h"
#include "psk/engine/OfflineCodec.h"
#include "psk/engine/PskDemodulator.h"
#include "psk/engine/Resampler.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace halvix::psk;

namespace {

bool gInterferer = true, gClock = true, gOffset = true, gNoise = true;
int gAfc = 50, gSquelch = 15, gChars = 120;
double gInterfererOffset = 0.0; // 0: 100 Hz at 31.25 baud, in proportion above
constexpr int kStartChars = 20; // characters that make a clean start

PskMode modeNamed(const QString& name)
{
    PskMode mode;
    mode.qpsk = name.startsWith(QLatin1String("qpsk"));
    mode.speed = name.endsWith(QLatin1String("125")) ? 2 : name.endsWith(QLatin1String("63")) ? 1 : 0;
    return mode;
}

const char* const kWords[] = { "the", "cq", "de", "rig", "ant", "name", "qth", "report", "599", "73", "tnx",
    "fer", "qso", "weather", "sunny", "here", "power", "watts", "dipole", "band", "good", "signal", "psk",
    "hello", "op", "is", "and", "your", "my", "k", "pse", "btu" };

double power(const std::vector<float>& x, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
        s += double(x[i]) * x[i];
    return s / double(std::max<size_t>(1, to - from));
}

struct Trial {
    int errors = 0;
    int chars = 0;
    bool cleanStart = false;
    double audioSeconds = 0.0;
    double decodeSeconds = 0.0;
};

Trial runTrial(PskMode mode, double snrDb, uint32_t seed, int chars)
{
    std::mt19937 rng(seed);
    const QByteArray text = randomText(rng, chars, kWords);
    const double tuned = 1000.0;
    std::uniform_real_distribution<double> off(-20.0, 20.0);
    const double carrier = tuned + (gOffset ? off(rng) : 0.0);
    std::vector<float> sig = encodeText(text, mode, carrier, 0.3, 0.5);
    const size_t pad = 4000;
    const double ps = power(sig, pad, sig.size() - pad);

    // The second PSK31 station above, as strong, on the air throughout.
    const double spacing = gInterfererOffset > 0.0 ? gInterfererOffset : 100.0 * mode.baud() / 31.25;
    std::vector<float> other
        = encodeText(randomText(rng, chars * 2, kWords), PskMode {}, carrier + spacing, 0.3, 0.0);
    // The receiving sound card runs 100 ppm fast.
    std::vector<float> rx(sig.size());
    const double sigma = std::sqrt(ps / (std::pow(10.0, snrDb / 10.0) * 2500.0 / 4000.0));
    std::normal_distribution<double> g(0.0, sigma);
    for (size_t i = 0; i < sig.size(); ++i)
        rx[i] = float(sig[i] + (gInterferer && i < other.size() ? other[i] : 0.0f) + (gNoise ? g(rng) : 0.0));
    if (gClock)
        rx = Resampler::convert(rx, 1000000, 1000100);

    DecodeOptions o;
    o.mode = mode;
    o.frequency = tuned;
    o.afcLimit = gAfc;
    o.squelch = gSquelch;
    const auto t0 = std::chrono::steady_clock::now();
    const QByteArray got = decodeAudio(rx, o);
    const auto t1 = std::chrono::steady_clock::now();
    Trial t;
    t.errors = editDistance(got, text);
    t.cleanStart = got.startsWith(text.left(kStartChars));
    if (std::getenv("PSK_BENCH_SHOW"))
        std::printf("\n[%.1f Hz] %s\n   got: %s\n", carrier - tuned, text.constData(), got.constData());
    t.chars = int(text.size());
    t.audioSeconds = double(rx.size()) / 8000.0;
    t.decodeSeconds = std::chrono::duration<double>(t1 - t0).count();
    return t;
}

// A character is lost when any of its bits (about 9.5 on average for text,
// with the gap) is wrong.
double cerOfBer(double pb)
{
    return 1.0 - std::pow(1.0 - pb, 9.5);
}

double dbpskCer(double snrDb, double baud)
{
    const double ebn0 = std::pow(10.0, snrDb / 10.0) * 2500.0 / baud;
    return cerOfBer(0.5 * std::exp(-ebn0));
}

// Coherent detection of the symbols, then differential decoding: a symbol
// error spoils two bits.
double coherentBpskCer(double snrDb, double baud)
{
    const double ebn0 = std::pow(10.0, snrDb / 10.0) * 2500.0 / baud;
    const double p = 0.5 * std::erfc(std::sqrt(ebn0));
    return cerOfBer(2.0 * p * (1.0 - p));
}

} // namespace

int main(int argc, char** argv)
{
    int trials = 20;
    int only = -1;
    bool starts = false;
    uint32_t seed = 1;
    double from = -13.0, to = -6.0;
    double noiseSeconds = 3600.0;
    QStringList modes { QStringLiteral("bpsk31"), QStringLiteral("qpsk31") };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf(
                "usage: bench_psk_channel [--trials N] [--seed S] [--snr-from DB] [--snr-to DB]\n"
                "         [--noise-seconds S] [--modes bpsk31,qpsk31,bpsk63,qpsk63,bpsk125,qpsk125]\n"
                "         [--chars N] [--afc HZ] [--squelch N] [--no-offset] [--no-clock]\n"
                "         [--no-interferer] [--interferer-offset HZ] [--no-noise] [--starts]\n"
                "         [--only TRIAL]\n"
                "defaults: 20 trials, seed 1, -13 to -6 dB in 0.5 dB steps, 3600 s of noise,\n"
                "bpsk31,qpsk31, 120 characters, AFC 50 Hz, squelch 15 (where the PSK window starts),\n"
                "the interferer 100 Hz above at 31.25 baud (200 Hz at 62.5, 400 Hz at 125).\n"
                "--starts adds to each point the trials whose first %d characters came out right\n"
                "with nothing before them; --no-noise takes the noise away (the SNR then only\n"
                "names the point).\n"
                "PSK_BENCH_SHOW=1 prints each trial's text and what was decoded.\n",
                kStartChars);
            return 0;
        }
        if (a == "--no-interferer" || a == "--no-clock" || a == "--no-offset" || a == "--no-noise") {
            (a == "--no-interferer"      ? gInterferer
                    : a == "--no-clock"  ? gClock
                    : a == "--no-offset" ? gOffset
                                         : gNoise)
                = false;
            continue;
        }
        if (a == "--starts") {
            starts = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (a == "--trials")
            trials = std::atoi(argv[i + 1]);
        else if (a == "--only")
            only = std::atoi(argv[i + 1]);
        else if (a == "--seed")
            seed = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--snr-from")
            from = std::atof(argv[i + 1]);
        else if (a == "--snr-to")
            to = std::atof(argv[i + 1]);
        else if (a == "--chars")
            gChars = std::max(10, std::atoi(argv[i + 1]));
        else if (a == "--afc")
            gAfc = std::atoi(argv[i + 1]);
        else if (a == "--squelch")
            gSquelch = std::atoi(argv[i + 1]);
        else if (a == "--interferer-offset")
            gInterfererOffset = std::atof(argv[i + 1]);
        else if (a == "--noise-seconds")
            noiseSeconds = std::atof(argv[i + 1]);
        else if (a == "--modes")
            modes = QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(','));
        ++i;
    }

    std::printf("Channel: %s%s%s%s\n", gNoise ? "AWGN" : "no noise", gOffset ? ", offset +-20 Hz" : "",
        gClock ? ", clock +100 ppm" : "",
        !gInterferer                ? ""
            : gInterfererOffset > 0 ? ", PSK31 interferer above (--interferer-offset)"
                                    : ", PSK31 interferer +100 Hz (x baud / 31.25)");
    std::printf("%d trials of %d characters per point, seed %u, AFC %d Hz, squelch %d\n\n", trials, gChars,
        seed, gAfc, gSquelch);
    std::printf("%8s", "SNR dB");
    for (const QString& m : modes)
        std::printf(starts ? " %17s" : " %10s", m.toLatin1().constData());
    std::printf(" %12s %12s\n", "DBPSK31 th.", "BPSK31 th.");
    double audio = 0.0, busy = 0.0;
    for (double snr = from; snr <= to + 1e-9; snr += 0.5) {
        std::printf("%8.1f", snr);
        for (const QString& m : modes) {
            const PskMode mode = modeNamed(m);
            int errors = 0, chars = 0, run = 0, clean = 0;
            for (int t = 0; t < trials; ++t) {
                if (only >= 0 && t != only)
                    continue;
                const Trial r = runTrial(
                    mode, snr, seed * 1000003u + uint32_t(t) * 7919u + uint32_t(snr * 10 + 500), gChars);
                errors += r.errors;
                chars += r.chars;
                ++run;
                clean += r.cleanStart ? 1 : 0;
                audio += r.audioSeconds;
                busy += r.decodeSeconds;
            }
            std::printf(" %9.2f%%", 100.0 * errors / std::max(1, chars));
            if (starts)
                std::printf(" %3d/%-3d", clean, run);
        }
        std::printf(
            " %11.3f%% %11.3f%%\n", 100.0 * dbpskCer(snr, 31.25), 100.0 * coherentBpskCer(snr, 31.25));
        std::fflush(stdout);
    }
    if (busy > 0.0)
        std::printf("\nDecoding speed: %.0f x real time (%.1f s of audio in %.2f s, one thread)\n",
            audio / busy, audio, busy);

    // Pure noise with the squelch at 15.
    for (const QString& m : noiseSeconds > 0.0 ? modes : QStringList()) {
        const PskMode mode = modeNamed(m);
        PskDemodulator d;
        d.setMode(mode);
        d.setFrequency(1000.0);
        d.setAfcLimit(50);
        d.setSquelch(15);
        long printed = 0;
        int maxQuality = 0;
        d.onCharacter = [&](int) { ++printed; };
        std::mt19937 rng(seed + 99);
        std::normal_distribution<float> g(0.0f, 0.1f);
        std::vector<float> block(8000);
        const auto t0 = std::chrono::steady_clock::now();
        for (long s = 0; s < long(noiseSeconds); ++s) {
            for (auto& x : block)
                x = g(rng);
            d.process(block.data(), int(block.size()));
            maxQuality = std::max(maxQuality, d.quality());
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s: %ld characters printed from %.0f s of noise (squelch 15, highest quality seen %d), "
                    "%.0f x real time\n",
            m.toLatin1().constData(), printed, noiseSeconds, maxQuality, noiseSeconds / secs);
    }
    return 0;
}
