/*
 * Looks up a port's configured device and anchors relative paths in the station directory.
 */
#include "core/SerialDevices.h"

#include "core/Station.h"

#include <QDir>

QString serialDevicePath(const Station& station, int portNumber)
{
    // Entry 0 is never returned, so port 8 needs nine entries.
    if (portNumber < 1 || portNumber >= static_cast<int>(station.settings.serialDevices.size()))
        return {};
    const QString device = station.settings.serialDevices[size_t(portNumber)];
    if (!device.isEmpty() && !QDir::isAbsolutePath(device) && !station.stationDir.isEmpty())
        return QDir(station.stationDir).filePath(device);
    return device;
}
