/*
 * Turns the stored band rows into the texts the settings dialog shows and applies its band flag
 * commands to them. The rows in the settings lead: applyBandFlag changes them first and then
 * reloads the shared band table from them.
 */
#include "station/BandSettings.h"

#include "config/Settings.h"
#include "dx/BandTable.h"

namespace bandsettings {

namespace {

    QString latin(const QByteArray& text)
    {
        return QString::fromLatin1(text);
    }

    QString flag(bool on)
    {
        return on ? QStringLiteral("Y") : QStringLiteral("N");
    }

} // namespace

QStringList bandFlagItems(const Settings& s)
{
    return { QStringLiteral("Clear all bands"), QStringLiteral("Set all bands"),
        QStringLiteral("Set All ") + latin(s.modeBelowFrequency),
        QStringLiteral("Set All ") + latin(s.modeAboveFrequency), QStringLiteral("Set current band"),
        QStringLiteral("Clear current band"), QStringLiteral("Set current mode") };
}

QStringList gridHeader(const Settings& s)
{
    return { QStringLiteral("Band"), QStringLiteral("Limit"), latin(s.modeBelowFrequency),
        latin(s.modeAboveFrequency) };
}

QList<QStringList> gridRows(const Settings& s)
{
    QList<QStringList> rows;
    // A limit of 14.1 gives "14.100" with two blanks in front, so that the column lines up.
    for (const BandRow& r : s.bandInformation)
        rows << QStringList { latin(r.name), QString::asprintf("%8.3f", r.limitMhz), flag(r.modeBelow),
            flag(r.modeAbove) };
    return rows;
}

void applyBandFlag(Settings& s, dx::BandTable& table, int command, const QByteArray& currentBand,
    const QByteArray& currentMode)
{
    if (command >= 0 && command < kBandFlagCommands) {
        dx::BandTable work;
        work.load(s);
        work.apply(dx::BandFlagCommand(command), currentBand, currentMode.trimmed());
        // Only the two flags are copied back, so a row's name and limit stay as stored. Row i and
        // slot i are taken as the same band.
        for (std::size_t i = 0; i < s.bandInformation.size(); ++i) {
            s.bandInformation[i].modeBelow = work.slot(int(i)).below;
            s.bandInformation[i].modeAbove = work.slot(int(i)).above;
        }
    }
    // This runs for a command out of range too.
    table.load(s);
}

} // namespace bandsettings
