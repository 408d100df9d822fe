// The main window's part of the DX cluster: the spot window, the telnet
// window and sending spots, with their menu entries and buttons.
#include "core/Station.h"
#include "core/gui/TFormEdit.h"
#include "dx/gui/DxAnnounce.h"
#include "dx/gui/TFormInternet.h"
#include "dx/gui/TFormdx.h"
#include "log/gui/TFormLog.h"
#include "platform/Prompter.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>

// Joins the core's DX cluster to the spot window, the telnet window and the announcer that sends
// spots. Filed spots arrive by signal, while hooks carry a chosen call, band or mode back to the
// station and the log. The switches live in station_.settings, so a window that changes one has
// the others refreshed instead of passing values around. The log window, the DX button and the
// Features and Internet menus must exist first, and wireContest() has to come later because it
// fills further hooks of the spot window.
void TFormMain::wireDxCluster()
{
    DxCluster& dx = core_->dx();
    spots_ = new TFormdx(station_, dx.table(), dx.capture(), this);
    TFormdx::Hooks& h = spots_->hooks;
    h.setCurrentCall = [this](const QByteArray& call) { core_->setCurrentCall(call); };
    // The band is always overwritten, but an empty mode leaves the one in the log entry. The entry
    // is changed in place, so the log window needs the refresh to show it.
    h.setLogBandMode = [this](const QByteArray& band, const QByteArray& mode) {
        LogEntryLine& entry = core_->log().operations().entry;
        entry.band = band;
        if (!mode.isEmpty())
            entry.mode = mode;
        log_->refresh();
    };
    h.findCallInLog = [this](const QByteArray& call) {
        // The search takes the current call; the operator's stays as it was.
        const QByteArray kept = station_.currentCall;
        // findCall() has no argument, hence the swap. The call is put back before the last
        // refresh, so the log window is redrawn with the operator's own call in place.
        station_.currentCall = call;
        showLogWindow();
        core_->log().operations().findCall();
        station_.currentCall = kept;
        log_->refresh();
    };
    // The spot is handed over first, then the window is told to show the last one.
    connect(&dx, &DxCluster::spotFiled, spots_, [this](const QByteArray& caption) {
        spots_->spotFiled(caption);
        spots_->showLastSpot();
    });
    connect(&dx, &DxCluster::announced, spots_, &TFormdx::announce);
    connect(&dx, &DxCluster::tableProblem, spots_, &TFormdx::filingProblem);
    connect(&dx, &DxCluster::minutePassed, spots_, &TFormdx::refresh);

    DxAnnounce::Hooks announceHooks;
    announceHooks.setCurrentCall = [this](const QByteArray& call) { core_->setCurrentCall(call); };
    announceHooks.contestReport = [this] { return core_->contest().contestReport(); };
    announce_ = std::make_unique<DxAnnounce>(station_, dx.sender(), announceHooks, this);
    // Unlike the DX button, this does not read the call box first.
    h.announceSpot = [this] { announce_->announceSpot(false, true); };
    // The button is found by object name and used unchecked, so the name must match the one given
    // where it is built.
    auto* dxButton = findChild<QPushButton*>(QStringLiteral("CallButtonDX"));
    dxButton->setEnabled(true);
    dxButton->setToolTip(QStringLiteral("Send a DX spot for the call"));
    connect(dxButton, &QPushButton::clicked, this, [this] { announceSpot(false); });
    dxButton->setContextMenuPolicy(Qt::CustomContextMenu);
    // The pointer to member lets one handler serve any bool setting. Only a click emits triggered,
    // so ticking the entries from the settings before the pop-up opens writes nothing back.
    auto toggle = [this, dxButton](const char* caption, bool Settings::*flag) {
        auto* a = new QAction(QString::fromLatin1(caption), dxButton);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, flag](bool on) {
            station_.settings.*flag = on;
            spots_->refreshFromSettings();
        });
        return a;
    };
    auto* withComment = new QAction(QStringLiteral("Auto DX spot and comment"), dxButton);
    connect(withComment, &QAction::triggered, this, [this] { announceSpot(true); });
    auto* addComment = new QAction(QStringLiteral("Add DX Spot comment"), dxButton);
    connect(addComment, &QAction::triggered, this, [this] {
        const std::optional<QString> text = station_.prompter.input(QStringLiteral("DX spot"),
            QStringLiteral("Comment ?"), QString::fromLatin1(station_.settings.dxAlertAutoString));
        // Cancelling or entering only blanks keeps the old comment. Longer text is cut: of 26
        // characters the first 20 are stored.
        if (text && !text->trimmed().isEmpty())
            station_.settings.dxAlertAutoString = text->toLatin1().left(20);
    });
    QAction* autoClear = toggle("Auto clear DX Spot comment", &Settings::dxAlertAutoClear);
    QAction* autoSpot = toggle("Auto DX spot", &Settings::automaticDxAlertOnLogging);
    QAction* clearEntry = toggle("Auto clear Log entry", &Settings::autoclearLogEntry);
    QAction* grid = toggle("Add Grid and propagation mode", &Settings::gridSat);
    dxButton->addActions({ withComment, addComment, autoClear, autoSpot, clearEntry, grid });
    // The pop-up shows the switches as they are now.
    connect(dxButton, &QWidget::customContextMenuRequested, this,
        [this, dxButton, autoClear, autoSpot, clearEntry, grid](const QPoint& at) {
            const Settings& s = station_.settings;
            autoClear->setChecked(s.dxAlertAutoClear);
            autoSpot->setChecked(s.automaticDxAlertOnLogging);
            clearEntry->setChecked(s.autoclearLogEntry);
            grid->setChecked(s.gridSat);
            // A pop-up, not a nested loop: nothing waits on the menu.
            auto* menu = new QMenu(dxButton);
            // The menu is made anew for each right-click and deletes itself on closing. The
            // actions belong to the button, so they survive it.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addActions(dxButton->actions());
            menu->popup(dxButton->mapToGlobal(at));
        });
    // A spot after each QSO the operator logs (in the log or the contest
    // window), then "Auto QSY" as it was.
    auto alertAfterLogging = [this] {
        // With the switch off nothing happens, not even the "Auto QSY" restore. Otherwise the
        // restore follows the spot, and the refresh comes last so that the spot window shows the
        // restored value.
        if (!station_.settings.automaticDxAlertOnLogging)
            return;
        announce_->announceSpot(false, false);
        station_.settings.automaticQsyOnDxAlert = station_.settings.autoQsyRestore;
        spots_->refreshFromSettings();
    };
    connect(log_, &TFormLog::loggedByHand, this, alertAfterLogging);
    connect(&core_->contest(), &ContestLogger::qsoLogged, this, alertAfterLogging);

    wireTelnetWindow();

    QAction* showSpots = featuresMenu_->addAction(QStringLiteral("DX"), this, &TFormMain::showSpotWindow);
    showSpots->setObjectName(QStringLiteral("FeaturesDX"));
    connect(featuresMenu_, &QMenu::aboutToShow, this, [this, showSpots] {
        const TncModel m = station_.tncModel;
        // Visible and enabled are separate tests: a PK900 outside packet mode, with no telnet link
        // and dxCheck off, shows the entry greyed.
        showSpots->setVisible(IsPacketMode(station_.commMode) || m == TncModel::PK900 || m == TncModel::KAM
            || m == TncModel::Soundcard);
        // With the telnet link up, or with packet spots switched on.
        showSpots->setEnabled(
            core_->dx().telnet().state() != TelnetLink::NotConnected || station_.settings.dxCheck);
    });
}

