/*
 * Checks control lookup by script names against the real main and log windows instead of a made-up
 * panel. The fixture starts the station and shows the main window; the test then opens the log
 * through its menu action, so that both windows are on screen when the controls are walked.
 * nameUnnamed() has to run on a window before its members are listed, as the walk demands a name
 * for whatever mustBeNamed() picks out. The rest shows that the transmit window refuses setText()
 * and prints the time of a lookup without setting a limit for it.
 */
#include "automation/gui/ControlNames.h"
#include "automation/gui/WidgetControls.h"
#include "log/gui/TFormLog.h"
#include "station/gui/TFormMain.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The main window of a started station, as the operator sees it.
struct Fixture : MainWindowFixture {
    Fixture()
    {
        startUp();
        form->show();
    }
};

// What a script must be able to name: the controls, not their parts.
bool mustBeNamed(const controlnames::Member& m)
{
    // Internal members are parts of another control, so a script reaches them through their owner.
    if (m.internal)
        return false;
    // Actions are decided here and do not reach the widget list below. Separators and actions
    // without a visible caption need no name; an action that opens a submenu is covered by its
    // QMenu.
    if (const auto* a = qobject_cast<const QAction*>(m.object))
        return !a->isSeparator() && !a->menu() && !controlnames::shownText(a->text()).trimmed().isEmpty();
    return qobject_cast<const QMenu*>(m.object) || qobject_cast<const QAbstractButton*>(m.object)
        || qobject_cast<const QLineEdit*>(m.object) || qobject_cast<const QComboBox*>(m.object)
        || qobject_cast<const QAbstractSpinBox*>(m.object) || qobject_cast<const QPlainTextEdit*>(m.object)
        || qobject_cast<const QTextEdit*>(m.object) || qobject_cast<const QAbstractItemView*>(m.object);
}

} // namespace

TEST(StationControls, EveryControlOfTheStationsWindowsHasItsOwnNameAndTheLogOpensByItsAction)
{
    Fixture f;
    WidgetControls controls;
    TFormLog* log = f.form->logWindow();
    ASSERT_FALSE(log->isVisible());
    const ControlResult opened = controls.trigger(QStringLiteral("Logbook"));
    ASSERT_TRUE(opened.ok) << opened.problem.toStdString();
    // trigger() has only queued the click, so the window is still closed here and the wait below
    // lets it open.
    EXPECT_FALSE(log->isVisible()) << "opened after the reply";
    ASSERT_TRUE(waitUntil([log] { return log->isVisible(); }));
    EXPECT_TRUE(controls.windows().contains(QStringLiteral("TFormLog\t") + log->windowTitle()));

    int checked = 0;
    for (QWidget* window : controlnames::windowsWithControls()) {
        controlnames::nameUnnamed(window);
        // Fresh for each window: names must differ within a window but may recur in another one.
        QSet<QString> names;
        for (const controlnames::Member& m : controlnames::membersOf(window)) {
            if (!mustBeNamed(m))
                continue;
            ++checked;
            const QString name = m.object->objectName();
            EXPECT_FALSE(name.isEmpty())
                << window->objectName().toStdString() << ": a " << m.object->metaObject()->className();
            EXPECT_FALSE(names.contains(name))
                << window->objectName().toStdString() << ": " << name.toStdString();
            names.insert(name);
        }
    }
    // Guards against a walk that finds no controls and would pass without having compared a name.
    EXPECT_GT(checked, 0);

    // The transmit window takes keys one by one, through the transmit path only.
    const ControlResult typed = controls.setText(QStringLiteral("Memo1"), QStringLiteral("cq"));
    EXPECT_EQ(typed.problem, QStringLiteral("\"Memo1\" takes typed keys only: use Transmit"));

    // The cost of finding a control among all of them, for the record.
    QElapsedTimer timer;
    timer.start();
    constexpr int kLookups = 50;
    for (int i = 0; i < kLookups; ++i)
        (void)controls.trigger(QStringLiteral("TFormMain>Log>Logbook"));
    // Whole microseconds per lookup: 5,000,000 ns over 50 lookups prints 100.
    std::cout << "one trigger() lookup over the main and log windows: "
              << timer.nsecsElapsed() / kLookups / 1000 << " us\n";
    // The loop has queued 50 clicks; they run here, while the window still exists.
    pumpEvents(5);
}
