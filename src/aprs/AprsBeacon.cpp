#include "aprs/AprsBeacon.h"

#include "config/Settings.h"

#include <algorithm>
#include <cmath>

namespace aprs {

namespace {

    // Degrees and minutes, both to the hundredth of a minute, with the
    // hemisphere letter; counting in hundredths makes a 59.996 carry cleanly.
    QByteArray angleText(double value, int degreeDigits, char positive, char negative)
    {
        const long long hundredths = std::llround(std::abs(value) * 6000.0);
        const long long degrees = hundredths / 6000;
        const long long minutes = hundredths % 6000;
        QByteArray text = QByteArray::number(degrees).rightJustified(degreeDigits, '0');
        text += QByteArray::number(minutes / 100).rightJustified(2, '0');
        text += '.';
        text += QByteArray::number(minutes % 100).rightJustified(2, '0');
        text += (hundredths == 0 || value > 0) ? positive : negative;
        return text;
    }

    // A CR or LF inside a BTEXT line would end the command early and send the
    // rest to the TNC as a command of its own.
    QByteArray oneLine(QByteArray text)
    {
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        return text;
    }

} // namespace

QByteArray beaconPosition(double latitude, double longitude)
{
    if (!std::isfinite(latitude))
        latitude = 0;
    if (!std::isfinite(longitude))
        longitude = 0;
    latitude = std::clamp(latitude, -90.0, 90.0);
    // Into (-180, 180]: 300 becomes -60, that is 60 W.
    longitude = std::fmod(longitude, 360.0);
    if (longitude > 180.0)
        longitude -= 360.0;
    else if (longitude <= -180.0)
        longitude += 360.0;
    return angleText(latitude, 2, 'N', 'S') + '/' + angleText(longitude, 3, 'E', 'W');
}

QByteArray beaconText(const Settings& s)
{
    return ("!" + beaconPosition(s.myLat, s.myLong) + "-" + s.aprsFixedBeaconText).left(80);
}

QList<QByteArray> aprsBeaconCommands(const Settings& s)
{
    return { "UNP " + oneLine(s.unpAprsText), "BTEXT " + oneLine(beaconText(s)) };
}

QList<QByteArray> packetBeaconCommands(const Settings& s)
{
    return { "UNP " + oneLine(s.unpText), "BTEXT " + oneLine(s.packetBeaconText) };
}

QList<QByteArray> activeSwitchCommands(const Settings& s, bool active)
{
    return active ? aprsBeaconCommands(s) : packetBeaconCommands(s);
}

} // namespace aprs