// Needs spots_ already made, since it adds hooks to it. A switch changed on the telnet side
// refreshes the spot window, and one changed in the spot window refreshes the telnet window.
void TFormMain::wireTelnetWindow()
{
    DxCluster& dx = core_->dx();
    TelnetConsole& console = core_->telnetConsole();
    telnet_ = new TFormInternet(station_, console, dx.telnet(), this);
    TelnetConsole::Hooks& c = console.hooks;
    c.showSpotWindow = [this] {
        // Read before the spot window is raised, since that may take the focus away.
        const bool wasActive = telnet_->isActiveWindow();
        showSpotWindow();
        // The operator goes on typing to the node.
        if (wasActive)
            telnet_->activateWindow();
    };
    c.setCurrentCall = [this](const QByteArray& call) { core_->setCurrentCall(call); };
    c.dxActiveChanged = [this](bool) { spots_->refreshFromSettings(); };
    c.autoQsyChanged = [this](bool) { spots_->refreshFromSettings(); };
    TFormInternet::Hooks& w = telnet_->hooks;
    w.openInEditor = [this](const QString& path) { editor_->OpenInEditor(path); };
    w.showSpotWindow = [this] { showSpotWindow(); };
    w.switchesChanged = [this] { spots_->refreshFromSettings(); };
    // The spot window's boxes of the shared switches show here too.
    TFormdx::Hooks& h = spots_->hooks;
    // The generic parameter lets one lambda fit all four hooks; the value is ignored because
    // refresh() is enough.
    auto follow = [this](auto) { telnet_->refresh(); };
    h.dxActiveChanged = follow;
    h.pxCheckModeChanged = follow;
    h.autoQsyChanged = follow;
    h.autoDxSpotChanged = follow;

    connect(&dx.telnet(), &TelnetLink::stateChanged, this, &TFormMain::refreshDxButton);

    QAction* show = internetMenu_->addAction(
        QStringLiteral("Show DXCluster window"), this, &TFormMain::showTelnetWindow);
    show->setObjectName(QStringLiteral("ShowDXClusterwindow1"));
}

// Outside PSK the button is always visible; in PSK any state but NotConnected shows it, a link
// still being made included. The result depends on the mode too, so a mode change needs its own
// call besides the telnet signal.
void TFormMain::refreshDxButton()
{
    if (auto* dxButton = findChild<QPushButton*>(QStringLiteral("CallButtonDX")))
        dxButton->setVisible(
            station_.commMode != CommMode::Psk || core_->dx().telnet().state() != TelnetLink::NotConnected);
}

// Activates the window as well, so that typing goes to it at once.
void TFormMain::showTelnetWindow()
{
    telnet_->show();
    telnet_->raise();
    telnet_->activateWindow();
}

// The box's text must become the current call before the spot is announced. The default argument
// leaves out the contest window's search.
void TFormMain::announceSpot(bool withComment)
{
    takeCallBoxText();
    announce_->announceSpot(withComment, true);
}

// Raises the window without asking for the focus, as a spot may bring it up while the operator is
// typing elsewhere.
void TFormMain::showSpotWindow()
{
    spots_->show();
    spots_->raise();
}
