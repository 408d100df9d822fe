/*
 * Runs the modulator and demodulator over whole buffers, with no sound device or clock. Encoding
 * pulls characters from the text until the modulator stops filling blocks, and decoding collects
 * characters through a callback. A separate step turns float audio into 16-bit samples.
 */
#include "psk/engine/OfflineCodec.h"

#include "psk/engine/PskDemodulator.h"
#include "psk/engine/PskModulator.h"

#include <algorithm>
#include <cmath>

namespace halvix::psk {

std::vector<float> encodeText(
    const QByteArray& text, PskMode mode, double frequency, double amplitude, double silence)
{
    PskModulator mod;
    mod.setAmplitude(amplitude);
    mod.setFrequency(frequency);
    qsizetype next = 0;
    mod.setCharSource([&]() -> int {
        // The cast keeps bytes above 127 from reaching the modulator as negative numbers.
        if (next < text.size())
            return uint8_t(text[next++]);
        return PskModulator::kEnd;
    });
    const size_t pad = size_t(std::lround(silence * 8000));
    std::vector<float> out(pad, 0.0f);
    mod.start(mode);
    float block[1024];
    for (;;) {
        const int n = mod.generate(block, 1024);
        out.insert(out.end(), block, block + n);
        // A block that is not full marks the end of the transmission; its n samples are already
        // kept.
        if (n < 1024)
            break;
    }
    out.insert(out.end(), pad, 0.0f);
    return out;
}

QByteArray decodeAudio(const std::vector<float>& audio, const DecodeOptions& options)
{
    PskDemodulator demod;
    demod.setMode(options.mode);
    demod.setAfcLimit(options.afcLimit);
    demod.setFrequency(options.frequency);
    demod.setSquelch(options.squelch);
    QByteArray text;
    demod.onCharacter = [&](int c) { text.append(char(c)); };
    demod.process(audio.data(), int(audio.size()));
    // Let the filters and the decoder's delay run out.
    std::vector<float> tail(8000, 0.0f);
    demod.process(tail.data(), int(tail.size()));
    return text;
}

std::vector<int16_t> toPcm16(const std::vector<float>& audio)
{
    std::vector<int16_t> pcm(audio.size());
    // Clamping comes first so that loud samples saturate instead of wrapping: 1.5 gives 32767 and
    // -1.5 gives -32767.
    for (size_t i = 0; i < audio.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(audio[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

} // namespace halvix::psk
