#pragma once
#include <QString>
#include <QStringList>

// Starts an external program by file name, without a shell, detached.
// Returns an empty string on success, else the message to show.
QString startExternalProgram(const QString& path, const QStringList& arguments = {});
