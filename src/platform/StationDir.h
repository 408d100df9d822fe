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
// The last component of a stored name, whichever separator it was written with
// ("c:\awards\dxcc.dbf" gives "dxcc.dbf").
QString storedFileName(const QString& storedName);

// A file name that another station sent: one plain path component of
// letters, digits, '_', '-' and '.', 1 to 40 characters, no leading dot.
bool isPeerFileName(const QString& name);
// That file inside `folder`, found without regard to case; empty when the
// name is not a peer file name or the file does not lie inside the folder
// (a link pointing out of it, say). The file need not exist.
QString resolvePeerFile(const QString& folder, const QString& name);
