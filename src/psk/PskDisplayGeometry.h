#pragma once

namespace halvix::psk {

// Where the PSK window's displays sit on the engine's spectrum: which bins the
// spectrum and the waterfall show, and the mapping between pixels and hertz.
// The engine samples at 8000 Hz with a 2048-point FFT, so a bin is 8000/2048 Hz.
// All arithmetic is integer, divisions truncate; a width or span of 0 gives a
// safe value instead of a division by zero.
struct PskDisplayGeometry {
    static constexpr int kSampleRate = 8000;
    static constexpr int kFftSize = 2048;
    static constexpr int kMaxBin = 1023;
    static constexpr int kMinSquelch = 2;
    static constexpr int kMaxSquelch = 99;

    // The geometry for a centre frequency (Hz) and the waterfall area's width.
    static PskDisplayGeometry compute(int centreHz, int waterfallWidth);

    // The spectrum shows bins 0..lastBin; spectrumSpan is the frequency at its
    // right edge. Magnitudes are scaled by verticalScale (full height).
    int lastBin = 0;
    int spectrumSpan = 0;
    int verticalScale = 100;

    // The waterfall shows one bin per pixel from waterfallFirstBin on, the
    // middle of the spectrum in the middle, always within 0..kMaxBin.
    int waterfallFirstBin = 0;
    int waterfallLastBin = 0;
    int waterfallStart = 0; // Hz at the left edge
    int waterfallSpan = 0; // Hz across the area

    // The highest bin the window must fetch from the engine per frame.
    int fetchLastBin = 0;

    // The receive frequency for a click at x on an area `width` wide. Both
    // displays use the waterfall's mapping; never below 0 Hz.
    int clickFrequency(int x, int width) const;
    // The column of a frequency on each display (may lie outside the area).
    int waterfallX(int hz, int width) const;
    int spectrumX(int hz, int width) const;
    // The squelch threshold for a click on the level meter at x.
    static int squelchFromMeterX(int x);
};

} // namespace halvix::psk
