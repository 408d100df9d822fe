/*
 * Builds the station's main window and joins the terminal core, the feature windows and the
 * settings through signals, hook functions and menu actions. The constructor makes the text panes
 * first, then the core that works on them, then the windows, menus and wiring that need the core,
 * and last the Lifecycle with its hooks. The first showing of the window starts a one-second timer
 * whose ticks go to the Lifecycle, and start-up and shut-down come back from there through the
 * hooks. SelectMode and SetTncModel bring menus, buttons and pages in line with station_, the
 * state shared by the whole window. Toolbar and menu actions lie in maps keyed by caption, so a
 * caption is also the name under which other code finds its action.
 */
#include "station/gui/TFormMain.h"

#include "aprs/gui/TFormAPRS.h"
#include "auto/Macros.h"
#include "auto/gui/TFormMacro.h"
#include "auto/gui/TFormtimers.h"
#include "auto/gui/WatchedCallsPanel.h"
#include "awards/gui/TFormAward.h"
#include "contest/gui/TFormContest.h"
#include "core/CallCapture.h"
#include "core/Callsigns.h"
#include "core/EditorFiles.h"
#include "core/GridLocator.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "core/WindowPlacement.h"
#include "core/WorkingDirectories.h"
#include "core/gui/ColourConvert.h"
#include "core/gui/FindDialog.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/ReceiveWindow.h"
#include "core/gui/TFormAbout.h"
#include "core/gui/TFormEdit.h"
#include "core/gui/TextWindowLooks.h"
#include "core/gui/TransmitWindow.h"
#include "core/gui/WindowHelpers.h"
#include "dx/gui/DxAnnounce.h"
#include "dx/gui/TFormInternet.h"
#include "dx/gui/TFormdx.h"
#include "log/gui/TFormCardFile.h"
#include "log/gui/TFormLog.h"
#include "log/gui/TFormLogStats.h"
#include "log/gui/TformSecondlog.h"
#include "media/MediaSoundPlayer.h"
#include "platform/Clock.h"
#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"
#include "platform/TncLink.h"
#include "platform/WaitMs.h"
#include "psk/SoundcardPsk.h"
#include "psk/gui/TFormPSK31App.h"
#include "radio/RadioMemory.h"
#include "radio/gui/TFormRadio.h"
#include "radio/gui/TFormRadioMemory.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormFiles.h"
#include "station/gui/TFormQuicksetUp.h"
#include "station/gui/parameters/TFormParameters.h"
#include "tnc/ModeMenuAvailability.h"
#include "tnc/gui/ModePages.h"
#include "web/gui/TFormbrowser.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// What each toolbar button does, and for a button whose feature is not
// built yet, what it waits for.
struct ToolTip {
    // The key of the entry: the button's caption without "&" and outer spaces, as makeToolBar
    // forms it. The button " Lurk" is found as "Lurk" and "&Auto CQ" as "Auto CQ".
    const char* caption;
    const char* does;
    // Null where no remark is needed. Otherwise makeToolBar adds it in brackets, so CardFile
    // starts as "Show the index card file (comes with the second log)"; code that sets the tooltip
    // again from "does" alone drops the remark.
    const char* waitsFor;
};
const ToolTip kToolTips[] = {
    { "TX", "Transmit now", nullptr },
    { "RX", "Receive now", nullptr },
    { "Disc", "Disconnect from other station now", nullptr },
    { "Brag", "Send the brag tape", nullptr },
    { "File1", "Send the file of button 1", nullptr },
    { "File2", "Send the file of button 2", nullptr },
    { "File3", "Send the file of button 3", nullptr },
    { "Macros", "Show the macro buttons", nullptr },
    { "CW ID", "Send the CW identification", nullptr },
    { "Events", "Show the timed events", nullptr },
    { "CTD", "Toggle \"Capture to Disk\"", nullptr },
    { "Lurk", "Lurk Mode", nullptr },
    { "Log", "Show the logbook", nullptr },
    { "Notes", "Edit the notebook file", nullptr },
    { "CardFile", "Show the index card file", "comes with the second log" },
    { "eQSLs", "Show the eQSL cards of the logged station", "comes with the eQSL card display" },
    { "CQ", "Call CQ", nullptr },
    { "Auto CQ", "Call CQ again and again until someone answers", nullptr },
    { "Sound", "Switch the event sounds on or off", nullptr },
};

// Compares the whole key, upper and lower case told apart, and returns null when no entry fits.
// The result points into the static table and stays valid while the program runs. The wiring
// functions use the result without a test, so a caption they wire needs an entry in the table.
const ToolTip* toolTipFor(const QString& key)
{
    for (const ToolTip& t : kToolTips)
        if (key == QLatin1String(t.caption))
            return &t;
    return nullptr;
}

// Status bar panels in their order, then the "Con" indicator and the notice.
const char* const kPanelToolTips[] = {
    "UTC time",
    "ON LINE while the TNC port is open",
    "The current communication mode",
    "The state of the link to the other station",
    "The DX cluster link, the PSK engine or the BBS and cluster zapp",
    "R: messages stored, Elmer state, A: APRS, D: DX check, Q: QSY on DX alert, C: contest",
    "SAREX: B beacon, C connect attempt",
};
const char* const kConToolTip = "Shows while connected to another station";
const char* const kQuietNoticeToolTip
    = "Says here what keeps the station from working, such as a failed port";

// Makes a text-only bar and enters its actions in the map that both bars of the window share. An
// empty caption stands for a separator. A caption must be unique over both bars, because a second
// insert under the same key would replace the first action. The bar belongs to parent and the
// actions belong to the bar.
QToolBar* makeToolBar(
    QWidget* parent, const char* name, const QStringList& captions, QMap<QString, QAction*>& actions)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const QString& caption : captions) {
        if (caption.isEmpty()) {
            bar->addSeparator();
            continue;
        }
        QAction* a = bar->addAction(caption);
        // The object name loses its inner spaces too, the map key keeps them: "&Auto CQ" gives the
        // name "ToolButtonAutoCQ" but the key "Auto CQ". Code that looks up toolActions_ needs the
        // second form.
        a->setObjectName(QStringLiteral("ToolButton")
            + QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(' ')));
        // A button comes alive when its feature is built (wireToolbars).
        a->setEnabled(false);
        const QString key = QString(caption).remove(QLatin1Char('&')).trimmed();
        if (const ToolTip* tip = toolTipFor(key)) {
            QString text = QString::fromLatin1(tip->does);
            if (tip->waitsFor)
                text += QStringLiteral(" (%1)").arg(QString::fromLatin1(tip->waitsFor));
            a->setToolTip(text);
        }
        actions.insert(key, a);
    }
    return bar;
}

// One entry of the "Select TNC/Interface" menu. The caption is also the key in modelActions_,
// under which SetTncModel finds the action again to mark it.
struct ModelItem {
    const char* caption;
    TncModel model;
    // Tells the two KAM rows apart, which carry the same TncModel. SetTncModel compares it with
    // the kamXl setting only when the model is a KAM.
    bool kamXl;
};
// The menu actions keep pointers to these rows, so the table has to stay static.
const ModelItem kModelItems[] = {
    { "PK-232", TncModel::PK232, false },
    { "PK-900", TncModel::PK900, false },
    { "PK-88", TncModel::PK88, false },
    { "KAM", TncModel::KAM, false },
    { "KAM (XL)", TncModel::KAM, true },
    { "KPC-3", TncModel::KPC3, false },
    { "MFJ1278", TncModel::MFJ1278, false },
    { "TNC2", TncModel::TNC2, false },
    { "SoundCard", TncModel::Soundcard, false },
    { "AGW (network)", TncModel::Agw, false },
};

// Copies the window's place and size into its settings, and leaves g untouched for a window
// without a geometry of its own, so that the values read from the configuration survive a session
// in which the window was not opened. w must not be null.
void keepGeometry(const QWidget* w, WindowGeometry& g)
{
    // A window never shown nor placed has no geometry of its own yet.
    if (!w->testAttribute(Qt::WA_WState_Created) && !w->testAttribute(Qt::WA_Moved))
        return;
    // In Qt x() and y() give the corner of the outer frame, while width() and height() leave the
    // frame out.
    g.left = w->x();
    g.top = w->y();
    g.width = w->width();
    g.height = w->height();
}
} // namespace

