/*
 * Sends the TNC the command scripts that open and close a session. prepareAtStartUp and
 * prepareAtExit switch on the same shutDownState number, so a case at start-up reverses its
 * partner at exit: state 2 sends the connects-from-none line at exit and the connects-from-all
 * line at the next start. Both return at once unless applies() holds. Scripts come from the
 * driver's command set and go out through driver_.run, while mode and channel changes go through
 * ModeSwitch.
 */
#include "tnc/TncPreparation.h"

#include "core/Station.h"
#include "platform/Clock.h"
#include "platform/StationDir.h"
#include "tnc/ModeSwitch.h"
#include "tnc/TncDriver.h"
#include "tnc/TncInitFile.h"

TncPreparation::TncPreparation(Station& station, TncDriver& driver, ModeSwitch& modes)
    : station_(station)
    , driver_(driver)
    , modes_(modes)
{
}

QString TncPreparation::initFilePath() const
{
    return resolveStationFile(
        station_.stationDir, QString::fromLatin1(station_.settings.tncName) + QStringLiteral(".ini"));
}

// Tests the model and port itself, because callers can reach it without passing applies().
void TncPreparation::InitialiseTnc()
{
    if (station_.tncModel == TncModel::Soundcard || !tncPortConfigured(station_))
        return;
    const TncInitFile file = readTncInitFile(initFilePath());
    // A problem is reported but does not stop the run: the lines that were accepted are still
    // sent.
    if (!file.problem.isEmpty() && hooks_.warn)
        hooks_.warn(file.problem);
    driver_.run(driver_.commands().initialise(driver_.context(), file.lines, station_.clock.utcNow()));
    if (hooks_.afterInitialise)
        hooks_.afterInitialise();
}

bool TncPreparation::applies() const
{
    return tncPortConfigured(station_) && station_.commMode != CommMode::Psk
        && station_.tncModel != TncModel::Soundcard;
}

void TncPreparation::prepareAtStartUp()
{
    if (!applies())
        return;
    TncCommandSet& cmds = driver_.commands();
    switch (station_.settings.shutDownState) {
    case 0: {
        // The wake-up has to go out before the initialisation below, which needs a TNC that
        // listens.
        if (station_.tncModel == TncModel::PK232 && station_.settings.pk232NoBattery)
            driver_.run(cmds.wakeUp());
        if (driver_.portOpen() && IsPacketMode(station_.commMode))
            InitialiseTnc();
        // Compares the enum's numeric value, so reordering CommMode changes which modes are
        // re-selected.
        const int m = static_cast<int>(station_.commMode);
        if ((m <= 9 || m == 12) && hooks_.reselectModeMenu)
            hooks_.reselectModeMenu();
        if (IsPacketMode(station_.commMode))
            modes_.applyChannelMode(station_.settings.tncStartUpPacketChannelMode);
        break;
    }
    case 1:
        if (hooks_.selectMode)
            hooks_.selectMode(CommMode::PacketVhf);
        else
            modes_.SetMode(CommMode::PacketVhf);
        break;
    case 2:
        driver_.run(TncScript().line(cmds.connectsFromAllLine()));
        break;
    case 3:
        driver_.run(TncScript().line(cmds.connectMessageOffLine()));
        break;
    // Differs from state 5 by also setting channel mode 3, the "Standby" button of the packet
    // page.
    case 4:
        driver_.run(cmds.mailbox(driver_.context(), false));
        modes_.applyChannelMode(3);
        break;
    case 5:
        driver_.run(cmds.mailbox(driver_.context(), false));
        break;
    default:
        break;
    }
}

void TncPreparation::prepareAtExit()
{
    if (!applies() || !IsPacketMode(station_.commMode))
        return;
    TncCommandSet& cmds = driver_.commands();
    switch (station_.settings.shutDownState) {
    case 0:
        // rememberedMode is the mode TncDriver::SetTncModel stored when it was called without a
        // chosen model.
        modes_.SetMode(station_.rememberedMode);
        break;
    case 1:
        modes_.SetMode(CommMode::PacketVhf);
        break;
    case 2:
        driver_.run(TncScript().line(cmds.connectsFromNoneLine()));
        break;
    case 3:
        driver_.run(TncScript().line(cmds.connectMessageOnLine()));
        break;
    case 4:
        driver_.run(cmds.mailbox(driver_.context(), true));
        modes_.applyChannelMode(3);
        break;
    case 5:
        driver_.run(cmds.mailbox(driver_.context(), true));
        break;
    default:
        break;
    }
}
