/*
 * Keeps a scrolling picture in an image whose rows form a ring, with top_ as the row shown first.
 * addRow() steps top_ back and overwrites that one row, so the other rows are not touched. paint()
 * and image() both read from top_ downwards and wrap at the end, and resize() uses image() to
 * unroll the ring before it copies.
 */
#include "psk/WaterfallImage.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace halvix::psk {

void WaterfallImage::resize(QSize size)
{
    size = size.expandedTo(QSize(0, 0));
    if (size == image_.size())
        return;
    QImage next;
    if (!size.isEmpty()) {
        next = QImage(size, QImage::Format_RGB32);
        next.fill(kBackground);
        if (!image_.isNull()) {
            const QImage old = image();
            // The same shift as the bins' first = middle - width / 2.
            const int shift = size.width() / 2 - old.width() / 2;
            // Going from 100 to 60 columns, shift is -20: copying skips 20 old columns and fills
            // all 60 new ones. Going from 60 to 100, it starts at new column 20.
            const int from = std::max(0, -shift);
            const int to = std::max(0, shift);
            const int count = std::min(old.width() - from, size.width() - to);
            const int rows = std::min(old.height(), size.height());
            for (int y = 0; count > 0 && y < rows; ++y)
                std::memcpy(reinterpret_cast<QRgb*>(next.scanLine(y)) + to,
                    reinterpret_cast<const QRgb*>(old.constScanLine(y)) + from, count * sizeof(QRgb));
        }
    }
    image_ = next;
    // The copied rows are already in display order, so the newest is row 0.
    top_ = 0;
}

void WaterfallImage::clear()
{
    if (!image_.isNull())
        image_.fill(kBackground);
    top_ = 0;
}

QRgb WaterfallImage::colour(int magnitude, int intensityMax, int slider)
{
    // Held so that 2 * magnitude cannot overflow; anything this large is white-hot anyway.
    int v = 2 * std::clamp(magnitude, 0, 1 << 20);
    // Taken in 64 bits so the difference cannot overflow; zero or less leaves v undivided.
    // Magnitude 100 with a difference of 4 gives v 50, so red 50 and green 200.
    const long long d = static_cast<long long>(intensityMax) - slider;
    if (d >= 1)
        v = static_cast<int>(v / d);
    const int red = std::min(v, 255);
    const int green = std::min(4 * v, 255);
    return qRgb(red, green, 0);
}

void WaterfallImage::addRow(std::span<const int> fft, int firstBin, int intensityMax, int slider)
{
    if (image_.isNull())
        return;
    const int w = image_.width();
    // The row before the newest in the ring is the oldest one, which may be overwritten. In a
    // picture 100 rows high, 0 wraps to 99.
    top_ = top_ == 0 ? image_.height() - 1 : top_ - 1;
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(top_));
    const long long size = static_cast<long long>(fft.size());
    for (int x = 0; x < w; ++x) {
        const long long bin = static_cast<long long>(firstBin) + x;
        line[x] = bin >= 0 && bin < size ? colour(fft[bin], intensityMax, slider) : kBackground;
    }
}

void WaterfallImage::paint(QPainter& painter, const QRect& target, int markerX, bool running) const
{
    if (!running || image_.isNull()) {
        painter.fillRect(target, Qt::black);
        return;
    }
    const int w = image_.width();
    const int h = image_.height();
    if (target.width() > w || target.height() > h)
        painter.fillRect(target, Qt::black);
    painter.save();
    painter.setClipRect(target);
    // Rows top_..h-1 are the newest and go first, then rows 0..top_-1.
    const QPoint at = target.topLeft();
    // With h 100 and top_ 30, rows 30 to 99 land at offset 0 and rows 0 to 29 at offset 70.
    painter.drawImage(at, image_, QRect(0, top_, w, h - top_));
    if (top_ > 0)
        painter.drawImage(at + QPoint(0, h - top_), image_, QRect(0, 0, w, top_));
    if (markerX >= 0 && markerX < w) {
        painter.setPen(QColor::fromRgb(kMarker));
        painter.drawLine(at.x() + markerX, at.y(), at.x() + markerX, at.y() + h - 1);
    }
    painter.restore();
}

QImage WaterfallImage::image(int markerX) const
{
    if (image_.isNull())
        return {};
    const int w = image_.width();
    const int h = image_.height();
    QImage out(w, h, QImage::Format_RGB32);
    const auto rowBytes = static_cast<size_t>(w) * sizeof(QRgb);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.scanLine(y), image_.constScanLine((top_ + y) % h), rowBytes);
    if (markerX >= 0 && markerX < w) {
        for (int y = 0; y < h; ++y)
            reinterpret_cast<QRgb*>(out.scanLine(y))[markerX] = kMarker;
    }
    return out;
}

} // namespace halvix::psk
