#include "core/GridLocator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// Positions are worked in whole units of 1/3,600,000 degree, so boundaries
// such as 0.5 degrees fall exactly where they should.
constexpr std::int64_t kUnit = 3600000;
const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWX";
} // namespace

QByteArray GridLocator(double latitude, double longitude)
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return "JJ00AA";
    std::int64_t lon = std::llround(std::fmod(longitude, 360.0) * kUnit);
    if (lon < 0)
        lon += 360 * kUnit;
    std::int64_t x = lon >= 180 * kUnit ? lon - 180 * kUnit : lon + 180 * kUnit; // 0 .. 360 from 180 W
    x = std::clamp<std::int64_t>(x, 0, 360 * kUnit - 1);
    std::int64_t y = std::llround((std::clamp(latitude, -90.0, 90.0) + 90.0) * kUnit);
    y = std::clamp<std::int64_t>(y, 0, 180 * kUnit - 1); // the north pole stays in field R

    QByteArray out(6, ' ');
    out[0] = kLetters[x / (20 * kUnit)];
    out[1] = kLetters[y / (10 * kUnit)];
    out[2] = static_cast<char>('0' + (x % (20 * kUnit)) / (2 * kUnit));
    out[3] = static_cast<char>('0' + (y % (10 * kUnit)) / kUnit);
    out[4] = kLetters[(x % (2 * kUnit)) * 12 / kUnit];
    out[5] = kLetters[(y % kUnit) * 24 / kUnit];
    return out;
}
