// The main window's part of PSK: the engine's side of the station, the PSK
// window, the TX button while the engine runs and the status bar's texts.
#include "core/Station.h"
#include "psk/SoundcardPsk.h"
#include "psk/gui/TFormPSK31App.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"

#include <QAction>

using halvix::psk::SoundcardPsk;

// Creates the PSK engine and ties it to the transmitter, the log, the status bar, the PSK window
// and the mode switch. The engine reports through its hooks, and the mode switch starts and stops
// it together with its window.
void TFormMain::wirePsk()
{
    psk_ = std::make_unique<SoundcardPsk>(station_);
    // psk_ owns the engine while the transmitter gets a bare pointer to it, so replacing the
    // engine means setting the modem again.
    SoundcardPsk& psk = *psk_;
    core_->transmitter().setSoundcardModem(&psk);

    SoundcardPsk::Hooks h;
    // Received characters take the TNC's road into the receive window.
    h.received = [this](const QByteArray& c) { core_->bytesReceived(c); };
    h.txButton = [this](bool down) { core_->keys().setTransmitting(down); };
    // The TX button is shared with the other modes, so the engine may change it only while PSK is
    // the current mode.
    h.txEnabled = [this](bool on) {
        if (station_.commMode == CommMode::Psk)
            toolActions_.value(QStringLiteral("TX"))->setEnabled(on);
    };
    h.stopAutomaticModes = [this] { core_->autoModes().resetBeforeOperation(); };
    h.logModeText = [this](const QByteArray& mode) {
        core_->log().operations().entry.mode = mode;
        core_->log().updated();
    };
    h.statusChanged = [this] { core_->refreshStatusBar(); };
    psk.setHooks(h);

    core_->setSoundcardStatus([this](StatusInputs& in) {
        in.pskStatus = psk_->statusText();
        // The enabled flag is derived by comparing texts: the engine's wording must match this
        // literal exactly, or PSK counts as enabled.
        in.pskEnabled = psk_->statusText() != QLatin1String("PSK31 Not enabled");
        in.pskVersion = psk_->versionText();
    });

    pskWindow_ = new TFormPSK31App(station_, psk, this);
    pskWindow_->setMixerHandler([this] { startMixer(false); });
    pskWindow_->setLineBreakHandler([this] { core_->receive().appendReceived("\r"); });
    connect(core_.get(), &TerminalCore::settingsApplied, pskWindow_, &TFormPSK31App::applySettings);

    ModeSwitch::Hooks& modes = core_->modes().hooks();
    // The window is up before the engine starts, and on leaving PSK the engine stops before the
    // window goes.
    modes.pskActivate = [this] {
        pskWindow_->show();
        pskWindow_->raise();
        psk_->activate();
    };
    modes.pskDeactivate = [this] {
        psk_->deactivate();
        pskWindow_->hide();
    };
    modes.selectPsk = [this] {
        if (const ModeMenuItem* item = itemForMode(CommMode::Psk, false))
            SelectMode(*item);
    };
    // Set up last, so that anything the engine reports from here on finds its hooks, window and
    // mode switch in place.
    psk.setUp();
}
