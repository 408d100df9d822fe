// The PSK window's spectrum and waterfall pictures at the engine's frame rate
// (8000 / 1024, about 7.8 frames a second). One frame's work: the spectrum
// drawn afresh, a waterfall row added, and both pictures painted through
// QPainter into a window-sized image, as the widgets' paint events do (the
// waterfall with its marker). Reported per area size as the cost of a frame
// and the share of one core; the goal is at most 10 % for both together.
// For comparison: moving the whole waterfall down a row with memmove instead
// of the ring of rows.
//
//   bench_psk_display [--frames N]
#include "psk/PskDisplayGeometry.h"
#include "psk/SpectrumImage.h"
#include "psk/WaterfallImage.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

using namespace halvix::psk;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFramesPerSecond = 8000.0 / 1024.0;

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// Noise with a few carriers, different every frame, as the engine's 0..100.
std::vector<std::vector<int>> makeFrames(int count, int bins)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(0, 25);
    std::vector<std::vector<int>> frames(count, std::vector<int>(bins));
    for (auto& f : frames) {
        for (int& v : f)
            v = noise(rng);
        for (int carrier : { 180, 256, 300, 420 })
            if (carrier + 2 < bins)
                for (int b = carrier - 2; b <= carrier + 2; ++b)
                    f[b] = std::min(100, 60 + noise(rng));
    }
    return frames;
}

struct Parts {
    double spectrum = 0, row = 0, paint = 0, total = 0;
};

Parts runSize(int width, int height, int frames)
{
    const auto g = PskDisplayGeometry::compute(1000, width);
    const auto data = makeFrames(64, g.fetchLastBin + 1);
    const int rxHz = 1000;

    SpectrumImage spectrum;
    WaterfallImage waterfall;
    spectrum.resize(QSize(width, height));
    waterfall.resize(QSize(width, height));
    // The widget's backing store.
    QImage window(width, height, QImage::Format_ARGB32_Premultiplied);

    Parts sum;
    for (int n = 0; n < frames; ++n) {
        const auto& fft = data[n % data.size()];
        const auto t0 = Clock::now();
        const QImage& s = spectrum.render(fft, g.lastBin, g.spectrumX(rxHz, width), true);
        const auto t1 = Clock::now();
        waterfall.addRow(fft, g.waterfallFirstBin, 60, 30);
        const auto t2 = Clock::now();
        {
            QPainter p(&window);
            p.drawImage(0, 0, s);
            waterfall.paint(p, QRect(0, 0, width, height), g.waterfallX(rxHz, width), true);
        }
        const auto t3 = Clock::now();
        sum.spectrum += microseconds(t1 - t0);
        sum.row += microseconds(t2 - t1);
        sum.paint += microseconds(t3 - t2);
        sum.total += microseconds(t3 - t0);
    }
    return { sum.spectrum / frames, sum.row / frames, sum.paint / frames, sum.total / frames };
}

// The alternative to the ring: the whole picture moved down a row per frame.
double memmoveScroll(int width, int height, int frames)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xff000000);
    const auto rowBytes = static_cast<size_t>(image.bytesPerLine());
    double sum = 0;
    for (int n = 0; n < frames; ++n) {
        const auto t0 = Clock::now();
        uchar* bits = image.bits();
        std::memmove(bits + rowBytes, bits, rowBytes * (height - 1));
        std::memset(bits, n & 0xff, rowBytes);
        sum += microseconds(Clock::now() - t0);
    }
    return sum / frames;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 2000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::max(1, std::atoi(argv[++i]));

    std::printf("PSK displays, %d frames per size, %.2f frames/s\n", frames, kFramesPerSecond);
    std::printf("%-10s %10s %10s %10s %10s %8s %12s\n", "area", "spectrum", "row", "paint", "frame", "core",
        "memmove row");
    for (const auto& [w, h] : { std::pair { 456, 150 }, { 1600, 400 } }) {
        runSize(w, h, 50); // warm up
        const Parts p = runSize(w, h, frames);
        const double scroll = memmoveScroll(w, h, frames);
        char area[32];
        std::snprintf(area, sizeof area, "%dx%d", w, h);
        std::printf("%-10s %8.1fus %8.1fus %8.1fus %8.1fus %7.2f%% %10.1fus\n", area, p.spectrum, p.row,
            p.paint, p.total, p.total * kFramesPerSecond / 1e4, scroll);
    }
    return 0;
}
