#pragma once
#include <QImage>
#include <QRect>
#include <QSize>
#include <span>

class QPainter;

namespace halvix::psk {

// The "Waterfall" tab's picture: the newest spectrum on the top row, older
// ones moving down a row per frame. The rows are kept as a ring, so a frame
// writes one row instead of moving the whole picture; painting puts the two
// pieces in order. The receive-frequency marker is added when painting and
// never stored.
class WaterfallImage {
public:
    static constexpr QRgb kMarker = 0xffff0000;
    static constexpr QRgb kBackground = 0xff000000;

    // A new size keeps what fits of the picture: the newest rows stay at the
    // top and the middle column in the middle (the waterfall's bins are
    // centred, so frequencies stay in place); new parts are black.
    void resize(QSize size);
    QSize size() const { return image_.size(); }
    void clear();

    // The colour of a magnitude: v = 2 * magnitude, divided by
    // intensityMax - slider when that is at least 1; red v, green 4v, both
    // at most 255, no blue.
    static QRgb colour(int magnitude, int intensityMax, int slider);

    // Moves the picture down a row and draws the new spectrum on top: pixel x
    // shows bin firstBin + x; a bin outside the data (0..size-1) is black.
    void addRow(std::span<const int> fft, int firstBin, int intensityMax, int slider);

    // Paints the picture with its top-left corner at target's, clipped to
    // target, with the marker at column markerX (none when outside); the part
    // of target the picture does not cover is black. Stopped: all black.
    void paint(QPainter& painter, const QRect& target, int markerX, bool running) const;

    // The picture in display order as one image (for saving), with the marker
    // when markerX lies inside it.
    QImage image(int markerX = -1) const;

private:
    QImage image_; // ring of rows: top_ holds the newest
    int top_ = 0;
};

} // namespace halvix::psk
