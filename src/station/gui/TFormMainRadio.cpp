// The main window's part of rig control: the radio window, the radio memory
// and their menu entries.
#include "core/Station.h"
#include "dx/BandTable.h"
#include "dx/SpotTable.h"
#include "dx/gui/TFormdx.h"
#include "platform/Prompter.h"
#include "radio/RadioMemory.h"
#include "radio/gui/TFormRadio.h"
#include "radio/gui/TFormRadioMemory.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "tnc/ModeSwitch.h"

#include <QAction>
#include <QDir>
#include <QMenu>

// Creates the radio window and the radio memory and connects them with the spot windows, the log,
// the telnet console and the Radio menu. A frequency or mode taken from a spot goes out to the
// rig, while calls and frequencies go into the memory, whose file is opened when something is
// first stored. Much of this depends on whether the rig is active, which is asked at the time of
// use and not once at the start.
void TFormMain::wireRadio(QMenu* radioMenu)
{
    RigControl& rig = core_->rig();
    radioWindow_ = new TFormRadio(station_, rig, this);
    // A plain widget with a parent is drawn inside it. This flag gives it a frame of its own while
    // the main window still owns it.
    radioWindow_->setWindowFlag(Qt::Window);
    // Created before its window, which is given a reference to it and so needs it to stay in
    // place.
    radioMemory_ = std::make_unique<radio::RadioMemory>(station_.prompter);
    radioMemoryWindow_ = new TFormRadioMemory(station_, *radioMemory_, this);
    radioMemoryWindow_->setWindowFlag(Qt::Window);

    auto showMemory = [this] {
        radioMemoryWindow_->show();
        radioMemoryWindow_->raise();
    };
    radioWindow_->hooks.showRadioMemory = showMemory;
    radioWindow_->hooks.switchesChanged = [this] { spots_->refreshFromSettings(); };

    TFormRadioMemory::Hooks& h = radioMemoryWindow_->hooks;
    // The list is built anew from the spot table on each call, and a closed table gives an empty
    // one.
    h.spots = [this] {
        QList<radio::MemorySpot> out;
        dbf::DbfTable& t = core_->dx().table().table();
        if (!t.isOpen())
            return out;
        const qint64 rows = t.header().recordCount;
        // Record numbers start at 1, so the last row is the count itself: with 3 records the loop
        // reads 1, 2 and 3.
        for (qint64 rec = 1; rec <= rows; ++rec) {
            const auto row = t.rowAt(rec);
            // Deleted rows still count in the header's total, so they have to be passed over here,
            // as are rows that can't be read.
            if (!row || row->view().deleted())
                continue;
            // Trimming comes before the cut, so leading blanks don't use up the ten characters. A
            // frequency that isn't a number becomes 0.
            out.append({ row->value(dx::SpotTable::DxCall).trimmed().left(10),
                row->value(dx::SpotTable::DxFreq).trimmed().toDouble() });
        }
        return out;
    };
    h.inLog = [this](const QByteArray& call) {
        return core_->log().book().workedBefore(call, {}, LogBook::BandRule::AnyBand);
    };
    h.currentCall = [this] { return station_.currentCall; };
    // Zero stands for "no frequency known" when rig control is off.
    h.radioFrequencyHz
        = [this] { return core_->rig().active() ? core_->rig().currentHz() : radio::Hertz(0); };
    h.goTo = [this](const QByteArray& call, double kHz) {
        core_->setCurrentCall(call);
        // Automatic QSY is switched off before tuning, so that a DX alert doesn't pull the radio
        // away from the chosen entry. The refresh at the end lets the spot window follow the
        // changed setting.
        station_.settings.automaticQsyOnDxAlert = false;
        core_->rig().TuneRadio(kHz);
        spots_->refreshFromSettings();
    };
    connect(core_.get(), &TerminalCore::currentCallChanged, radioMemoryWindow_,
        &TFormRadioMemory::currentCallChanged);
    // The spot window's "Copy DX to Radiomemory".
    spots_->hooks.copyToRadioMemory = [this](const QByteArray& call, double kHz) {
        if (!radioMemory_->isOpen())
            radioMemory_->open(QDir(station_.stationDir).filePath(radio::RadioMemory::fileName()));
        radioMemory_->store(call, kHz);
    };

    // With rig control a spot may switch the mode too; the radio follows the mode.
    auto switchForSpot = [this](const QByteArray& modeText) {
        if (!core_->rig().active())
            return;
        const auto mode = dx::commModeForSpot(modeText, core_->log().book().current.band);
        // Nothing happens when no mode can be found for the spot, or when the station is already
        // in it, which spares a needless mode change.
        if (!mode || *mode == station_.commMode)
            return;
        if (const ModeMenuItem* item = itemForMode(*mode, false))
            SelectMode(*item);
    };
    // Captured spots and those chosen in the spot window share one handler, so both follow the
    // same rules.
    core_->dx().capture().hooks.switchModeForSpot = switchForSpot;
    spots_->hooks.switchModeForSpot = switchForSpot;
    spots_->hooks.tuneRadio = [this](double kHz) { core_->rig().TuneRadio(kHz); };
    // "Auto RTTY/PSK": a spot whose comment names the mode.
    TelnetConsole::Hooks& t = core_->telnetConsole().hooks;
    t.selectBaudotLsb = [this] {
        if (const ModeMenuItem* item = itemForMode(CommMode::Baudot, false))
            SelectMode(*item);
        // The sideband is set after the mode change, because the radio follows the mode and a
        // later change could undo LSB.
        core_->rig().setMode(radio::RadioMode::Lsb);
    };
    t.selectPsk = [this](int baud) {
        // The speed is stored first so that it is already in place when the mode is selected.
        station_.pskSpeed = baud;
        if (const ModeMenuItem* item = itemForMode(CommMode::Psk, false))
            SelectMode(*item);
    };
    // A logged QSO marks its call worked in the radio memory. An automatic
    // log comes from another station's connect: a failure is a notice, never
    // a box an unattended station would wait on.
    connect(&core_->log(), &LogSession::rowAppended, this, [this] {
        // Without an active rig or an open memory there is nothing to mark. The memory isn't
        // opened just for this.
        if (!core_->rig().active() || !radioMemory_->isOpen())
            return;
        // The earlier state is kept and put back, so a station that was already unattended stays
        // so. A return added between these lines would leave the prompter switched over.
        const bool wasUnattended = station_.prompter.unattended();
        station_.prompter.setUnattended(true);
        radioMemoryWindow_->markLogged();
        station_.prompter.setUnattended(wasUnattended);
    });

    radioMenu->addSeparator();
    QAction* show = radioMenu->addAction(QStringLiteral("Show Radio"), this, [this] {
        radioWindow_->show();
        radioWindow_->raise();
    });
    show->setObjectName(QStringLiteral("ShowRadio1"));
    QAction* memory = radioMenu->addAction(QStringLiteral("Show Radio Memory"), this, showMemory);
    memory->setObjectName(QStringLiteral("ShowRadioMemory1"));
    QAction* save = radioMenu->addAction(QStringLiteral("Save call/freq to radio memory"), this, [this] {
        // A call typed in the call box and not yet entered counts.
        takeCallBoxText();
        if (!radioMemory_->isOpen())
            radioMemory_->open(QDir(station_.stationDir).filePath(radio::RadioMemory::fileName()));
        // Hertz become kHz, and dividing by 1000.0 keeps the fraction: 14025500 gives 14025.5.
        const double kHz = core_->rig().active() ? core_->rig().currentHz() / 1000.0 : 0.0;
        double use = kHz;
        // Zero means that rig control is off or the rig has reported no frequency, so the operator
        // is asked for one.
        if (use <= 0) {
            const std::optional<QString> typed = station_.prompter.input(
                QStringLiteral("Manual Frequency"), QStringLiteral("Frequency [kHz] ?"), QString());
            // A cancelled box or text that isn't a number gives 0, which the test below rejects.
            use = typed ? typed->trimmed().toDouble() : 0.0;
        }
        // An entry needs both a positive frequency and a call. If either is missing, nothing is
        // stored.
        if (use > 0 && !station_.currentCall.isEmpty())
            radioMemory_->store(station_.currentCall, use);
    });
    save->setObjectName(QStringLiteral("SaveCallFreqToRadioMemory1"));
    // Here the operator has chosen the entry in person, so the prompter is left as it is and may
    // show its boxes.
    QAction* mark = radioMenu->addAction(QStringLiteral("Mark as logged in radio memory"), this, [this] {
        takeCallBoxText();
        radioMemoryWindow_->markLogged();
    });
    mark->setObjectName(QStringLiteral("MarkAsLoggedInRadioMemory1"));
}
