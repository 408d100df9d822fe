/*
 * Translates a spot's mode text into a communication mode and finds the band slot and band-plan
 * mode for a frequency. load() fills the slots from the settings; slotFor() then picks a slot by
 * whole MHz, and its index goes to planMode() or isBelow(), which compare the frequency with that
 * slot's boundary. The two plan modes belong to the whole table, while each slot has its own pair
 * of flags, which apply() switches in bulk.
 */
#include "dx/BandTable.h"

#include "config/Settings.h"
#include "core/CommMode.h"

#include <cmath>

namespace dx {

std::optional<CommMode> commModeForSpot(const QByteArray& modeText, const QByteArray& band)
{
    static const std::pair<const char*, CommMode> table[] = {
        { "Packet VHF", CommMode::PacketVhf },
        { "Packet HF", CommMode::PacketHf },
        { "Baudot", CommMode::Baudot },
        { "AMTOR", CommMode::AmtorMonitor },
        { "AMTOR Standby", CommMode::AmtorStandby },
        { "Pactor", CommMode::Pactor },
        { "CW", CommMode::Cw },
        { "ASCII", CommMode::Ascii },
        { "FM", CommMode::Fm },
        { "Gtor", CommMode::Gtor },
        { "PSK31", CommMode::Psk },
    };
    const QByteArray text = modeText.trimmed();
    for (const auto& [name, mode] : table)
        if (text == name)
            return mode;
    // SSB is kept out of the table because its sideband depends on the band; an empty or unknown
    // band gives USB.
    if (text == "SSB") {
        const QByteArray b = band.trimmed();
        return b == "160" || b == "80" || b == "75" || b == "40" ? CommMode::Lsb : CommMode::Usb;
    }
    return std::nullopt;
}

BandTable::BandTable()
{
    load(Settings {});
}

void BandTable::load(const Settings& settings)
{
    // Slots past the loaded rows end up nameless, and flag changes made by apply() are lost. The
    // settings may hold at most kSlots rows, as the array's [] does not check its index.
    slots_ = {};
    for (std::size_t i = 0; i < settings.bandInformation.size(); ++i) {
        const BandRow& row = settings.bandInformation[i];
        slots_[i] = { row.name, row.limitMhz, row.modeBelow, row.modeAbove };
    }
    inUse_ = int(settings.bandInformation.size());
    modeBelow = settings.modeBelowFrequency;
    modeAbove = settings.modeAboveFrequency;
}

std::optional<int> BandTable::slotFor(double kHz) const
{
    // 14025.4 kHz becomes 14 and matches a boundary of 14.15. If two slots share a whole MHz, the
    // lower index wins.
    const double mhz = std::floor(kHz / 1000.0);
    for (int i = 0; i < inUse_; ++i)
        if (!slots_[i].name.isEmpty() && std::floor(slots_[i].boundaryMhz) == mhz)
            return i;
    return std::nullopt;
}

std::optional<int> BandTable::slotFor(double kHz, const QByteArray& bandName) const
{
    const double mhz = std::floor(kHz / 1000.0);
    for (int i = 0; i < inUse_; ++i)
        if (!slots_[i].name.isEmpty() && std::floor(slots_[i].boundaryMhz) == mhz
            && slots_[i].name == bandName.trimmed())
            return i;
    return std::nullopt;
}

QByteArray BandTable::planMode(int slot, double kHz) const
{
    // The slot must be a valid index, as slotFor() returns. A spot exactly on the boundary counts
    // as above.
    return isBelow(slot, kHz) ? modeBelow : modeAbove;
}

void BandTable::apply(BandFlagCommand command, const QByteArray& currentBand, const QByteArray& currentMode)
{
    const QByteArray band = currentBand.trimmed();
    for (BandSlot& s : slots_) {
        // Nameless slots would match an empty band, hence the first test.
        const bool current = !band.isEmpty() && s.name == band;
        switch (command) {
        case BandFlagCommand::ClearAll:
            s.below = s.above = false;
            break;
        case BandFlagCommand::SetAll:
            s.below = s.above = true;
            break;
        case BandFlagCommand::SetAllBelow:
            s.below = true;
            break;
        case BandFlagCommand::SetAllAbove:
            s.above = true;
            break;
        case BandFlagCommand::SetCurrentBand:
            // Clears the flags of the other bands too, unlike the two cases below, which leave
            // them alone.
            s.below = s.above = current;
            break;
        case BandFlagCommand::ClearCurrentBand:
            if (current)
                s.below = s.above = false;
            break;
        case BandFlagCommand::SetCurrentMode:
            if (current) {
                // With plan modes CW and SSB, a current mode of "CW" sets below and clears above;
                // a mode that is neither clears both.
                s.below = modeBelow == currentMode;
                s.above = modeAbove == currentMode;
            }
            break;
        }
    }
}

} // namespace dx
