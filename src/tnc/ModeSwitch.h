#pragma once
#include "core/CommMode.h"
#include "tnc/TncCommandSet.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

struct Station;
class TncDriver;

// One item of the Modes menu: its caption, the mode it selects and the
// parameter page it shows.
struct ModeMenuItem {
    const char* caption;
    CommMode mode;
    int page; // Notebook2 page
    bool pactorMonitor; // "Pactor Monitor" rather than "Pactor Standby"
};

// The Modes menu in its order (the external mode programs come after it).
const std::vector<ModeMenuItem>& modeMenuItems();
// The menu item a start-up mode value selects (1 Packet HF ... 14 Internet,
// anything else Packet VHF).
const ModeMenuItem& startUpModeItem(int startUpMode);
// The item that re-selects a mode (used by the start-up preparation).
const ModeMenuItem* itemForMode(CommMode mode, bool pactorMonitor);

// The text the log writes for a mode.
QByteArray logModeName(int mode, int pskSpeed = 31);

// The mode switch: records the mode and makes the TNC enter it.
class ModeSwitch {
public:
    struct Hooks {
        std::function<void(CommMode)> radioMode; // tell the rig control
        std::function<void()> openDefaultLog;
        std::function<void(CommMode)> resetLogReports;
        std::function<void()> pskActivate; // soundcard: PSK engine on
        std::function<void()> selectPsk; // soundcard: any TNC mode ends in PSK
        std::function<void()> pskDeactivate; // soundcard: FM, LSB, USB without the engine
    };

    ModeSwitch(Station& station, TncDriver& driver);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    Hooks& hooks() { return hooks_; }

    // SetMode: the core of the switch, without menus and pages. Commands are
    // sent only when a TNC port is configured.
    void SetMode(CommMode mode);
    // The packet channel modes 0..3 (All Traffic, CQ/Beacons, Data, Standby).
    void applyChannelMode(int channelMode);
    // "Read the Mail": LinkState 20 and the model's mailbox reading settings.
    void readTheMail(const QByteArray& calls);
    QByteArray mailboxCalls() const { return mailboxCalls_; }

private:
    bool portConfigured() const;

    Station& station_;
    TncDriver& driver_;
    Hooks hooks_;
    QByteArray mailboxCalls_;
};