// The order of the steps is a chain of dependencies. buildWindow makes the two text panes the core
// is built on, buildParameterGroup hands parts of the core to the mode pages, and buildMenus makes
// the menus and actions that the wire functions look up and extend. The lambdas may name members
// that are set further down, because they read them only when they run.
TFormMain::TFormMain(Station& station, TncLink& link, Services services, QWidget* parent)
    : QMainWindow(parent)
    , station_(station)
    , services_(std::move(services))
{
    setObjectName(QStringLiteral("TFormMain"));
    buildWindow();
    core_ = std::make_unique<TerminalCore>(station_, link, *receive_, *transmit_, this);
    player_ = std::make_unique<MediaSoundPlayer>();
    sounds_ = std::make_unique<EventSounds>(
        station_.settings.soundsActive, station_.prompter, *player_, station_.stationDir);
    connect(sounds_.get(), &EventSounds::stateChanged, this, [this] { refreshSoundIndicator(); });
    core_->dispatcher().hooks().playSound = [this](int i) { sounds_->PlayEventSound(i); };
    connect(core_.get(), &TerminalCore::currentCallChanged, this, &TFormMain::showCurrentCall);
    transmit_->setKeyHandler([this](char k) {
        // Typing ends an automatic CQ at once.
        core_->autoModes().operatorActivity();
        return core_->transmitter().keyTyped(k);
    });
    transmit_->setSpecialKeyHandler([this](int key) { return specialKey(key); });
    transmit_->setClipboardHandlers([this] { transmitClipboard(); }, [this] { receive_->copy(); });
    // Both objects need the filter: key presses arrive at the text edit itself, mouse presses at
    // its viewport. eventFilter tells the two apart.
    receive_->installEventFilter(this);
    receive_->viewport()->installEventFilter(this);
    buildParameterGroup();
    connect(core_.get(), &TerminalCore::statusBarChanged, this, &TFormMain::applyStatusBar);
    connect(core_.get(), &TerminalCore::portProblem, this, [this](const QString& problem) {
        // A port that opens again clears its own problem, not another notice.
        if (!problem.isEmpty() || stationNotice_->text() == portProblem_)
            showStationNotice(problem);
        // Kept so that the next empty report can be matched with what the label shows. If the port
        // failed with text A and another notice B has replaced it since, the reopening finds B on
        // the label, differs from A, and leaves B standing.
        portProblem_ = problem;
    });
    // Messages that come while nobody may answer a box (the shut-down).
    station_.prompter.setNoticeSink([this](Prompter::Kind, const QString& text) { core_->notice(text); });
    connect(core_.get(), &TerminalCore::carrierChanged, this,
        [this](bool active) { pages_->dcdIndicator()->setText(active ? QStringLiteral("DCD") : QString()); });
    KeyOperations::Hooks keyHooks;
    keyHooks.txIndicatorChanged = [this] { refreshTxIndicator(); };
    keyHooks.macroValues = [this](MacroValues& v) { core_->logMacroValues(v); };
    keyHooks.operatorActivity = [this] { core_->autoModes().resetBeforeOperation(); };
    core_->keys().setHooks(keyHooks);
    TncPreparation::Hooks prep;
    // Goes through the whole of SelectMode again for the mode the station is in, so page, buttons
    // and macro file follow. The monitor flag is passed along because it takes part in finding the
    // menu item. A mode without a menu item is passed over.
    prep.reselectModeMenu = [this] {
        if (const ModeMenuItem* item = itemForMode(station_.commMode, station_.pactorMonitor))
            SelectMode(*item);
    };
    // Comes with a mode alone, so the item without the monitor flag is asked for; SelectMode then
    // takes pactorMonitor over from the item it is given.
    prep.selectMode = [this](CommMode m) {
        if (const ModeMenuItem* item = itemForMode(m, false))
            SelectMode(*item);
    };
    prep.warn = [this](const QString& text) { station_.prompter.warning(text); };
    core_->preparation().setHooks(prep);
    // Made before the wire functions, because wireFileEditing connects to this window and
    // wireTransfers gives it its file sender.
    macros_ = new TFormMacro(station_, core_->keys(), *sounds_, this);
    log_ = new TFormLog(station_, core_->log(), core_->callLists().log, this);
    buildMenus();
    wireToolbars();
    // Has to run before wireTransfers. This function makes the "Notebook" submenu without looking
    // for an existing one, whereas wireTransfers searches the File menu by title and adds its
    // "Send" entry to what it finds. In the other order the File menu would show two Notebook
    // submenus.
    wireFileEditing();
    wireRecorders();
    wireTransfers();
    wireDxCluster();
    wireAutoModes();
    wireElmer();
    wireRadio(radioMenu_);
    wireContest();
    wireAwards();
    wireLogWindows();
    wireAprs();
    wirePsk();
    wireTimedEvents();
    wireZapps();
    wirePictures();
    wireWeb();
    wireSettings();
    setHelpKey(this, QStringLiteral("main-window.html"));

    Lifecycle::Hooks hooks;
    hooks.clearStatusPanels = [this] {
        for (QLabel* p : panels_)
            p->clear();
    };
    // Reads the configuration first and only then tells the core and places the windows, since
    // both work from station_.settings. Without a readConfiguration service the settings stand as
    // they are, and the other two steps still run.
    hooks.readConfiguration = [this] {
        if (services_.readConfiguration)
            services_.readConfiguration();
        core_->settingsChanged();
        applyWindowSettings();
    };
    hooks.startUp = [this] { startUp(); };
    hooks.perSecond = [this] {
        refreshSoundIndicator();
        core_->perSecond();
    };
    hooks.setConnectStatePanel
        = [this](const QString& t) { panels_[StatusBarTexts::ConnectState]->setText(t); };
    hooks.showShutdownForm = [this] { about_->showShutdownForm(); };
    hooks.portOpen = [this] { return core_->portOpen(); };
    hooks.detachReceive = [this] { core_->detachReceive(); };
    hooks.prepareTncForExit = [this] { core_->preparation().prepareAtExit(); };
    // The window places go into the settings before the service writes them, otherwise the file
    // would get the places of the session before.
    hooks.writeConfiguration = [this] {
        storeWindowSettings();
        if (services_.writeConfiguration)
            services_.writeConfiguration();
    };
    hooks.hidePskWindow = [this] { pskWindow_->hide(); };
    hooks.stopPskEngine = [this] { psk_->stopSoundCard(); };
    hooks.waitMs = &WaitMs;
    // The timer stops first, so that no further tick reaches the Lifecycle once the program has
    // been asked to end.
    hooks.terminate = [this] {
        timer1_.stop();
        if (services_.terminate)
            services_.terminate();
    };
    // Made last, when the windows its hooks use exist. Until this line lifecycle_ is null, which
    // is why SetTncModel and applyStatusBar test it: they can be reached earlier.
    lifecycle_ = std::make_unique<Lifecycle>(station_, std::move(hooks));

    // Timer1: the one-second main timer, enabled when the window is first shown.
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &TFormMain::Timer1Timer);

    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // The help file is looked for beside the program under the program's own name.
    // completeBaseName drops only what follows the last dot, so a program /opt/x/station.bin gives
    // /opt/x/station.chm. setHelpType forms the same path with the chosen ending.
    helpFile_ = exe.path() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".chm");
    refreshCaption();
}

// Saves the call list first, while the core that holds it still lives, then cuts the ways by which
// something could still call into this window, and only then deletes the widgets.
TFormMain::~TFormMain()
{
    saveCallsigns();
    timer1_.stop();
    // The prompter outlives this window: its notices must not come here.
    station_.prompter.setNoticeSink(nullptr);
    // Nothing a widget reports while the window is torn down may reach the
    // parts this window owns: a focused box that loses its focus still emits
    // editingFinished, and the core would go before Qt deletes the widgets.
    for (QObject* o : findChildren<QObject*>())
        o->blockSignals(true);
    // Only the direct children are deleted, for each of them takes its own descendants along. A
    // recursive list would hold pointers to widgets that are already gone by the time their turn
    // comes.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Runs before the core exists, so nothing here may call into core_ directly. Panes, toolbars and
// status bar are made and laid out; most buttons come alive later, in the wire functions.
void TFormMain::buildWindow()
{
    auto* central = new QWidget(this);
    central_ = new QVBoxLayout(central);
    central_->setContentsMargins(2, 2, 2, 2);
    central_->setSpacing(2);

    splitter_ = new QSplitter(Qt::Vertical, central);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    receive_ = new ReceiveWindow(splitter_);
    transmit_ = new TransmitWindow(splitter_);
    splitter_->addWidget(receive_);
    splitter_->addWidget(transmit_);
    // The factors share out the height the window gains or loses: of 40 more pixels about 30 go to
    // the receive pane and 10 to the transmit pane. A height stored in the settings is put in
    // later by applyIncomingHeight.
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 1);
    // core_ is read only when the handle is moved, and by then the constructor has set it.
    // Scrolling to the end keeps the newest lines in sight when the pane changes its height.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { core_->receive().scrollToEnd(); });
    central_->addWidget(splitter_, 1);

    // Both bars are laid out below the panes like ordinary widgets and not given to addToolBar, so
    // the user cannot drag them to another edge. Both fill the same map toolActions_.
    central_->addWidget(makeToolBar(central, "ToolBar2",
        { QStringLiteral("TX"), QStringLiteral("RX"), QStringLiteral("Disc"), QString(),
            QStringLiteral("Brag"), QStringLiteral("File1"), QStringLiteral("File2"), QStringLiteral("File3"),
            QStringLiteral("Macros"), QStringLiteral("CW ID"), QStringLiteral("Events") },
        toolActions_));
    central_->addWidget(makeToolBar(central, "ToolBar1",
        { QStringLiteral("CTD"), QStringLiteral(" Lurk"), QStringLiteral("Log"), QStringLiteral("Notes"),
            QStringLiteral("CardFile"), QStringLiteral("eQSLs"), QStringLiteral("CQ"),
            QStringLiteral("&Auto CQ"), QStringLiteral("Sound") },
        toolActions_));
    setCentralWidget(central);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // One label for each panel. The index picks design text, width and tooltip alike, so
    // kPanelToolTips needs an entry for each index below PanelCount, in the same order.
    for (int i = 0; i < StatusBarTexts::PanelCount; ++i) {
        auto* label = new QLabel(QString::fromLatin1(StatusBarTexts::kDesignTexts[i]), bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // A fixed width keeps the panels in place when their texts change, which some of them do
        // with each second.
        label->setFixedWidth(StatusBarTexts::kWidths[i]);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setToolTip(QString::fromLatin1(kPanelToolTips[i]));
        bar->addWidget(label);
        panels_[i] = label;
    }
    conIndicator_ = new QLabel(bar);
    conIndicator_->setObjectName(QStringLiteral("Con"));
    conIndicator_->setToolTip(QString::fromLatin1(kConToolTip));
    bar->addWidget(conIndicator_);
    // What keeps the station from working (a port that failed, no
    // configuration): the operator reads it here without a box to answer.
    stationNotice_ = new QLabel(bar);
    stationNotice_->setObjectName(QStringLiteral("StationNotice"));
    // A long notice must not widen the window; its tooltip holds all of it.
    stationNotice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stationNotice_->setToolTip(QString::fromLatin1(kQuietNoticeToolTip));
    bar->addWidget(stationNotice_, 1);
    setStatusBar(bar);

    about_ = new TFormAbout(this);
    transmit_->setFocus();
    // The size until applyWindowSettings puts the window where the settings say.
    resize(900, 700);
}

// Needs the core, whose parts go into the mode pages and the watched-calls panel. The group is
// added below the toolbars, in the layout buildWindow made.
void TFormMain::buildParameterGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Primary Communications Mode parameters"), centralWidget());
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QHBoxLayout(group);

    auto* callGroup = new QGroupBox(QStringLiteral("Callsign"), group);
    callGroup->setObjectName(QStringLiteral("GroupBoxCallsign"));
    // The box above its buttons keeps the group narrow.
    auto* callLayout = new QGridLayout(callGroup);
    callLayout->setContentsMargins(4, 2, 4, 2);
    callLayout->setSpacing(2);
    callBox_ = new QComboBox(callGroup);
    callBox_->setObjectName(QStringLiteral("ComboBoxcall"));
    callBox_->setEditable(true);
    callBox_->setMinimumWidth(120);
    // showCurrentCall fills the list from the main call list. Without this policy Enter would also
    // put the typed text into the box as an item of its own.
    callBox_->setInsertPolicy(QComboBox::NoInsert);
    // Spans four columns, one for each button in the row below: ">>" in 0, "RX" in 1, "DX" in 2
    // and "?" in 3.
    callLayout->addWidget(callBox_, 0, 0, 1, 4);
    // Enter comes first and takes the call; leaving the box after it finds it taken.
    connect(callBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] { takeCallBoxText(false); });
    // Enter emits returnPressed and then editingFinished, and the second call returns early
    // because the text equals the current call. So Enter takes a call without a contest search,
    // while leaving the box with Tab or the mouse searches if autoDupCheck is set.
    connect(callBox_->lineEdit(), &QLineEdit::editingFinished, this, [this] { takeCallBoxText(true); });
    connect(callBox_, &QComboBox::activated, this, [this] { takeCallBoxText(true); });
    callBox_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* toAlert = callToAlert_ = new QAction(QStringLiteral("Copy call to alert call"), callBox_);
    connect(toAlert, &QAction::triggered, this,
        [this] { watched_->applyAlertCall(callBox_->currentText().toUpper()); });
    auto* toBuddy = callToBuddy_ = new QAction(QStringLiteral("Copy call to buddy call"), callBox_);
    connect(toBuddy, &QAction::triggered, this,
        [this] { watched_->applyBuddyCall(callBox_->currentText().toUpper()); });
    auto* clearList = new QAction(QStringLiteral("Clear list"), callBox_);
    // Empties the three call lists together, but not the station's current call. saveCallsigns
    // skips an empty main list, so the calls file on disk keeps its content until the list holds a
    // call again.
    connect(clearList, &QAction::triggered, this, [this] {
        core_->callLists().main.clear();
        core_->callLists().contest.clear();
        core_->callLists().log.clear();
        callBox_->clear();
    });
    auto* clearEntry = new QAction(QStringLiteral("Clear entry"), callBox_);
    // Clears the station's call as well as the box. If station_.currentCall kept its value,
    // takeCallBoxText would see the same call typed again as already taken and ignore it.
    connect(clearEntry, &QAction::triggered, this, [this] {
        station_.currentCall.clear();
        callBox_->setEditText(QString());
        core_->contest().setCall(QByteArray());
    });
    callBox_->addActions({ toAlert, toBuddy, clearList, clearEntry });
    auto* announce = new QPushButton(QStringLiteral(">>"), callGroup);
    announce->setObjectName(QStringLiteral("CallButton>>"));
    connect(announce, &QPushButton::clicked, this, [this] { core_->keys().SendCallAnnounce(); });
    auto* handOver = new QPushButton(QStringLiteral("RX"), callGroup);
    handOver->setObjectName(QStringLiteral("CallButtonRX"));
    connect(handOver, &QPushButton::clicked, this, [this] { core_->keys().HandOver(); });
    int column = 0;
    for (QPushButton* b : { announce, handOver }) {
        b->setMaximumWidth(36);
        callLayout->addWidget(b, 1, column++);
    }
    for (const char* caption : { "DX", "?" }) {
        auto* b = new QPushButton(QString::fromLatin1(caption), callGroup);
        b->setObjectName(QStringLiteral("CallButton") + QString::fromLatin1(caption));
        b->setEnabled(false); // wired when the DX spots land
        b->setToolTip(QStringLiteral("Send a DX spot for the call (comes with the DX spot window)"));
        b->setMaximumWidth(36);
        callLayout->addWidget(b, 1, column++);
    }
    // The loop above gave this button the disabled state and the tooltip of the "DX" button; both
    // are replaced here.
    auto* modeHelp = callGroup->findChild<QPushButton*>(QStringLiteral("CallButton?"));
    modeHelp->setEnabled(true);
    modeHelp->setToolTip(QStringLiteral("Help on the current mode"));
    connect(modeHelp, &QPushButton::clicked, this, [this] {
        // A mode without a help page gives an empty name and the click does nothing. Handing the
        // empty name on would open the table of contents, as the Help menu does.
        if (const QString page = modeHelpPage(station_.commMode); !page.isEmpty())
            showHelp(page, HelpWindow::Contents, this);
    });
    groupLayout->addWidget(callGroup);

    // The pages keep working with the core's own TNC, mode and transmit parts, so the core has to
    // exist before them. They are children of the group and go with it when the destructor deletes
    // the widgets.
    pages_ = new ModePages(station_, core_->tnc(), core_->modes(), core_->transmitter(), group);
    watched_ = new WatchedCallsPanel(station_, core_->watchedCalls(), pages_->widget(ModePages::Packet));
    connect(core_.get(), &TerminalCore::watchedCallsChanged, watched_, &WatchedCallsPanel::refresh);
    pages_->widget(ModePages::Packet)->layout()->addWidget(watched_);
    connect(pages_, &ModePages::readTheMailRequested, this, &TFormMain::readTheMail);
    // Voices are counted from 1 while the sound table is entered at SoundVoice1: n = 1 plays entry
    // SoundVoice1 + 0 and n = 3 plays entry SoundVoice1 + 2.
    connect(pages_, &ModePages::voiceRequested, this,
        [this](int n) { sounds_->PlaySoundOrWarn(sounds_->table()[SoundVoice1 + n - 1]); });
    // Stands beside the pages and not on one of them; SelectMode hides it at each change of mode
    // and shows it again for Baudot and Ascii.
    groupLayout->addWidget(pages_->rttyPanel());
    groupLayout->addWidget(pages_, 1);
    central_->addWidget(group);
    // Menus and telnet window do not exist yet at this point. The tests of wordWrap_ and telnet_
    // in applyWindowLooks are what lets it run this early.
    applyWindowLooks();
}

