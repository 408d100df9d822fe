/*
 * Changes the station's operating mode and maps modes to menu items and log names. SetMode()
 * records the new mode in the shared Station, tells the rig control, then either leaves the work
 * to the PSK hooks for a soundcard or runs scripts from the driver's command set.
 * applyChannelMode() and readTheMail() do likewise for packet: they update the Station first and
 * run the script last. The hooks are optional, so each is tested before its call.
 */
#include "tnc/ModeSwitch.h"

#include "core/Callsigns.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "tnc/TncDriver.h"

const std::vector<ModeMenuItem>& modeMenuItems()
{
    // The order counts beyond the menu: itemForMode() returns the first match and
    // startUpModeItem() falls back to the front item. "FM" and "Internet" share one mode, so
    // itemForMode() gives "FM" for it. Being static, the table keeps the pointers and references
    // handed out valid.
    static const std::vector<ModeMenuItem> items = {
        { "Packet VHF", CommMode::PacketVhf, 1, false },
        { "Packet HF", CommMode::PacketHf, 1, false },
        { "Baudot", CommMode::Baudot, 2, false },
        { "Morse (CW)", CommMode::Cw, 3, false },
        { "AMTOR-Monitor", CommMode::AmtorMonitor, 4, false },
        { "AMTOR Standby", CommMode::AmtorStandby, 4, false },
        { "Pactor Standby", CommMode::Pactor, 5, false },
        { "Pactor Monitor", CommMode::Pactor, 5, true },
        { "ASCII", CommMode::Ascii, 8, false },
        { "USB", CommMode::Usb, 6, false },
        { "LSB", CommMode::Lsb, 6, false },
        { "FM", CommMode::Fm, 6, false },
        { "Navtex", CommMode::Navtex, 7, false },
        { "Signal", CommMode::Signal, 7, false },
        { "GTOR", CommMode::Gtor, 7, false },
        { "PSK", CommMode::Psk, 0, false },
        { "Internet", CommMode::Fm, 6, false },
    };
    return items;
}

const ModeMenuItem& startUpModeItem(int startUpMode)
{
    // Indexed by the start-up value, whose order differs from the menu's: 7 gives "Pactor Monitor"
    // and 14 "Internet", while -1 or 15 falls back to "Packet VHF".
    static const char* const byValue[]
        = { "Packet VHF", "Packet HF", "Baudot", "Morse (CW)", "AMTOR-Monitor", "AMTOR Standby", "ASCII",
              "Pactor Monitor", "USB", "FM", "Navtex", "Signal", "PSK", "GTOR", "Internet" };
    // The limit 14 is the last index of the table and has to change with it.
    const char* caption = (startUpMode >= 0 && startUpMode <= 14) ? byValue[startUpMode] : "Packet VHF";
    for (const ModeMenuItem& item : modeMenuItems())
        if (qstrcmp(item.caption, caption) == 0)
            return item;
    return modeMenuItems().front();
}

const ModeMenuItem* itemForMode(CommMode mode, bool pactorMonitor)
{
    for (const ModeMenuItem& item : modeMenuItems()) {
        // The monitor flag decides only between the two Pactor items; for any other mode it is
        // ignored.
        if (item.mode == mode && (mode != CommMode::Pactor || item.pactorMonitor == pactorMonitor))
            return &item;
    }
    return nullptr;
}

// pskSpeed matters only for mode 12: 125 and 63 have names of their own, and any other speed, such
// as 31, is logged as PSK31.
QByteArray logModeName(int mode, int pskSpeed)
{
    switch (mode) {
    case 0:
    case 1:
        return "PCKT";
    case 2:
        return "RTTY";
    case 3:
    case 4:
        return "AMTR";
    case 5:
        return "PCTR";
    case 6:
        return "CW";
    case 7:
        return "ASCII";
    case 8:
        return "XXXX";
    case 9:
        return "NVTX";
    case 10:
        return "GTOR";
    case 11:
        return "SSB";
    case 12:
        // The log's mode vocabulary has the faster PSK rates too.
        return pskSpeed == 125 ? "PSK125" : pskSpeed == 63 ? "PSK63" : "PSK31";
    case 13:
        return "FM";
    case 14:
    case 15:
        return "SSB";
    default:
        return "XXXX";
    }
}

