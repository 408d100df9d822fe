#pragma once
#include "psk/engine/PskMode.h"

#include <QByteArray>
#include <vector>

namespace halvix::psk {

// Whole-buffer transmit and receive at 8000 Hz, for files and tests.
struct DecodeOptions {
    PskMode mode;
    double frequency = 1000.0;
    int afcLimit = 50;
    int squelch = 15;
};

// The complete transmission of `text` (preamble, text, postamble), with
// `silence` seconds before and after; full scale +-1.
std::vector<float> encodeText(
    const QByteArray& text, PskMode mode, double frequency, double amplitude = 0.7, double silence = 0.25);
QByteArray decodeAudio(const std::vector<float>& audio, const DecodeOptions& options);
std::vector<int16_t> toPcm16(const std::vector<float>& audio);

} // namespace halvix::psk