// Menus appear in the bar in the order they are added, so the order of the calls here, those to
// the other build functions included, is the order the user sees. Several menus are kept in
// members because wire functions add to them later.
void TFormMain::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exitAction = file->addAction(QStringLiteral("E&xit"), this, &TFormMain::exitCommand);
    // wireFileEditing and wireTransfers find this action by its name and insert their entries
    // before it. They use the result without a test, so the name has to stay.
    exitAction->setObjectName(QStringLiteral("Exit1"));

    callMenu_ = menuBar()->addMenu(QStringLiteral("&Call"));
    loopBack_ = callMenu_->addAction(QStringLiteral("&Loop Back"), this, &TFormMain::loopback);
    zappCluster_ = callMenu_->addAction(QStringLiteral("Zapp &PacketCluster"), this, &TFormMain::clusterZapp);
    callMenu_->addSeparator();
    callMenu_->addAction(QStringLiteral("Load Callsigns"), this, &TFormMain::loadCallsigns);
    callMenu_->addAction(QStringLiteral("Save Callsigns"), this, &TFormMain::saveCallsigns);
    // Mode and link state change without a word to this menu, so the two packet entries are judged
    // afresh each time it opens. Loop Back needs packet and no connection; the cluster entry also
    // stays while connected, where clusterZapp does something else with it.
    connect(callMenu_, &QMenu::aboutToShow, this, [this] {
        const bool packet = IsPacketMode(station_.commMode);
        zappCluster_->setVisible(packet);
        loopBack_->setVisible(packet && station_.linkState != LinkState::Connected);
    });

    buildModesMenu();
    QMenu* features = featuresMenu_ = menuBar()->addMenu(QStringLiteral("F&eatures"));
    features->addAction(QStringLiteral("Macro Buttons"), this, [this] {
        macros_->show();
        macros_->raise();
    });

    buildNclMenu();
    QMenu* log = menuBar()->addMenu(QStringLiteral("&Log"));
    log->addAction(QStringLiteral("Logbook"), this, &TFormMain::showLogWindow);

    QMenu* terminal = menuBar()->addMenu(QStringLiteral("&Terminal"));
    wordWrap_ = terminal->addAction(QStringLiteral("&Wordwrap"));
    wordWrap_->setCheckable(true);
    // Also runs when applyWindowLooks sets the check mark from the settings. It then writes the
    // same value back, and the exchange ends there, because toggled comes only when the mark
    // really changes.
    connect(wordWrap_, &QAction::toggled, this, [this](bool on) {
        station_.settings.incomingWordwrap = on;
        receive_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    QMenu* background = terminal->addMenu(QStringLiteral("&Background Color"));
    background->addAction(QStringLiteral("&RX Window"), this, [this] { chooseBackground(true); });
    background->addAction(QStringLiteral("&TX Window"), this, [this] { chooseBackground(false); });
    QMenu* font = terminal->addMenu(QStringLiteral("&Font"));
    font->addAction(QStringLiteral("&RX Window"), this, [this] { chooseFont(true); });
    font->addAction(QStringLiteral("&TX Window"), this, [this] { chooseFont(false); });
    QMenu* save = terminal->addMenu(QStringLiteral("&Save to File"));
    save->addAction(QStringLiteral("&RX Window"), this, [this] { saveWindowToFile(receive_); });
    save->addAction(QStringLiteral("&TX Window"), this, [this] { saveWindowToFile(transmit_); });
    terminal->addSeparator();
    QAction* find = terminal->addAction(QStringLiteral("&Find (in RX)"), QKeySequence(Qt::CTRL | Qt::Key_F),
        this, &TFormMain::showFindDialog);
    find->setObjectName(QStringLiteral("Find1"));
    QAction* copy
        = terminal->addAction(QStringLiteral("RX to &clipboard"), this, [this] { receive_->copy(); });
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Narrows Ctrl+C to the receive pane. With the default window-wide context the shortcut would
    // compete with copying in the other text boxes. Adding the action to receive_ as well as to
    // the menu is what makes the shortcut work there.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    receive_->addAction(copy);
    terminal->addAction(QStringLiteral("RX C&lear"), this, [this] { core_->receive().clear(); });
    QAction* paste
        = terminal->addAction(QStringLiteral("TX from clip&board"), this, &TFormMain::transmitClipboard);
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    terminal->addAction(
        QStringLiteral("TX F&lush"), this, [this] { core_->keys().Flush(FlushReason::Operator); });

    QMenu* tools = menuBar()->addMenu(QStringLiteral("T&ools"));
    // The entry is offered only when a service for it was handed in, so its lambda may call the
    // service without a test.
    if (services_.loadConfiguration) {
        tools->addAction(QStringLiteral("Configure for another callsign"), this, [this] {
            const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Configure as  ?"),
                station_.stationDir, QStringLiteral("Configuration Files - INI (*.INI *.ini)"));
            if (name.isEmpty())
                return;
            // What was built from the old settings has to be brought up to date after this call:
            // the sound table, the core, the looks and places of the windows and the caption.
            services_.loadConfiguration(name);
            sounds_->loadTable(station_.settings);
            core_->settingsChanged();
            applyWindowSettings();
            refreshCaption();
        });
    }
    tools->addAction(QStringLiteral("Quick configure"), this, &TFormMain::quickConfigure)
        ->setObjectName(QStringLiteral("Quickconfigure1"));
    QAction* printerSetup = tools->addAction(QStringLiteral("Printer Setup"), this, [this] {
        // One printer for the station: the editor prints what is set here.
        QPageSetupDialog(&editor_->printer(), this).exec();
    });
    printerSetup->setObjectName(QStringLiteral("PrinterSetup1"));
    // Adds the TNC choice to Tools and puts the Interface and Radio menus on the bar. Called here,
    // they stand between Tools and Internet.
    buildInterfaceAndRadioMenus(tools);
    // The caption names what a click will do and not the present state: refreshSoundIndicator
    // turns it into "Sound OFF" while the sounds are on.
    soundMenu_ = tools->addAction(QStringLiteral("Sound ON"), this, [this] { sounds_->ToggleSounds(); });
    QMenu* soundcard = tools->addMenu(QStringLiteral("Soundcard"));
    QAction* receiveLevel
        = soundcard->addAction(QStringLiteral("Adjust Receive Level"), this, [this] { startMixer(true); });
    receiveLevel->setObjectName(QStringLiteral("AdjustReceiveLevel1"));
    QAction* transmitLevel
        = soundcard->addAction(QStringLiteral("Adjust Transmit Level"), this, [this] { startMixer(false); });
    transmitLevel->setObjectName(QStringLiteral("AdjustTransmitLevel1"));

    internetMenu_ = menuBar()->addMenu(QStringLiteral("I&nternet"));
    QMenu* externals = menuBar()->addMenu(QStringLiteral("E&xternals"));
    // Three lasting actions without text. refreshExternalsMenu names, shows and hides them from
    // the settings, so changed settings need no new actions and no new connections.
    for (int i = 0; i < 3; ++i) {
        externals_[i] = externals->addAction(QString(), this, [this, i] { runExternal(i); });
        externals_[i]->setObjectName(QStringLiteral("External%1").arg(i + 1));
    }
    externalsMenu_ = externals;
    connect(externals, &QMenu::aboutToShow, this, &TFormMain::refreshExternalsMenu);
    refreshExternalsMenu();

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(
        QStringLiteral("Table of Contents"), this, [this] { showHelp({}, HelpWindow::Contents, this); });
    help->addAction(
        QStringLiteral("Full text search"), this, [this] { showHelp({}, HelpWindow::Search, this); });
    help->addAction(
        QStringLiteral("Search keyword index"), this, [this] { showHelp({}, HelpWindow::Index, this); });
    help->addAction(QStringLiteral("Help on help"), this,
        [this] { showHelp(QStringLiteral("help-window.html"), HelpWindow::Contents, this); });
    help->addSeparator();
    QMenu* type = help->addMenu(QStringLiteral("Help file type"));
    helpHlp_ = type->addAction(QStringLiteral("HLP"), this, [this] { setHelpType(QStringLiteral("hlp")); });
    helpChm_ = type->addAction(QStringLiteral("CHM"), this, [this] { setHelpType(QStringLiteral("chm")); });
    helpHlp_->setCheckable(true);
    helpChm_->setCheckable(true);
    // A click toggles a checkable action by itself and the two are in no group, so both marks are
    // set afresh when the menu opens. Whatever is not HLP, in upper or lower case, counts as CHM,
    // an empty setting included.
    connect(type, &QMenu::aboutToShow, this, [this] {
        const bool hlp
            = station_.settings.helpFileExtension.compare(QStringLiteral("HLP"), Qt::CaseInsensitive) == 0;
        helpHlp_->setChecked(hlp);
        helpChm_->setChecked(!hlp);
    });
    help->addAction(QStringLiteral("&About Hal-Vix"), this, [this] { about_->exec(); });

    // Receive window popup.
    receive_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* bottom = new QAction(QStringLiteral("Scroll to &Bottom"), receive_);
    connect(bottom, &QAction::triggered, this, [this] { core_->receive().scrollToEnd(); });
    auto* rxCopy = new QAction(QStringLiteral("Copy to clipboard"), receive_);
    connect(rxCopy, &QAction::triggered, receive_, &QPlainTextEdit::copy);
    auto* rxClear = new QAction(QStringLiteral("Clear &RX Window"), receive_);
    connect(rxClear, &QAction::triggered, this, [this] { core_->receive().clear(); });
    receive_->addActions({ bottom, rxCopy, rxClear });

    // Transmit window popup.
    transmit_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* txClear = new QAction(QStringLiteral("Clear &TX window"), transmit_);
    // Does both halves of the job: it empties the pane and also runs the operator flush, which is
    // what the "TX Flush" entry of the Terminal menu does alone.
    connect(txClear, &QAction::triggered, this, [this] {
        transmit_->clear();
        core_->keys().Flush(FlushReason::Operator);
    });
    auto* txCopy = new QAction(QStringLiteral("Copy to clipboard"), transmit_);
    connect(txCopy, &QAction::triggered, transmit_, &QPlainTextEdit::copy);
    auto* txPaste = new QAction(QStringLiteral("Paste from clipboard"), transmit_);
    connect(txPaste, &QAction::triggered, transmit_, &QPlainTextEdit::paste);
    transmit_->addActions({ txClear, txCopy, txPaste });
}

