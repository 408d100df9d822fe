#pragma once
#include "core/CommMode.h"
#include "core/TncModel.h"
#include "tnc/TncScript.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// Options of the TNC command sets that the configuration holds.
struct TncOptions {
    QByteArray hfPaclen = "PACLEN 30/128";
    QByteArray hfMaxframe = "MAXF 1/4";
    QByteArray vhfPaclen = "PACLEN 30/128";
    QByteArray vhfMaxframe = "MAXF 1/4";
    int mfjVhfRadioPort = 1; // the HF radio port is the other one
    bool kamXl = false; // KAM XL rather than KAM
    QByteArray kamXlVhfDigit = "1";
    QByteArray kamXlHfDigit = "2";
    bool mfjMcw = false; // MFJ-1278 keys MCW rather than CW
    bool pk232NoBattery = false; // run the wake-up sequence at start-up
};

// What an operation needs to know of the station at the moment it runs.
struct TncContext {
    CommMode mode = CommMode::PacketVhf;
    int asciiSpeed = 110;
    bool pactorMonitor = false; // "Pactor Monitor" rather than "Pactor Standby"
};

enum class FlushReason { Operator, BeforeCalling, Timeout };
enum class ChannelMode { AllTraffic = 0, CqBeacons = 1, Data = 2, Standby = 3, ReadTheMail = 4 };

// What the command set remembers between operations; its command families
// read and update it.
struct TncCommandState {
    TncModel model = TncModel::PK232;
    TncOptions options;
    // The MFJ-1278's Baudot and ASCII mode lines follow the shift and the port.
    QByteArray mfjBaudotLine = "MODE HB";
    QByteArray mfjAsciiLine = "MODE VA";
    // A mode entry is being built: the KAM and MFJ-1278 need no re-entry of
    // the RTTY mode after each parameter.
    bool entryRunning = false;
};

class CommandFamily;

// Turns each TNC operation into the exact lines and control characters the
// current model understands. The PK-88 shares the PK-232's packet, link and
// packet-setting commands; the TNC2 shares the MFJ-1278's; only the PK-232,
// PK-900, KAM and MFJ-1278 have HF commands. Operations a model lacks give
// an empty script. Each model has a link family and an HF family of
// commands (src/tnc/commands); this class picks them and hands on.
class TncCommandSet {
public:
    TncCommandSet() { setModel(TncModel::PK232, TncOptions {}); }

    // Loads the model's constants and resets the MFJ-1278 mode lines.
    void setModel(TncModel model, const TncOptions& options);
    void setOptions(const TncOptions& options) { state_.options = options; }
    TncModel model() const { return state_.model; }
    const TncOptions& options() const { return state_.options; }

    // Per-model constants.
    char hfPortSwitch() const;
    char vhfPortSwitch() const;
    QByteArray streamLetters() const { return "ABCDEFGHIJ"; }
    QByteArray hfStreamLetters() const;
    QByteArray headerMark1() const;
    QByteArray headerMark2() const;
    QByteArray connectsFromNoneLine() const;
    QByteArray connectsFromAllLine() const;
    QByteArray connectMessageOnLine() const;
    QByteArray connectMessageOffLine() const;
    QByteArray mfjBaudotModeLine() const { return state_.mfjBaudotLine; }
    QByteArray mfjAsciiModeLine() const { return state_.mfjAsciiLine; }

    // Building blocks.
    TncScript cmd(const TncContext& c) const;
    TncScript conv(const TncContext& c) const;
    TncScript selectPort(int port) const;

    // The mode entry for c.mode (the mode is already the new one).
    TncScript modeEntry(const TncContext& c);

    // Link operations.
    TncScript transmit(const TncContext& c);
    TncScript receive(const TncContext& c) const;
    TncScript disconnect(const TncContext& c) const;
    TncScript over(const TncContext& c) const;
    TncScript flush(const TncContext& c, FlushReason reason) const;
    TncScript breakIn(const TncContext& c) const;
    TncScript pactorConnect(const TncContext& c, const QByteArray& call) const;
    TncScript amtorCall(const TncContext& c, const QByteArray& selcal) const;
    TncScript gtorCall(const TncContext& c, const QByteArray& call) const;
    TncScript connectState(const TncContext& c) const;
    TncScript callsHeard(const TncContext& c) const;
    TncScript cwIdentification(const TncContext& c);
    // The Modes menu opens: the KAM leaves any HF mode, the MFJ-1278 its
    // AMTOR, Pactor or NAVTEX mode, before the operator picks the next one.
    TncScript modesMenuOpened(const TncContext& c) const;

    // HF parameter operations.
    TncScript baudotSpeed(const TncContext& c, int speed);
    TncScript asciiSpeedCommand(const TncContext& c, int speed);
    TncScript shift(const TncContext& c, char shift);
    TncScript phase(const TncContext& c, char phase);
    TncScript usos(const TncContext& c, bool on);
    TncScript letters(const TncContext& c) const;
    TncScript figures(const TncContext& c) const;
    TncScript cwSpeed(const TncContext& c, int speed) const;
    TncScript cwLock(const TncContext& c) const;
    TncScript cwUnlock(const TncContext& c) const;

    // Packet settings.
    TncScript channelMode(const TncContext& c, ChannelMode mode) const;
    TncScript readTheMail(const TncContext& c, const QByteArray& calls) const;
    TncScript mailbox(const TncContext& c, bool on) const;
    TncScript monitorWhileConnected(const TncContext& c, bool on) const;
    TncScript maxUsers(const TncContext& c, int users) const;
    TncScript beaconInterval(const TncContext& c, int seconds) const;
    TncScript ownMailboxCall(const TncContext& c, const QByteArray& call) const;

    // Set date, and the whole initialisation: KAM leave-HF, set date, then
    // every line of the initialisation file that is not blank or a comment.
    TncScript setDate(const TncContext& c, const QDateTime& utc) const;
    TncScript initialise(const TncContext& c, const QList<QByteArray>& fileLines, const QDateTime& utc) const;
    // Wakes a PK-232 that has lost its settings (no battery): its autobaud
    // routine waits for an asterisk.
    TncScript wakeUp() const;

private:
    bool hasLink() const;
    // Letters or figures shift in Baudot: an AEA command or a control character.
    TncScript baudotShift(const TncContext& c, const char* aeaCommand, const QByteArray& control) const;

    TncCommandState state_;
    const CommandFamily* link_ = nullptr; // packet, link and packet-setting operations
    const CommandFamily* hf_ = nullptr; // HF modes and parameters
};

// Keeps only what a callsign may hold in a TNC command: A-Z, 0-9, "/" and
// "-" (upper-cased). A list or path keeps its separators (blanks as one
// space, commas) and has each call cleaned.
QByteArray cleanCallForCommand(const QByteArray& text, bool list = false);
