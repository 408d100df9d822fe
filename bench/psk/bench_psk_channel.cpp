// Channel bench for the PSK receiver, in the manner of a modem test bench:
// seeded trials of random text through white Gaussian noise, a frequency
// offset inside the AFC range, a 100 ppm sound card clock error and a second
// PSK31 signal 100 Hz away; scored by edit distance (character error rate)
// against the SNR in 2500 Hz, next to the DBPSK theory. Also: characters
// printed from an hour of pure noise, and decoding speed.
//
//   bench_psk_channel [--trials N] [--seed S] [--snr-from DB] [--snr-to DB]
//                     [--noise-seconds S] [--modes bpsk31,qpsk31] [--chars N]
//                     [--afc HZ] [--squelch N] [--no-offset] [--no-clock]
//                     [--no-interferer] [--only TRIAL]
//   (PSK_BENCH_SHOW=1 prints each trial; --only runs one trial of each point)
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

// Measures how many characters the PSK decoder gets wrong as noise rises. The options set these
// globals first, because runTrial and the printed headings read them. For each SNR step and mode,
// main adds up the errors and characters that runTrial returns and prints their ratio, with the
// figure from dbpskCer at the end of the row. runTrial builds the audio, spoils it, decodes it and
// scores the result with editDistance. A last stage feeds noise alone to a demodulator with its
// own fixed AFC limit and squelch, so --afc and --squelch do not reach it.
bool gInterferer = true, gClock = true, gOffset = true;
int gAfc = 50, gSquelch = 15, gChars = 120;

const char* const kWords[] = { "the", "cq", "de", "rig", "ant", "name", "qth", "report", "599", "73", "tnx",
    "fer", "qso", "weather", "sunny", "here", "power", "watts", "dipole", "band", "good", "signal", "psk",
    "hello", "op", "is", "and", "your", "my", "k", "pse", "btu" };

// Adds whole words until the length is reached and then cuts, so the text has exactly the
// requested size and may end inside a word. The caller's generator is shared, so a change in the
// draws made here also changes the offset and the noise drawn later.
QByteArray randomText(std::mt19937& rng, int chars)
{
    QByteArray t;
    while (t.size() < chars) {
        t += kWords[rng() % (sizeof(kWords) / sizeof(kWords[0]))];
        t += (rng() % 9 == 0) ? ". " : " ";
    }
    t.truncate(chars);
    return t;
}

// Levenshtein distance with two rows instead of a full table: prev holds the costs for one
// character less of a, cur the row being filled. For "cq" against "cqq" the result is 1. Extra
// characters count as errors too, so a rate made from this can pass 100%.
int editDistance(const QByteArray& a, const QByteArray& b)
{
    std::vector<int> prev(size_t(b.size()) + 1), cur(size_t(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j)
        prev[size_t(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int sub = prev[size_t(j - 1)] + (a[i - 1] != b[j - 1]);
            cur[size_t(j)] = std::min({ sub, prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1 });
        }
        // The finished row becomes prev, which is why the result is read from prev; with an empty
        // a it is still the first row, the length of b.
        std::swap(prev, cur);
    }
    return prev[size_t(b.size())];
}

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
    double audioSeconds = 0.0;
    double decodeSeconds = 0.0;
};

