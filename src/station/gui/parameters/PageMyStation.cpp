// "My Station": who and where the station is, its CQ, the watched calls,
// contest mode and the log options.
#include "core/GridLocator.h"
#include "core/Station.h"
#include "station/InterfaceChoice.h"
#include "station/TerminalCore.h"
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"
#include "station/gui/parameters/WidgetWatches.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <memory>

namespace {

// Builds one settings page on a SettingsFields. A field is bound to a section and a key, and
// lambdas add what storing alone does not do: deriving the selective call and the grid, arming a
// watched call, switching contest mode. buildMyStation makes one shared Boxes and runs the
// builders in page order; callbacks reach each other's widgets through it. They also hold f by
// reference, so f has to live as long as the widgets that call them. Widgets are refreshed from
// the settings, not from one another.
constexpr int kConfigurationFiles = 12;

// Bare pointers to the widgets that more than one callback needs; it does not own them. A callback
// holds the struct and reads the member only when it fires, so the callsign's callback can be made
// before selcall has its widget. A member is null until its builder assigns it, so no callback
// that uses it may run earlier.
struct Boxes {
    QLineEdit* callsign = nullptr;
    QLineEdit* selcall = nullptr;
    QGroupBox* selcallGroup = nullptr;
    QLineEdit* grid = nullptr;
    QCheckBox* autoClear = nullptr;
};

// For changes made outside a bound field, such as a click on the callsign. The hook is optional,
// and without one the call does nothing.
void edited(SettingsFields& f)
{
    if (f.hooks().settingsEdited)
        f.hooks().settingsEdited();
}

// Only the PK-232, PK-900, KAM and MFJ-1278 answer a selective call.
bool hasSelcall(const SettingsFields& f)
{
    // The model is read anew at each call, so the answer follows a change of TNC while the dialog
    // is open.
    return isHfModel(f.station().tncModel);
}

// The callsign as the quick configure dialog checks it; the selective
// call follows it only where the model has one.
bool storeCallsign(SettingsFields& f, const Boxes& b)
{
    // Returns true only when the callsign was accepted, which lets the click handler report an
    // edit for a good call alone. After a refusal the box shows the problem and the selcall box is
    // left as it is.
    Settings& s = f.settings();
    // A copy, taken before the shared check runs, because that check writes the selective call
    // too. It is put back below for a model without one, so a user who passes through such a TNC
    // keeps the selcall entered earlier.
    const QByteArray selcall = s.mySelcall;
    const QString problem = interfacechoice::storeCallsign(s, b.callsign->text());
    // Called for a good callsign as well: the empty problem then replaces the message of an
    // earlier refusal.
    f.showProblem(b.callsign, problem);
    if (!problem.isEmpty())
        return false;
    if (!hasSelcall(f)) {
        s.mySelcall = selcall;
        return true;
    }
    // setText emits textChanged, and the blocker keeps this refill from passing for an entry made
    // in the selcall box.
    const QSignalBlocker quiet(b.selcall);
    b.selcall->setText(QString::fromLatin1(s.mySelcall));
    // The derived selcall has replaced whatever was typed there, so a problem shown for the old
    // text no longer applies.
    f.showProblem(b.selcall, QString());
    return true;
}

void showGrid(SettingsFields& f, const Boxes& b)
{
    // Works from the stored latitude and longitude, not from the text in the boxes, so a
    // half-typed coordinate cannot reach the grid. The result goes into the station's myLocator as
    // well as the box, which makes this more than a display routine: skipping it after a change of
    // position would leave the old locator in the station.
    Station& st = f.station();
    st.myLocator = GridLocator(st.settings.myLat, st.settings.myLong);
    b.grid->setText(QString::fromLatin1(st.myLocator));
}

void buildStation(SettingsFields& f, const std::shared_ptr<Boxes>& b)
{
    f.group("MyStationGroup", QStringLiteral("My Station"));
    // The callback stores through storeCallsign above, so that the selcall box follows each
    // accepted change. The last argument is the check: it returns the problem, or an empty string
    // when the text will do.
    b->callsign = f.text(
        "Callsign", QStringLiteral("Callsign"), "My Station", "Mycallsign", [&f, b] { storeCallsign(f, *b); },
        SettingsFields::StoreOn::Change,
        [](const QString& text) {
            // The check is made by trying to store, so it works on throwaway settings; the real
            // ones must not change for a text that may be refused.
            Settings scratch;
            return interfacechoice::storeCallsign(scratch, text);
        });
    b->callsign->setToolTip(QStringLiteral("Your callsign, as the station sends it and logs it"));
    // A click takes the callsign again and so makes the selcall from it anew, even if the text has
    // not changed. Nothing may be stored while the page is being filled, hence the test of
    // filling() first.
    new PressWatch(b->callsign, [&f, b] {
        if (!f.filling() && storeCallsign(f, *b))
            edited(f);
    });

    b->selcallGroup = f.group("SelcallGroup", QStringLiteral("Selcall"));
    // Check and callback use the same storeSelcall, once on scratch settings and once on the real
    // ones, so what passes the check is stored under the same rule.
    b->selcall = f.text(
        "Selcall", QStringLiteral("Selcall"), "My Station", "MySelcall",
        [&f, b] { interfacechoice::storeSelcall(f.settings(), b->selcall->text()); },
        SettingsFields::StoreOn::Change,
        [](const QString& text) {
            Settings scratch;
            return interfacechoice::storeSelcall(scratch, text);
        });
    b->selcall->setToolTip(
        QStringLiteral("Your AMTOR selective call; typing the callsign makes one from it"));

    f.group("PositionGroup", QStringLiteral("Position"));
    // One recipe for both coordinates; the flag picks the parser. It is captured by value in the
    // check because the check is used long after this lambda has returned. The parser's error text
    // serves directly as the problem, and the parsed number is not needed here.
    auto coordinate = [&f, b](const char* name, const QString& label, const char* key, bool latitude) {
        QLineEdit* box = f.text(
            name, label, "My Station", key, [&f, b] { showGrid(f, *b); }, SettingsFields::StoreOn::Change,
            [latitude](const QString& text) {
                return (
                    latitude ? interfacechoice::parseLatitude(text) : interfacechoice::parseLongitude(text))
                    .error;
            });
        box->setAlignment(Qt::AlignRight);
        new PressWatch(box, [b, &f] { showGrid(f, *b); });
        return box;
    };
    coordinate("Latitude", QStringLiteral("Latitude"), "My Lat", true)
        ->setToolTip(QStringLiteral("Degrees, negative south of the equator"));
    coordinate("Longitude", QStringLiteral("Longitude"), "My Long", false)
        ->setToolTip(QStringLiteral("Degrees east (0 to 359; west may be written negative)"));
    // Made by hand and not through f.text, because the grid is worked out from the position and
    // has no key of its own. It is read only for the same reason.
    b->grid = new QLineEdit(f.page());
    b->grid->setObjectName(QStringLiteral("Grid"));
    b->grid->setReadOnly(true);
    b->grid->setToolTip(QStringLiteral("The grid locator of your position; click to work it out again"));
    f.row(QStringLiteral("Grid"), b->grid);
    new PressWatch(b->grid, [b, &f] { showGrid(f, *b); });

    // Shared by the filling of the page and the settingsApplied signal below. The selcall group is
    // only hidden, not cleared, so its text is still there when a model with a selcall is chosen
    // again.
    auto followModel = [&f, b] { b->selcallGroup->setVisible(hasSelcall(f)); };
    // Filling brings in new settings, so both things derived from them are redone: whether the
    // group shows, and the grid.
    f.onFill([&f, b, followModel] {
        followModel();
        showGrid(f, *b);
    });
    // Another page may choose another TNC while the dialog is open.
    QObject::connect(&f.core(), &TerminalCore::settingsApplied, b->selcallGroup, followModel);
}

void buildCq(SettingsFields& f)
{
    f.group("CqGroup", QStringLiteral("CQ"));
    f.spin("CqLines", QStringLiteral("CQ Lines"), "My Station", "CQ Lines", 1, 10)
        ->setToolTip(QStringLiteral("How many CQ lines each automatic CQ sends"));
    // The automatic CQ takes its wait from these two at every cycle; 0 and 0
    // means the built-in minute.
    QSpinBox* minutes = f.spin(
        "AutoCqWaitTime", QStringLiteral("Auto CQ Wait time"), "My Station", "CQ Wait Minutes", 0, 59);
    minutes->setSuffix(QStringLiteral(" min"));
    minutes->setToolTip(QStringLiteral("Minutes between automatic CQs"));
    // The seconds stop at 59, so a wait of 90 seconds is entered as 1 min and 30 s. The longest
    // wait the two boxes allow is 59 min 59 s, or 3599 seconds.
    QSpinBox* seconds
        = f.spin("AutoCqWaitSeconds", QStringLiteral("and seconds"), "My Station", "CQ Wait Seconds", 0, 59);
    seconds->setSuffix(QStringLiteral(" s"));
    seconds->setToolTip(QStringLiteral("Seconds added to the minutes between automatic CQs"));
    f.check("TimeTagCq", QStringLiteral("Time Tag CQ"), "My Station", "Time Tag CQ")
        ->setToolTip(QStringLiteral("Begin each automatic CQ with the time and :QRV:"));
    f.text("CqTextLine", QStringLiteral("CQ Text Line"), "My Station", "CQ Text Line")
        ->setToolTip(QStringLiteral("The text of the CQ line"));
}

void buildWatchedCalls(SettingsFields& f)
{
    f.group("WatchedCallsGroup", QStringLiteral("Watched calls"));
    // Stored at each change; the main window's box takes the call (and its
    // history the entry) once the typing is done.
    auto watched = [&f](const char* name, const QString& label, const char* key, bool alert) {
        // Bound without a callback: storing the text is one step, and arming the call is the
        // separate one below.
        QLineEdit* box = f.text(name, label, "My Station", key);
        // editingFinished comes on Enter and again when the box loses the focus. The setText at
        // the end clears the modified flag, so after Enter the second signal finds an unmodified
        // box and does nothing until the user types again.
        QObject::connect(box, &QLineEdit::editingFinished, box, [&f, box, alert] {
            // Leaving the box unchanged must not arm the call again.
            if (f.filling() || !box->isModified())
                return;
            Settings& s = f.settings();
            // A reference to one of two hooks, alert or buddy. When the hook is set it does the
            // whole job; otherwise the call is armed directly in the core, so the page also works
            // without a main window behind it.
            const auto& apply = alert ? f.hooks().setAlertCall : f.hooks().setBuddyCall;
            if (apply) {
                // The box is refilled from the settings right after this, so the hook must have
                // stored the call there by the time it returns.
                apply(box->text());
            } else {
                // The setter returns the call as it will be watched, and that form is what goes
                // into the settings, replacing the raw text stored while typing. The limit passed
                // along is the call list size set on the Options page.
                WatchedCalls& w = f.core().watchedCalls();
                const QByteArray text = box->text().toLatin1();
                const int max = s.maxCallsInCallsignList;
                (alert ? s.alertCall : s.buddyCall)
                    = alert ? w.setAlertCall(text, max) : w.setBuddyCall(text, max);
            }
            // The call as it is watched: upper case, call characters only.
            box->setText(QString::fromLatin1(alert ? s.alertCall : s.buddyCall));
        });
        return box;
    };
    watched("AlertCall", QStringLiteral("Alert Call"), "Alert Call", true)
        ->setToolTip(QStringLiteral("The call that raises the alert when it is heard"));
    watched("BuddyCall", QStringLiteral("Buddy Call"), "Buddy Call", false)
        ->setToolTip(QStringLiteral("The call that raises the buddy notice when it connects"));
}

void buildContestAndLog(SettingsFields& f, const std::shared_ptr<Boxes>& b)
{
    f.group("ContestGroup", QStringLiteral("Contest"));
    // The callback runs with the new state already stored, so it reads contestActive to learn
    // which way to switch. A hook, when set, takes the place of the direct call to the contest.
    QCheckBox* contest = f.check("ContestMode", QStringLiteral("Contest Mode"), "Contest", "Active", [&f] {
        const bool on = f.settings().contestActive;
        if (f.hooks().setContestMode)
            f.hooks().setContestMode(on);
        else
            f.core().contest().switchContestMode(on);
    });
    contest->setToolTip(QStringLiteral("Log into the contest log, with serial numbers"));
    // Outside contest mode storing the setting is enough. In contest mode the log is told as well,
    // with the value just stored.
    b->autoClear = f.check(
        "AutoClearLogEntry", QStringLiteral("Auto clear log entry"), "Options", "Autoclear Log entry", [&f] {
            // In contest mode the contest's own options come back with it.
            if (f.settings().contestActive)
                f.core().log().setAutoClear(f.settings(), f.settings().autoclearLogEntry);
        });
    // The switch (here, in the contest window or by a timed event) sets the
    // automatic clearing to its own state.
    QObject::connect(&f.core().log(), &LogSession::contestModeSwitched, contest, [&f, b, contest] {
        // setChecked emits toggled, and the contest box would answer by switching contest mode
        // once more from inside the signal of the switch. Both boxes are therefore silent while
        // they take over the state already in the settings.
        const QSignalBlocker quietContest(contest);
        const QSignalBlocker quietClear(b->autoClear);
        contest->setChecked(f.settings().contestActive);
        b->autoClear->setChecked(f.settings().autoclearLogEntry);
    });
    b->autoClear->setToolTip(QStringLiteral("Empty the log entry line after each contact is logged"));
    f.file("ContestFile", QStringLiteral("Contest File"), "Contest", "Contest File",
         { QStringLiteral("Select Contest File ?"), kConfigurationFiles, false, false, {} })
        ->setToolTip(QStringLiteral("The contest's file of outgoing texts"));

    f.group("LogGroup", QStringLiteral("Log"));
    f.check("WriteLogToDisk", QStringLiteral("Write Log to disk"), "My Station", "Write Log to disk")
        ->setToolTip(QStringLiteral("Write every log entry through to the disk at once"));
    f.check("VhfLogDefault", QStringLiteral("VHF Log"), "My Station", "VHF Log")
        ->setToolTip(QStringLiteral("Open the VHF log instead of the HF log as the default log"));

    f.group("ProgramGroup", QStringLiteral("Program"));
    f.spin("ShutDownDelay", QStringLiteral("Shut down delay"), "My Station", "Shut down delay", 0, 5)
        ->setToolTip(QStringLiteral("Seconds the program waits at exit before it ends"));
    f.text("CustomPrompt", QStringLiteral("Custom Prompt"), "My Station", "Custom Prompt")
        ->setToolTip(QStringLiteral("Your own prompt text"));
}

} // namespace

void parameterspages::buildMyStation(SettingsFields& f)
{
    // Shared ownership, because the callbacks run long after this function has returned; a plain
    // local would be gone by then.
    auto boxes = std::make_shared<Boxes>();
    buildStation(f, boxes);
    f.column();
    buildCq(f);
    buildWatchedCalls(f);
    f.column();
    buildContestAndLog(f, boxes);
}
