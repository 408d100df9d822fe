/*
 * Finds widgets and actions for a script by object name, caption or menu path, then reads,
 * pictures, changes or triggers them the way an operator at the screen would. Lookups begin with
 * namedWindows(), which gives unnamed controls a name first, so a script can address them at all.
 * Changes to controls are checked at once, with a refusal in words, and then queued through
 * later(); a result of done() therefore means accepted, not yet carried out. Prompts are the
 * visible modal dialogs, and answer() deals with the one shown last. That order comes from an
 * application-wide event filter, which stamps a rising number on windows as they are shown.
 */
#include "automation/gui/WidgetControls.h"

#include "automation/ScriptText.h"
#include "automation/gui/ControlNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <cmath>

using namespace controlnames;

namespace {

// When each window was last shown: the prompt shown last is on top.
constexpr char kShownOrder[] = "halvixShownOrder";
// Shared by all windows and raised before each use, so the first stamped window gets 1 and 0 stays
// free for windows without a stamp.
quint64 shownCount = 0;

// A window without the property gives an invalid QVariant, which reads as 0. Windows shown before
// the event filter was installed therefore sort as the oldest.
quint64 shownOrder(const QWidget* w)
{
    return w->property(kShownOrder).toULongLong();
}

// The class name stands in for an empty objectName, so a window can be written in front of ">" and
// shown in messages even if nobody named it.
QString windowName(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

void sortByShowing(QWidgetList& windows)
{
    // Stamps are unique, so equal values arise only between windows that have none (0). Comparing
    // their names then keeps the result from hanging on the order Qt lists them in.
    std::sort(windows.begin(), windows.end(), [](const QWidget* a, const QWidget* b) {
        const quint64 ta = shownOrder(a), tb = shownOrder(b);
        return ta != tb ? ta < tb : windowName(a) < windowName(b);
    });
}

// The windows with controls, their controls named, oldest shown first.
QWidgetList namedWindows()
{
    // Naming has to come before any lookup: matching() and findNamed() compare object names, and
    // an unnamed edit would be out of reach until it has one.
    QWidgetList windows = windowsWithControls();
    for (QWidget* w : windows)
        nameUnnamed(w);
    sortByShowing(windows);
    return windows;
}

// Used for names, captions and values in problem texts, so that an empty or blank one can still be
// seen there.
QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// A name as a script writes it: a trailing "..." of a caption left out.
QString bare(QString s)
{
    // Trimmed at both ends of the work: first so that spaces after the dots do not hide them, then
    // to drop a space that stood before them. "Save as ... " becomes "Save as". The single
    // character U+2026 counts as three dots.
    s = s.trimmed();
    if (s.endsWith(QStringLiteral("...")))
        s.chop(3);
    else if (s.endsWith(QChar(0x2026)))
        s.chop(1);
    return s.trimmed();
}

// shownText() has to run first, as the dots are looked for at the end only: "&Open...\tCtrl+O"
// loses its marker and shortcut to become "Open...", and bare() then makes it "Open".
QString plain(const QString& caption)
{
    return bare(shownText(caption));
}

// Text as a label shows it: rich text without its markup.
QString asShown(const QString& text, Qt::TextFormat format)
{
    // With AutoText the label itself guesses by mightBeRichText(), so the same guess is made here.
    // Text in any other format, Markdown included, comes back unchanged.
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

// Shared by the one-line inputs: line edits, the spin boxes that are set by typing, and text input
// dialogs.
bool hasLineBreakOrTab(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
        || text.contains(QLatin1Char('\t'));
}

// Only the exact lower-case words count. Anything else is nullopt rather than false, so the
// callers can refuse "yes" or "1" instead of switching something off.
std::optional<bool> truth(const QString& text)
{
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// ---- Finding what a script triggers

// The menus a menu sits in, outermost first, ending with the menu itself.
QList<QMenu*> menuChain(QMenu* menu)
{
    // Grown from the inside out: chain.first() is the outermost menu known so far, and each round
    // puts the menu that holds it in front. For a menu Export inside File the chain goes from
    // [Export] to [File, Export].
    QList<QMenu*> chain { menu };
    // The cap bounds the climb at 16 outer menus; the contains() test below also keeps menus that
    // hold each other from being added in a circle.
    for (int depth = 0; depth < 16; ++depth) {
        const QObjectList holders = chain.first()->menuAction()->associatedObjects();
        // A menu of the menu bar, also when the bar's overflow menu shows it too.
        if (std::any_of(
                holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenuBar*>(o); }))
            break;
        // The first holder not yet in the chain wins, so a submenu shown in two menus is described
        // through one of them only.
        QMenu* outer = nullptr;
        for (QObject* o : holders) {
            auto* m = qobject_cast<QMenu*>(o);
            if (m && !chain.contains(m)) {
                outer = m;
                break;
            }
        }
        if (!outer)
            break;
        chain.prepend(outer);
    }
    return chain;
}

// A control that can be triggered, with the menus it is reached through.
struct Triggerable {
    // Guarded because opening a menu can delete the actions in it; trigger() tests for null
    // afterwards and searches again.
    QPointer<QObject> control;
    QWidget* window = nullptr;
    QList<QList<QMenu*>> chains; // one empty chain: not in a menu
    QString caption; // as shown, without a trailing "..."
};

// Empty for anything that is neither an action nor a button, and also for those that show only an
// icon and have no text.
QString captionOf(const QObject* o)
{
    if (const auto* a = qobject_cast<const QAction*>(o))
        return a->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(o))
        return b->text();
    return {};
}

// Collects the actions and buttons that can be clicked, each object once. An action that several
// windows show is listed under the first window that has it, which is the one shown longest ago,
// since the list comes sorted.
QList<Triggerable> triggerables(const QWidgetList& windows)
{
    QList<Triggerable> out;
    QSet<QObject*> seen;
    for (QWidget* window : windows) {
        for (const Member& m : membersOf(window)) {
            // A part of a compound control is not offered on its own.
            if (m.internal || seen.contains(m.object))
                continue;
            Triggerable t { m.object, window, {}, {} };
            if (auto* a = qobject_cast<QAction*>(m.object)) {
                // Separators do nothing, and an action with a menu only opens that menu, so
                // neither is a target.
                if (a->isSeparator() || a->menu())
                    continue;
                // One chain for each menu that shows the action, so that a path through any of
                // them matches. Holders that are not menus, such as a toolbar, add no chain.
                for (QObject* o : a->associatedObjects()) {
                    if (auto* menu = qobject_cast<QMenu*>(o))
                        t.chains.append(menuChain(menu));
                }
            } else if (!qobject_cast<QAbstractButton*>(m.object)) {
                continue;
            }
            // Keeps the list from being empty: pathText() takes chains.first(), and matchesPath()
            // would never try "Window>Button" for a plain button if there were no chain to loop
            // over.
            if (t.chains.isEmpty())
                t.chains.append(QList<QMenu*>());
            t.caption = plain(captionOf(m.object));
            seen.insert(m.object);
            out.append(t);
        }
    }
    return out;
}

// Whether `path` spells the elements from `i` on, each by one of its names, joined by ">".
bool spells(QStringView path, const QList<QStringList>& elements, qsizetype i, Qt::CaseSensitivity cs)
{
    // Works by recursion from left to right. With the elements Main, File and Open,
    // "Main>File>Open" first loses "Main>", then "File>", and "Open" is compared whole.
    const bool last = i + 1 == elements.size();
    // Each name is tried as a beginning of the path instead of cutting the path at every ">", so a
    // caption that has a ">" in it can still be matched. If one name leads nowhere, the next one
    // is tried.
    for (const QString& name : elements[i]) {
        // An empty name would be a beginning of any path and would let an element be skipped
        // unnoticed.
        if (name.isEmpty())
            continue;
        if (last) {
            // The last element must use up the rest of the path, less a trailing "...", so "Open
            // file" does not pass for "Open".
            if (bare(path.toString()).compare(name, cs) == 0)
                return true;
            continue;
        }
        if (!path.startsWith(name, cs))
            continue;
        const QStringView rest = path.mid(name.size()).trimmed();
        if (rest.startsWith(QLatin1Char('>')) && spells(rest.mid(1).trimmed(), elements, i + 1, cs))
            return true;
    }
    return false;
}

// Window (may be left out), then the menus (the outer ones may be left out), then the item.
bool matchesPath(const Triggerable& t, const QString& path, Qt::CaseSensitivity cs)
{
    // A window answers to its object name (or class name) and to its title, an item to its object
    // name and its caption.
    const QStringList window { windowName(t.window), plain(t.window->windowTitle()) };
    const QStringList item { t.control->objectName(), t.caption };
    for (const QList<QMenu*>& chain : t.chains) {
        for (bool withWindow : { true, false }) {
            // Each round leaves out one more outer menu, and the last leaves out all of them. For
            // an item in File, Export of window Main the paths are Main>File>Export>Item,
            // Main>Export>Item and Main>Item, then File>Export>Item and Export>Item without the
            // window.
            for (qsizetype from = 0; from <= chain.size(); ++from) {
                QList<QStringList> elements;
                if (withWindow)
                    elements.append(window);
                for (qsizetype i = from; i < chain.size(); ++i)
                    elements.append(QStringList { plain(chain[i]->title()), chain[i]->objectName() });
                elements.append(item);
                // A lone item is no path; matching() has already compared it as a caption.
                if (elements.size() > 1 && spells(QStringView(path).trimmed(), elements, 0, cs))
                    return true;
            }
        }
    }
    return false;
}

// By objectName; else by caption; else by path; exact before any case.
QList<Triggerable> matching(const QString& name, const QWidgetList& windows)
{
    // A blank name matches nothing, rather than the controls that have no name or caption.
    if (name.trimmed().isEmpty())
        return {};
    // Collected once and filtered by each rule in turn. Each filter returns all that fit, as
    // several fits are sorted out later by which of them can be used.
    const QList<Triggerable> all = triggerables(windows);
    auto select = [&all](auto fits) {
        QList<Triggerable> out;
        for (const Triggerable& t : all) {
            if (fits(t))
                out.append(t);
        }
        return out;
    };
    // The object name is compared as written, with neither spaces nor "..." removed, and goes
    // before any caption.
    QList<Triggerable> found = select([&](const Triggerable& t) { return t.control->objectName() == name; });
    const QString wanted = bare(name);
    // Both rules run with exact case before either runs without it, so a path in the right case
    // wins over a caption that fits only when case is ignored. A name of nothing but "..." leaves
    // no wanted text and ends the search empty.
    for (Qt::CaseSensitivity cs : { Qt::CaseSensitive, Qt::CaseInsensitive }) {
        if (!found.isEmpty() || wanted.isEmpty())
            break;
        found = select(
            [&](const Triggerable& t) { return !t.caption.isEmpty() && t.caption.compare(wanted, cs) == 0; });
        if (found.isEmpty() && name.contains(QLatin1Char('>')))
            found = select([&](const Triggerable& t) { return matchesPath(t, name, cs); });
    }
    return found;
}

// Describes a control in messages, for example "MainWindow>File>Open [actOpen]". The caption is
// read again instead of taken from t.caption, because opening the menu may have changed it. Of
// several menus only the first is given.
QString pathText(const Triggerable& t)
{
    QStringList parts { windowName(t.window) };
    for (QMenu* m : t.chains.first())
        parts << plain(m->title());
    const QString caption = plain(captionOf(t.control));
    parts << (caption.isEmpty() ? t.control->objectName() : caption);
    QString text = parts.join(QLatin1Char('>'));
    if (!t.control->objectName().isEmpty())
        text += QStringLiteral(" [%1]").arg(t.control->objectName());
    return text;
}

bool menusOpen(const QList<QMenu*>& chain)
{
    // One disabled or hidden menu on the way blocks the item. Visible refers here to the menu's
    // entry in its holder, not to whether the menu is open on the screen at the moment.
    return std::all_of(chain.begin(), chain.end(), [](QMenu* m) {
        return m->isEnabled() && m->menuAction()->isEnabled() && m->menuAction()->isVisible();
    });
}

// Empty when a click could reach the control now, else why not.
QString whyNotUsable(const Triggerable& t)
{
    // t.control must not be null here; trigger() leaves out controls that have gone.
    if (auto* a = qobject_cast<QAction*>(t.control)) {
        // A hidden action also counts as disabled.
        if (!a->isVisible())
            return QStringLiteral("is hidden");
        if (!a->isEnabled())
            return QStringLiteral("is disabled");
        // An action has no place on the screen of its own, so the window that owns it has to be
        // open.
        const QWidget* window = windowOf(a);
        if (!window || !window->isVisible())
            return QStringLiteral("is in a window that is not open");
        // Reached through a menu that opens, or a widget on screen.
        bool shown = false, reachable = false;
        // One way in is enough: an item in a disabled menu can still be used if a visible toolbar
        // shows it too. An action that no widget shows leaves `shown` false and is judged by its
        // window and its own state alone.
        for (QObject* o : a->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(o)) {
                shown = true;
                reachable = reachable || menusOpen(menuChain(menu));
            } else if (auto* w = qobject_cast<QWidget*>(o)) {
                shown = true;
                reachable = reachable || w->isVisible();
            }
        }
        if (shown && !reachable)
            return QStringLiteral("is in a menu that is disabled or hidden");
        return {};
    }
    // The cast holds because triggerables() lets in only actions and abstract buttons, and actions
    // have returned above.
    auto* b = static_cast<QAbstractButton*>(t.control.data());
    if (!b->isEnabled())
        return QStringLiteral("is disabled");
    // Asking the button's window tells a control hidden in an open window from one whose whole
    // window is closed.
    if (!b->isVisible())
        return b->window()->isVisible() ? QStringLiteral("is hidden")
                                        : QStringLiteral("is in a window that is not open");
    return {};
}

// The menus the windows fill as they open, opened for the actions found.
bool openMenusOf(const QList<Triggerable>& found)
{
    // Guarded pointers, since a slot run by one menu's signal may delete a menu further down the
    // list.
    QList<QPointer<QMenu>> menus;
    for (const Triggerable& t : found) {
        if (!qobject_cast<QAction*>(t.control))
            continue;
        for (const QList<QMenu*>& chain : t.chains) {
            for (QMenu* m : chain) {
                // Each menu gets the signal once, even if several of the actions sit in it. A
                // chain runs from the outside in, so an outer menu gets to fill itself before the
                // inner ones, as when an operator opens them.
                if (!menus.contains(m))
                    menus.append(m);
            }
        }
    }
    for (const QPointer<QMenu>& m : menus) {
        // Sends only the signal: the slots that fill the menu or set its items run, but nothing
        // appears on the screen.
        if (m)
            emit m->aboutToShow();
    }
    // Tells trigger() whether any slots had a chance to replace the items.
    return !menus.isEmpty();
}

// The same for a single action, used by setAction(). The action may have been deleted when this
// returns, so the caller has to hold a guarded pointer.
void openMenusOf(QAction* action)
{
    Triggerable t { action, nullptr, {}, {} };
    for (QObject* o : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(o))
            t.chains.append(menuChain(menu));
    }
    openMenusOf(QList<Triggerable> { t });
}