ModeSwitch::ModeSwitch(Station& station, TncDriver& driver)
    : station_(station)
    , driver_(driver)
{
}

bool ModeSwitch::portConfigured() const
{
    return tncPortConfigured(station_);
}

void ModeSwitch::SetMode(CommMode mode)
{
    // modeEntry() expects a context already in the new mode, so the mode is stored before any
    // script is built.
    station_.commMode = mode;
    station_.linkState = LinkState::Monitoring;
    if (hooks_.radioMode)
        hooks_.radioMode(mode);

    if (station_.tncModel == TncModel::Soundcard) {
        if (mode == CommMode::Psk) {
            station_.overSignal = " KN";
            station_.endSignal = "K K K";
            station_.settings.soundsActive = false;
            if (hooks_.openDefaultLog)
                hooks_.openDefaultLog();
            if (hooks_.pskActivate)
                hooks_.pskActivate();
        } else if (mode == CommMode::Fm || mode == CommMode::Lsb || mode == CommMode::Usb) {
            if (hooks_.pskDeactivate)
                hooks_.pskDeactivate();
            if (hooks_.resetLogReports)
                hooks_.resetLogReports(mode);
        } else if (hooks_.selectPsk) {
            hooks_.selectPsk();
        }
        // Leaves before the port check, so a soundcard gets no TNC script from here.
        return;
    }

    const bool hf = isHfModel(station_.tncModel);
    auto setOver = [this](const char* over, const char* end) {
        station_.overSignal = over;
        station_.endSignal = end;
    };
    // Set only where modeEntry() is to run. For Baudot on a model that isHfModel() rejects it
    // stays false, and the over and end texts of the previous mode remain.
    bool entry = false;
    switch (mode) {
    case CommMode::PacketVhf:
    case CommMode::PacketHf:
        setOver(" =>", " =>");
        entry = true;
        break;
    case CommMode::Baudot:
    case CommMode::Ascii:
        if (hf) {
            setOver(" KN", "K K K");
            entry = true;
        }
        break;
    case CommMode::AmtorMonitor:
    case CommMode::AmtorStandby:
        if (hf) {
            setOver(" +?", " +?");
            entry = true;
        }
        break;
    case CommMode::Pactor:
        if (hf) {
            setOver(" =>", " =>");
            entry = true;
        }
        break;
    case CommMode::Cw:
        if (hf) {
            setOver("(", "+");
            entry = true;
        }
        break;
    case CommMode::Signal:
    case CommMode::Navtex:
        entry = hf;
        break;
    case CommMode::Gtor:
        // GTOR leaves entry false, because its single line is sent below in place of a mode entry.
        setOver(" =>", " =>");
        break;
    default:
        break;
    }

    if (portConfigured()) {
        if (entry) {
            driver_.run(driver_.commands().modeEntry(driver_.context()));
            if (IsPacketMode(mode))
                driver_.run(driver_.commands().maxUsers(driver_.context(), station_.settings.defaultUsers));
        } else if (mode == CommMode::Gtor) {
            driver_.run(TncScript().line("GTOR"));
        }
        if (hooks_.openDefaultLog)
            hooks_.openDefaultLog();
    }
    if (hooks_.resetLogReports)
        hooks_.resetLogReports(mode);
}

void ModeSwitch::applyChannelMode(int channelMode)
{
    station_.packetChannelMode = channelMode;
    // The value is stored even when out of range, but then nothing is sent and the link state
    // stays as it was: 4, the number readTheMail() records, ends here.
    if (channelMode < 0 || channelMode > 3)
        return;
    station_.linkState = LinkState::Monitoring;
    driver_.run(driver_.commands().channelMode(driver_.context(), static_cast<ChannelMode>(channelMode)));
}

void ModeSwitch::readTheMail(const QByteArray& calls)
{
    // Kept so that mailboxCalls() can report the cleaned calls afterwards.
    mailboxCalls_ = Callsigns::cleanCallPath(calls, 10);
    station_.packetChannelMode = 4;
    station_.linkState = LinkState::ReadingMail;
    driver_.run(driver_.commands().readTheMail(driver_.context(), mailboxCalls_));
}
