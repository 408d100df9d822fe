/*
 * Lists the controls of a window, gives object names to those that have none, and finds the window
 * an action belongs to. nameUnnamed() works on the list from membersOf(), which walks the object
 * tree and then adds actions that are shown in the window but owned elsewhere. A name starts with
 * the caption or, failing that, a word for the class, and ends in a number that makes it unique.
 * Names are kept in objectName, so a repeated run leaves earlier ones alone and names only what is
 * new.
 */
#include "automation/gui/ControlNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHash>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

namespace controlnames {
namespace {

    // Qt's own dialogs: a script answers them as prompts, never by their parts.
    bool isQtPrompt(const QObject* o)
    {
        return qobject_cast<const QFileDialog*>(o) || qobject_cast<const QMessageBox*>(o)
            || qobject_cast<const QInputDialog*>(o);
    }

    // Controls built of other widgets: those are parts, not controls.
    bool isCompound(const QWidget* w)
    {
        // The control itself stays a control; collect() marks only what lies below it. The line
        // edit inside an editable combo box is thus a part and gets no name.
        return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w)
            || qobject_cast<const QCalendarWidget*>(w);
    }

    // Parts Qt adds to its controls: it names them "qt_...", except the menu
    // in which a menu bar shows the menus it has no room for.
    bool isQtPart(const QWidget* w)
    {
        // A scroll area's viewport holds the page it scrolls: its controls are the window's.
        if (qobject_cast<const QScrollArea*>(w->parentWidget())
            && w->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return false;
        if (w->objectName().startsWith(QLatin1String("qt_")))
            return true;
        if (const auto* bar = qobject_cast<const QMenuBar*>(w->parentWidget())) {
            // The overflow menu is recognised by its button, since its own name does not give it
            // away. Other menus of the bar fail the comparison and stay controls.
            const auto* more = bar->findChild<QToolButton*>(
                QStringLiteral("qt_menubar_ext_button"), Qt::FindDirectChildrenOnly);
            return more && more->menu() == w;
        }
        return false;
    }

    // Goes depth first, listing a widget before what it contains. Once internal is true it stays
    // so for the widgets further down. The seen set filters nothing here; it lets membersOf() add
    // only actions not met on this walk.
    void collect(QObject* parent, bool internal, QList<Member>& out, QSet<QObject*>& seen)
    {
        for (QObject* child : parent->children()) {
            if (auto* w = qobject_cast<QWidget*>(child)) {
                // Qt counts a menu as a window, hence the exception. Other child windows are left
                // out with everything below them, as they are windows in their own right.
                if ((w->isWindow() && !qobject_cast<QMenu*>(w)) || isQtPrompt(w))
                    continue;
                // A toolbar's button for an action is that action.
                const auto* tool = qobject_cast<QToolButton*>(w);
                const bool part = internal || (tool && tool->defaultAction()) || isQtPart(w);
                out.append({ w, part });
                seen.insert(w);
                collect(w, part || isCompound(w), out, seen);
                continue;
            }
            if (auto* a = qobject_cast<QAction*>(child)) {
                out.append({ a, false });
                seen.insert(a);
            }
            collect(child, internal, out, seen); // action groups hold actions
        }
    }

    // Letters and digits of the caption, or empty when it has no letter.
    QString captionWord(const QString& caption)
    {
        // "&Save as...\tCtrl+S" gives "Saveas" and "10 m" gives "10m", while "+5" gives nothing,
        // so that a name never consists of digits alone.
        QString word;
        bool letter = false;
        for (QChar c : shownText(caption)) {
            // Characters outside ASCII are dropped, not replaced: "Öffnen" becomes "ffnen".
            if (c.unicode() >= 128 || !c.isLetterOrNumber())
                continue;
            letter = letter || c.isLetter();
            word += c;
        }
        return letter ? word : QString();
    }

    // The order matters, because qobject_cast also accepts derived classes: check boxes and radio
    // buttons must come before QAbstractButton, and QListView before QAbstractItemView. A class
    // not listed, such as a label or a plain panel, gives an empty word and stays unnamed.
    QString classWord(const QObject* o)
    {
        if (qobject_cast<const QCheckBox*>(o))
            return QStringLiteral("CheckBox");
        if (qobject_cast<const QRadioButton*>(o))
            return QStringLiteral("RadioButton");
        if (qobject_cast<const QAbstractButton*>(o))
            return QStringLiteral("Button");
        if (qobject_cast<const QLineEdit*>(o))
            return QStringLiteral("Edit");
        if (qobject_cast<const QComboBox*>(o))
            return QStringLiteral("ComboBox");
        if (qobject_cast<const QAbstractSpinBox*>(o))
            return QStringLiteral("SpinEdit");
        if (qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o))
            return QStringLiteral("Memo");
        if (qobject_cast<const QListView*>(o))
            return QStringLiteral("ListBox");
        if (qobject_cast<const QAbstractItemView*>(o))
            return QStringLiteral("Grid");
        if (qobject_cast<const QTabWidget*>(o) || qobject_cast<const QTabBar*>(o))
            return QStringLiteral("PageControl");
        if (qobject_cast<const QMenu*>(o))
            return QStringLiteral("Menu");
        if (qobject_cast<const QAction*>(o))
            return QStringLiteral("Action");
        return {};
    }