// ---- Finding a control by its objectName

struct Found {
    // For a match on the window itself, object and window are the same.
    QObject* object = nullptr;
    QWidget* window = nullptr;
};

// Adds to `out` without clearing it, so findNamed() can gather the matches of all windows and see
// whether the name is unique.
void addNamed(QWidget* window, const QString& name, QList<Found>& out)
{
    if (windowName(window) == name)
        out.append(Found { window, window });
    for (const Member& m : membersOf(window)) {
        if (m.object->objectName() == name)
            out.append(Found { m.object, window });
    }
}

// The object of that name in any window; "Window>name" names the window too.
QObject* findNamed(const QString& name, QString* problem, bool* missing)
{
    // On a null return *problem says why, and *missing tells a name that fits nothing (true) from
    // one that fits too much (false). StationAutomation::answered() turns the first into a plain
    // false and the second into an error reply.
    const QWidgetList windows = namedWindows();
    QList<Found> found;
    // An empty name searches no window, because it would equal the object name of anything still
    // unnamed.
    for (QWidget* w : name.isEmpty() ? QWidgetList() : windows)
        addNamed(w, name, found);
    if (found.isEmpty()) {
        // Comes second, so a name that itself has a ">" in it is found whole first. Every ">" is
        // tried as the border, as titles may have one too: "A>B>c" is read as window "A" with
        // "B>c", then as window "A>B" with "c". A ">" at the very start ends the loop, since no
        // window stands before it.
        for (qsizetype at = name.indexOf(QLatin1Char('>')); at > 0;
             at = name.indexOf(QLatin1Char('>'), at + 1)) {
            const QString window = name.left(at).trimmed();
            const QString rest = name.mid(at + 1).trimmed();
            if (rest.isEmpty())
                continue;
            for (QWidget* w : windows) {
                if (windowName(w) == window || plain(w->windowTitle()) == window)
                    addNamed(w, rest, found);
            }
        }
    }
    *missing = found.isEmpty();
    if (found.isEmpty()) {
        *problem = QStringLiteral("no control named ") + quoted(name);
        return nullptr;
    }
    if (found.size() == 1)
        return found.first().object;
    // Two windows with a control of the same name: the one on screen.
    QList<Found> shown;
    // What counts is whether the window is visible, not the control, so a control on a hidden page
    // of an open window is still found.
    std::copy_if(found.begin(), found.end(), std::back_inserter(shown),
        [](const Found& f) { return f.window->isVisible(); });
    if (shown.size() == 1)
        return shown.first().object;
    // The message must go on starting with "ambiguous": StationAutomation::answered() looks for
    // that word to decide on an error reply. If none of the windows is visible, all of them are
    // listed.
    QStringList where;
    for (const Found& f : shown.isEmpty() ? found : shown)
        where << windowName(f.window);
    *problem = QStringLiteral("ambiguous: %1 is in %2; use Window>%3")
                   .arg(quoted(name), where.join(QStringLiteral(", ")), name);
    return nullptr;
}

