#pragma once
#include <QByteArray>
#include <QString>

class Clock;
class Prompter;
class QObject;

// What capture to disk and Lurk share: their daily files in the station
// directory, the marker stamp and the form a received line takes on disk.
namespace RecorderFiles {
// `folder` + "/" + yyyymmdd + `extension` in the station directory, an existing
// folder or file in another case taken as it is.
QString dailyPath(const QString& stationDir, const char* folder, const Clock& clock, const char* extension);
// Makes the file's folder when it is missing; false when that failed.
bool makeFolderFor(const QString& path);
// "*** " + the stamp of now, which every marker and note begins with.
QByteArray markerStart(const Clock& clock);
// One line of the file: Ctrl-Z (which ends a text file for some readers) as
// a space, and a Windows line end.
QByteArray lineBytes(const QByteArray& line);
// Shows the warning from the event loop: a failure found while a received
// line is being dispatched must not hold up that line's analysers nor the
// lines after it behind a box.
void warnLater(QObject* context, Prompter& prompter, const QString& text);
} // namespace RecorderFiles
