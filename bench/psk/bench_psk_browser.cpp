// Bench for the signal browser: many PSK31 signals spread over the passband,
// each with its own random text and the same SNR (in 2500 Hz, per signal),
// in white Gaussian noise, all through one SignalScanner. Reports per signal
// the character error rate (edit distance against its text), the frequency
// and SNR it was listed with, and the CPU used (process time over audio time,
// as a share of one core).
//
//   bench_psk_browser [--signals N] [--from HZ] [--spacing HZ] [--snr DB]
//                     [--chars N] [--seed S] [--block N]
//   (PSK_BENCH_SHOW=1 prints each signal's text and what was decoded)
#include "BenchText.h"
#include "psk/SignalScanner.h"
#include "psk/engine/OfflineCodec.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

using namespace halvix::psk;

namespace {

const char* const kWords[] = { "the", "cq", "de", "rig", "ant", "name", "qth", "report", "599", "73", "tnx",
    "fer", "qso", "weather", "sunny", "here", "power", "watts", "dipole", "band", "good", "signal", "psk",
    "hello", "op", "is", "and", "your", "my", "k", "pse", "btu", "rain", "cold", "yagi", "tower", "wx", "age",
    "years", "licensed", "since", "QRZ", "RST", "Bob", "Anna", "Berlin", "Ohio", "2024", "14.070" };

double cpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Signal {
    double hz = 0.0;
    QByteArray text;
    size_t start = 0, end = 0; // in the mixed audio
    QByteArray decoded;
    int listedHz = 0; // as last listed while on the air
    int listedSnr = 0;
    bool listed = false;
};

} // namespace