QString className(const QObject* o)
{
    return QString::fromLatin1(o->metaObject()->className());
}

// ---- Typing as the operator would

QString lineEditProblem(const QLineEdit* e, const QString& text, const QString& label)
{
    // Empty when the edit would take the text. Everything is checked before the change is queued,
    // since later on there is no reply left to carry a refusal.
    if (e->isReadOnly())
        return label + QStringLiteral(" is read-only");
    if (hasLineBreakOrTab(text))
        return label + QStringLiteral(" takes one line: no line ends or tabs");
    // An edit cuts text that is too long without a word; here the script is told instead.
    if (text.size() > e->maxLength())
        return label + QStringLiteral(" takes at most %1 characters").arg(e->maxLength());
    // validate() may change the text and position it is given, so it gets copies. Only Invalid
    // refuses: an unfinished value (Intermediate) passes, as it does while an operator types.
    if (const QValidator* v = e->validator()) {
        QString copy = text;
        int pos = static_cast<int>(copy.size());
        if (v->validate(copy, pos) == QValidator::Invalid)
            return label + QStringLiteral(" does not take ") + quoted(text);
    }
    return {};
}

// Checks the state again, as it runs from the event loop and the edit may have been disabled or
// locked since the first check. insert() replaces the selection and obeys the validator, which
// setText() does not; an empty text clears the edit.
void typeInto(QLineEdit* e, const QString& text)
{
    if (!e->isEnabled() || e->isReadOnly())
        return;
    e->selectAll();
    e->insert(text);
}

