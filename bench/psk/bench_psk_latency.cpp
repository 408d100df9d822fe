// From a character's end in the audio to the engine's report of it, through
// the real sound path: a private PulseAudio server with a null sink, paplay
// playing a PSK transmission into it, the engine reading the sink's monitor
// through Qt Multimedia. Each character's end is known from the modulator;
// the time paplay takes to start counts against the figure.
//
//   bench_psk_latency [--modes bpsk31,qpsk31,bpsk63,bpsk125]
#include "psk/engine/PskEngine.h"
#include "psk/engine/PskModulator.h"
#include "psk/engine/WavFile.h"
#include "support/PulseServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace halvix::psk;

namespace {

const QByteArray kText = "cq cq cq de q8lat q8lat q8lat pse k. the quick brown fox 73";

struct Transmission {
    std::vector<int16_t> pcm;
    std::vector<long> charEnd; // sample at which each character has been sent
};

// The modulator asks for the next character when the previous one (with its
// separator) has gone out: the samples made so far mark its end.
Transmission transmission(PskMode mode, double hz)
{
    PskModulator mod;
    mod.setFrequency(hz);
    Transmission t;
    long produced = 0;
    qsizetype next = 0;
    mod.setCharSource([&]() -> int {
        if (next > 0 && t.charEnd.size() < size_t(next))
            t.charEnd.push_back(produced);
        if (next < kText.size())
            return uint8_t(kText[next++]);
        return PskModulator::kEnd;
    });
    std::vector<float> audio(8000, 0.0f); // a second of silence first
    produced = long(audio.size());
    mod.start(mode);
    float s = 0.0f;
    while (mod.generate(&s, 1) == 1) {
        audio.push_back(s);
        ++produced;
    }
    audio.insert(audio.end(), 8000, 0.0f);
    t.pcm.reserve(audio.size());
    for (float x : audio)
        t.pcm.push_back(int16_t(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    return t;
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList modes { QStringLiteral("bpsk31"), QStringLiteral("qpsk31"), QStringLiteral("bpsk63"),
        QStringLiteral("bpsk125") };
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--modes")); i > 0 && i + 1 < args.size())
        modes = args[i + 1].split(u',');

    if (!PulseServer::available()) {
        std::puts("PulseAudio (pulseaudio, pactl, paplay) is not installed");
        return 1;
    }
    PulseServer pulse;
    if (!pulse.start()) {
        std::printf("%s\n", qPrintable(pulse.failure()));
        return 1;
    }
    pulse.exportEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QTemporaryDir dir;

    std::printf(
        "%-8s %6s %10s %10s %10s %10s\n", "mode", "chars", "median ms", "p95 ms", "max ms", "missing");
    for (const QString& name : modes) {
        PskMode mode;
        mode.qpsk = name.startsWith(QLatin1String("qpsk"));
        mode.speed = name.endsWith(QLatin1String("125")) ? 2 : name.endsWith(QLatin1String("63")) ? 1 : 0;
        const Transmission t = transmission(mode, 1000.0);
        const QString wav = dir.filePath(name + QStringLiteral(".wav"));
        QString error;
        if (!writeWav(wav, t.pcm, 8000, error)) {
            std::printf("%s\n", qPrintable(error));
            return 1;
        }

        PskEngine engine;
        std::vector<qint64> at;
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&engine, &PskEngine::characterReceived, [&](int c) {
            got.append(char(c));
            at.push_back(clock.elapsed());
        });
        if (const int rc = engine.fnStartSoundCard(nullptr, -1, 1); rc != 0) {
            std::printf("the engine did not start: %d\n", rc);
            return 1;
        }
        engine.fnSetRXPSKMode(mode.code(), 0);
        engine.fnSetAFCLimit(30, 0);
        engine.fnSetSquelchThreshold(15, 1, 0);
        engine.fnSetRXFrequency(1000, 0, 0);
        waitFor([] { return false; }, 1500); // the capture settles
        got.clear();
        at.clear();
        const qint64 t0 = clock.elapsed();
        QProcess* player = pulse.play(wav, QStringLiteral("halvix_null"));
        const qint64 duration = qint64(t.pcm.size()) * 1000 / 8000;
        waitFor(
            [&] { return player->state() == QProcess::NotRunning && clock.elapsed() - t0 > duration + 2000; },
            int(duration) + 10000);
        engine.fnStopSoundCard();

        // Characters are matched to the text in order; one missing or
        // garbled is counted and skipped.
        std::vector<double> latency;
        int missing = 0;
        qsizetype from = 0;
        for (qsizetype i = 0; i < kText.size() && i < qsizetype(t.charEnd.size()); ++i) {
            const qsizetype j = got.indexOf(kText[i], from);
            if (j < 0 || j - from > 2) {
                ++missing;
                continue;
            }
            from = j + 1;
            latency.push_back(double(at[size_t(j)] - t0) - double(t.charEnd[size_t(i)]) * 1000.0 / 8000.0);
        }
        std::printf("%-8s %6zu %10.0f %10.0f %10.0f %10d\n", qPrintable(name), latency.size(),
            percentile(latency, 0.5), percentile(latency, 0.95), percentile(latency, 1.0), missing);
    }
    return 0;
}