void TFormMain::buildModesMenu()
{
    modesMenu_ = menuBar()->addMenu(QStringLiteral("&Modes"));
    modesMenu_->setObjectName(QStringLiteral("Modes1"));
    for (const ModeMenuItem& item : modeMenuItems()) {
        QAction* a = modesMenu_->addAction(QString::fromLatin1(item.caption));
        a->setCheckable(true);
        a->setObjectName(QStringLiteral("Mode ") + QString::fromLatin1(item.caption));
        // The action keeps this pointer for its whole life, so the list behind modeMenuItems()
        // must outlive the menu and may not be rebuilt.
        const ModeMenuItem* it = &item;
        connect(a, &QAction::triggered, this, [this, it] { SelectMode(*it); });
        // SelectMode and SetTncModel look the action up by this caption, and "PSK", "GTOR" and
        // "Signal" are written out there. Renaming one of these in the mode table means changing
        // those places too.
        modeActions_.insert(QString::fromLatin1(item.caption), a);
    }
    modesMenu_->addSeparator();
    for (int i = 0; i < 3; ++i) {
        // Placeholders for programs from the settings. They stay hidden until modesMenuOpening
        // finds a caption for them.
        externalModes_[i] = modesMenu_->addAction(QString(), this, [this, i] { runExternalMode(i); });
        externalModes_[i]->setObjectName(QStringLiteral("ExternalMode%1").arg(i + 1));
        externalModes_[i]->setVisible(false);
    }
    connect(modesMenu_, &QMenu::aboutToShow, this, &TFormMain::modesMenuOpening);
}

void TFormMain::buildInterfaceAndRadioMenus(QMenu* tools)
{
    QMenu* select = tools->addMenu(QStringLiteral("Select TNC/Interface"));
    // The group lets one model be marked at a time. A click marks its entry at once, and
    // SetTncModel then sets the marks again from the model the station really has.
    auto* models = new QActionGroup(this);
    for (const ModelItem& m : kModelItems) {
        QAction* a = select->addAction(QString::fromLatin1(m.caption));
        a->setCheckable(true);
        models->addAction(a);
        const ModelItem* item = &m;
        connect(a, &QAction::triggered, this, [this, item] { SetTncModel(item->model, item->kamXl); });
        modelActions_.insert(QString::fromLatin1(m.caption), a);
    }

    interfaceMenu_ = menuBar()->addMenu(QStringLiteral("&Interface"));
    interfaceMenu_->addAction(QStringLiteral("Connect State [CS]"), this, [this] {
        if (!core_->portOpen())
            return;
        // The answer arrives as received text, so the colour is put back to that of incoming text
        // before the command goes out. Nothing is sent and no colour is changed while the port is
        // closed.
        core_->receive().setReceiveColour(station_.settings.colours.incomingText);
        core_->tnc().run(core_->tnc().commands().connectState(core_->tnc().context()));
    });
    interfaceMenu_->addAction(QStringLiteral("Calls Heard [MH]"), this, [this] {
        if (!core_->portOpen())
            return;
        core_->receive().setReceiveColour(station_.settings.colours.incomingText);
        core_->tnc().run(core_->tnc().commands().callsHeard(core_->tnc().context()));
    });
    connectMailbox_ = interfaceMenu_->addAction(QStringLiteral("Connect to Mailbox"), this, [this] {
        // The MFJ-1278 has a mailbox of its own; the others connect to the
        // configured own BBS.
        if (station_.tncModel != TncModel::MFJ1278) {
            const QByteArray bbs = station_.settings.myPacketBbsCall.trimmed();
            if (bbs.isEmpty())
                station_.prompter.information(QStringLiteral("No own BBS call is configured"));
            else
                core_->autoModes().PlaceCall(bbs);
            return;
        }
        core_->tnc().run(TncScript().line("|A"));
        // Runs the "Mailbox ON" entry itself, so its two check marks are set along with the
        // command. The three steps go out in this order: |A, mailbox on, SYSOP.
        mailboxOn_->trigger();
        core_->tnc().run(TncScript().line("SYSOP"));
    });
    mailboxOn_ = interfaceMenu_->addAction(QStringLiteral("Mailbox ON"), this, [this] {
        if (!core_->portOpen())
            return;
        core_->tnc().run(core_->tnc().commands().mailbox(core_->tnc().context(), true));
        // A click has already toggled this entry's own mark when the lambda runs, and a second
        // click on "Mailbox ON" would clear it. Setting both marks by hand leaves ON marked and
        // OFF clear.
        mailboxOn_->setChecked(true);
        mailboxOff_->setChecked(false);
    });
    mailboxOff_ = interfaceMenu_->addAction(QStringLiteral("Mailbox OFF"), this, [this] {
        if (!core_->portOpen())
            return;
        core_->tnc().run(core_->tnc().commands().mailbox(core_->tnc().context(), false));
        mailboxOn_->setChecked(false);
        mailboxOff_->setChecked(true);
    });
    mailboxOn_->setCheckable(true);
    mailboxOff_->setCheckable(true);
    initialise_ = interfaceMenu_->addAction(
        QStringLiteral("Initialise"), this, [this] { core_->preparation().InitialiseTnc(); });
    setDate_ = interfaceMenu_->addAction(QStringLiteral("Set Date"), this, [this] {
        if (core_->portOpen())
            core_->tnc().run(
                core_->tnc().commands().setDate(core_->tnc().context(), station_.clock.utcNow()));
    });
    // Mode and port can change at any time, so visibility, enabled state and tooltips are worked
    // out when the menu opens. Outside packet only "Initialise" and "Set Date" stay in sight.
    connect(interfaceMenu_, &QMenu::aboutToShow, this, [this] {
        const bool packet = IsPacketMode(station_.commMode);
        for (QAction* a : interfaceMenu_->actions()) {
            if (a != initialise_ && a != setDate_)
                a->setVisible(packet);
        }
        connectMailbox_->setVisible(packet);
        // The TNC is initialised through its configured port; its clock is set only while it is open.
        const bool portConfigured = tncPortConfigured(station_);
        initialise_->setEnabled(portConfigured);
        initialise_->setToolTip(
            portConfigured ? QString() : QStringLiteral("Waits for a configured TNC port"));
        setDate_->setEnabled(core_->portOpen());
        setDate_->setToolTip(
            core_->portOpen() ? QString() : QStringLiteral("Waits for the TNC port to open"));
    });
    interfaceMenu_->setToolTipsVisible(true);

    QMenu* radio = menuBar()->addMenu(QStringLiteral("&Radio"));
    radio->addAction(QStringLiteral("Receive Now"), this, [this] { core_->keys().Receive(); });
    radio->addAction(QStringLiteral("Transmit"), this, [this] { core_->keys().Transmit(); });
    // The same operation as the "Disc" button, which SelectMode labels "RX >" outside packet.
    radio->addAction(QStringLiteral("Receive >>"), this, [this] { core_->keys().Disconnect(); });
    radio->addAction(QStringLiteral("CW ID"), this, [this] { core_->keys().CwIdentification(); });
    radioMenu_ = radio;
}

void TFormMain::wireToolbars()
{
    // Brings one button to life. The caption has to be a key of toolActions_ and of kToolTips,
    // since both results are used without a test. The tooltip is set again from the table, this
    // time without the remark on what the button waits for.
    auto wire = [this](const char* caption, std::function<void()> f) {
        QAction* a = toolActions_.value(QString::fromLatin1(caption));
        a->setEnabled(true);
        a->setToolTip(QString::fromLatin1(toolTipFor(QString::fromLatin1(caption))->does));
        connect(a, &QAction::triggered, this, std::move(f));
    };
    wire("TX", [this] { core_->keys().Transmit(); });
    wire("RX", [this] { core_->keys().Receive(); });
    wire("Disc", [this] { core_->keys().Disconnect(); });
    wire("CW ID", [this] { core_->keys().CwIdentification(); });
    wire("Sound", [this] { sounds_->ToggleSounds(); });
    wire("Macros", [this] {
        macros_->show();
        macros_->raise();
    });
    wire("Log", [this] { showLogWindow(); });
    // The check mark serves as a transmit lamp. refreshTxIndicator sets it from
    // station_.transmitting when the key operations report a change.
    toolActions_.value(QStringLiteral("TX"))->setCheckable(true);
}

void TFormMain::wireRecorders()
{
    QAction* ctd = toolActions_.value(QStringLiteral("CTD"));
    QAction* lurk = toolActions_.value(QStringLiteral("Lurk"));
    CaptureToDisk* capture = &core_->capture();
    LurkMonitor* monitor = &core_->lurk();
    // Pressed exactly while the recorder runs: a failed start or a write
    // error shows at once, and the main timer checks every second as well.
    auto follow = [ctd, lurk, capture, monitor] {
        // Reads the recorder's own state and not the button's. Qt has toggled the button before
        // triggered arrives, so after a start that failed running() gives false and the button
        // comes out again.
        ctd->setChecked(capture->running());
        lurk->setChecked(monitor->on());
    };
    for (QAction* a : { ctd, lurk }) {
        a->setEnabled(true);
        a->setCheckable(true);
    }
    connect(ctd, &QAction::triggered, this, [capture, follow] {
        capture->CaptureToggle();
        follow();
    });
    connect(lurk, &QAction::triggered, this, [monitor, follow] {
        monitor->LurkToggle();
        follow();
    });
    connect(capture, &CaptureToDisk::stateChanged, this, follow);
    connect(monitor, &LurkMonitor::stateChanged, this, follow);
    connect(&timer1_, &QTimer::timeout, this, follow);
    connect(pages_, &ModePages::selcalCaptureEnds, capture, &CaptureToDisk::CaptureStop);
}

