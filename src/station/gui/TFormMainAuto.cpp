// The main window's automatic modes: the CQ and Auto CQ buttons and the Call
// menu's CQ, call and QRZ items.
#include "core/Station.h"
#include "media/EventSounds.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "station/gui/parameters/TFormParameters.h"
#include "tnc/ModeMenuAvailability.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

// Connects the core's AutoModes and ElmerEngine objects to the toolbar, Call menu and Features
// menu actions that drive them. Clicks go to the engine, hooks let AutoModes ask the window for a
// sound, a call or a mode, and signals bring the running state back to the tick marks. The lambdas
// keep references to objects belonging to core_, so those must outlive the connections. The
// toolbar actions, callMenu_ and featuresMenu_ have to exist before either method runs, as they
// are used without a null check.
void TFormMain::wireAutoModes()
{
    AutoModes& modes = core_->autoModes();
    AutoModes::Hooks hooks = {};
    hooks.playSound = [this](int i) { sounds_->PlayEventSound(i); };
    hooks.setCurrentCall = [this](const QByteArray& call) { core_->setCurrentCall(call); };
    // A mode that has no menu item is ignored and the station stays in its present mode.
    hooks.selectMode = [this](CommMode m) {
        if (const ModeMenuItem* item = itemForMode(m, false))
            SelectMode(*item);
    };
    modes.setHooks(hooks);

    QAction* cq = toolActions_.value(QStringLiteral("CQ"));
    QAction* autoCq = toolActions_.value(QStringLiteral("Auto CQ"));
    for (QAction* a : { cq, autoCq }) {
        a->setEnabled(true);
        a->setToolTip(a == cq ? QStringLiteral("Call CQ")
                              : QStringLiteral("Call CQ again and again until someone answers"));
    }
    autoCq->setCheckable(true);
    connect(cq, &QAction::triggered, this, [&modes] { modes.CallCq(false); });
    // Qt flips the tick of a checkable action before this runs, so the tick is set again from the
    // engine: if Auto CQ is not running after the toggle, the button does not stay ticked.
    connect(autoCq, &QAction::triggered, this, [this, &modes, autoCq] {
        modes.ToggleAutoCq();
        autoCq->setChecked(modes.autoCqRunning());
        core_->refreshStatusBar();
    });
    // setChecked() does not emit triggered, so following the engine here cannot toggle it a second
    // time.
    connect(&modes, &AutoModes::autoCqChanged, autoCq, &QAction::setChecked);
    // The Auto CQ button's pop-up chooses CQ or CQ DX before it starts.
    auto* pop = new QMenu(this);
    QAction* popCq = pop->addAction(QStringLiteral("C&Q"));
    QAction* popDx = pop->addAction(QStringLiteral("CQ D&X"));
    popCq->setObjectName(QStringLiteral("AutoCQPopupCQ"));
    popDx->setObjectName(QStringLiteral("AutoCQPopupCQDX"));
    for (QAction* a : { popCq, popDx }) {
        // dx is copied for each entry, false for CQ and true for CQ DX, and is set before the
        // toggle so that a run starts with the chosen kind.
        connect(a, &QAction::triggered, this, [this, &modes, autoCq, dx = a == popDx] {
            modes.setCqDx(dx);
            modes.ToggleAutoCq();
            autoCq->setChecked(modes.autoCqRunning());
            core_->refreshStatusBar();
        });
    }
    // widgetForAction() gives null for a toolbar without the action, so this finds the button
    // wherever it sits. The toolbars must be filled by now, or the button gets no pop-up.
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(autoCq))) {
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(button, &QWidget::customContextMenuRequested, this,
                [pop, button](const QPoint& at) { pop->popup(button->mapToGlobal(at)); });
        }
    }

    callMenu_->addSeparator();
    // Each entry runs its command first and refreshes the status bar afterwards, so the bar shows
    // the state the command left.
    auto item = [this](const char* caption, const char* name, std::function<void()> run) {
        QAction* a = callMenu_->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
            run();
            core_->refreshStatusBar();
        });
        return a;
    };
    item("C&Q", "CallCQ1", [&modes] { modes.CallCq(false); });
    item("CQ D&X", "CallCQDX1", [&modes] { modes.CallCq(true); });
    item("CQ &File", "CallCQFile1", [&modes] { modes.CallCq(false, true); });
    // Goes through the toolbar action instead of the engine, so button and menu share one handler.
    QAction* menuAutoCq = item("&Auto CQ", "CallAutoCQ1", [autoCq] { autoCq->trigger(); });
    menuAutoCq->setCheckable(true);
    connect(&modes, &AutoModes::autoCqChanged, menuAutoCq, &QAction::setChecked);
    callMenu_->addSeparator();
    item("Attempt &QSO", "AttemptQSO1", [&modes] { modes.AttemptQso(); });
    item("&Retry", "Retry1", [&modes] { modes.RetryCall(); });
    item("QR&Z", "QRZ1", [&modes] { modes.SendQrz(); });
}

