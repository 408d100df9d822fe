#pragma once
#include <QByteArray>
#include <QList>

struct Settings;

// The station's own APRS position beacon and the TNC lines that set it up.
namespace aprs {

// "3455.20S/13836.00E" from decimal degrees (north and east positive):
// minutes to the hundredth, carried into the degrees when they round to 60;
// 0 is north and east. A longitude beyond 180 east is read as west
// (300 is 60 W); values outside the globe are brought back onto it.
QByteArray beaconPosition(double latitude, double longitude);

// "!" + position + "-" + the fixed beacon text, at most 80 characters.
QByteArray beaconText(const Settings& settings);

// The lines that make the TNC beacon in APRS ("UNP ...", "BTEXT ..."), to be
// sent in command mode.
QList<QByteArray> aprsBeaconCommands(const Settings& settings);
// The lines that put the packet beacon back ("APRS Active" switched off).
QList<QByteArray> packetBeaconCommands(const Settings& settings);
// What switching "APRS Active" sends: the APRS beacon when on, else the packet one.
QList<QByteArray> activeSwitchCommands(const Settings& settings, bool active);

} // namespace aprs
