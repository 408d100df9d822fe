#include "platform/ProgramStarter.h"

#include <QFileInfo>
#include <QProcess>

QString startExternalProgram(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || !QFileInfo::exists(trimmed))
        return trimmed + QStringLiteral(" does not exist");
    if (!QProcess::startDetached(trimmed, {}))
        return trimmed + QStringLiteral(" could not be started");
    return {};
}