// Choosing a file, "Initialise" and switching on with no script loaded all read the script through
// the same load() call.
void TFormMain::wireElmer()
{
    ElmerEngine& elmer = core_->elmer();

    QMenu* menu = featuresMenu_->addMenu(QStringLiteral("ELMER (QSO Machine)"));
    menu->setObjectName(QStringLiteral("ELMER1"));
    QAction* select = menu->addAction(QStringLiteral("Select Configuration file"));
    select->setObjectName(QStringLiteral("ElmerSelectConfigurationfile1"));
    connect(select, &QAction::triggered, this, [this, &elmer] {
        const QString path
            = QFileDialog::getOpenFileName(this, QStringLiteral("Select ELMER Configuration File to Load ?"),
                elmer.folder(), QStringLiteral("ELMER Files (*.QSO *.qso);;All files (*)"));
        if (path.isEmpty())
            return;
        // Stored relative to the station directory when it lies inside it.
        const QString relative = QDir(station_.stationDir).relativeFilePath(path);
        // With the station in /st, /st/elmer/a.qso is stored as elmer\a.qso, with backslashes on
        // every platform; /x/a.qso gives ../x/a.qso and is stored as the full path.
        station_.settings.elmerConfigurationFile = relative.startsWith(QLatin1String(".."))
            ? path
            : QDir::toNativeSeparators(relative).replace(u'/', u'\\');
        // load() is not passed the path, so the setting is written before it.
        elmer.load(ElmerEngine::Asker::Operator);
    });
    QAction* init = menu->addAction(QStringLiteral("Initialise"));
    init->setObjectName(QStringLiteral("ElmerInitialise1"));
    connect(init, &QAction::triggered, this, [&elmer] { elmer.load(ElmerEngine::Asker::Operator); });
    QAction* active = menu->addAction(QStringLiteral("Active"));
    active->setObjectName(QStringLiteral("ElmerActive1"));
    active->setCheckable(true);
    connect(active, &QAction::triggered, this, [active, &elmer](bool on) {
        // Switched on with nothing loaded, the script is read first.
        if (on && elmer.lines().isEmpty() && !elmer.load(ElmerEngine::Asker::Operator)) {
            // The click has already ticked the entry; a failed load takes the tick back and leaves
            // setActive() uncalled. Switching off never loads.
            active->setChecked(false);
            return;
        }
        elmer.setActive(on);
    });
    QAction* window = menu->addAction(QStringLiteral("ELMER window"));
    window->setObjectName(QStringLiteral("ElmerWindow1"));
    // The settings dialog's Elmer page is the ELMER window; shown as it is,
    // without reading the script again.
    connect(window, &QAction::triggered, this, [this] { parameters_->showAtPage(TFormParameters::Elmer); });
    connect(menu, &QMenu::aboutToShow, this, [active, &elmer] { active->setChecked(elmer.active()); });
    // The window's check box and a load that leaves no line switch it too.
    connect(core_.get(), &TerminalCore::elmerChanged, active,
        [active, &elmer] { active->setChecked(elmer.active()); });
}
