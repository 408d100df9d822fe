/*
 * Makes sure the station's working folders exist and reports the paths of two of them along with
 * the names that failed.
 */
#include "core/WorkingDirectories.h"

#include "platform/StationDir.h"

#include <QDir>

WorkingDirectories createWorkingDirectories(const QString& stationDir)
{
    WorkingDirectories out;
    QDir base(stationDir);
    const char* const names[] = { "CaptureFiles", "LurkFiles", "DemoFiles", "Pictures", "QSL", "Files" };
    for (const char* name : names) {
        // An existing folder in another case is used as it is.
        const QString path = resolveStationFile(stationDir, QString::fromLatin1(name));
        // A failure is noted and the loop goes on, so one bad folder does not stop the others.
        if (!QDir(path).exists() && !base.mkpath(path))
            out.failed << QString::fromLatin1(name);
        // Set even when the folder could not be made; check failed for that.
        if (qstrcmp(name, "Pictures") == 0)
            out.pictures = QDir(path).absolutePath() + QLatin1Char('/');
        if (qstrcmp(name, "QSL") == 0)
            out.qsl = QDir(path).absolutePath() + QLatin1Char('/');
    }
    return out;
}
