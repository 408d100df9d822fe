// halvix-psk: PSK31/63/125 (BPSK and QPSK) to and from WAV files.
#include "psk/engine/OfflineCodec.h"
#include "psk/engine/Resampler.h"
#include "psk/engine/WavFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace halvix::psk;

namespace {

// Turns text into PSK audio in a WAV file, or such a file back into text. main collects the mode,
// the frequency and the decoder limits, then runs one of two chains: encodeText, toPcm16 and
// writeWav, or readWav, Resampler::convert and decodeAudio, whose text goes to standard output. A
// wrong command line returns 2 and a file that cannot be read or written returns 1.
int usage()
{
    std::fputs("usage: halvix-psk encode [--mode MODE] [--lsb] [--freq HZ] TEXT OUT.wav\n"
               "       halvix-psk decode [--mode MODE] [--lsb] [--freq HZ] [--afc HZ] [--squelch N] IN.wav\n"
               "MODE: bpsk31 bpsk63 bpsk125 qpsk31 qpsk63 qpsk125 (default bpsk31)\n",
        stderr);
    return 2;
}

// The order of the table carries the meaning: the first three names are BPSK, the last three QPSK,
// and i % 3 is the speed index. "QPSK63" is entry 4, so qpsk is true and speed is 1. The lsb flag
// is not touched, so --lsb may stand before or after --mode.
bool parseMode(const QString& s, PskMode& m)
{
    static const char* names[] = { "bpsk31", "bpsk63", "bpsk125", "qpsk31", "qpsk63", "qpsk125" };
    for (int i = 0; i < 6; ++i)
        if (s.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) {
            m.qpsk = i >= 3;
            m.speed = i % 3;
            return true;
        }
    return false;
}

// Both bounds are allowed values. v is written only on success, so the caller's default survives a
// refused text.
bool parseInt(const QString& s, int lo, int hi, int& v)
{
    bool ok = false;
    const int x = s.toInt(&ok);
    if (!ok || x < lo || x > hi)
        return false;
    v = x;
    return true;
}

void fail(const QString& msg)
{
    std::fprintf(stderr, "halvix-psk: %s\n", msg.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString cmd = args.takeFirst();
    if (cmd != QLatin1String("encode") && cmd != QLatin1String("decode"))
        return usage();

    PskMode mode;
    int freq = 1000, afc = 50, squelch = 15;
    QStringList pos;
    QList<QByteArray> posRaw; // the same arguments as the shell gave them, byte for byte
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Moves i on to the option's value, so the loop does not meet that word again as an
        // argument of its own.
        auto value = [&](QString& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--mode")) {
            if (!value(v) || !parseMode(v, mode)) {
                fail(QStringLiteral("unknown mode"));
                return usage();
            }
        } else if (a == QLatin1String("--lsb")) {
            mode.lsb = true;
        } else if (a == QLatin1String("--freq")) {
            if (!value(v) || !parseInt(v, 100, 3900, freq)) {
                fail(QStringLiteral("--freq needs a frequency from 100 to 3900 Hz"));
                return 2;
            }
        } else if (a == QLatin1String("--afc") && cmd == QLatin1String("decode")) {
            if (!value(v) || !parseInt(v, 0, 500, afc)) {
                fail(QStringLiteral("--afc needs a limit from 0 to 500 Hz"));
                return 2;
            }
        } else if (a == QLatin1String("--squelch") && cmd == QLatin1String("decode")) {
            if (!value(v) || !parseInt(v, 0, 100, squelch)) {
                fail(QStringLiteral("--squelch needs a threshold from 0 to 100"));
                return 2;
            }
        } else if (a.startsWith(QLatin1String("--")) && a != QLatin1String("--")) {
            // With encode, --afc and --squelch end up here too, because their branches ask for
            // decode. A bare "--" is not an option and is kept as a positional argument.
            fail(QStringLiteral("unknown option %1").arg(a));
            return usage();
        } else {
            pos << a;
            // pos and posRaw grow together, so an index means the same word in both. In "encode HI
            // out.wav" HI has i = 0 and is argv[2].
            posRaw << QByteArray(argv[i + 2]); // argv: program, command, then args
        }
    }

    if (cmd == QLatin1String("encode")) {
        if (pos.size() != 2)
            return usage();
        // The text is taken byte for byte, as the shell passed it.
        const QByteArray text = posRaw[0];
        const auto audio = encodeText(text, mode, freq);
        QString err;
        if (!writeWav(pos[1], toPcm16(audio), 8000, err)) {
            fail(err);
            return 1;
        }
        return 0;
    }

    if (pos.size() != 1)
        return usage();
    WavAudio wav;
    QString err;
    if (!readWav(pos[0], wav, err)) {
        fail(err);
        return 1;
    }
    // Only a warning: decoding goes on and the exit code stays 0.
    if (wav.truncated)
        fail(QStringLiteral("warning: %1 is truncated; decoding the audio it holds").arg(pos[0]));
    // Brings the file to 8000 samples a second, the rate that encode writes, whatever rate it was
    // recorded at.
    std::vector<float> audio = Resampler::convert(wav.samples, wav.sampleRate, 8000);
    DecodeOptions o;
    o.mode = mode;
    o.frequency = freq;
    o.afcLimit = afc;
    o.squelch = squelch;
    const QByteArray text = decodeAudio(audio, o);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    return 0;
}
