#pragma once
#include <QByteArray>
#include <array>
#include <optional>

enum class CommMode : int;

struct Settings;

namespace dx {

// The communication mode a spot's band-plan mode (the current QSO's MODE)
// asks for: "Packet VHF", "Packet HF", "Baudot", "AMTOR", "AMTOR Standby",
// "Pactor", "CW", "ASCII", "FM", "Gtor", "PSK31", and "SSB" (LSB on 160, 80,
// 75 and 40 m, USB on the others). Any other text: none.
std::optional<CommMode> commModeForSpot(const QByteArray& modeText, const QByteArray& band);

// The DX band table: 14 slots (the first 11 in use), each a band name, the
// mode boundary in MHz and whether a spot below / at or above it changes mode.
struct BandSlot {
    QByteArray name;
    double boundaryMhz = 0.0;
    bool below = true;
    bool above = true;
};

enum class BandFlagCommand {
    ClearAll,
    SetAll,
    SetAllBelow,
    SetAllAbove,
    SetCurrentBand,
    ClearCurrentBand,
    SetCurrentMode
};

class BandTable {
public:
    static constexpr int kSlots = 14;

    BandTable(); // the defaults
    void load(const Settings& settings); // rows and band-plan modes from the settings

    // The first slot in use (0-based) with the spot's whole MHz.
    std::optional<int> slotFor(double kHz) const;
    // In contest band mode: the slot with the spot's whole MHz and this name.
    std::optional<int> slotFor(double kHz, const QByteArray& bandName) const;
    // The band-plan mode of a spot in this slot: below or above the boundary.
    QByteArray planMode(int slot, double kHz) const;
    bool isBelow(int slot, double kHz) const { return kHz / 1000.0 < slots_[slot].boundaryMhz; }

    void apply(BandFlagCommand command, const QByteArray& currentBand, const QByteArray& currentMode);

    const BandSlot& slot(int i) const { return slots_[i]; }
    BandSlot& slot(int i) { return slots_[i]; }
    int inUse() const { return inUse_; }
    QByteArray modeBelow = "CW";
    QByteArray modeAbove = "SSB";

private:
    std::array<BandSlot, kSlots> slots_;
    int inUse_ = 11;
};

} // namespace dx
