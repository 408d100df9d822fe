/*
 * Checks that the trimmed path exists, then starts it detached, and turns either failure into a
 * message that names the path.
 */
#include "platform/ProgramStarter.h"

#include <QFileInfo>
#include <QProcess>

QString startExternalProgram(const QString& path, const QStringList& arguments)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || !QFileInfo::exists(trimmed))
        return trimmed + QStringLiteral(" does not exist");
    if (!QProcess::startDetached(trimmed, arguments))
        return trimmed + QStringLiteral(" could not be started");
    return {};
}