// Connects the toolbar, the File menu and the macro window to the core's file transfer. File names
// are handed on as functions, so they are read from the settings at the moment of the click.
void TFormMain::wireTransfers()
{
    FileTransfer& transfer = core_->transfer();
    files_ = new TFormFiles(transfer, this);
    transfer.hooks().playSoundOrWarn = [this](const QString& path) { sounds_->PlaySoundOrWarn(path); };
    auto stationFile = [this](const QString& name) { return resolveStationFile(station_.stationDir, name); };
    auto buttonFile = [this](int n) {
        const Settings& s = station_.settings;
        return n == 1 ? s.fileButton1File : n == 2 ? s.fileButton2File : s.fileButton3File;
    };

    // "Brag" and "File1".."File3": flush, then send; right-click edits the
    // configured file itself (the caption is only its name cut short).
    auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBar2"));
    // "file" is called at each click and each right-click, not here, so a file name changed in the
    // settings counts at once without wiring the button again. The caption has to belong to
    // ToolBar2, because widgetForAction gives null for an action of another bar.
    auto wireButton = [this, bar](const char* caption, std::function<QString()> file) {
        QAction* a = toolActions_.value(QString::fromLatin1(caption));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, file] {
            core_->keys().Flush(FlushReason::Operator);
            core_->transfer().StartFileSend(file());
        });
        QWidget* button = bar->widgetForAction(a);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(
            button, &QWidget::customContextMenuRequested, this, [this, file] { editTransferFile(file()); });
    };
    wireButton("Brag", [this] { return station_.bragFile; });
    wireButton("File1", [stationFile, buttonFile] { return stationFile(buttonFile(1)); });
    wireButton("File2", [stationFile, buttonFile] { return stationFile(buttonFile(2)); });
    wireButton("File3", [stationFile, buttonFile] { return stationFile(buttonFile(3)); });
    connect(core_.get(), &TerminalCore::settingsApplied, this, &TFormMain::refreshFileButtons);
    refreshFileButtons();

    // The File menu's entries stand before Exit, in submenus that other
    // features share.
    auto* exit = findChild<QAction*>(QStringLiteral("Exit1"));
    // QMenu::addAction made the Exit action a child of the File menu, so its parent leads back to
    // that menu without a member for it.
    auto* file = qobject_cast<QMenu*>(exit->parent());
    // Returns the submenu of this exact title or makes one just before Exit. "Notebook" is found,
    // since wireFileEditing has made it; a title not yet there gets a new submenu, which then
    // stands after the separator that wireFileEditing put before Exit.
    auto submenu = [file, exit](const QString& title) {
        for (QMenu* m : file->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            if (m->title() == title)
                return m;
        auto* m = new QMenu(title, file);
        file->insertMenu(exit, m);
        return m;
    };
    // The menu entries hand the brag tape straight to the transfer, whereas the "Brag" button runs
    // the operator flush first.
    auto sendBrag = [this] { core_->transfer().StartFileSend(station_.bragFile); };
    QMenu* send = submenu(QStringLiteral("Send"));
    send->addAction(QStringLiteral("Bragtape"), this, sendBrag)
        ->setObjectName(QStringLiteral("SendBragtape"));
    send->addAction(QStringLiteral("File"), this, &TFormMain::chooseFileToSend)
        ->setObjectName(QStringLiteral("SendFile"));
    submenu(QStringLiteral("Bragtapes"))->addAction(QStringLiteral("Send"), this, sendBrag);
    submenu(QStringLiteral("Notebook"))
        ->addAction(QStringLiteral("Send"), this,
            [this, stationFile] {
                core_->transfer().StartFileSend(stationFile(QStringLiteral("hal-vix.txt")));
            })
        ->setObjectName(QStringLiteral("NotebookSend"));
    const QString capture = QStringLiteral("Capture files (*.RUN *.run)");
    const QString demo = QStringLiteral("Demo files (*.DMO *.dmo)");
    QMenu* playback = submenu(QStringLiteral("Playback"));
    playback
        ->addAction(QStringLiteral("CaptureFiles"), this, [this, capture] { chooseFileToPlayBack(capture); })
        ->setObjectName(QStringLiteral("PlaybackCaptureFiles"));
    playback->addAction(QStringLiteral("Demo Files"), this, [this, demo] { chooseFileToPlayBack(demo); })
        ->setObjectName(QStringLiteral("PlaybackDemoFiles"));
    playback
        ->addAction(QStringLiteral("Sound Files"), this,
            [this] { chooseFileToPlayBack(QStringLiteral("Sound files (*.WAV *.wav)")); })
        ->setObjectName(QStringLiteral("PlaybackSoundFiles"));
    submenu(QStringLiteral("Capture Files"))->addAction(QStringLiteral("Playback"), this, [this, capture] {
        chooseFileToPlayBack(capture);
    });
    submenu(QStringLiteral("Demo Files"))->addAction(QStringLiteral("Playback"), this, [this, demo] {
        chooseFileToPlayBack(demo);
    });

    macros_->setFileSender([this](const QString& name) { core_->transfer().StartFileSend(name); });
}

// Runs once at wiring time and again whenever the core reports applied settings. Only text and
// tooltip change; the buttons keep "File1" to "File3" as their keys in toolActions_.
void TFormMain::refreshFileButtons()
{
    const Settings& s = station_.settings;
    const QString files[] = { s.fileButton1File, s.fileButton2File, s.fileButton3File };
    for (int i = 0; i < 3; ++i) {
        QAction* a = toolActions_.value(QStringLiteral("File%1").arg(i + 1));
        // The caption is the file's name without folder, cut before its first ".".
        const QString name
            = QFileInfo(QString(files[i]).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
        // A setting of C:\ham\cq.dx.txt gives the name cq.dx.txt and the caption "cq". The
        // backslashes are turned first because Qt splits paths at "/" on systems other than
        // Windows. With no file set, or a name that starts with a dot, the caption falls back to
        // "File1" to "File3".
        const QString caption = name.section(QLatin1Char('.'), 0, 0);
        a->setText(caption.isEmpty() ? QStringLiteral("File%1").arg(i + 1) : caption);
        a->setToolTip(QStringLiteral("Send the file ") + name);
    }
}

void TFormMain::chooseFileToSend()
{
    // Opens the dialog at the file sent last, or in the station directory as long as there is
    // none.
    const QString last = core_->transfer().sendFile();
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("File to Send ?"),
        last.isEmpty() ? station_.stationDir : last,
        QStringLiteral("Text Files (*.TXT *.txt);;All files (*)"));
    if (!name.isEmpty())
        core_->transfer().StartFileSend(name);
}

void TFormMain::chooseFileToPlayBack(const QString& filter)
{
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("File to Playback ?"),
        station_.stationDir, filter + QStringLiteral(";;All files (*)"));
    if (name.isEmpty())
        return;
    // The ending of the chosen file decides, not the filter the dialog was opened with: a .wav
    // picked through "All files" under "Demo Files" is played as a sound, and a file of another
    // ending goes to the transfer.
    if (QFileInfo(name).suffix().toUpper() == QLatin1String("WAV"))
        sounds_->PlaySoundOrWarn(name);
    else
        core_->transfer().StartPlayback(name);
}

void TFormMain::editTransferFile(const QString& path)
{
    editor_->OpenInEditor(path);
}

void TFormMain::showLogWindow()
{
    log_->show();
    log_->raise();
}

void TFormMain::refreshTxIndicator()
{
    toolActions_.value(QStringLiteral("TX"))->setChecked(station_.transmitting);
}

// Shared by the transmit pane's key handler and by eventFilter for the receive pane, so Escape and
// End work in both. True tells the caller that the key is used up.
bool TFormMain::specialKey(int key)
{
    if (key == Qt::Key_Escape) {
        core_->keys().Receive();
        return true;
    }
    if (key == Qt::Key_End) {
        core_->keys().HandOver();
        return true;
    }
    return false;
}

// The answer of specialKey is returned as it is: true swallows the key, false lets the receive
// pane handle it as usual, for scrolling and the like. Mouse presses are only watched and go on to
// the pane, so selecting text still works.
bool TFormMain::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == receive_ && e->type() == QEvent::KeyPress)
        return specialKey(static_cast<QKeyEvent*>(e)->key());
    if (watched == receive_->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        // Stands before the test of the button, so a press of any mouse button in the received
        // text ends the automatic QSY, while only the left one takes a call.
        station_.settings.automaticQsyOnDxAlert = false;
        // The position is relative to the viewport, because the event was sent to the viewport.
        if (me->button() == Qt::LeftButton)
            captureCallAt(me->position().toPoint());
    }
    return QMainWindow::eventFilter(watched, e);
}

// The one way into a mode, used by the menu, the start-up, the preparation hooks and the external
// modes. It first hides what belongs to single modes, then switches page and core to the new mode,
// and at last refreshes what depends on the mode now in station_.
void TFormMain::SelectMode(const ModeMenuItem& item)
{
    // The mode actions are in no exclusive group, so the old mark is taken away by hand. The new
    // one is set by hand too, because most callers come without a click on the entry.
    for (QAction* a : modeActions_)
        a->setChecked(false);
    pages_->rttyPanel()->hide();
    pages_->mconnected()->hide();
    QAction* cwId = toolActions_.value(QStringLiteral("CW ID"));
    cwId->setVisible(false);
    modeActions_.value(QString::fromLatin1(item.caption))->setChecked(true);
    // Kept beside the mode, since itemForMode needs both to find this menu item again when the
    // mode is reselected.
    station_.pactorMonitor = item.pactorMonitor;

    QAction* tx = toolActions_.value(QStringLiteral("TX"));
    tx->setEnabled(true);
    if (item.mode == CommMode::Psk) {
        core_->keys().Receive();
        psk_->prepareForPskMode();
        cwId->setVisible(true);
        pages_->setCurrentIndex(ModePages::Flags);
        core_->modes().SetMode(CommMode::Psk);
        // The TX button works only while the engine runs.
        tx->setEnabled(station_.tncModel != TncModel::Soundcard || psk_->running());
    } else {
        pages_->setCurrentIndex(item.page);
        const CommMode m = item.mode;
        if (m == CommMode::Baudot || m == CommMode::Ascii)
            pages_->rttyPanel()->show();
        // Outside PSK the "CW ID" button shows only for these two models and five modes: Pactor on
        // a PK-232 has it, Pactor on a KAM has not. The PSK branch above shows it whatever the
        // model.
        const bool pk = station_.tncModel == TncModel::PK232 || station_.tncModel == TncModel::PK900;
        if (pk
            && (m == CommMode::Baudot || m == CommMode::Ascii || m == CommMode::AmtorMonitor
                || m == CommMode::AmtorStandby || m == CommMode::Pactor))
            cwId->setVisible(true);
        core_->modes().SetMode(m);
        if (m == CommMode::Cw)
            pages_->sendCwSpeed();
        // Recognised by its caption and not by a mode value, so a changed caption in the mode
        // table would keep the Internet log from being opened here.
        if (qstrcmp(item.caption, "Internet") == 0) {
            core_->log().operations().openLog(LogOperations::LogKind::Internet);
            core_->log().updated();
        }
    }

    // From here on the mode is read from station_ and no longer from the item, so these lines have
    // to come after SetMode in both branches.
    core_->refreshStatusBar();
    refreshDxButton();
    nclMenu_->menuAction()->setVisible(IsPacketMode(station_.commMode));
    callToAlert_->setVisible(IsPacketMode(station_.commMode));
    callToBuddy_->setVisible(IsPacketMode(station_.commMode));
    // The mode's brag tape, CQ file and macro file.
    SelectModeFiles(station_);
    // Has to follow SelectModeFiles, which has just chosen the macro file for the mode. A hidden
    // macro window is not loaded again here.
    if (macros_ && macros_->isVisible())
        macros_->LoadMacros();
    core_->receive().setReceiveColour(station_.settings.colours.incomingText);
    QAction* disc = toolActions_.value(QStringLiteral("Disc"));
    // One button serves two ends: in packet it is named for disconnecting, otherwise for going to
    // receive after the rest of the text. The action and what it triggers stay the same.
    if (IsPacketMode(station_.commMode)) {
        disc->setText(QStringLiteral("Disc"));
        disc->setToolTip(QStringLiteral("Disconnect from other station now"));
        pages_->mconnected()->setVisible(station_.tncModel != TncModel::Soundcard);
        // Comes after the page taken from the menu item, so each packet mode ends on the Packet
        // page whatever page its item names.
        pages_->setCurrentIndex(ModePages::Packet);
    } else {
        disc->setText(QStringLiteral("RX >"));
        disc->setToolTip(QStringLiteral("RX after sending rest of text"));
    }
}