Trial runTrial(PskMode mode, double snrDb, uint32_t seed, int chars)
{
    std::mt19937 rng(seed);
    const QByteArray text = randomText(rng, chars);
    const double tuned = 1000.0;
    // The offset is drawn only when it is switched on, so --no-offset also changes the
    // interferer's text and the noise that follow for the same seed.
    std::uniform_real_distribution<double> off(-20.0, 20.0);
    const double carrier = tuned + (gOffset ? off(rng) : 0.0);
    std::vector<float> sig = encodeText(text, mode, carrier, 0.3, 0.5);
    const size_t pad = 4000;
    // Power is taken without the first and last 4000 samples, half a second each at 8000 samples
    // per second. The signal must be longer than that, as the subtraction is unsigned.
    const double ps = power(sig, pad, sig.size() - pad);

    // The second PSK31 station, 100 Hz above, as strong, on the air throughout.
    std::vector<float> other = encodeText(randomText(rng, chars * 2), PskMode {}, carrier + 100.0, 0.3, 0.0);
    // The receiving sound card runs 100 ppm fast.
    std::vector<float> rx(sig.size());
    // White noise at 8000 samples per second fills 4000 Hz, and the SNR counts only the 2500 Hz
    // share of it, 0.625. At -10 dB the divisor is 0.1 x 0.625 = 0.0625, so the noise variance is
    // 16 times the signal power.
    const double sigma = std::sqrt(ps / (std::pow(10.0, snrDb / 10.0) * 2500.0 / 4000.0));
    std::normal_distribution<double> g(0.0, sigma);
    for (size_t i = 0; i < sig.size(); ++i)
        rx[i] = float(sig[i] + (gInterferer && i < other.size() ? other[i] : 0.0f) + g(rng));
    // Done after the mix, so signal, interferer and noise all pass through the same clock error.
    if (gClock)
        rx = Resampler::convert(rx, 1000000, 1000100);

    DecodeOptions o;
    o.mode = mode;
    // The decoder is told the nominal frequency, not the real carrier, so its AFC has to find an
    // offset of up to 20 Hz.
    o.frequency = tuned;
    o.afcLimit = gAfc;
    o.squelch = gSquelch;
    const auto t0 = std::chrono::steady_clock::now();
    const QByteArray got = decodeAudio(rx, o);
    const auto t1 = std::chrono::steady_clock::now();
    Trial t;
    t.errors = editDistance(got, text);
    if (std::getenv("PSK_BENCH_SHOW"))
        std::printf("\n[%.1f Hz] %s\n   got: %s\n", carrier - tuned, text.constData(), got.constData());
    t.chars = int(text.size());
    t.audioSeconds = double(rx.size()) / 8000.0;
    t.decodeSeconds = std::chrono::duration<double>(t1 - t0).count();
    return t;
}

// At -10 dB and 31.25 baud, Eb/N0 is 0.1 x 2500 / 31.25 = 8, the bit error rate 0.5 x exp(-8) =
// 0.000168, and the character error rate about 0.16%.
double dbpskCer(double snrDb, double baud)
{
    // Bit error rate of DBPSK, and a character lost when any of its bits
    // (about 9.5 on average for text, with the gap) is wrong.
    const double ebn0 = std::pow(10.0, snrDb / 10.0) * 2500.0 / baud;
    const double pb = 0.5 * std::exp(-ebn0);
    return 1.0 - std::pow(1.0 - pb, 9.5);
}

} // namespace

