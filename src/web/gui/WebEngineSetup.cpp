/*
 * Readies the process for Qt WebEngine; the effective user id decides, so a program started by a
 * user but running as root counts as root.
 */
#include "web/gui/WebEngineSetup.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() != 0)
        return;
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fputs("halvix: running as root: the browser's sandbox is off\n", stderr);
}
