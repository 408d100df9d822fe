/*
 * Builds the path of a day's file from the UTC date, makes its folder, shapes the lines and marker
 * stamps, and puts warnings off to the event loop.
 */
#include "auto/RecorderFiles.h"

#include "core/UtcTexts.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace RecorderFiles {
QString dailyPath(const QString& stationDir, const char* folder, const Clock& clock, const char* extension)
{
    const QString name = QString::fromLatin1(folder) + QLatin1Char('/')
        + QString::fromLatin1(UtcTexts::compactDate(clock.utcNow())) + QString::fromLatin1(extension);
    return resolveStationFile(stationDir, name);
}

bool makeFolderFor(const QString& path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    return folder.exists() || folder.mkpath(QStringLiteral("."));
}

QByteArray markerStart(const Clock& clock)
{
    return "*** " + UtcTexts::stamp(clock.utcNow());
}

QByteArray lineBytes(const QByteArray& line)
{
    // A line end already in `line` would stay, so it has to come without one.
    QByteArray out = line;
    out.replace('\x1a', ' ');
    return out + "\r\n";
}

void warnLater(QObject* context, Prompter& prompter, const QString& text)
{
    // The prompter must outlive the pending timer; if `context` is destroyed first, the warning is
    // dropped.
    Prompter* p = &prompter;
    QTimer::singleShot(0, context, [p, text] { p->warning(text); });
}
} // namespace RecorderFiles
