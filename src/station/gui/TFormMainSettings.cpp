// The settings dialog, what its pages ask of the station's windows, and the
// entries of every window that open it at its page.
#include "aprs/gui/TFormAPRS.h"
#include "auto/Macros.h"
#include "auto/SarexWatch.h"
#include "auto/gui/TFormMacro.h"
#include "auto/gui/TFormtimers.h"
#include "auto/gui/WatchedCallsPanel.h"
#include "awards/gui/TFormAward.h"
#include "config/file/ConfigFile.h"
#include "contest/gui/TFormContest.h"
#include "core/Station.h"
#include "core/gui/TFormEdit.h"
#include "dx/gui/TFormInternet.h"
#include "dx/gui/TFormdx.h"
#include "log/gui/TFormLog.h"
#include "media/EventSounds.h"
#include "platform/Prompter.h"
#include "psk/SoundcardPsk.h"
#include "psk/gui/TFormPSK31App.h"
#include "radio/gui/TFormRadio.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "station/gui/TFormQuicksetUp.h"
#include "station/gui/parameters/TFormParameters.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Fills the hooks through which the settings dialog acts on the station, creates the dialog with
// them, and then gives the other windows and menus their ways to open it. Edits travel from the
// dialog through a hook to the core and on to the windows that show the changed values. The
// timers, PSK, log, awards, contest, APRS and spot windows are used without a test, so they must
// be created before this runs. The telnet and radio windows may be absent.
void TFormMain::wireSettings()
{
    ParametersHooks h;
    // The core takes in the change first, and the windows are refreshed after it so that they show
    // the result.
    h.settingsEdited = [this] {
        core_->settingsChanged();
        spots_->refreshFromSettings();
        if (telnet_)
            telnet_->refresh();
        if (radioWindow_)
            radioWindow_->refresh();
        contest_->refresh();
        refreshCaption();
    };
    h.setTncModel = [this] { SetTncModel(); };
    h.reopenTncPort = [this] { core_->OpenTncPort(); };
    h.closeTncPort = [this] { core_->closeTncPort(); };
    h.saveSettings = [this] {
        // The windows' state is put into the settings first, otherwise the configuration would be
        // written without it. The writing service may be unset.
        storeWindowSettings();
        if (services_.writeConfiguration)
            services_.writeConfiguration();
    };
    // Reading comes first because everything after it, from the sound table to the caption, is
    // rebuilt from the settings just read.
    h.loadSettings = [this] {
        if (services_.readConfiguration)
            services_.readConfiguration();
        sounds_->loadTable(station_.settings);
        core_->settingsChanged();
        applyWindowSettings();
        refreshCaption();
    };
    h.saveSettingsAs = [this](const QString& path) {
        storeWindowSettings();
        // This writes to the path chosen in the dialog and not through the configuration service,
        // and a failure is shown to the operator.
        const ConfigResult r = writeConfiguration(path, station_.settings);
        if (!r.ok)
            station_.prompter.error(r.message);
    };
    h.setIntensityMaximum = [this](int maximum) { pskWindow_->setIntensityMaximum(maximum); };
    h.setTncLine
        = [this](int dataBits, int stopBits, char parity) { core_->setTncLine(dataBits, stopBits, parity); };
    h.pskSettingsChanged = [this] { psk_->applyStoredSettings(); };
    h.pskPortChanged = [this] { psk_->applyPtt(); };
    // The files for the mode are selected before the macros are loaded, so that the macros come
    // from the new selection.
    h.modeFilesChanged = [this] {
        SelectModeFiles(station_);
        macros_->LoadMacros();
    };
    h.fileButtonsChanged = [this] { refreshFileButtons(); };
    h.playSound = [this](const QString& path) { sounds_->PlaySoundOrWarn(path); };
    h.editFile = [this](const QString& path) { editor_->OpenInEditor(path); };
    // The box is emptied along with the three lists, so no call from them is left on offer there.
    h.clearCallLists = [this] {
        core_->callLists().main.clear();
        core_->callLists().contest.clear();
        core_->callLists().log.clear();
        callBox_->clear();
    };
    h.spotColoursChanged = [this] { spots_->refreshFromSettings(); };
    h.soundFile = [this](int index) { return sounds_->table().at(std::size_t(index)); };
    h.setSoundFile
        = [this](int index, const QString& file) { sounds_->table().at(std::size_t(index)) = file; };
    h.awardTableChosen = [this](const QString& path, int type) {
        awards_->tracker().openAwardTable(path, awards::AwardType(type));
        // The new table is opened in any case, but the awards are shown again only if their window
        // is already up.
        if (awards_->isVisible())
            awards_->showAwards();
    };
    h.aprsActiveChanged = [this](bool on) {
        // Position reports are long lines: they are read unwrapped.
        wordWrap_->setChecked(!on);
    };
    h.setAlertCall = [this](const QString& call) { watched_->applyAlertCall(call); };
    h.setBuddyCall = [this](const QString& call) { watched_->applyBuddyCall(call); };
    h.externalProgramsChanged = [this] { refreshExternalsMenu(); };
    h.closeSarexCapture = [this] { core_->sarex().closeCapture(); };
    // The hooks are moved into the dialog, so each one must be set above this line, and h must not
    // be used below it.
    parameters_ = new TFormParameters(station_, *core_, std::move(h), this);

    // Every entry that opens the dialog, at the page it concerns.
    auto atPage = [this](int page) { return [this, page] { openSettingsAtPage(page); }; };
    // This entry sits on the menu bar itself as a plain action, with no menu under it.
    QAction* settings = menuBar()->addAction(QStringLiteral("Settings"));
    settings->setObjectName(QStringLiteral("Settings1"));
    connect(settings, &QAction::triggered, this, atPage(TFormParameters::MyStation));
    // Tools > Settings goes first in its menu, Sound settings after "Sound ON".
    if (QMenu* tools = soundMenu_ ? qobject_cast<QMenu*>(soundMenu_->parent()) : nullptr) {
        // This part runs only if the sound menu exists and its parent is a menu, which is then
        // taken as the Tools menu.
        auto* toolsSettings = new QAction(QStringLiteral("Settings"), tools);
        toolsSettings->setObjectName(QStringLiteral("ToolsSettings1"));
        connect(toolsSettings, &QAction::triggered, this, atPage(TFormParameters::MyStation));
        // In an empty menu value(0) is null, and insertAction then appends the entry.
        tools->insertAction(tools->actions().value(0), toolsSettings);
        auto* soundSettings = new QAction(QStringLiteral("Sound Settings"), tools);
        soundSettings->setObjectName(QStringLiteral("SoundSettings1"));
        connect(soundSettings, &QAction::triggered, this,
            [this] { parameters_->showAtPage(TFormParameters::Sounds); });
        // The list is read after Settings went in, so the positions already count it. With the
        // sound entry at 3, the new one goes in before the entry at 4. If the sound entry is last,
        // value() gives null and the new one is appended.
        const QList<QAction*> all = tools->actions();
        const qsizetype at = all.indexOf(soundMenu_);
        tools->insertAction(all.value(at + 1), soundSettings);
    }
    auto* editCq = new QAction(QStringLiteral("&Edit CQ text"), callBox_);
    connect(editCq, &QAction::triggered, this, atPage(TFormParameters::MyStation));
    callBox_->addAction(editCq);
    // Features > SAREX: packet modes only, ticked while a SAREX mode is set.
    QAction* sarex = featuresMenu_->addAction(QStringLiteral("SAREX"), this, atPage(TFormParameters::Packet));
    sarex->setObjectName(QStringLiteral("FeaturesSAREX"));
    sarex->setCheckable(true);
    // Mode and TNC model can change between two openings, so both states are worked out each time
    // the menu is about to show. This also corrects the tick that a click on a checkable entry
    // flips by itself.
    connect(featuresMenu_, &QMenu::aboutToShow, sarex, [this, sarex] {
        // With the sound card as TNC the entry stays hidden even in a packet mode.
        sarex->setVisible(IsPacketMode(station_.commMode) && station_.tncModel != TncModel::Soundcard);
        // A negative number means that no SAREX mode is set, so mode 0 is ticked too.
        sarex->setChecked(core_->sarex().mode() >= 0);
    });

    spots_->hooks.openSettings = atPage(TFormParameters::PacketCluster);
    if (telnet_)
        telnet_->hooks.openSettings = atPage(TFormParameters::PacketCluster);
    timersWindow_->setSoundHandler(atPage(TFormParameters::Sounds));
    if (radioWindow_)
        radioWindow_->hooks.openSettings = atPage(TFormParameters::SerialPorts);
    pskWindow_->setSettingsHandler(atPage(TFormParameters::TncInterface));
    connect(log_, &TFormLog::logbookSettingsRequested, this, atPage(TFormParameters::Files));
    awards_->setSettingsHandler(atPage(TFormParameters::Awards));
    contest_->hooks.showSettings = atPage(TFormParameters::MyStation);
    // The contest window is told that settings are available only after its hook for opening them
    // is in place.
    contest_->setSettingsAvailable(true);
    aprsWindow_->hooks.openSettings = [this] { parameters_->showAtPage(TFormParameters::AprsBeacons); };
    aprsWindow_->refreshFromSettings();
}

// The dialog is looked up when an entry is used and not when it is wired, so wireSettings must
// have created it by then.
void TFormMain::openSettingsAtPage(int page)
{
    parameters_->Openatpage(page);
}