// Runs the change from the event loop: it may open a modal dialog. A control
// deleted in the meantime takes the change with it.
template <typename Target, typename Change> ControlResult later(Target* target, Change change)
{
    // The target is also the timer's context object, which is how Qt drops the call if it is
    // deleted first. Other things may change before the call runs, so a change checks again
    // whatever it depends on, such as an index.
    QTimer::singleShot(0, target, [target, change] { change(target); });
    return ControlResult::done();
}

// setCurrentIndex() does not send activated() or textActivated(), which Qt keeps for a choice by
// the user. They are sent by hand so that slots waiting for the operator's choice run, even if the
// entry was already the current one.
void pick(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
}

ControlResult setCombo(QComboBox* combo, const QString& text, const QString& label)
{
    // An exact entry wins over one that differs in case, wherever they stand: with "cw" and "CW"
    // in the list, "CW" gives loose 0 and exact 1, and 1 is used. Among equals the first is taken.
    int exact = -1, loose = -1;
    for (int i = 0; i < combo->count() && exact < 0; ++i) {
        if (combo->itemText(i) == text)
            exact = i;
        else if (loose < 0 && combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            loose = i;
    }
    // An editable combo takes text that is not in its list, so only the rules of its edit apply.
    // An entry that differs only in case is not picked, which keeps the text as the script wrote
    // it.
    if (combo->isEditable() && combo->lineEdit()) {
        if (QString problem = lineEditProblem(combo->lineEdit(), text, label); !problem.isEmpty())
            return ControlResult::refused(problem);
        return later(combo, [text, exact](QComboBox* c) {
            typeInto(c->lineEdit(), text);
            // Typing runs slots that may refill the list, so the entry is compared again before it
            // is picked by its number.
            if (exact >= 0 && exact < c->count() && c->itemText(exact) == text)
                pick(c, exact);
        });
    }
    const int index = exact >= 0 ? exact : loose;
    if (index < 0) {
        // The refusal lists the entries, so the script's user can see what would have been taken.
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << quoted(combo->itemText(i));
        return ControlResult::refused(label + QStringLiteral(" has no entry ") + quoted(text)
            + QStringLiteral("; its entries: ") + entries.join(QStringLiteral(", ")));
    }
    return later(combo, [index](QComboBox* c) {
        // The list may have become shorter since the index was found.
        if (c->isEnabled() && index < c->count())
            pick(c, index);
    });
}

// A tab by its caption as shown: the operator's click on it.
ControlResult setTab(QTabBar* bar, const QString& text, const QString& label)
{
    QStringList captions;
    for (int i = 0; i < bar->count(); ++i) {
        // The first tab with that caption decides: if it is disabled, the call is refused without
        // looking for another of the same name.
        if (shownText(bar->tabText(i)).compare(text, Qt::CaseInsensitive) == 0) {
            if (!bar->isTabEnabled(i))
                return ControlResult::refused(
                    label + QStringLiteral(": the tab ") + quoted(text) + QStringLiteral(" is disabled"));
            // The tab is remembered by its position, so the position is checked again in case tabs
            // were removed meanwhile.
            return later(bar, [i](QTabBar* b) {
                if (i < b->count())
                    b->setCurrentIndex(i);
            });
        }
        captions << quoted(shownText(bar->tabText(i)));
    }
    return ControlResult::refused(label + QStringLiteral(" has no tab ") + quoted(text)
        + QStringLiteral("; its tabs: ") + captions.join(QStringLiteral(", ")));
}

// A template because QPlainTextEdit and QTextEdit offer the same calls without a common base that
// has them. The text is a copy, as its line ends are changed: "\r\n" goes before a lone "\r", so
// "a\r\nb\rc" becomes three lines, not four.
template <typename Edit> ControlResult setMemo(Edit* edit, QString text, const QString& label)
{
    if (edit->isReadOnly())
        return ControlResult::refused(label + QStringLiteral(" is read-only"));
    // A dynamic property that the window sets on the edit; where it is not set it reads as false.
    if (edit->property("typedOnly").toBool())
        return ControlResult::refused(label + QStringLiteral(" takes typed keys only: use Transmit"));
    // Enter makes a new line whatever the line end was.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return later(edit, [text](Edit* e) {
        if (!e->isEnabled() || e->isReadOnly())
            return;
        // Replacing the selection keeps the edit's undo history, which setPlainText() would clear.
        e->selectAll();
        e->insertPlainText(text);
    });
}

ControlResult setSpin(QAbstractSpinBox* spin, const QString& text, const QString& label)
{
    if (spin->isReadOnly())
        return ControlResult::refused(label + QStringLiteral(" is read-only"));
    bool ok = false;
    if (auto* s = qobject_cast<QSpinBox*>(spin)) {
        // Read by the C locale, so that a script's number means the same whatever language the
        // desktop uses.
        const int value = QLocale::c().toInt(text.trimmed(), &ok);
        if (!ok)
            return ControlResult::refused(
                label + QStringLiteral(" takes a whole number, not ") + quoted(text));
        // setValue() would pull a value outside the range to the nearest limit without a word, so
        // the range is checked first.
        if (value < s->minimum() || value > s->maximum())
            return ControlResult::refused(label
                + QStringLiteral(" takes %1 to %2, not %3").arg(s->minimum()).arg(s->maximum()).arg(value));
        return later(s, [value](QSpinBox* b) { b->setValue(value); });
    }
    if (auto* d = qobject_cast<QDoubleSpinBox*>(spin)) {
        const double value = QLocale::c().toDouble(text.trimmed(), &ok);
        // "inf" and "nan" can parse as numbers. NaN is neither below the minimum nor above the
        // maximum, so the range check alone would let it through.
        if (!ok || !std::isfinite(value))
            return ControlResult::refused(label + QStringLiteral(" takes a number, not ") + quoted(text));
        if (value < d->minimum() || value > d->maximum())
            return ControlResult::refused(label
                + QStringLiteral(" takes %1 to %2, not %3").arg(d->minimum()).arg(d->maximum()).arg(text));
        // The box rounds the value to its number of decimals: with two of them, 1.239 becomes
        // 1.24.
        return later(d, [value](QDoubleSpinBox* b) { b->setValue(value); });
    }
    // Other spin boxes, such as one for dates, have no number to set and are typed into. Their
    // edit is looked up among the direct children because lineEdit() is protected.
    QString copy = text;
    int pos = static_cast<int>(copy.size());
    auto* edit = spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (!edit || hasLineBreakOrTab(text) || spin->validate(copy, pos) == QValidator::Invalid)
        return ControlResult::refused(label + QStringLiteral(" does not take ") + quoted(text));
    return later(spin, [text, edit](QAbstractSpinBox* s) {
        typeInto(edit, text);
        // Makes the box take the typed text as its value now, instead of when Enter is pressed or
        // the focus leaves.
        s->interpretText();
    });
}