    // The start of the name the control gets; empty for what is not named.
    QString nameBase(const QObject* o)
    {
        QString caption;
        if (const auto* a = qobject_cast<const QAction*>(o)) {
            // A separator is no control; a menu's action is the menu; an
            // action without text gets its name once it has one.
            if (a->isSeparator() || a->menu() || shownText(a->text()).trimmed().isEmpty())
                return {};
            caption = a->text();
        } else if (const auto* m = qobject_cast<const QMenu*>(o)) {
            caption = m->title();
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(o)) {
            caption = b->text();
        }
        // A button "Clear" starts its name with "Clear"; one showing ">>" has no usable word and
        // falls back to "Button".
        const QString word = captionWord(caption);
        return word.isEmpty() ? classWord(o) : word;
    }

} // namespace

// Gives the caption as the user sees it: the shortcut after a tab is cut off, a single & is
// dropped and && becomes &. "Find && &Replace\tCtrl+H" gives "Find & Replace".
QString shownText(const QString& caption)
{
    QString shown;
    const qsizetype end = caption.indexOf(QLatin1Char('\t'));
    const QStringView text = QStringView(caption).left(end < 0 ? caption.size() : end);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // The length test comes first, so that an & at the very end is dropped without reading
            // past the text.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                shown += text[++i];
            continue;
        }
        shown += text[i];
    }
    return shown;
}

QList<Member> membersOf(QWidget* window)
{
    QList<Member> members;
    // A null window or a Qt prompt has no members. In other cases too the window itself is not in
    // the list.
    if (!window || isQtPrompt(window))
        return members;
    QSet<QObject*> seen;
    collect(window, false, members, seen);
    // Actions shown by the window's widgets but kept elsewhere.
    const qsizetype collected = members.size();
    auto addShown = [&](QWidget* w) {
        for (QAction* a : w->actions()) {
            // An action found in a menu and shown on a toolbar as well is listed once.
            if (!seen.contains(a)) {
                seen.insert(a);
                members.append({ a, false });
            }
        }
    };
    addShown(window);
    // addShown() appends to the list during this loop, so the bound is the count from before and
    // access is by index. The appended entries are actions, which need no visit.
    for (qsizetype i = 0; i < collected; ++i) {
        if (auto* w = qobject_cast<QWidget*>(members[i].object))
            addShown(w);
    }
    return members;
}

void nameUnnamed(QWidget* window)
{
    const QList<Member> members = membersOf(window);
    QList<QPair<QObject*, QString>> unnamed;
    for (const Member& m : members) {
        if (m.internal || !m.object->objectName().isEmpty())
            continue;
        if (QString base = nameBase(m.object); !base.isEmpty())
            unnamed.append({ m.object, base });
    }
    if (unnamed.isEmpty())
        return;
    // Holds the names of internal parts too, and the window's own, which membersOf() leaves out; a
    // new name must clash with none of them.
    QSet<QString> taken { window->objectName() };
    for (const Member& m : members)
        taken.insert(m.object->objectName());
    QHash<QString, int> next;
    for (const auto& [object, base] : unnamed) {
        // The count starts at 0 for each base and carries on between controls. With "Clear1"
        // already in use, two unnamed "Clear" buttons become "Clear2" and "Clear3".
        int& n = next[base];
        QString name;
        do
            name = base + QString::number(++n);
        while (taken.contains(name));
        taken.insert(name);
        object->setObjectName(name);
    }
}

QWidgetList windowsWithControls()
{
    QWidgetList windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Visibility is not tested, so hidden windows are listed too. The one kind of popup kept
        // is a menu without a parent, since no other window has it as a child.
        const Qt::WindowType type = w->windowType();
        if (type == Qt::ToolTip)
            continue;
        // A popup belongs to the window that opened it (a menu, a combo box's list).
        if (type == Qt::Popup && !(qobject_cast<QMenu*>(w) && !w->parentWidget()))
            continue;
        windows.append(w);
    }
    return windows;
}

QWidget* windowOf(QAction* action)
{
    QWidget* owner = nullptr;
    // The nearest widget among the action's owners decides, even if the action is also shown in
    // another window.
    for (QObject* o = action->parent(); o && !owner; o = o->parent())
        owner = qobject_cast<QWidget*>(o);
    if (!owner) {
        // With no widget above it, the action counts as belonging to the first widget that shows
        // it.
        for (QObject* o : action->associatedObjects()) {
            if ((owner = qobject_cast<QWidget*>(o)))
                break;
        }
    }
    // A menu is its own window(), so the climb must leave the menus first: from a submenu through
    // its menu to the menu bar, whose window() is the main window. A menu without a parent ends
    // the loop and is returned itself.
    while (qobject_cast<QMenu*>(owner) && owner->parentWidget())
        owner = owner->parentWidget();
    return owner ? owner->window() : nullptr;
}

} // namespace controlnames
