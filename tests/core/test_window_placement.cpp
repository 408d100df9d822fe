/*
 * Checks how a stored window rectangle is fitted onto the screens present: moved just far enough
 * to be wholly visible, and shrunk when larger than the screen.
 */
#include "core/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, AWindowOffTheScreensComesBackOntoOne)
{
    const QRect laptop(0, 0, 1366, 768);
    const QRect monitor(1366, 0, 1920, 1080);
    const QList<QRect> two { laptop, monitor };
    const QList<QRect> one { laptop };
    struct Case {
        const char* what;
        QRect stored;
        QList<QRect> screens;
        QRect expected;
    };
    // With the second monitor gone, x becomes 1366 - 800 = 566 and y is kept. The straddling
    // window has 166 columns on the laptop and 634 on the monitor, so it moves to the monitor's
    // left edge at 1366. Without a known screen the rectangle is returned unchanged.
    const Case cases[] = {
        { "wholly on the first screen", QRect(100, 50, 800, 600), two, QRect(100, 50, 800, 600) },
        { "wholly on the second screen", QRect(2000, 100, 800, 600), two, QRect(2000, 100, 800, 600) },
        { "second monitor unplugged", QRect(2000, 100, 800, 600), one, QRect(566, 100, 800, 600) },
        { "far left and above", QRect(-5000, -300, 640, 480), two, QRect(0, 0, 640, 480) },
        { "past the bottom right", QRect(1000, 700, 640, 480), one, QRect(726, 288, 640, 480) },
        { "larger than the screen", QRect(-20, -20, 3000, 2000), one, QRect(0, 0, 1366, 768) },
        { "straddling goes to the larger share", QRect(1200, 100, 800, 600), two,
            QRect(1366, 100, 800, 600) },
        { "no screen known", QRect(-5000, 0, 640, 480), {}, QRect(-5000, 0, 640, 480) },
        { "a screen not at the origin", QRect(0, 0, 400, 300), { QRect(100, 200, 1000, 800) },
            QRect(100, 200, 400, 300) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeOnScreen(c.stored, c.screens), c.expected) << c.what;
}
