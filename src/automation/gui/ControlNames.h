#pragma once
#include <QList>
#include <QString>
#include <QWidgetList>

class QAction;
class QObject;
class QWidget;

// The names a script calls the controls by. Most controls carry the name the
// windows give them; the rest get one here, the way the form designer of old
// named them, so that every control of every window can be reached.
namespace controlnames {

// Gives every unnamed control of a window a name: its caption without "&" and
// anything but letters and digits, then a number that makes it unique in that
// window ("Find (in RX)" -> "FindinRX1"). A control without a usable caption
// (an edit, a grid, a caption of digits or symbols only) gets a class word and
// a number instead ("Edit1", "Grid1", "Button3"). A name once given never
// changes. The parts of a compound control (the edit of a combo box, the
// button a toolbar made for an action) and Qt's own message, input and file
// dialogs are left alone.
void nameUnnamed(QWidget* window);

// One object of a window. `internal` marks a part of another control, which a
// script reaches only through that control.
struct Member {
    QObject* object = nullptr;
    bool internal = false;
};

// The widgets and actions of a window in the order of its object tree, then
// the actions its widgets show that live elsewhere. The windows inside it are
// their own, except its menus.
QList<Member> membersOf(QWidget* window);

// The windows that hold controls: every top-level widget but popups and
// tooltips; a menu without a parent is a window of its own.
QWidgetList windowsWithControls();

// The window whose control the action is: past the menus it sits in to the
// widget that owns them.
QWidget* windowOf(QAction* action);

// A caption as the operator reads it: without the "&" markers ("&&" is a
// plain "&") and without a shortcut after a tab.
QString shownText(const QString& caption);

} // namespace controlnames