ControlResult setButton(QAbstractButton* button, const QString& text, const QString& label)
{
    if (!button->isCheckable())
        return ControlResult::refused(label + QStringLiteral(" is a button: it takes no text (trigger it)"));
    const std::optional<bool> on = truth(text);
    if (!on)
        return ControlResult::refused(
            label + QStringLiteral(" takes \"true\" or \"false\", not ") + quoted(text));
    // click() toggles, so a button already in the wanted state must not be clicked: it would end
    // up in the opposite one.
    if (button->isChecked() == *on)
        return ControlResult::done();
    // A click on the checked member of an exclusive group leaves it checked, so "false" could not
    // take effect and is refused. Radio buttons get here through autoExclusive() even without a
    // button group.
    const bool grouped = button->autoExclusive() || (button->group() && button->group()->exclusive());
    if (!*on && grouped)
        return ControlResult::refused(
            label + QStringLiteral(" is one of a group: set another of the group \"true\" instead"));
    // Goes through click() rather than setChecked(), so that clicked() is sent and the slots
    // behind it run. A button disabled meanwhile ignores it.
    return later(button, [](QAbstractButton* b) { b->click(); });
}

ControlResult setAction(QAction* action, const QString& text, const QString& label)
{
    if (action->isSeparator() || action->menu())
        return ControlResult::refused(label + QStringLiteral(" is a menu: it takes no text"));
    if (!action->isCheckable())
        return ControlResult::refused(label + QStringLiteral(" is not checked or unchecked: trigger it"));
    const std::optional<bool> on = truth(text);
    if (!on)
        return ControlResult::refused(
            label + QStringLiteral(" takes \"true\" or \"false\", not ") + quoted(text));
    // Its menus set its state as they open.
    QPointer<QAction> guard(action);
    // Comes before isEnabled() and isChecked() are read: until its menus have been opened the
    // action may still carry the state of an earlier time, and the toggle below would go the wrong
    // way.
    openMenusOf(action);
    if (!guard)
        return ControlResult::refused(label + QStringLiteral(" went away as its menu opened"));
    if (!action->isEnabled())
        return ControlResult::refused(label + QStringLiteral(" is disabled"));
    if (action->isChecked() == *on)
        return ControlResult::done();
    const QActionGroup* group = action->actionGroup();
    // Only a strictly exclusive group refuses "false"; an ExclusiveOptional one allows its checked
    // action to be switched off.
    if (!*on && group && group->exclusionPolicy() == QActionGroup::ExclusionPolicy::Exclusive)
        return ControlResult::refused(
            label + QStringLiteral(" is one of a group: set another of the group \"true\" instead"));
    // trigger() toggles a checkable action, which is right only because the present state was
    // found to differ from the wanted one.
    return later(action, [](QAction* a) { a->trigger(); });
}

// ---- Reading