void TFormMain::modesMenuOpening()
{
    modeActions_.value(QStringLiteral("PSK"))->setEnabled(modeMenuAvailability(station_.tncModel).pskEnabled);
    for (int i = 0; i < 3; ++i) {
        // A caption of nothing but spaces counts as empty and hides its entry. The index also
        // picks the program path in runExternalMode, so caption and path of one entry share their
        // position.
        const QString caption = station_.settings.modeMenu[i].trimmed();
        externalModes_[i]->setText(caption);
        externalModes_[i]->setVisible(!caption.isEmpty());
    }
    core_->tnc().run(core_->tnc().commands().modesMenuOpened(core_->tnc().context()));
}

// Called without a model by startUp and by the quick configuration, and with one by the Tools
// menu. The decision is left to the core's TNC part, and everything below works from the model
// that station_ holds afterwards.
void TFormMain::SetTncModel(std::optional<TncModel> chosen, bool kamXl)
{
    // Both old states have to be read before the next call changes station_.tncModel.
    const bool wasSoundcard = station_.tncModel == TncModel::Soundcard;
    // Compared with the new model, this tells whether the kind of link changes. From PK-232 to KAM
    // it is no and no, and the port is left alone; from KAM to AGW it is no and yes, and the port
    // is opened anew if the Lifecycle has got as far as Warming.
    const bool wasNetwork = station_.tncModel == TncModel::Agw;
    core_->tnc().SetTncModel(chosen, kamXl);
    const TncModel m = station_.tncModel;
    // Between a serial TNC and the network one the link itself changes; at
    // start-up the port opens later, once.
    if (wasNetwork != (m == TncModel::Agw) && lifecycle_ && lifecycle_->runPhase() >= Lifecycle::Warming)
        core_->OpenTncPort();
    if (wasSoundcard && m != TncModel::Soundcard) {
        psk_->stopSoundCard();
        pskWindow_->hide();
        // SelectMode may have disabled this button because the PSK engine was not running. That
        // condition is tied to the sound card, so the button is given back with a real TNC.
        toolActions_.value(QStringLiteral("TX"))->setEnabled(true);
    }
    for (const ModelItem& item : kModelItems) {
        QAction* a = modelActions_.value(QString::fromLatin1(item.caption));
        // The kamXl setting counts for a KAM only. With a KAM and kamXl set, "KAM (XL)" is marked
        // and "KAM" is not; for a PK-88 the flag is not looked at.
        a->setChecked(item.model == m && (m != TncModel::KAM || item.kamXl == station_.settings.kamXl));
    }
    const ModeMenuAvailability offered = modeMenuAvailability(m);
    // Everything is enabled first and then the new model's exceptions are taken out, so that no
    // entry stays disabled from the model before.
    for (QAction* a : modeActions_) {
        a->setEnabled(true);
        a->setToolTip(QString());
    }
    for (const char* caption : offered.disabledModes) {
        // The captions of disabledModes have to match the mode menu exactly, as the action found
        // is used without a test.
        QAction* a = modeActions_.value(QString::fromLatin1(caption));
        a->setEnabled(false);
        a->setToolTip(QString::fromLatin1(offered.disabledWhy));
    }
    modeActions_.value(QStringLiteral("GTOR"))->setVisible(offered.gtorVisible);
    modeActions_.value(QStringLiteral("Signal"))->setVisible(offered.signalVisible);
    toolActions_.value(QStringLiteral("Disc"))->setVisible(offered.discVisible);
    toolActions_.value(QStringLiteral("Auto CQ"))->setVisible(offered.autoCqVisible);
    pages_->mconnected()->setVisible(offered.connectedControlVisible);
    interfaceMenu_->menuAction()->setVisible(m != TncModel::Soundcard);
    // Stands after the possible reopening further up, so a model that needs no TNC port ends with
    // the port closed.
    if (offered.closesTncPort)
        core_->closeTncPort();
    pages_->modelChanged();
}

void TFormMain::readTheMail()
{
    const std::optional<QString> calls = station_.prompter.input(
        QStringLiteral("Read the Mail"), QStringLiteral("From Which Call(s)"), QString());
    // No value means the box was cancelled. The page then goes back to the channel mode that still
    // holds in the station, since its control has already moved to the operator's choice. An empty
    // text confirmed with OK does not count as cancelled.
    if (!calls) {
        pages_->showChannelMode(station_.packetChannelMode);
        return;
    }
    core_->modes().readTheMail(calls->toUpper().toLatin1());
    core_->refreshStatusBar();
}

// Puts fonts, colours and word wrap from the settings into the text panes. It can run before the
// menus and the telnet window exist and skips them then.
void TFormMain::applyWindowLooks()
{
    const Settings& s = station_.settings;
    applyTextWindowLook(receive_, s.incoming);
    applyTextWindowLook(transmit_, s.outgoing);
    if (telnet_)
        telnet_->applyLook();
    receive_->setInsertionColour(s.colours.incomingText);
    receive_->setLineWrapMode(s.incomingWordwrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    if (wordWrap_)
        wordWrap_->setChecked(s.incomingWordwrap);
}

// Runs after a configuration has been read, when the constructor's wiring has made the windows
// named here. It only moves and dresses them and opens none.
void TFormMain::applyWindowSettings()
{
    applyWindowLooks();
    const Settings& s = station_.settings;
    // A service may supply the screens to place the windows on; without one the real screens are
    // asked.
    const QList<QRect> screens = services_.screens ? services_.screens() : availableScreens();
    refreshExternalsMenu();
    placeStoredGeometry(this, s.terminalGeometry, screens);
    placeStoredGeometry(log_, s.logGeometry, screens);
    placeStoredGeometry(macros_, s.macroGeometry, screens);
    placeStoredGeometry(editor_, s.editorGeometry, screens);
    placeStoredGeometry(spots_, s.dxGeometry, screens);
    placeStoredGeometry(telnet_, s.telnetGeometry, screens);
    placeStoredGeometry(radioMemoryWindow_, s.rmGeometry, screens);
    placeStoredGeometry(contest_, s.contestGeometry, screens);
    awards_->applyWindowSettings(screens);
    placeStoredGeometry(secondLogWindow_, s.secondLogGeometry, screens);
    placeStoredGeometry(cardFileWindow_, s.cardFileGeometry, screens);
    placeStoredGeometry(statsWindow_, s.statsGeometry, screens);
    placeStoredGeometry(aprsWindow_, s.aprsGeometry, screens);
    placeStoredGeometry(timersWindow_, s.eventsGeometry, screens);
    placeStoredGeometry(parameters_, s.settingsGeometry, screens);
    // The panes get their heights when the window is laid out on showing.
    pendingIncomingHeight_ = s.incomingHeight;
    // Before the first showing the splitter has no true sizes, so the height waits in
    // pendingIncomingHeight_ until showEvent puts it in. A visible window gets it at once.
    if (isVisible())
        applyIncomingHeight();
}

// Takes the waiting height and sets it to 0 in the same step, so that a later showing does not
// undo a splitter position the user has chosen since. Zero or less means there is nothing to
// apply.
void TFormMain::applyIncomingHeight()
{
    const int height = std::exchange(pendingIncomingHeight_, 0);
    if (height <= 0)
        return;
    const QList<int> sizes = splitter_->sizes();
    // With panes of 450 and 150 and a wanted height of 400 the total is 600 and the panes get 400
    // and 200. A wanted 700 raises the total to 701, which leaves 1 and not a negative size for
    // the transmit pane; QSplitter then fits the sizes into the room it has.
    const int total = std::max(sizes.value(0) + sizes.value(1), height + 1);
    splitter_->setSizes({ height, total - height });
}

void TFormMain::refreshExternalsMenu()
{
    // Stays false when the three captions are blank, and then the whole Externals menu leaves the
    // menu bar.
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const QString caption = station_.settings.externalMenu[i].trimmed();
        externals_[i]->setText(caption);
        externals_[i]->setVisible(!caption.isEmpty());
        any = any || !caption.isEmpty();
    }
    externalsMenu_->menuAction()->setVisible(any);
}

// The counterpart of applyWindowSettings, run by the writeConfiguration hook before the file is
// written. keepGeometry passes over windows that were not shown or moved.
void TFormMain::storeWindowSettings()
{
    Settings& s = station_.settings;
    keepGeometry(this, s.terminalGeometry);
    keepGeometry(log_, s.logGeometry);
    keepGeometry(macros_, s.macroGeometry);
    keepGeometry(editor_, s.editorGeometry);
    keepGeometry(spots_, s.dxGeometry);
    keepGeometry(telnet_, s.telnetGeometry);
    keepGeometry(radioMemoryWindow_, s.rmGeometry);
    keepGeometry(contest_, s.contestGeometry);
    awards_->storeWindowSettings();
    keepGeometry(secondLogWindow_, s.secondLogGeometry);
    keepGeometry(cardFileWindow_, s.cardFileGeometry);
    keepGeometry(statsWindow_, s.statsGeometry);
    keepGeometry(aprsWindow_, s.aprsGeometry);
    keepGeometry(timersWindow_, s.eventsGeometry);
    keepGeometry(browser_, s.browserGeometry);
    keepGeometry(parameters_, s.settingsGeometry);
    pskWindow_->storeWindowSettings();
    // A window that was not created has no true pane sizes, so the stored height is kept. The same
    // goes for a receive pane folded to 0, which applyIncomingHeight would take for "no height".
    if (const int incoming = splitter_->sizes().value(0);
        incoming > 0 && testAttribute(Qt::WA_WState_Created))
        s.incomingHeight = incoming;
}

