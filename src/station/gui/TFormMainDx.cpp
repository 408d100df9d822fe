// The main window's part of the DX cluster: the spot window, the telnet
// window and sending spots, with their menu entries and buttons.
#include "core/Station.h"
#include "dx/gui/TFormdx.h"
#include "log/gui/TFormLog.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"

#include <QMenu>

void TFormMain::wireDxCluster()
{
    DxCluster& dx = core_->dx();
    spots_ = new TFormdx(station_, dx.table(), dx.capture(), this);
    TFormdx::Hooks& h = spots_->hooks;
    h.setCurrentCall = [this](const QByteArray& call) { core_->setCurrentCall(call); };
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
        station_.currentCall = call;
        showLogWindow();
        core_->log().operations().findCall();
        station_.currentCall = kept;
        log_->refresh();
    };
    connect(&dx, &DxCluster::spotFiled, spots_, [this](const QByteArray& caption) {
        spots_->spotFiled(caption);
        spots_->showLastSpot();
    });
    connect(&dx, &DxCluster::announced, spots_, &TFormdx::announce);
    connect(&dx, &DxCluster::tableProblem, spots_, &TFormdx::filingProblem);
    connect(&dx, &DxCluster::minutePassed, spots_, &TFormdx::refresh);

    QAction* showSpots = featuresMenu_->addAction(QStringLiteral("DX"), this, &TFormMain::showSpotWindow);
    showSpots->setObjectName(QStringLiteral("FeaturesDX"));
    connect(featuresMenu_, &QMenu::aboutToShow, this, [this, showSpots] {
        const TncModel m = station_.tncModel;
        showSpots->setVisible(IsPacketMode(station_.commMode) || m == TncModel::PK900 || m == TncModel::KAM
            || m == TncModel::Soundcard);
        // With the telnet link up, or with packet spots switched on.
        showSpots->setEnabled(
            core_->dx().telnet().state() != TelnetLink::NotConnected || station_.settings.dxCheck);
    });
}

void TFormMain::showSpotWindow()
{
    spots_->show();
    spots_->raise();
}
