#pragma once
// The DX band table as the settings dialog shows and changes it: the band
// flag commands' captions, the read-only grid's text, and a command applied
// to the stored rows.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct Settings;

namespace dx {
class BandTable;
}

namespace bandsettings {

constexpr int kBandFlagCommands = 7;

// The seven band flag commands in order; items 2 and 3 name the modes.
QStringList bandFlagItems(const Settings& settings);

// The grid's header: "Band", "Limit" and the two mode names.
QStringList gridHeader(const Settings& settings);
// One row per band: name, limit in MHz (3 decimals in 8 characters), the
// below and above flags as "Y" or "N".
QList<QStringList> gridRows(const Settings& settings);

// Applies a command (0 to 6, others change nothing) to the stored band rows
// and then loads `table` from them, so the spot capture and the
// configuration file hold the same flags.
void applyBandFlag(Settings& settings, dx::BandTable& table, int command, const QByteArray& currentBand,
    const QByteArray& currentMode);

} // namespace bandsettings
