/*
 * Holds the rules that keep the front panel consistent, and the table that maps modes to names and
 * back. Starting a scan sets scanning and memoryMode together, while selecting a VFO or setting
 * the working frequency clears both, so through these methods a scan implies memory mode.
 * frequency() relies on those fields to choose between memory channel and VFO.
 */
#include "rigsim/RigState.h"

#include <QJsonArray>
#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<RigMode, const char*>, 6> kModeNames { {
    { RigMode::Lsb, "LSB" },
    { RigMode::Usb, "USB" },
    { RigMode::Am, "AM" },
    { RigMode::Cw, "CW" },
    { RigMode::Rtty, "RTTY" },
    { RigMode::Fm, "FM" },
} };
} // namespace

QByteArray rigModeName(RigMode mode)
{
    for (const auto& [m, name] : kModeNames)
        if (m == mode)
            return name;
    return {};
}

std::optional<RigMode> rigModeFromName(QByteArrayView name)
{
    const QByteArray upper = name.toByteArray().toUpper();
    for (const auto& [m, text] : kModeNames)
        if (upper == text)
            return m;
    return std::nullopt;
}

qint64 RigState::frequency() const
{
    // The index is not checked, so memoryChannel must stay within memories.
    if (memoryMode)
        return memories[static_cast<std::size_t>(memoryChannel)];
    return vfoFrequency(vfo);
}

void RigState::setWorkingFrequency(qint64 hz)
{
    scanning = false;
    memoryMode = false;
    setVfoFrequency(vfo, hz);
}

// Leaves the modes alone: in memory mode frequency() stays the same even when the selected VFO is
// set.
void RigState::setVfoFrequency(RigVfo which, qint64 hz)
{
    (which == RigVfo::A ? vfoA : vfoB) = hz;
}

void RigState::selectVfo(RigVfo which)
{
    scanning = false;
    memoryMode = false;
    vfo = which;
}

void RigState::enterMemoryMode()
{
    memoryMode = true;
}

void RigState::startScan()
{
    memoryMode = true;
    scanning = true;
}

void RigState::stepScan()
{
    // Wraps round: with ten memories index 9 is followed by 0. The list must not be empty, as its
    // size is the divisor.
    memoryChannel = (memoryChannel + 1) % static_cast<int>(memories.size());
}

QJsonObject RigState::toJson() const
{
    QJsonArray mem;
    for (qint64 hz : memories)
        mem.append(hz);
    return QJsonObject {
        { QStringLiteral("on"), on },
        { QStringLiteral("frequency"), frequency() },
        { QStringLiteral("mode"), QString::fromLatin1(rigModeName(mode)) },
        { QStringLiteral("vfo"), vfo == RigVfo::A ? QStringLiteral("A") : QStringLiteral("B") },
        { QStringLiteral("vfoA"), vfoA },
        { QStringLiteral("vfoB"), vfoB },
        { QStringLiteral("memoryMode"), memoryMode },
        { QStringLiteral("memoryChannel"), memoryChannel + 1 },
        { QStringLiteral("scanning"), scanning },
        { QStringLiteral("memories"), mem },
        { QStringLiteral("spoken"), spoken },
    };
}