void TFormMain::quickConfigure()
{
    // Made when first needed, as the small dialogs are.
    if (!quickSetup_) {
        quickSetup_ = new TFormQuicksetUp(station_, this);
        TFormQuicksetUp::Hooks h;
        h.setTncModel = [this] { SetTncModel(); };
        h.portChanged = [this] { core_->OpenTncPort(); };
        h.openSettingsAtPage = [this](int page) { openSettingsAtPage(page); };
        quickSetup_->setHooks(h);
    }
    // Blocks in an event loop of its own, in which the main timer goes on ticking unless the
    // caller has stopped it, as startUp does. The lines below run whether the dialog was confirmed
    // or cancelled.
    quickSetup_->exec();
    core_->settingsChanged();
    refreshCaption();
    core_->refreshStatusBar();
}

void TFormMain::refreshCaption()
{
    setWindowTitle(
        QString::fromLatin1(station_.settings.myCallsign) + QStringLiteral("'s Hal-Vix Version 4.01"));
}

void TFormMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    applyIncomingHeight();
    // Only the first showing starts the timer and with it the Lifecycle. A window hidden and shown
    // again later leaves the timer as it is.
    if (firstShow_) {
        firstShow_ = false;
        timer1_.start();
    }
}

void TFormMain::closeEvent(QCloseEvent* e)
{
    // The program ends only through the shut-down sequence.
    e->ignore();
    // The window stays open for now. If the operator agrees, the shut-down sequence ends the
    // program later through the terminate hook.
    exitCommand();
}

void TFormMain::exitCommand()
{
    // Closing the window again while the shut-down runs brings no second question and no second
    // sequence.
    if (lifecycle_->shuttingDown())
        return;
    if (station_.prompter.confirm(QStringLiteral("Are you sure ?")))
        lifecycle_->shutDown();
}

void TFormMain::Timer1Timer()
{
    lifecycle_->tick();
}

// Run by the Lifecycle through the startUp hook. The order counts: the callsign is settled before
// the port opens, the model is set before the mode because SelectMode looks at it, and the TNC is
// prepared after its port has been opened.
void TFormMain::startUp()
{
    // 3: the about window, or at a first run the quick configuration, before
    // the TNC port opens.
    refreshCaption();
    applyWindowLooks();
    // A blank callsign, spaces included, and the callsign Q8AAA both count as not configured yet.
    if (!station_.settings.myCallsign.trimmed().isEmpty() && station_.settings.myCallsign != "Q8AAA") {
        about_->show();
    } else if (services_.quickConfigureAtFirstRun) {
        // The main timer waits: nothing of the running station may tick
        // while the station is not started yet.
        timer1_.stop();
        quickConfigure();
        timer1_.start();
        if (lifecycle_->shuttingDown())
            return; // ended (SIGTERM) while the dialog was open
    } else {
        const QString hint = QStringLiteral("This station is not configured: set your callsign (Mycallsign), "
                                            "the TNC and its serial port in ")
            + QDir(station_.stationDir).filePath(QStringLiteral("Halvix.ini"))
            + QStringLiteral(" ([My Station], [Serial Port], [Serial devices]), then start Halvix again.");
        core_->notice(hint);
        showStationNotice(hint);
    }

    // 4: preparation.
    core_->responseWatch().clear();
    pages_->setCurrentIndex(ModePages::Startup);
    // Relative file names are taken from the station directory from here on.
    QDir::setCurrent(station_.stationDir);
    // Directories that cannot be made are named in a warning, and the start goes on without them.
    const WorkingDirectories dirs = createWorkingDirectories(station_.stationDir);
    if (!dirs.failed.isEmpty())
        station_.prompter.warning(QStringLiteral("Creating ") + dirs.failed.join(QStringLiteral(", ")));
    core_->log().createMissingLogs();
    // Takes the model as it is configured and sets menus and buttons for it. SelectMode below
    // reads the model for the "CW ID" and connection controls, so this comes first.
    SetTncModel();
    station_.rttySpeed = station_.settings.defaultRttyBaudRate;
    station_.asciiSpeed = station_.settings.defaultAsciiBaudRate;
    station_.packetChannelMode = station_.settings.tncStartUpPacketChannelMode;
    SelectMode(startUpModeItem(station_.settings.tncStartUpMode));
    // The table has to be loaded before the start-up sound on the next line can be found in it.
    sounds_->loadTable(station_.settings);
    sounds_->PlayEventSound(SoundStartUp);
    pages_->setValuesQuietly();
    core_->OpenTncPort();
    // One serial port cannot serve the TNC and the radio.
    if (station_.settings.radioPort != 0 && station_.settings.radioPort == station_.settings.comPort) {
        core_->notice(QStringLiteral("The radio port %1 is the TNC port: the radio is set to no port")
                          .arg(station_.settings.radioPort));
        // Done before OpenRadioPort, which would otherwise be asked for the port the TNC holds.
        // With both set to 2 the radio gets 0; two ports of 0 are no clash, since 0 stands for no
        // port. The change is made in the settings themselves.
        station_.settings.radioPort = 0;
    }
    core_->rig().OpenRadioPort();

    // 5 and 6.
    refreshCaption();
    toolActions_.value(QStringLiteral("Auto CQ"))
        ->setVisible(modeMenuAvailability(station_.tncModel).autoCqVisible);
    core_->preparation().prepareAtStartUp();

    // 7 to 9: the watched calls, the locator, the call list.
    watched_->applyAlertCall(QString::fromLatin1(station_.settings.alertCall));
    watched_->applyBuddyCall(QString::fromLatin1(station_.settings.buddyCall));
    station_.myLocator = GridLocator(station_.settings.myLat, station_.settings.myLong);
    loadCallsigns();
    refreshSoundIndicator();
    core_->refreshStatusBar();

    // 10: the default log.
    core_->log().openAtStartUp(station_.settings.vhfLog);
}

// Called on each state change and once a second. It sets the button from the setting, which also
// corrects the toggling Qt does on a click, and names the menu entry after the opposite state.
void TFormMain::refreshSoundIndicator()
{
    const bool on = station_.settings.soundsActive;
    QAction* button = toolActions_.value(QStringLiteral("Sound"));
    button->setCheckable(true);
    button->setChecked(on);
    soundMenu_->setText(on ? QStringLiteral("Sound OFF") : QStringLiteral("Sound ON"));
}

void TFormMain::takeCallBoxText(bool contestSearch)
{
    // "dl1abc" becomes "DL1ABC", cut to 30 characters. An emptied box leaves the current call as
    // it was; the "Clear entry" action is the way to clear it. Text equal to the current call is
    // ignored, so several events from one entry take the call once.
    const QByteArray text = callBox_->currentText().toUpper().toLatin1().left(30);
    if (text.isEmpty() || text == station_.currentCall)
        return;
    core_->setCurrentCall(text);
    if (contestSearch && station_.settings.autoDupCheck)
        core_->contest().search();
}

void TFormMain::showCurrentCall(const QByteArray& call)
{
    // Null until the log windows are wired, while this slot is connected well before that.
    if (secondLogWindow_)
        secondLogWindow_->currentCallChanged(call);
    const QSignalBlocker block(callBox_);
    callBox_->clear();
    for (const QByteArray& c : core_->callLists().main.calls())
        callBox_->addItem(QString::fromLatin1(c));
    // Has to come last. Adding the first item to an empty combo box makes that item current and
    // puts it into the edit field, so the call set any earlier would be overwritten.
    callBox_->setEditText(QString::fromLatin1(call));
}

void TFormMain::captureCallAt(const QPoint& pos)
{
    QByteArray line;
    // Fills "line" with the text under the mouse and gives the column in it; a negative column
    // means there is no text at that place.
    const int column = receive_->columnAt(pos, line);
    if (column < 0)
        return;
    // The word around the column is cut out and cleaned of what does not belong to a call. If
    // nothing is left, the click changes nothing.
    const QByteArray call = Callsigns::CleanCapturedCall(wordAtColumn(line, column));
    if (call.isEmpty())
        return;
    core_->setCurrentCall(call);
    if (station_.settings.autoDupCheck) {
        core_->contest().search();
        // Looks at the result the search has just left. A second log window that still shows an
        // earlier station is hidden when the new call is not found.
        if (!core_->secondLog().found())
            secondLogWindow_->hide();
    }
}

// Loading, saving and editing the calls go through this one function, so they meet in the same
// file. A stored /old/place/calls.txt is taken as calls.txt in the station directory.
static QString callsignFilePath(const Station& station)
{
    // The file lies in the station directory, whatever path was stored.
    return resolveStationFile(station.stationDir, QFileInfo(station.settings.callsignFile).fileName());
}

// Replaces the three lists with the file's calls and adds nothing to what was there. With
// saveLoadCallsigns off it returns before touching a list. It also runs when the editor has saved
// the calls file.
void TFormMain::loadCallsigns()
{
    if (!station_.settings.saveLoadCallsigns)
        return;
    CurrentCallState& lists = core_->callLists();
    lists.main.clear();
    lists.contest.clear();
    lists.log.clear();
    for (const QByteArray& c : loadCallsignFile(callsignFilePath(station_))) {
        lists.main.add(c, 0);
        lists.contest.add(c, 0);
        lists.log.add(c, 0);
    }
    // The old call may be missing from the new lists, so the station starts without one. The box
    // is refreshed directly, because no signal of the core goes out here.
    station_.currentCall.clear();
    showCurrentCall(QByteArray());
}

// Writes the main list only. An empty list is not written, so clearing the list and leaving the
// program does not wipe the stored file. The destructor relies on the core still being there when
// it calls this.
void TFormMain::saveCallsigns()
{
    if (station_.settings.saveLoadCallsigns && !core_->callLists().main.calls().isEmpty())
        saveCallsignFile(
            callsignFilePath(station_), core_->callLists().main.calls()); // errors are not reported
}

void TFormMain::loopback()
{
    const std::optional<QString> via = station_.prompter.input(QStringLiteral("Loopback"),
        QStringLiteral("Via which Station ?"), QString::fromLatin1(station_.currentCall));
    if (!via || via->trimmed().isEmpty())
        return;
    core_->packetConnect().Loopback(via->toUpper().toLatin1());
    core_->refreshStatusBar();
}

void TFormMain::clusterZapp()
{
    // With a packet connection already up there is no station to ask for: the entry then only
    // switches the DX check on.
    if (IsPacketMode(station_.commMode) && station_.linkState == LinkState::Connected) {
        station_.settings.dxCheck = true;
        return;
    }
    const std::optional<QString> call = station_.prompter.input(QStringLiteral("Packet Cluster"),
        QStringLiteral("Which Station ?"), QString::fromLatin1(station_.settings.packetClusterCall));
    // A cancelled box and a blank answer are treated alike, and nothing is started.
    if (!call || call->trimmed().isEmpty())
        return;
    core_->dispatcher().startClusterZapp(call->toUpper().toLatin1());
    core_->refreshStatusBar();
}

void TFormMain::applyStatusBar(const StatusBarTexts& texts)
{
    // During the shut-down the panels are written through the Lifecycle's hooks, and a late report
    // from the core would overwrite what they show.
    if (lifecycle_ && lifecycle_->shuttingDown())
        return;
    for (int i = 0; i < StatusBarTexts::PanelCount; ++i)
        panels_[i]->setText(texts.text[i]);
    conIndicator_->setText(texts.connectedIndicator ? QStringLiteral("Con") : QString());
}

void TFormMain::transmitClipboard()
{
    int dropped = 0;
    // Characters without a Latin-1 form are left out and counted. The rest is still sent after the
    // notice; if nothing is left, only the notice appears.
    const QByteArray text = textForTnc(QApplication::clipboard()->text(), &dropped);
    if (dropped > 0)
        core_->notice(
            QStringLiteral("%1 character(s) of the clipboard text have no Latin-1 form and were not sent")
                .arg(dropped));
    if (!text.isEmpty())
        core_->transmitter().SendText(text);
}

