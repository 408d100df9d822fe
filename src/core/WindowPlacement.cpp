/*
 * Fits a stored window rectangle onto the screens present, choosing the target by overlapping
 * area.
 */
#include "core/WindowPlacement.h"

#include <algorithm>

namespace {
qint64 overlapArea(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    // Widened before multiplying, so the product is not limited to int.
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}
} // namespace

QRect placeOnScreen(const QRect& stored, const QList<QRect>& screens)
{
    if (screens.isEmpty() || stored.isEmpty())
        return stored;
    for (const QRect& screen : screens) {
        if (screen.contains(stored))
            return stored;
    }
    QRect target = screens.first();
    qint64 best = 0;
    for (const QRect& screen : screens) {
        const qint64 area = overlapArea(stored, screen);
        // Strictly greater: on a tie the earlier screen wins.
        if (area > best) {
            best = area;
            target = screen;
        }
    }
    // Shrinking comes first, so the upper limits below cannot fall under the lower ones.
    QRect placed(stored.topLeft(), stored.size().boundedTo(target.size()));
    // QRect's right() is left + width - 1, hence the + 1: on a screen 0 to 1919, a window 800 wide
    // may start at 1120 at most.
    placed.moveLeft(std::clamp(placed.left(), target.left(), target.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), target.top(), target.bottom() - placed.height() + 1));
    return placed;
}
