#pragma once
#include <QProcessEnvironment>
#include <QString>

// The station directory holds Halvix.ini and every data file and sub-directory.
// It is --station-dir, else $HALVIX_HOME, else $XDG_DATA_HOME/halvix
// (~/.local/share/halvix).
QString resolveStationDir(
    const QString& commandLineDir, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// Resolves a file name as stored in settings or tables: a backslash is a path
// separator, a relative name is taken inside `baseDir`, and when the exact name
// does not exist each component is matched without regard to case.
// Returns the path to use (the exact one when nothing matches).
QString resolveStationFile(const QString& baseDir, const QString& storedName);