QString rowsOf(const QAbstractItemView* view)
{
    // One line for each row, the cells parted by tabs: two rows of two columns read "a\tb\nc\td".
    // Only rows directly under the view's root are read, so the children in a tree are left out. A
    // view without a model reads as empty.
    const QAbstractItemModel* model = view->model();
    if (!model)
        return {};
    const QModelIndex root = view->rootIndex();
    QList<int> columns;
    // A list view shows a single column of its model; the model's other columns are not on the
    // screen and are left out.
    if (const auto* list = qobject_cast<const QListView*>(view)) {
        columns << list->modelColumn();
    } else {
        for (int c = 0; c < model->columnCount(root); ++c)
            columns << c;
    }
    QStringList lines;
    for (int r = 0; r < model->rowCount(root); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << model->index(r, c, root).data(Qt::DisplayRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

// The same words that truth() reads, so a value a script has read can be passed back to setText().
QString boolText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// nullopt means the object has no text to speak of, which text() reports as a problem; an empty
// string is a proper answer, such as that of an empty edit. Checkable actions and buttons give
// their state, not their caption.
std::optional<QString> textOf(const QObject* o)
{
    if (const auto* a = qobject_cast<const QAction*>(o)) {
        if (const QMenu* m = a->menu())
            return shownText(m->title());
        return a->isCheckable() ? boolText(a->isChecked()) : shownText(a->text());
    }
    const auto* w = qobject_cast<const QWidget*>(o);
    if (!w)
        return std::nullopt;
    // Stands before the isWindow() test because a menu is a popup window as well and would
    // otherwise give its window title.
    if (const auto* m = qobject_cast<const QMenu*>(w))
        return shownText(m->title());
    if (w->isWindow())
        return w->windowTitle();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return t->toPlainText();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->isCheckable() ? boolText(b->isChecked()) : shownText(b->text());
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return asShown(l->text(), l->textFormat());
    if (const auto* v = qobject_cast<const QAbstractItemView*>(w))
        return rowsOf(v);
    // With no tab present the current index is -1, for which tabText() gives an empty text.
    if (const auto* t = qobject_cast<const QTabWidget*>(w))
        return shownText(t->tabText(t->currentIndex()));
    if (const auto* t = qobject_cast<const QTabBar*>(w))
        return shownText(t->tabText(t->currentIndex()));
    if (const auto* s = qobject_cast<const QStackedWidget*>(w)) {
        const QWidget* page = s->currentWidget();
        // The page is told by its title, or by its object name if it has none.
        return !page ? QString() : page->windowTitle().isEmpty() ? page->objectName() : page->windowTitle();
    }
    if (const auto* p = qobject_cast<const QProgressBar*>(w))
        return QString::number(p->value());
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return shownText(g->title());
    return std::nullopt;
}

// ---- Prompts

QList<QDialog*> openPrompts()
{
    QWidgetList windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Dialogs that do not block other windows are no prompts; scripts reach them as ordinary
        // windows.
        if (qobject_cast<QDialog*>(w) && w->isVisible() && w->isModal())
            windows.append(w);
    }
    sortByShowing(windows);
    QList<QDialog*> prompts;
    // The cast holds as only dialogs were put in the list; they went through a QWidgetList because
    // sortByShowing() takes one.
    for (QWidget* w : windows)
        prompts.append(static_cast<QDialog*>(w));
    return prompts;
}

QString promptText(const QDialog* d)
{
    // The informative text follows on a line of its own, read in the same text format as the main
    // text.
    if (const auto* box = qobject_cast<const QMessageBox*>(d)) {
        QString text = asShown(box->text(), box->textFormat());
        if (!box->informativeText().isEmpty())
            text += QLatin1Char('\n') + asShown(box->informativeText(), box->textFormat());
        return text;
    }
    if (const auto* input = qobject_cast<const QInputDialog*>(d))
        return input->labelText();
    // A file dialog has no question to show, so it gives the directory it is in.
    if (const auto* files = qobject_cast<const QFileDialog*>(d))
        return files->directory().absolutePath();
    QStringList texts;
    for (const QLabel* l : d->findChildren<QLabel*>()) {
        // Labels of another window opened from this dialog are its children too, so the label's
        // window is compared.
        if (l->window() == d && l->isVisible() && !l->text().isEmpty())
            texts << asShown(l->text(), l->textFormat());
    }
    return texts.join(QLatin1Char(' '));
}

QDialogButtonBox::ButtonRole roleOf(QAbstractButton* button)
{
    // Climbs all the way up, as the button may sit in a widget inside the box. A button outside
    // any button box gets InvalidRole and so counts neither as accepting nor as rejecting.
    for (QObject* p = button->parent(); p; p = p->parent()) {
        if (auto* box = qobject_cast<QDialogButtonBox*>(p))
            return box->buttonRole(button);
    }
    return QDialogButtonBox::InvalidRole;
}

bool accepts(QAbstractButton* b)
{
    // Other roles, such as Apply or Help, are not taken as agreeing to the prompt.
    const QDialogButtonBox::ButtonRole role = roleOf(b);
    return role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole;
}

bool rejects(QAbstractButton* b)
{
    // A button with the destructive role, such as Discard, does not count as a refusal here.
    const QDialogButtonBox::ButtonRole role = roleOf(b);
    return role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::NoRole;
}

// A file dialog's accepting button comes alive as a path is entered.
QList<QAbstractButton*> buttonsOf(QDialog* d)
{
    // In other dialogs a disabled button is left out, so a script cannot choose it.
    const bool files = qobject_cast<QFileDialog*>(d);
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
        if (b->window() == d && b->isVisible() && (b->isEnabled() || (files && accepts(b))))
            buttons.append(b);
    }
    return buttons;
}

// Empty when the file dialog takes the path and its button can accept it;
// otherwise the dialog is left as it was.
QString enterPath(QFileDialog* files, QAbstractButton* accept, const QString& path)
{
    const QString title = quoted(files->windowTitle());
    if (path.isEmpty())
        return title + QStringLiteral(" needs a file path");
    if (QString problem = scripttext::problem(path, scripttext::Use::Path); !problem.isEmpty())
        return problem;
    // selectFile() moves the dialog to the directory of the path. The old directory and the text
    // in the name box are kept so that both can be put back if the path is refused.
    const QDir directory = files->directory();
    // The object name Qt gives the name box in its own file dialog. If there is no such edit, the
    // steps that need it are skipped.
    auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text() : QString();
    files->selectFile(path);
    // selectFile() leaves the name box alone while it has the focus, as
    // it does once the dialog is up: the path is typed there instead.
    if (edit && edit->hasFocus())
        edit->setText(path);
    // The dialog itself judges the path: it enables the button when the path will do for its mode.
    if (accept->isEnabled())
        return {};
    files->setDirectory(directory);
    if (edit)
        edit->setText(typed);
    return title + QStringLiteral(" does not take ") + quoted(path);
}

QAbstractButton* chooseButton(const QList<QAbstractButton*>& buttons, const QString& wanted)
{
    // The first button in the list that fits, or null.
    auto first = [&buttons](auto fits) -> QAbstractButton* {
        const auto it = std::find_if(buttons.begin(), buttons.end(), fits);
        return it == buttons.end() ? nullptr : *it;
    };
    // No button named means what Enter would press: the default button, or else the first that
    // accepts.
    if (wanted.isEmpty()) {
        if (QAbstractButton* b = first([](QAbstractButton* b) {
                auto* push = qobject_cast<QPushButton*>(b);
                return push && push->isDefault();
            }))
            return b;
        return first(accepts);
    }
    // The caption on the button goes before the general words below, so "No" presses a button
    // labelled "No" whatever its role is.
    if (QAbstractButton* b = first([&wanted](QAbstractButton* b) {
            return plain(b->text()).compare(wanted, Qt::CaseInsensitive) == 0;
        }))
        return b;
    // These words work by role when no button has such a caption: "OK" in a prompt with only "Yes"
    // and "No" presses "Yes", and "Cancel" presses "No". This also covers prompts in another
    // language.
    auto oneOf = [&wanted](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(),
            [&wanted](const char* w) { return wanted.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; });
    };
    if (oneOf({ "OK", "Yes", "Open", "Save" }))
        return first(accepts);
    if (oneOf({ "Cancel", "No" }))
        return first(rejects);
    return nullptr;
}

// Empty when the input dialog takes the text as its value (and then holds it).
QString enterValue(QInputDialog* input, const QString& text)
{
    // The value goes into the dialog at once, and only the click on its button waits for the event
    // loop. A number is asked for in the numeric modes, so an empty text is refused there.
    const QString label = quoted(input->windowTitle());
    bool ok = false;
    switch (input->inputMode()) {
    case QInputDialog::IntInput: {
        const int value = QLocale::c().toInt(text.trimmed(), &ok);
        if (!ok)
            return label + QStringLiteral(" takes a whole number, not ") + quoted(text);
        // As with spin boxes, the dialog would otherwise move the value to the nearest limit.
        if (value < input->intMinimum() || value > input->intMaximum())
            return label
                + QStringLiteral(" takes %1 to %2, not %3")
                      .arg(input->intMinimum())
                      .arg(input->intMaximum())
                      .arg(value);
        input->setIntValue(value);
        return {};
    }
    case QInputDialog::DoubleInput: {
        const double value = QLocale::c().toDouble(text.trimmed(), &ok);
        // Infinity and NaN are refused for the same reason as in setSpin().
        if (!ok || !std::isfinite(value))
            return label + QStringLiteral(" takes a number, not ") + quoted(text);
        if (value < input->doubleMinimum() || value > input->doubleMaximum())
            return label
                + QStringLiteral(" takes %1 to %2, not %3")
                      .arg(input->doubleMinimum())
                      .arg(input->doubleMaximum())
                      .arg(text);
        input->setDoubleValue(value);
        return {};
    }
    case QInputDialog::TextInput:
        break;
    }
    if (hasLineBreakOrTab(text))
        return label + QStringLiteral(" takes one line: no line ends or tabs");
    if (QString problem = scripttext::problem(text, scripttext::Use::Field); !problem.isEmpty())
        return problem;
    const QStringList items = input->comboBoxItems();
    // A fixed list takes only one of its entries, spelled exactly, unlike a combo box in a window,
    // where setCombo() lets case differ.
    if (!items.isEmpty() && !input->isComboBoxEditable() && !items.contains(text))
        return label + QStringLiteral(" has no entry ") + quoted(text);
    input->setTextValue(text);
    return {};
}

} // namespace