int main(int argc, char** argv)
{
    int trials = 20;
    int only = -1;
    uint32_t seed = 1;
    double from = -13.0, to = -6.0;
    double noiseSeconds = 3600.0;
    QStringList modes { QStringLiteral("bpsk31"), QStringLiteral("qpsk31") };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf(
                "usage: bench_psk_channel [--trials N] [--seed S] [--snr-from DB] [--snr-to DB]\n"
                "         [--noise-seconds S] [--modes bpsk31,qpsk31,...] [--chars N] [--afc HZ]\n"
                "         [--squelch N] [--no-offset] [--no-clock] [--no-interferer] [--only TRIAL]\n"
                "defaults: 20 trials, seed 1, -13 to -6 dB in 0.5 dB steps, 3600 s of noise,\n"
                "bpsk31,qpsk31, 120 characters, AFC 50 Hz, squelch 15 (where the PSK window starts).\n"
                "PSK_BENCH_SHOW=1 prints each trial's text and what was decoded.\n");
            return 0;
        }
        // Switches without a value are handled before the check below; otherwise one given last
        // would be ignored, and one given earlier would swallow the next argument.
        if (a == "--no-interferer" || a == "--no-clock" || a == "--no-offset") {
            (a == "--no-interferer" ? gInterferer : a == "--no-clock" ? gClock : gOffset) = false;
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
        else if (a == "--noise-seconds")
            noiseSeconds = std::atof(argv[i + 1]);
        else if (a == "--modes")
            modes = QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(','));
        // Steps over the value just used; an unknown option loses its following argument in the
        // same way.
        ++i;
    }

    std::printf("Channel: AWGN%s%s%s\n", gOffset ? ", offset +-20 Hz" : "", gClock ? ", clock +100 ppm" : "",
        gInterferer ? ", PSK31 interferer +100 Hz" : "");
    std::printf("%d trials of %d characters per point, seed %u, AFC %d Hz, squelch %d\n\n", trials, gChars,
        seed, gAfc, gSquelch);
    std::printf("%8s", "SNR dB");
    for (const QString& m : modes)
        std::printf(" %10s", m.toLatin1().constData());
    std::printf(" %12s\n", "DBPSK31 th.");
    double audio = 0.0, busy = 0.0;
    // The small margin keeps the last step in the table when rounding puts snr slightly above the
    // limit.
    for (double snr = from; snr <= to + 1e-9; snr += 0.5) {
        std::printf("%8.1f", snr);
        for (const QString& m : modes) {
            PskMode mode;
            mode.qpsk = m.startsWith(QLatin1String("qpsk"));
            mode.speed = m.endsWith(QLatin1String("125")) ? 2 : m.endsWith(QLatin1String("63")) ? 1 : 0;
            int errors = 0, chars = 0;
            for (int t = 0; t < trials; ++t) {
                // Skipping instead of renumbering keeps t in the seed, so --only 7 repeats trial 7
                // of a full run exactly.
                if (only >= 0 && t != only)
                    continue;
                // The mode is not part of the seed, so each mode gets the same text and offset for
                // a given trial. Adding 500 keeps the SNR term positive down to -50 dB: -13 dB
                // gives 370.
                const Trial r = runTrial(
                    mode, snr, seed * 1000003u + uint32_t(t) * 7919u + uint32_t(snr * 10 + 500), gChars);
                errors += r.errors;
                chars += r.chars;
                audio += r.audioSeconds;
                busy += r.decodeSeconds;
            }
            std::printf(" %9.2f%%", 100.0 * errors / std::max(1, chars));
        }
        std::printf(" %11.3f%%\n", 100.0 * dbpskCer(snr, 31.25));
        std::fflush(stdout);
    }
    std::printf("\nDecoding speed: %.0f x real time (%.1f s of audio in %.2f s, one thread)\n", audio / busy,
        audio, busy);

    // Pure noise with the squelch at 15.
    for (const QString& m : modes) {
        PskMode mode;
        mode.qpsk = m.startsWith(QLatin1String("qpsk"));
        PskDemodulator d;
        d.setMode(mode);
        d.setFrequency(1000.0);
        d.setAfcLimit(50);
        d.setSquelch(15);
        long printed = 0;
        int maxQuality = 0;
        d.onCharacter = [&](int) { ++printed; };
        // Restarted for each mode, so the modes hear the same noise.
        std::mt19937 rng(seed + 99);
        std::normal_distribution<float> g(0.0f, 0.1f);
        // One block is one second of audio, which lets the loop below count in seconds.
        std::vector<float> block(8000);
        const auto t0 = std::chrono::steady_clock::now();
        for (long s = 0; s < long(noiseSeconds); ++s) {
            for (auto& x : block)
                x = g(rng);
            d.process(block.data(), int(block.size()));
            maxQuality = std::max(maxQuality, d.quality());
        }
        // Includes the time spent making the noise, unlike decodeSeconds in runTrial, which covers
        // decoding alone.
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s: %ld characters printed from %.0f s of noise (squelch 15, highest quality seen %d), "
                    "%.0f x real time\n",
            m.toLatin1().constData(), printed, noiseSeconds, maxQuality, noiseSeconds / secs);
    }
    return 0;
}