void TFormMain::showStationNotice(const QString& text)
{
    stationNotice_->setText(text);
    stationNotice_->setToolTip(text.isEmpty() ? QString::fromLatin1(kQuietNoticeToolTip) : text);
}

void TFormMain::saveWindowToFile(QWidget* which)
{
    QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save Window"),
        QDir(station_.stationDir).filePath(QStringLiteral("Saved")),
        QStringLiteral("Text Files [*.TXT] (*.txt *.TXT)"));
    if (name.isEmpty())
        return;
    // Looks for ".txt" anywhere in the name: "Saved" becomes "Saved.txt", while "Saved.TXT" and
    // "log.txt.old" stay as they are.
    if (!name.contains(QStringLiteral(".txt"), Qt::CaseInsensitive))
        name += QStringLiteral(".txt");
    auto* edit = qobject_cast<QPlainTextEdit*>(which);
    // QSaveFile writes to a temporary file and puts it in place of the old one at commit, so a
    // failed save leaves an earlier file of that name whole.
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly)) {
        station_.prompter.error(QStringLiteral("Writing to ") + name);
        return;
    }
    // One write: a buffered QSaveFile fed line by line can report a commit as
    // done after a full disk cut the file short.
    QByteArray text;
    // One line for each block, with CR and LF after the last one too: the blocks "a" and "b" give
    // a, CR LF, b, CR LF. Characters outside Latin-1 come out as replacement characters.
    for (QTextBlock b = edit->document()->firstBlock(); b.isValid(); b = b.next())
        text += b.text().toLatin1() + "\r\n";
    // After a short write commit is not called at all, and f drops its temporary file when it goes
    // out of scope.
    if (f.write(text) != text.size() || !f.commit())
        station_.prompter.error(QStringLiteral("Writing to ") + name);
}

void TFormMain::chooseFont(bool receive)
{
    QPlainTextEdit* w = receive ? static_cast<QPlainTextEdit*>(receive_) : transmit_;
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, w->font(), this);
    // Cancelling here changes nothing, whereas cancelling the colour box further down still keeps
    // the new font, which has been stored by then.
    if (!ok)
        return;
    w->setFont(f);
    TextWindowLook& look = receive ? station_.settings.incoming : station_.settings.outgoing;
    storeFont(look, f);
    // The font dialog has no colour choice of its own; a cancelled colour keeps the old one.
    const QColor c = QColorDialog::getColor(toQColor(look.fontColour), this);
    if (c.isValid()) {
        look.fontColour = fromQColor(c);
        // Received text is written in the receive window's font colour.
        if (receive)
            station_.settings.colours.incomingText = look.fontColour;
    }
    applyWindowLooks();
}

void TFormMain::chooseBackground(bool receive)
{
    QPlainTextEdit* w = receive ? static_cast<QPlainTextEdit*>(receive_) : transmit_;
    const QColor c = QColorDialog::getColor(w->palette().color(QPalette::Base), this);
    if (!c.isValid())
        return;
    // Works on a copy of the pane's own palette, so that its other colours stay as they are.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    (receive ? station_.settings.incoming : station_.settings.outgoing).background = fromQColor(c);
}

void TFormMain::showFindDialog()
{
    // Made once and kept, so the box still holds the last search text when it is opened again.
    if (!findDialog_) {
        findDialog_ = new FindDialog(this);
        connect(findDialog_, &FindDialog::findNext, this, &TFormMain::findInReceive);
        connect(findDialog_, &FindDialog::searchChanged, this, [this] { find_.restart(); });
    }
    // Each time the box is opened the search starts from the top again.
    find_.restart();
    // The size has to be settled before the box is centred over the receive pane, because the move
    // takes half of it off: a centre of 500 and a box 200 wide put its left edge at about 400.
    findDialog_->adjustSize();
    const QPoint centre = receive_->mapToGlobal(receive_->rect().center());
    findDialog_->move(centre - findDialog_->rect().center());
    findDialog_->show();
    findDialog_->raise();
    findDialog_->activateWindow();
}

void TFormMain::findInReceive(const QString& text, bool matchCase)
{
    const QString all = receive_->toPlainText();
    // find_ carries the place it has reached from one call to the next until restart() sends it
    // back to the top. The text is fetched anew each time, as more may have been received since
    // the last search.
    const int pos = find_.findNext(all, text, matchCase);
    if (pos < 0) {
        station_.prompter.information(FindInText::notFoundMessage(text));
        return;
    }
    QTextCursor c(receive_->document());
    c.setPosition(pos);
    // toPlainText has one character for each line break, as the document has, so an index in the
    // text is also a cursor position. A hit of 2 characters at 10 is selected from 10 to 12.
    c.setPosition(pos + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    receive_->setTextCursor(c);
    receive_->setFocus();
}

// Stores the ending and forms the help file's path from it as the constructor does. A missing file
// brings a warning, but the choice stays.
void TFormMain::setHelpType(const QString& type)
{
    station_.settings.helpFileExtension = type;
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    helpFile_ = exe.path() + QLatin1Char('/') + exe.completeBaseName() + QLatin1Char('.') + type;
    if (!QFileInfo::exists(helpFile_))
        station_.prompter.warning(QStringLiteral("Warning ") + helpFile_ + QStringLiteral(" does not exist"));
}

void TFormMain::startMixer(bool receive)
{
    const QString mixer = QStandardPaths::findExecutable(QStringLiteral("pavucontrol"));
    if (mixer.isEmpty()) {
        station_.prompter.warning(
            QStringLiteral("The volume control pavucontrol is not installed (Debian package pavucontrol)."));
        return;
    }
    // The mixer's tabs: 4 lists the input devices, 3 the output devices.
    const QString message
        = startExternalProgram(mixer, { receive ? QStringLiteral("--tab=4") : QStringLiteral("--tab=3") });
    // startExternalProgram answers with an empty text when the start succeeded, so whatever else
    // comes back is shown as the reason.
    if (!message.isEmpty())
        station_.prompter.warning(message);
}

void TFormMain::runExternalMode(int index)
{
    // The station goes to the Usb mode before the program starts, and stays there if the start
    // fails.
    if (const ModeMenuItem* usb = itemForMode(CommMode::Usb, false))
        SelectMode(*usb);
    const QString message = startExternalProgram(station_.settings.modeMenuPath[index]);
    if (!message.isEmpty())
        station_.prompter.warning(message);
}

void TFormMain::runExternal(int index)
{
    // The index is that of the caption in refreshExternalsMenu, so path and caption of one entry
    // share their position in the settings.
    const QString message = startExternalProgram(station_.settings.externalMenuPath[index]);
    if (!message.isEmpty())
        station_.prompter.warning(message);
}

// Makes the editor window and the ways into it: File menu, "Notes" button, call list and macro
// file. It relies on buildMenus for the Exit action and the Call menu, and on buildParameterGroup
// for the call box.
void TFormMain::wireFileEditing()
{
    editor_ = new TFormEdit(station_, this);
    auto stationFile = [this](const QString& name) { return resolveStationFile(station_.stationDir, name); };
    auto sameFile = [](const QString& a, const QString& b) {
        const QString ca = QFileInfo(a).canonicalFilePath();
        // The canonical path resolves links and relative parts, so two spellings of one file are
        // equal. It is empty for a file that does not exist, and without the first test two
        // missing files would pass as the same.
        return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
    };
    auto editNotebook = [this, stationFile] { editor_->OpenInEditor(stationFile(kNotebookFile)); };

    // The File menu's editing entries stand before Exit.
    auto* exit = findChild<QAction*>(QStringLiteral("Exit1"));
    auto* file = qobject_cast<QMenu*>(exit->parent());
    QMenu* edit = new QMenu(QStringLiteral("&Edit"), file);
    edit->setObjectName(QStringLiteral("FileEdit"));
    for (const EditorMenuItem& item : kEditMenuItems)
        edit->addAction(QString::fromLatin1(item.caption), this,
            [this, kind = item.kind] { editor_->EditFileOfKind(kind); });
    // Each insert goes directly before Exit, so the order of the code is the order in the menu:
    // Edit, Print, Notebook, the file types, a separator, Exit.
    file->insertMenu(exit, edit);
    QAction* print = new QAction(QStringLiteral("&Print"), file);
    print->setObjectName(QStringLiteral("FilePrint"));
    connect(print, &QAction::triggered, this, [this] { editor_->PrintFileOfKind(kAllFilesKind); });
    file->insertAction(exit, print);
    QMenu* notebook = new QMenu(QStringLiteral("Notebook"), file);
    notebook->addAction(QStringLiteral("Edit"), this, editNotebook);
    file->insertMenu(exit, notebook);
    for (const EditorMenuItem& type : kFileTypeSubmenus) {
        QMenu* sub = new QMenu(QString::fromLatin1(type.caption), file);
        sub->addAction(
            QStringLiteral("Edit"), this, [this, kind = type.kind] { editor_->EditFileOfKind(kind); });
        sub->addAction(
            QStringLiteral("Print"), this, [this, kind = type.kind] { editor_->PrintFileOfKind(kind); });
        file->insertMenu(exit, sub);
    }
    file->insertSeparator(exit);

    QAction* notes = toolActions_.value(QStringLiteral("Notes"));
    notes->setEnabled(true);
    notes->setToolTip(QString::fromLatin1(toolTipFor(QStringLiteral("Notes"))->does));
    connect(notes, &QAction::triggered, this, editNotebook);

    // The call list: the editor shows the list as it stands now and the
    // station takes the file in again once it is saved.
    auto editCallsigns = [this] {
        // Does nothing when the main list is empty or saveLoadCallsigns is off; the editor then
        // opens the file as it lies on disk.
        saveCallsigns();
        editor_->OpenInEditor(callsignFilePath(station_));
    };
    callMenu_->addAction(QStringLiteral("Edit Callsigns"), this, editCallsigns);
    auto* popupEdit = new QAction(QStringLiteral("Edit Callsigns"), callBox_);
    connect(popupEdit, &QAction::triggered, this, editCallsigns);
    callBox_->addAction(popupEdit);

    // Right-click on "Macros": the macro file of the contest or the usual one.
    auto macroFile = [this, stationFile] {
        const Settings& s = station_.settings;
        return stationFile(
            s.contestActive && !s.contestMacroFile.isEmpty() ? s.contestMacroFile : s.macroFile);
    };
    auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBar2"));
    // The context menu request comes from the bar's button widget and not from the action, so the
    // button has to be fetched from the bar that shows it.
    QWidget* macrosButton = bar->widgetForAction(toolActions_.value(QStringLiteral("Macros")));
    macrosButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(macrosButton, &QWidget::customContextMenuRequested, this,
        [this, macroFile] { editor_->OpenInEditor(macroFile()); });
    connect(macros_, &TFormMacro::editMacroFileRequested, editor_,
        [this](const QString& path) { editor_->OpenInEditor(path); });

    // Runs after each save in the editor and compares the saved path with the two files the
    // running station holds in memory. Saving the calls file also clears the current call, since
    // loadCallsigns does.
    connect(editor_, &TFormEdit::saved, this, [this, sameFile](const QString& path) {
        if (sameFile(path, callsignFilePath(station_)))
            loadCallsigns();
        // Asks the macro window which file it uses now, which need not be the one the settings
        // name at this moment.
        if (sameFile(path, macros_->macroFileInUse()))
            macros_->LoadMacros();
    });
}