WidgetControls::WidgetControls(QObject* parent)
    : QObject(parent)
{
    // Installed on the application, so that windows created later are seen as well, without each
    // of them having to register.
    if (qApp)
        qApp->installEventFilter(this);
}

WidgetControls::~WidgetControls()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool WidgetControls::eventFilter(QObject* watched, QEvent* event)
{
    // Child widgets get show events too, so isWindow() picks out the windows; isWidgetType() has
    // to come first because the cast relies on it. A window shown again gets a new number and
    // moves to the top.
    if (event->type() == QEvent::Show && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->isWindow())
        watched->setProperty(kShownOrder, ++shownCount);
    // Only watches: the event goes on to the window as usual.
    return false;
}

ControlResult WidgetControls::trigger(const QString& name)
{
    QList<Triggerable> found = matching(name, namedWindows());
    // matching() knows only actions and buttons. findNamed() then tells a name that belongs to
    // something else, such as an edit, from one that is not there, so the script gets the fitting
    // reason.
    if (found.isEmpty()) {
        QString problem;
        bool missing = false;
        if (const QObject* other = findNamed(name, &problem, &missing))
            return ControlResult::refused(quoted(name) + QStringLiteral(" is a ") + className(other)
                + QStringLiteral(": it cannot be triggered"));
        return ControlResult::missing(QStringLiteral("no control named ") + quoted(name));
    }
    // The windows set their items' states as the menus open; one that builds
    // its items afresh then is looked through again.
    if (openMenusOf(found)
        && std::any_of(found.begin(), found.end(), [](const Triggerable& t) { return !t.control; }))
        found = matching(name, namedWindows());

    QList<Triggerable> usable;
    QStringList unusable;
    // Only controls that can be used now count towards ambiguity: of two "Find" buttons, one in a
    // closed window, the other is pressed without a question. The reasons for the rest are kept
    // for the refusal.
    for (const Triggerable& t : found) {
        if (!t.control)
            continue;
        if (const QString why = whyNotUsable(t); why.isEmpty())
            usable.append(t);
        else
            unusable << pathText(t) + QLatin1Char(' ') + why;
    }
    if (usable.isEmpty()) {
        return ControlResult::refused(QStringLiteral("no enabled control named ") + quoted(name)
            + (unusable.isEmpty() ? QString()
                                  : QStringLiteral(" (%1)").arg(unusable.join(QStringLiteral("; ")))));
    }
    if (usable.size() > 1) {
        QStringList paths;
        for (const Triggerable& t : usable)
            paths << pathText(t);
        // As in findNamed(), the text has to begin with "ambiguous". Trigger() asks for no reason
        // on other refusals, so this word alone makes it an error reply rather than a plain false.
        return ControlResult::refused(
            QStringLiteral("ambiguous: %1 is %2; use Window>Menu>Item or the name in brackets")
                .arg(quoted(name), paths.join(QStringLiteral(", "))));
    }
    if (auto* action = qobject_cast<QAction*>(usable.first().control))
        return later(action, [](QAction* a) { a->trigger(); });
    return later(
        static_cast<QAbstractButton*>(usable.first().control.data()), [](QAbstractButton* b) { b->click(); });
}

// A grid takes "ROW" or "ROW,COLUMN" (from 0): the operator's double click
// on that cell.
static ControlResult activateRow(QAbstractItemView* view, const QString& text, const QString& label)
{
    // "3" means row 3, column 0, and "3,1" means row 3, column 1. "3," and "3,1,2" are refused:
    // the first has an empty column that does not parse, the second has too many parts.
    const QStringList parts = text.split(u',');
    bool rowOk = false;
    // Starts true because the column may be left out; only a column that was given can fail.
    bool columnOk = true;
    const int row = parts.value(0).trimmed().toInt(&rowOk);
    const int column = parts.size() > 1 ? parts.value(1).trimmed().toInt(&columnOk) : 0;
    QAbstractItemModel* model = view->model();
    if (!rowOk || !columnOk || parts.size() > 2 || !model)
        return ControlResult::refused(label + QStringLiteral(" takes a row number, or row,column"));
    if (row < 0 || row >= model->rowCount() || column < 0 || column >= model->columnCount())
        return ControlResult::refused(label
            + QStringLiteral(" has no cell %1,%2 (%3 rows)").arg(row).arg(column).arg(model->rowCount()));
    return later(view, [row, column](QAbstractItemView* v) {
        // The index is made when the change runs, as a QModelIndex must not be kept while the
        // model may change.
        const QModelIndex at = v->model()->index(row, column);
        // The cell is made current before the signal, so that a slot which asks the view for its
        // current row gets this one.
        v->setCurrentIndex(at);
        Q_EMIT v->doubleClicked(at);
    });
}

