#include "psk/PskDisplayGeometry.h"

#include <algorithm>
#include <cstdint>

namespace halvix::psk {

namespace {

    // Bins to hertz; the division truncates.
    int binsToHz(int bins)
    {
        return static_cast<int>(
            int64_t(bins) * PskDisplayGeometry::kSampleRate / PskDisplayGeometry::kFftSize);
    }

    int clampToInt(int64_t v)
    {
        return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    }

} // namespace

PskDisplayGeometry PskDisplayGeometry::compute(int centreHz, int waterfallWidth)
{
    PskDisplayGeometry g;
    // 64-bit: a centre frequency from a damaged setting must not overflow.
    const int64_t last = int64_t(centreHz) * kFftSize / (kSampleRate / 2) - 1;
    g.lastBin = static_cast<int>(std::clamp<int64_t>(last, 0, kMaxBin));
    g.spectrumSpan = binsToHz(g.lastBin + 1);

    const int half = std::max(waterfallWidth, 0) / 2;
    const int middle = g.lastBin / 2;
    int first = middle - half;
    int lastShown = middle + half - 1;
    if (half == 0) {
        // Under two pixels there is no window to show: one bin, no span.
        lastShown = first;
    }
    // Slide the window back into the FFT's range, keeping its width where
    // the range allows: a low centre frequency would start it below bin 0.
    if (first < 0) {
        lastShown -= first;
        first = 0;
    }
    if (lastShown > kMaxBin) {
        first -= lastShown - kMaxBin;
        lastShown = kMaxBin;
    }
    first = std::max(first, 0);
    g.waterfallFirstBin = first;
    g.waterfallLastBin = lastShown;
    g.waterfallStart = binsToHz(first);
    g.waterfallSpan = binsToHz(lastShown - first);
    g.fetchLastBin = std::max(g.lastBin, g.waterfallLastBin);
    return g;
}

int PskDisplayGeometry::clickFrequency(int x, int width) const
{
    const int64_t across = width > 0 ? (int64_t(x) + 1) * waterfallSpan / width : 0;
    return clampToInt(std::max<int64_t>(across + waterfallStart - 2, 0));
}

int PskDisplayGeometry::waterfallX(int hz, int width) const
{
    if (waterfallSpan <= 0)
        return 0;
    return clampToInt((int64_t(hz) - waterfallStart) * width / waterfallSpan);
}

int PskDisplayGeometry::spectrumX(int hz, int width) const
{
    if (spectrumSpan <= 0)
        return 0;
    return clampToInt(int64_t(width) * hz / spectrumSpan);
}

int PskDisplayGeometry::squelchFromMeterX(int x)
{
    return std::clamp(x, kMinSquelch, kMaxSquelch);
}

} // namespace halvix::psk