int main(int argc, char** argv)
{
    int count = 20, chars = 800, block = 160;
    double noiseMinutes = 10.0;
    double from = 300.0, spacing = 90.0, snrDb = -6.0;
    uint32_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf(
                "usage: bench_psk_browser [--signals N] [--from HZ] [--spacing HZ] [--snr DB]\n"
                "         [--chars N] [--seed S] [--block N] [--noise-minutes M]\n"
                "defaults: 20 signals from 300 Hz every 90 Hz, -6 dB each (noise in 2500 Hz),\n"
                "800 characters each (about three minutes), seed 1, audio fed in blocks of 160 samples.\n"
                "Then M minutes (default 10) of noise alone through a scanner of its own.\n"
                "PSK_BENCH_SHOW=1 prints each signal's text and what was decoded.\n");
            return 0;
        }
        if (i + 1 >= argc)
            break;
        const char* v = argv[++i];
        if (a == "--signals")
            count = std::max(1, std::atoi(v));
        else if (a == "--from")
            from = std::atof(v);
        else if (a == "--spacing")
            spacing = std::atof(v);
        else if (a == "--snr")
            snrDb = std::atof(v);
        else if (a == "--chars")
            chars = std::max(10, std::atoi(v));
        else if (a == "--seed")
            seed = uint32_t(std::strtoul(v, nullptr, 10));
        else if (a == "--block")
            block = std::max(1, std::atoi(v));
        else if (a == "--noise-minutes")
            noiseMinutes = std::max(0.0, std::atof(v));
    }

    // The stations: random offsets of a few hertz, random starts over the
    // first ten seconds, so that they are found one after another.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-3.0, 3.0), startAt(0.0, 10.0);
    const double amplitude = 0.03;
    std::vector<Signal> stations(static_cast<size_t>(count));
    std::vector<std::vector<float>> audio(static_cast<size_t>(count));
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
        Signal& s = stations[size_t(i)];
        s.hz = from + i * spacing + jitter(rng);
        s.text = randomText(rng, chars, kWords);
        audio[size_t(i)] = encodeText(s.text, PskMode {}, s.hz, amplitude, 0.0);
        s.start = size_t(startAt(rng) * 8000.0);
        s.end = s.start + audio[size_t(i)].size();
        total = std::max(total, s.end);
    }
    total += 5 * 8000;
    // Each signal's power as measured over its transmission (as the channel
    // bench counts it), the same for all; the noise from that, in 2500 of the
    // 4000 Hz the sample rate carries.
    const double power = amplitude * amplitude / 4.0;
    const double sigma = std::sqrt(power / std::pow(10.0, snrDb / 10.0) * 4000.0 / 2500.0);
    std::normal_distribution<double> g(0.0, sigma);
    std::vector<float> mix(total);
    for (size_t n = 0; n < total; ++n)
        mix[n] = float(g(rng));
    for (int i = 0; i < count; ++i) {
        const Signal& s = stations[size_t(i)];
        const auto& a = audio[size_t(i)];
        double p = 0.0;
        for (float x : a)
            p += double(x) * x;
        const float scale = float(std::sqrt(power / (p / double(a.size()))));
        for (size_t n = 0; n < a.size(); ++n)
            mix[s.start + n] += scale * a[n];
    }

    SignalScanner scanner;
    scanner.setPassband(100, 2100);
    scanner.setCharacterTap([&](int hz, int c) {
        // The signal nearest the demodulator's frequency.
        Signal* best = nullptr;
        for (Signal& s : stations)
            if (!best || std::abs(s.hz - hz) < std::abs(best->hz - hz))
                best = &s;
        if (best && std::abs(best->hz - hz) < spacing / 2)
            best->decoded.append(char(c));
    });

    const double audioSeconds = double(total) / 8000.0;
    std::printf("%d PSK31 signals from %.0f Hz every %.0f Hz, %.1f dB SNR each (noise in 2500 Hz),\n"
                "%d characters each, %.0f s of audio fed in blocks of %d samples, seed %u\n\n",
        count, from, spacing, snrDb, chars, audioSeconds, block, seed);

    double busy = 0.0;
    const size_t poll = 8000; // look at the rows once a second of audio
    size_t nextPoll = poll;
    for (size_t at = 0; at < total;) {
        const int n = int(std::min<size_t>(size_t(block), total - at));
        const double t0 = cpuSeconds();
        scanner.processNow(mix.data() + at, n);
        busy += cpuSeconds() - t0;
        at += size_t(n);
        if (at >= nextPoll) {
            nextPoll += poll;
            for (const SignalRow& r : scanner.rows()) {
                for (Signal& s : stations) {
                    if (std::abs(s.hz - r.frequencyHz) < spacing / 2 && at > s.start && at < s.end) {
                        s.listed = true;
                        s.listedHz = r.frequencyHz;
                        s.listedSnr = r.snrDb;
                    }
                }
            }
        }
    }

    std::printf("%3s %9s %9s %8s %8s %10s\n", "#", "sent Hz", "listed", "SNR dB", "chars", "CER");
    int errorsAll = 0, charsAll = 0, decodedOk = 0;
    double worst = 0.0;
    for (int i = 0; i < count; ++i) {
        const Signal& s = stations[size_t(i)];
        const int errors = editDistance(s.decoded, s.text);
        const double cer = double(errors) / double(s.text.size());
        errorsAll += errors;
        charsAll += int(s.text.size());
        worst = std::max(worst, cer);
        if (s.listed && cer <= 0.02)
            ++decodedOk;
        std::printf("%3d %9.1f %9s %8s %8d %9.2f%%\n", i + 1, s.hz,
            s.listed ? std::to_string(s.listedHz).c_str() : "-",
            s.listed ? std::to_string(s.listedSnr).c_str() : "-", int(s.decoded.size()), 100.0 * cer);
        if (std::getenv("PSK_BENCH_SHOW"))
            std::printf("    sent: %s\n     got: %s\n", s.text.constData(), s.decoded.constData());
    }
    std::printf("\nCharacter error rate: %.2f %% over all signals, %.2f %% at worst\n",
        100.0 * errorsAll / std::max(1, charsAll), 100.0 * worst);
    std::printf("Signals listed and decoded with at most 2 %% errors: %d of %d\n", decodedOk, count);
    std::printf(
        "CPU: %.2f s for %.0f s of audio = %.3f of one core\n", busy, audioSeconds, busy / audioSeconds);

    // Noise alone: nothing should be listed, nothing decoded.
    if (noiseMinutes > 0.0) {
        SignalScanner quiet;
        long decoded = 0;
        quiet.setCharacterTap([&](int, int) { ++decoded; });
        std::vector<float> chunk(size_t(8000));
        size_t mostRows = 0;
        for (long second = 0; second < long(noiseMinutes * 60.0); ++second) {
            for (float& x : chunk)
                x = float(g(rng));
            for (size_t at = 0; at < chunk.size(); at += size_t(block))
                quiet.processNow(chunk.data() + at, int(std::min(chunk.size() - at, size_t(block))));
            mostRows = std::max(mostRows, quiet.rows().size());
        }
        std::printf("Noise alone, %.0f minutes: at most %zu rows listed, %ld characters decoded\n",
            noiseMinutes, mostRows, decoded);
    }
    return 0;
}
