#include "psk/PskDisplayGeometry.h"
#include "psk/SpectrumImage.h"
#include "psk/WaterfallImage.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

using halvix::psk::PskDisplayGeometry;
using halvix::psk::SpectrumImage;
using halvix::psk::WaterfallImage;

namespace {

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kAqua = 0xff00ffff;

std::vector<QRgb> row(const QImage& image, int y)
{
    std::vector<QRgb> out;
    for (int x = 0; x < image.width(); ++x)
        out.push_back(image.pixel(x, y));
    return out;
}

bool allBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kBlack)
                return false;
    return true;
}

} // namespace

// ---- Geometry --------------------------------------------------------------

struct GeometryCase {
    const char* what;
    int centre, width;
    int lastBin, spectrumSpan, first, last, start, span, fetch;
};

TEST(PskDisplayGeometry, BinsAndSpansFollowCentreAndWidth)
{
    const GeometryCase cases[] = {
        { "typical", 1000, 456, 511, 2000, 27, 482, 105, 1777, 511 },
        { "centre above 2000 Hz", 3000, 456, 1023, 4000, 283, 738, 1105, 1777, 1023 },
        { "centre at 2000 Hz", 2000, 1000, 1023, 4000, 11, 1010, 42, 3902, 1023 },
        // A low centre would start the waterfall below bin 0: it slides right, keeping its width.
        { "narrow centre", 200, 456, 101, 398, 0, 455, 0, 1777, 455 },
        // Wider than the FFT: held to 0..1023 at both ends.
        { "narrow centre, wide area", 200, 1200, 101, 398, 0, 1023, 0, 3996, 1023 },
        { "wide area", 3000, 1200, 1023, 4000, 0, 1023, 0, 3996, 1023 },
        { "no area", 1000, 0, 511, 2000, 255, 255, 996, 0, 511 },
        { "zero centre", 0, 456, 0, 3, 0, 455, 0, 1777, 455 },
        { "negative centre", -500, 456, 0, 3, 0, 455, 0, 1777, 455 },
        { "absurd centre", 2000000000, 456, 1023, 4000, 283, 738, 1105, 1777, 1023 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto g = PskDisplayGeometry::compute(c.centre, c.width);
        EXPECT_EQ(g.lastBin, c.lastBin);
        EXPECT_EQ(g.spectrumSpan, c.spectrumSpan);
        EXPECT_EQ(g.verticalScale, 100);
        EXPECT_EQ(g.waterfallFirstBin, c.first);
        EXPECT_EQ(g.waterfallLastBin, c.last);
        EXPECT_EQ(g.waterfallStart, c.start);
        EXPECT_EQ(g.waterfallSpan, c.span);
        EXPECT_EQ(g.fetchLastBin, c.fetch);
    }
}

TEST(PskDisplayGeometry, PixelsAndFrequencies)
{
    const auto g = PskDisplayGeometry::compute(1000, 456);
    struct Case {
        const char* what;
        int value, expected;
    } cases[] = {
        { "click at the left edge", g.clickFrequency(0, 456), 106 },
        { "click at the right edge", g.clickFrequency(455, 456), 1880 },
        { "waterfall column of 1000 Hz", g.waterfallX(1000, 456), 229 },
        { "waterfall column left of the area", g.waterfallX(50, 456), -14 },
        { "spectrum column of 1000 Hz", g.spectrumX(1000, 456), 228 },
        { "spectrum column of the span", g.spectrumX(2000, 456), 456 },
        { "click on an area of no width", g.clickFrequency(10, 0), 103 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value, c.expected);
    }
}

TEST(PskDisplayGeometry, ClickAndMarkerAgree)
{
    // A click tunes the receiver; its marker then lands where the click was.
    for (const auto& [centre, width] : { std::pair { 1000, 456 }, { 200, 1200 }, { 3000, 1600 } }) {
        const auto g = PskDisplayGeometry::compute(centre, width);
        for (int x = 0; x < std::min(width, 1000); ++x) {
            const int hz = g.clickFrequency(x, width);
            EXPECT_GE(hz, 0);
            EXPECT_NEAR(g.waterfallX(hz, width), x, 1) << centre << " " << width << " x " << x;
        }
    }
}

TEST(PskDisplayGeometry, DegenerateSpansNeverDivideByZero)
{
    PskDisplayGeometry g; // all spans 0
    EXPECT_EQ(g.waterfallX(1000, 456), 0);
    EXPECT_EQ(g.spectrumX(1000, 456), 0);
    EXPECT_EQ(g.clickFrequency(10, 0), 0);
    EXPECT_EQ(g.clickFrequency(-100, 456), 0); // never a negative frequency
}

TEST(PskDisplayGeometry, SquelchFromMeter)
{
    const std::pair<int, int> cases[]
        = { { 1, 2 }, { -5, 2 }, { 2, 2 }, { 50, 50 }, { 99, 99 }, { 120, 99 } };
    for (const auto& [x, squelch] : cases)
        EXPECT_EQ(PskDisplayGeometry::squelchFromMeterX(x), squelch) << "x " << x;
}

// ---- Spectrum --------------------------------------------------------------

namespace {

// Height of the aqua bar at the bottom of column x, and whether the pixels
// above it are all `above`.
int barHeight(const QImage& image, int x, QRgb above)
{
    int h = 0;
    while (h < image.height() && image.pixel(x, image.height() - 1 - h) == kAqua)
        ++h;
    for (int y = 0; y < image.height() - h; ++y)
        if (image.pixel(x, y) != above)
            return -1;
    return h;
}

} // namespace

TEST(SpectrumImage, BarsFollowTheBinUnderEachColumn)
{
    // 64 columns over bins 0..127: column c shows bin 127 * c / 64.
    std::vector<int> fft(128, 0);
    fft[0] = 100; // column 0: full height
    fft[1] = 50; // column 1: half
    fft[2] = 77; // shown by no column (column 2 shows bin 3)
    fft[3] = 1; // 50 * 1 / 100 rounds to nothing
    fft[19] = 40; // column 10, under the marker
    fft[63] = 3; // column 32: one pixel
    fft[65] = -20; // column 33: held to 0
    fft[125] = 150; // column 63: held to 100
    fft[127] = 100; // the right edge is not a column
    SpectrumImage s;
    s.resize(QSize(64, 50));
    const QImage& image = s.render(fft, 127, 10, true);
    ASSERT_EQ(image.size(), QSize(64, 50));

    const std::pair<int, int> bars[]
        = { { 0, 50 }, { 1, 25 }, { 2, 0 }, { 10, 20 }, { 32, 1 }, { 33, 0 }, { 63, 50 }, { 5, 0 } };
    for (const auto& [x, height] : bars)
        EXPECT_EQ(barHeight(image, x, x == 10 ? kRed : kBlack), height) << "column " << x;
}

TEST(SpectrumImage, MarkerOnlyInsideTheArea)
{
    const std::vector<int> fft(64, 0);
    SpectrumImage s;
    s.resize(QSize(64, 50));
    for (int rx : { 0, 63 }) {
        const QImage& image = s.render(fft, 63, rx, true);
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(barHeight(image, x, x == rx ? kRed : kBlack), 0) << "rx " << rx << " x " << x;
    }
    for (int rx : { -1, 64, 100000 })
        EXPECT_TRUE(allBlack(s.render(fft, 63, rx, true))) << "rx " << rx;
}

TEST(SpectrumImage, StoppedOrShortOfDataOrEmpty)
{
    const std::vector<int> full(128, 100);
    SpectrumImage s;
    s.resize(QSize(64, 50));
    s.render(full, 127, 10, true);
    EXPECT_TRUE(allBlack(s.render(full, 127, 10, false)));

    // Bins the data does not reach draw nothing; the mapping stays.
    const std::vector<int> shortData(64, 100);
    const QImage& image = s.render(shortData, 127, -1, true);
    EXPECT_EQ(barHeight(image, 31, kBlack), 50); // bin 61
    EXPECT_EQ(barHeight(image, 33, kBlack), 0); // bin 65
    EXPECT_TRUE(allBlack(s.render({}, 127, -1, true)));

    s.resize(QSize(0, 0));
    EXPECT_TRUE(s.render(full, 127, 10, true).isNull());
    s.resize(QSize(-5, 10));
    EXPECT_TRUE(s.render(full, 127, 10, true).isNull());
}

// ---- Waterfall -------------------------------------------------------------

TEST(WaterfallImage, RowColoursFollowTheIntensity)
{
    struct Case {
        int magnitude, intensityMax, slider;
        QRgb colour;
    } cases[] = {
        { 50, 10, 10, qRgb(100, 255, 0) }, // d 0: v = 2 * magnitude
        { 20, 10, 10, qRgb(40, 160, 0) },
        { 50, 11, 10, qRgb(100, 255, 0) }, // d 1
        { 20, 11, 10, qRgb(40, 160, 0) },
        { 50, 13, 10, qRgb(33, 132, 0) }, // d 3
        { 10, 13, 10, qRgb(6, 24, 0) },
        { 20, 5, 10, qRgb(40, 160, 0) }, // d below 0 divides by nothing
        { 100, 0, 0, qRgb(200, 255, 0) }, // green saturates first
        { 200, 0, 0, qRgb(255, 255, 0) }, // then red
        { 0, 13, 10, qRgb(0, 0, 0) },
        { -30, 10, 10, qRgb(0, 0, 0) },
        { 2000000000, 10, 10, qRgb(255, 255, 0) },
    };
    WaterfallImage w;
    w.resize(QSize(1, 2));
    for (const auto& c : cases) {
        const int fft[] = { c.magnitude };
        w.addRow(fft, 0, c.intensityMax, c.slider);
        EXPECT_EQ(w.image().pixel(0, 0), c.colour)
            << c.magnitude << " max " << c.intensityMax << " slider " << c.slider;
    }
}

TEST(WaterfallImage, BinsOutsideTheDataAreBlack)
{
    // Pixel x shows bin firstBin + x; the data holds bins 0..7.
    const std::vector<int> fft(8, 100);
    WaterfallImage w;
    w.resize(QSize(12, 1));
    w.addRow(fft, -2, 10, 10);
    const QRgb lit = qRgb(200, 255, 0);
    const std::vector<QRgb> expected
        = { kBlack, kBlack, lit, lit, lit, lit, lit, lit, lit, lit, kBlack, kBlack };
    EXPECT_EQ(row(w.image(), 0), expected);
}

namespace {

// A waterfall of `width` columns whose frames are told apart by their magnitude.
std::vector<int> frameData(int frame, int width)
{
    return std::vector<int>(width, frame * 10);
}

QImage painted(const WaterfallImage& w, QSize area, int markerX, bool running)
{
    QImage out(area, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    w.paint(p, QRect(QPoint(0, 0), area), markerX, running);
    p.end();
    return out.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(WaterfallImage, ScrollsDownARowPerFrameAcrossTheRing)
{
    WaterfallImage w;
    w.resize(QSize(6, 4));
    QImage before = w.image();
    EXPECT_TRUE(allBlack(before));
    for (int frame = 1; frame <= 9; ++frame) { // past the ring's wrap twice
        w.addRow(frameData(frame, 6), 0, 10, 10);
        const QImage now = w.image();
        SCOPED_TRACE(frame);
        EXPECT_EQ(row(now, 0), std::vector<QRgb>(6, WaterfallImage::colour(frame * 10, 10, 10)));
        for (int y = 1; y < 4; ++y)
            EXPECT_EQ(row(now, y), row(before, y - 1)) << "row " << y;
        // What is painted is the same picture, put together from its two pieces.
        EXPECT_EQ(painted(w, QSize(6, 4), -1, true), now);
        before = now;
    }
}

TEST(WaterfallImage, MarkerIsPaintedNotStored)
{
    WaterfallImage w;
    w.resize(QSize(6, 4));
    for (int frame = 1; frame <= 5; ++frame)
        w.addRow(frameData(frame, 6), 0, 10, 10);
    const QImage plain = w.image();

    QImage expected = plain;
    for (int y = 0; y < 4; ++y)
        expected.setPixel(2, y, kRed);
    EXPECT_EQ(painted(w, QSize(6, 4), 2, true), expected);
    EXPECT_EQ(w.image(2), expected);
    EXPECT_EQ(w.image(), plain);
    EXPECT_EQ(painted(w, QSize(6, 4), 6, true), plain); // outside: no marker

    w.addRow(frameData(6, 6), 0, 10, 10);
    EXPECT_EQ(row(w.image(), 1), row(plain, 0)); // the row moved down without the marker
}

TEST(WaterfallImage, StoppedClearedAndLargerAreasAreBlack)
{
    WaterfallImage w;
    w.resize(QSize(6, 4));
    w.addRow(frameData(5, 6), 0, 10, 10);
    EXPECT_TRUE(allBlack(painted(w, QSize(6, 4), 2, false)));

    // An area larger than the picture: the rest is black, not left as it was.
    const QImage big = painted(w, QSize(8, 6), -1, true);
    EXPECT_EQ(big.pixel(0, 0), WaterfallImage::colour(50, 10, 10));
    EXPECT_EQ(big.pixel(7, 0), kBlack);
    EXPECT_EQ(big.pixel(0, 5), kBlack);

    w.clear();
    EXPECT_TRUE(allBlack(w.image()));

    WaterfallImage none;
    none.addRow(frameData(5, 6), 0, 10, 10);
    EXPECT_TRUE(none.image().isNull());
    EXPECT_TRUE(allBlack(painted(none, QSize(4, 4), 1, true)));
}

TEST(WaterfallImage, ResizeKeepsNewestRowsAndCentredBins)
{
    // Column x shows magnitude x + 1 so that columns can be followed.
    auto ramp = [](int width) {
        std::vector<int> v(width);
        for (int x = 0; x < width; ++x)
            v[x] = x + 1;
        return v;
    };
    const int slider = 10, max = 10;
    auto colourOf = [&](int magnitude) { return WaterfallImage::colour(magnitude, max, slider); };

    WaterfallImage w;
    w.resize(QSize(8, 4));
    for (int frame = 0; frame < 6; ++frame) // wrap the ring first
        w.addRow(ramp(8), 0, max, slider);
    const int fft[] = { 100 };
    w.addRow(fft, 0, max, slider); // newest row: 100 in column 0 only

    // Wider and lower: a bin window first = middle - width / 2 moves 2 bins
    // left, so the old columns move 2 right; the oldest row is dropped.
    w.resize(QSize(12, 3));
    QImage image = w.image();
    ASSERT_EQ(image.size(), QSize(12, 3));
    std::vector<QRgb> newest(12, kBlack);
    newest[2] = colourOf(100);
    EXPECT_EQ(row(image, 0), newest);
    std::vector<QRgb> older(12, kBlack);
    for (int x = 0; x < 8; ++x)
        older[x + 2] = colourOf(x + 1);
    EXPECT_EQ(row(image, 1), older);
    EXPECT_EQ(row(image, 2), older);

    // Narrower: the middle columns stay; growing taller again adds black rows.
    w.resize(QSize(4, 5));
    image = w.image();
    EXPECT_EQ(row(image, 1), (std::vector<QRgb> { colourOf(3), colourOf(4), colourOf(5), colourOf(6) }));
    EXPECT_EQ(row(image, 3), std::vector<QRgb>(4, kBlack));

    // Scrolling carries on from the kept picture.
    w.addRow(ramp(4), 0, max, slider);
    EXPECT_EQ(row(w.image(), 2), row(image, 1));

    w.resize(QSize(0, 3));
    EXPECT_TRUE(w.image().isNull());
    w.resize(QSize(4, 3));
    EXPECT_TRUE(allBlack(w.image()));
}
