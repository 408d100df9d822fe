/*
 * Waits in a nested event loop that a one-shot timer ends.
 */
#include "platform/WaitMs.h"

#include <QEventLoop>
#include <QTimer>

void WaitMs(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
