#pragma once
#include <QList>
#include <QRect>

// Where a window with a stored position and size opens. A window that lies
// wholly on one of the screens stays where it was; any other is moved (and,
// when larger than the screen, shrunk) onto the screen it overlaps most, or
// the first screen when it overlaps none: a monitor that is gone, or another
// resolution, must not leave a window where nobody can reach it.
QRect placeOnScreen(const QRect& stored, const QList<QRect>& screens);
