#pragma once

namespace halvix::psk {

// A modulation and speed. The engine's mode code is the modulation (0 BPSK,
// 1 QPSK upper sideband, 2 QPSK lower sideband) plus 8 at 63 baud and plus 16
// at 125 baud; code 4 as a transmit mode starts the CW identifier.
struct PskMode {
    bool qpsk = false;
    bool lsb = false;
    int speed = 0; // 0: 31.25 baud, 1: 62.5 baud, 2: 125 baud

    static constexpr int kCwIdCode = 4;

    static PskMode fromCode(int code)
    {
        PskMode m;
        const int kind = code & 7;
        m.qpsk = kind == 1 || kind == 2;
        m.lsb = kind == 2;
        m.speed = (code & 16) ? 2 : (code & 8) ? 1 : 0;
        return m;
    }
    int code() const { return (qpsk ? (lsb ? 2 : 1) : 0) + (speed == 1 ? 8 : speed == 2 ? 16 : 0); }
    double baud() const { return 31.25 * double(1 << speed); }
    int samplesPerSymbol() const { return 256 >> speed; } // at 8000 Hz
    bool operator==(const PskMode&) const = default;
};

} // namespace halvix::psk
