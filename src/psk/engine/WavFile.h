#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace halvix::psk {

struct WavAudio {
    std::vector<float> samples; // mono (channels averaged), full scale +-1
    int sampleRate = 0;
    bool truncated = false; // the data chunk was cut short; the whole frames are kept
};

// Parses a RIFF/WAVE file: PCM 8/16/24/32 bit or IEEE float 32/64, any channel
// count up to 16. Returns false with a message in `error` for anything else.
bool parseWav(const QByteArray& bytes, WavAudio& out, QString& error);
bool readWav(const QString& path, WavAudio& out, QString& error);

// Writes 16-bit mono PCM.
bool writeWav(const QString& path, const std::vector<int16_t>& samples, int sampleRate, QString& error);

} // namespace halvix::psk
