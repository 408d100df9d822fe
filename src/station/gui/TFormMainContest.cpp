// The main window's part of the contest: the contest window, its Features
// entry, and what the other windows ask of the contest logic.
#include "auto/gui/TFormMacro.h"
#include "contest/gui/TFormContest.h"
#include "core/Station.h"
#include "core/gui/TFormEdit.h"
#include "dx/gui/DxAnnounce.h"
#include "dx/gui/TFormdx.h"
#include "log/gui/TFormLog.h"
#include "radio/RadioMemory.h"
#include "radio/gui/TFormRadioMemory.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

void TFormMain::wireContest()
{
    ContestLogger& logger = core_->contest();
    contest_ = new TFormContest(station_, logger, core_->callLists().contest, this);
    TFormContest::Hooks& h = contest_->hooks;
    h.showLog = [this] { showLogWindow(); };
    h.hideLog = [this] { log_->hide(); };
    h.showRadioMemory = [this] {
        radioMemoryWindow_->show();
        radioMemoryWindow_->raise();
    };
    h.radioMemoryInUse = [this] { return radioMemory_ && radioMemory_->isOpen(); };
    h.announceSpot = [this] { announce_->announceSpot(false, true); };

    logger.hooks.reloadMacros = [this] { macros_->LoadMacros(); };
    logger.hooks.openInEditor = [this](const QString& path) { editor_->OpenInEditor(path); };
    // The list edited and saved in the editor is the list from then on.
    connect(editor_, &TFormEdit::saved, contest_, [&logger](const QString& path) {
        const QString list = QFileInfo(logger.textFilePath()).canonicalFilePath();
        if (!list.isEmpty() && list == QFileInfo(path).canonicalFilePath())
            logger.reloadTexts();
    });

    // The spot window: "Last DX Alert" fills the call box; "Band" PX checks
    // and the "Current Band" caption read the band box.
    spots_->hooks.setContestCall = [&logger](const QByteArray& call) { logger.setCall(call); };
    spots_->hooks.contestBandText = [&logger] { return logger.band(); };
    // Contest mode takes "Show DX spot" off and shows on the status bar.
    connect(&core_->log(), &LogSession::contestModeSwitched, this, [this] {
        spots_->refreshFromSettings();
        core_->refreshStatusBar();
    });

    // The DX button, as the main window's, while the telnet link is being made or up.
    auto followTelnet
        = [this] { contest_->setDxButtonVisible(core_->dx().telnet().state() != TelnetLink::NotConnected); };
    connect(&core_->dx().telnet(), &TelnetLink::stateChanged, contest_, followTelnet);
    followTelnet();

    QAction* show = featuresMenu_->addAction(QStringLiteral("Contest/Quick QSO"), this, [this] {
        // The keyboard modes send their exchanges from the macro buttons too.
        const int mode = int(station_.commMode);
        if (mode <= 7 || mode == 10 || mode == 12) {
            macros_->show();
            macros_->raise();
        }
        contest_->show();
        contest_->raise();
    });
    show->setObjectName(QStringLiteral("FeaturesContestQuickQSO"));
}
