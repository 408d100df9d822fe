#pragma once
#include <QImage>
#include <QSize>
#include <span>
#include <vector>

namespace halvix::psk {

// The "Spectrum" tab's picture, drawn afresh every frame off screen: one aqua
// bar per column from the bottom, height proportional to the magnitude
// (0..100) of the bin under the column, over a red line at the receive
// frequency; all black while the engine is stopped.
class SpectrumImage {
public:
    static constexpr QRgb kBar = 0xff00ffff;
    static constexpr QRgb kMarker = 0xffff0000;
    static constexpr QRgb kBackground = 0xff000000;

    // The area's size; the picture is redrawn at the next render().
    void resize(QSize size);
    QSize size() const { return image_.size(); }

    // Draws the frame: column c shows bin lastBin * c / width. Bins beyond
    // the data count as 0 and magnitudes are held to 0..100. rxX is the
    // marker's column (none when outside the area).
    const QImage& render(std::span<const int> fft, int lastBin, int rxX, bool running);
    const QImage& image() const { return image_; }

private:
    QImage image_;
    std::vector<int> top_; // per column: first row of its bar
};

} // namespace halvix::psk
