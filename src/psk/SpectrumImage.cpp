/*
 * Turns one frame of magnitudes into a bar picture kept in a member image. resize() allocates and
 * blackens that image, and render() works out where each column's bar starts, repaints the pixels
 * and returns the same image.
 */
#include "psk/SpectrumImage.h"

#include <algorithm>
#include <cstdint>

namespace halvix::psk {

void SpectrumImage::resize(QSize size)
{
    size = size.expandedTo(QSize(0, 0));
    if (size == image_.size())
        return;
    image_ = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
    image_.fill(kBackground);
}

const QImage& SpectrumImage::render(std::span<const int> fft, int lastBin, int rxX, bool running)
{
    if (image_.isNull())
        return image_;
    if (!running) {
        image_.fill(kBackground);
        return image_;
    }
    const int w = image_.width();
    const int h = image_.height();
    lastBin = std::max(lastBin, 0);

    // The bar of column c covers rows top..h-1: h * magnitude / 100 pixels.
    top_.resize(w);
    for (int c = 0; c < w; ++c) {
        // The product is taken in 64 bits so it cannot overflow. With lastBin 511 and 256 columns,
        // column 128 shows bin 255.
        const auto bin = static_cast<size_t>(int64_t(lastBin) * c / w);
        const int v = bin < fft.size() ? std::clamp(fft[bin], 0, 100) : 0;
        // For h 200 and v 25 the bar starts at row 150; v 0 gives row 200, so nothing is drawn.
        top_[c] = h - h * v / 100;
    }
    // Row by row (cache friendly); the bars are drawn over the marker.
    const bool marker = rxX >= 0 && rxX < w;
    const int* top = top_.data();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int c = 0; c < w; ++c)
            line[c] = y >= top[c] ? kBar : kBackground;
        if (marker && y < top[rxX])
            line[rxX] = kMarker;
    }
    return image_;
}

} // namespace halvix::psk
