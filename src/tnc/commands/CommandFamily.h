#pragma once
#include "tnc/TncCommandSet.h"

// One family of TNC commands. The command set picks one family for the
// packet and link operations and one for the HF modes and parameters (the
// PK-88 links as the PK-232 but has no HF family; the TNC2 links as the
// MFJ-1278). This base is the family of a model without TNC commands: every
// operation sends nothing. The families keep no state of their own; what
// they remember between operations lives in TncCommandState.
class CommandFamily {
public:
    virtual ~CommandFamily() = default;

    // Constants.
    virtual char hfPortSwitch() const { return '|'; }
    virtual char vhfPortSwitch(const TncOptions&) const { return '|'; }
    QByteArray streamLetters() const { return "ABCDEFGHIJ"; }
    virtual QByteArray hfStreamLetters() const { return streamLetters(); }
    virtual QByteArray headerMark1() const { return ">"; }
    virtual QByteArray headerMark2() const { return "*"; }
    // The two-port models set some parameters for both ports in one line.
    virtual bool bothPorts() const { return false; }
    // "v/v" on the two-port models, "v" on the others.
    QByteArray forPorts(const QByteArray& v) const { return bothPorts() ? v + "/" + v : v; }

    // Building blocks.
    virtual TncScript cmd(const TncContext&) const { return {}; }
    virtual TncScript conv(const TncContext&) const { return {}; }
    // The line that selects port n (1 HF, 2 VHF, 3 the second VHF stream).
    virtual QByteArray port(const TncOptions& o, int n) const;

    // Mode entries; c.mode is the new mode.
    virtual TncScript packetEntry(TncCommandState&, const TncContext&) const { return {}; }
    virtual TncScript hfEntry(TncCommandState&, const TncContext&) const { return {}; }

    // Link operations.
    virtual TncScript transmit(TncCommandState&, const TncContext&) const { return {}; }
    virtual TncScript receive(const TncContext&) const { return {}; }
    virtual TncScript disconnect(const TncContext&) const { return {}; }
    virtual TncScript over(const TncContext&) const { return {}; }
    virtual TncScript flush(const TncContext&, FlushReason) const { return {}; }
    virtual TncScript connectState(const TncContext&) const { return {}; }
    virtual TncScript cwIdentification(TncCommandState&, const TncContext&) const { return {}; }

    // HF calls (calls and SELCALs arrive cleaned).
    virtual TncScript breakIn(const TncContext&) const { return {}; }
    virtual TncScript pactorConnect(const TncContext&, const QByteArray&) const { return {}; }
    virtual TncScript amtorCall(const TncContext&, const QByteArray&) const { return {}; }
    virtual TncScript modesMenuOpened(const TncContext&) const { return {}; }

    // HF parameters.
    virtual TncScript baudotSpeed(const TncCommandState&, const TncContext&, int) const { return {}; }
    virtual TncScript asciiSpeed(const TncCommandState&, const TncContext&, int) const { return {}; }
    virtual TncScript shift(TncCommandState&, const TncContext&, char) const { return {}; }
    virtual TncScript phase(const TncCommandState&, const TncContext&, char) const { return {}; }
    virtual TncScript usos(const TncCommandState&, const TncContext&, bool) const { return {}; }
    // Letters or figures shift in Baudot: an AEA command or a control character.
    virtual TncScript baudotShift(const TncContext&, const char*, const QByteArray&) const { return {}; }
    virtual TncScript cwSpeed(const TncContext&, int) const { return {}; }
    virtual TncScript cwLock(const TncContext&) const { return {}; }
    virtual TncScript cwUnlock(const TncContext&) const { return {}; }

    // Packet settings (calls arrive cleaned).
    virtual TncScript channelMode(const TncContext&, ChannelMode) const { return {}; }
    virtual TncScript readTheMail(const TncContext&, const QByteArray&) const { return {}; }
    virtual TncScript mailbox(const TncContext&, bool) const { return {}; }
    virtual TncScript monitorWhileConnected(const TncContext&, bool) const { return {}; }
    virtual TncScript beaconInterval(const TncContext&, int) const { return {}; }
    virtual TncScript ownMailboxCall(const TncContext&, const QByteArray&) const { return {}; }

    // What the initialisation sends before the date.
    virtual TncScript initialisationStart() const { return {}; }

protected:
    // A command line from command mode: cmd() and then the line.
    TncScript command(const TncContext& c, const QByteArray& line) const;
    // After a parameter change the KAM and MFJ-1278 are in command mode: put
    // them back into the RTTY mode in use, unless a mode entry is running.
    TncScript reenter(const TncCommandState& st, const TncContext& c) const;
    virtual TncScript rttyModeAgain(const TncCommandState&, const TncContext&) const { return {}; }
};