ControlResult WidgetControls::setText(const QString& objectName, const QString& text)
{
    QString problem;
    bool missing = false;
    QObject* o = findNamed(objectName, &problem, &missing);
    // Keeps apart a name that fits nothing and one that fits several controls, since the caller
    // answers them differently.
    if (!o)
        return missing ? ControlResult::missing(problem) : ControlResult::refused(problem);
    const QString label = quoted(objectName);
    // Actions leave before the isEnabled() test below: setAction() makes its own after opening the
    // menus, which may be what enables the action.
    if (auto* action = qobject_cast<QAction*>(o))
        return setAction(action, text, label);
    auto* w = qobject_cast<QWidget*>(o);
    // A window has a text to read, its title, but none that an operator could type; the same goes
    // for a menu.
    if (!w || w->isWindow() || qobject_cast<QMenu*>(w))
        return ControlResult::refused(
            label + QStringLiteral(" is a ") + className(o) + QStringLiteral(": it takes no text"));
    if (!w->isEnabled())
        return ControlResult::refused(label + QStringLiteral(" is disabled"));
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return setCombo(combo, text, label);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (problem = lineEditProblem(edit, text, label); !problem.isEmpty())
            return ControlResult::refused(problem);
        return later(edit, [text](QLineEdit* e) { typeInto(e, text); });
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return setMemo(memo, text, label);
    if (auto* memo = qobject_cast<QTextEdit*>(w))
        return setMemo(memo, text, label);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return setSpin(spin, text, label);
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return setButton(button, text, label);
    if (auto* view = qobject_cast<QAbstractItemView*>(w))
        return activateRow(view, text, label);
    // A tab widget is changed through its bar, and the pages follow the bar's current tab.
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
        return setTab(tabs->tabBar(), text, label);
    if (auto* bar = qobject_cast<QTabBar*>(w))
        return setTab(bar, text, label);
    return ControlResult::refused(
        label + QStringLiteral(" is a ") + className(o) + QStringLiteral(": it takes no text"));
}

std::optional<QString> WidgetControls::text(const QString& objectName, QString* problem) const
{
    // Although const, this can give names to unnamed controls, because findNamed() goes through
    // namedWindows(). *problem is written only on failure and may be left null.
    QString why;
    bool missing = false;
    const QObject* o = findNamed(objectName, &why, &missing);
    std::optional<QString> text;
    if (o) {
        text = textOf(o);
        if (!text)
            why = quoted(objectName) + QStringLiteral(" is a ") + className(o)
                + QStringLiteral(": it has no text");
    }
    if (!text && problem)
        *problem = why;
    return text;
}

std::optional<QByteArray> WidgetControls::picture(const QString& objectName, QString* problem) const
{
    QString why;
    bool missing = false;
    const QObject* o = findNamed(objectName, &why, &missing);
    // Actions are objects without a surface of their own, so the cast gives null and they are
    // refused with their class name. If nothing was found, `why` still has the reason from
    // findNamed().
    const auto* w = qobject_cast<const QWidget*>(o);
    if (o && !w)
        why = quoted(objectName) + QStringLiteral(" is a ") + className(o)
            + QStringLiteral(": it has no picture");
    else if (w && !w->isVisible())
        why = quoted(objectName) + QStringLiteral(" is not shown");
    if (!w || !w->isVisible()) {
        if (problem)
            *problem = why;
        return std::nullopt;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // grab() is not const, hence the cast. It has the widget paint itself into a pixmap, so other
    // windows lying over it do not show in the picture.
    const_cast<QWidget*>(w)->grab().save(&buffer, "PNG");
    return png;
}

QStringList WidgetControls::windows() const
{
    // Lists what is open, whether or not it has controls a script can use. Each line is the name,
    // a tab and the title; the window shown last stands at the end, and both name and title work
    // in front of ">" in a lookup.
    QWidgetList open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            open.append(w);
    }
    sortByShowing(open);
    QStringList out;
    for (const QWidget* w : open)
        out << windowName(w) + QLatin1Char('\t') + w->windowTitle();
    return out;
}

QStringList WidgetControls::prompts() const
{
    QStringList out;
    // In the order of showing, so the last entry is the prompt that answer() will take.
    for (const QDialog* d : openPrompts())
        out << d->windowTitle() + QLatin1Char('\t') + promptText(d);
    return out;
}

ControlResult WidgetControls::answer(const QString& button, const QString& text)
{
    const QList<QDialog*> open = openPrompts();
    if (open.isEmpty())
        return ControlResult::refused(QStringLiteral("no prompt is open"));
    // The prompt shown last is on top and blocks the others, so it is the one an operator would
    // have to answer first.
    QDialog* prompt = open.last();
    const QString title = quoted(prompt->windowTitle());
    const QList<QAbstractButton*> buttons = buttonsOf(prompt);
    QAbstractButton* chosen = chooseButton(buttons, plain(button));
    // The refusal names the buttons that can be pressed; those without a caption are left out, as
    // they could not be named in an answer.
    if (!chosen) {
        QStringList names;
        for (QAbstractButton* b : buttons) {
            if (!plain(b->text()).isEmpty())
                names << quoted(plain(b->text()));
        }
        const QString asked = bare(button).isEmpty() ? QStringLiteral("no default button")
                                                     : QStringLiteral("no button ") + quoted(bare(button));
        return ControlResult::refused(asked + QStringLiteral(" in ") + title
            + QStringLiteral("; its buttons: ") + names.join(QStringLiteral(", ")));
    }
    // A rejecting button skips all entering of values: "Cancel" needs no path or number and leaves
    // the dialog's value alone. Text sent along with it is refused instead of being dropped.
    if (rejects(chosen)) {
        if (!text.isEmpty())
            return ControlResult::refused(quoted(plain(chosen->text())) + QStringLiteral(" takes no text"));
    } else if (auto* input = qobject_cast<QInputDialog*>(prompt)) {
        if (const QString problem = enterValue(input, text); !problem.isEmpty())
            return ControlResult::refused(problem);
    } else if (auto* files = qobject_cast<QFileDialog*>(prompt)) {
        // The chosen button may still be disabled here; enterPath() succeeds only if the path has
        // enabled it, without which the click below would do nothing.
        if (const QString problem = enterPath(files, chosen, text); !problem.isEmpty())
            return ControlResult::refused(problem);
    } else if (auto* colours = qobject_cast<QColorDialog*>(prompt); colours && !text.isEmpty()) {
        const QColor colour = QColor::fromString(text.trimmed());
        // QColor also knows colour names, so "red" would be valid; the test for "#" limits the
        // answer to the numeric form. With an empty text this branch is not entered and the dialog
        // keeps its present colour.
        if (!colour.isValid() || !text.trimmed().startsWith(QLatin1Char('#')))
            return ControlResult::refused(
                title + QStringLiteral(" takes a colour as #rrggbb, not ") + quoted(text));
        colours->setCurrentColor(colour);
    } else if (!text.isEmpty()) {
        return ControlResult::refused(title + QStringLiteral(" takes no text"));
    }
    // The click closes the prompt and lets the code that waited for it go on, perhaps to the next
    // prompt, so it runs only after the script has its reply.
    return later(chosen, [](QAbstractButton* b) { b->click(); });
}
