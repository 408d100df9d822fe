/*
 * Implements the command family for the AEA models as overrides that add no data of their own.
 * Whatever must last between operations comes in as TncCommandState, and the momentary mode as
 * TncContext. The shared sequences in packetEntry(), hfEntry() and cwIdentification() call the
 * protected virtuals, so a derived class can change one line or key without copying the whole
 * sequence.
 */
#pragma once
#include "tnc/commands/CommandFamily.h"

// The PK-232 (and the PK-88 for packet). The PK-900 builds on these.
class AeaCommands : public CommandFamily {
public:
    // HF streams are named by digits here, while TncCommandSet::streamLetters() gives A to J; both
    // hold ten.
    QByteArray hfStreamLetters() const override { return "0123456789"; }
    QByteArray headerMark1() const override { return "*>"; }
    QByteArray headerMark2() const override { return ">"; }

    // Nearly every other script begins with this one, so an override changes them too.
    TncScript cmd(const TncContext& c) const override;
    TncScript conv(const TncContext& c) const override;

    TncScript packetEntry(TncCommandState& st, const TncContext& c) const override;
    TncScript hfEntry(TncCommandState& st, const TncContext& c) const override;

    // The result depends on the mode: converse for packet, FEC, PTS or X for the others.
    // cwIdentification() builds on it, so a change here also alters the identification.
    TncScript transmit(TncCommandState& st, const TncContext& c) const override;
    TncScript receive(const TncContext& c) const override;
    TncScript disconnect(const TncContext& c) const override;
    TncScript over(const TncContext& c) const override;
    TncScript flush(const TncContext& c, FlushReason reason) const override;
    TncScript connectState(const TncContext& c) const override;
    TncScript cwIdentification(TncCommandState& st, const TncContext& c) const override;

    TncScript breakIn(const TncContext& c) const override;
    TncScript pactorConnect(const TncContext& c, const QByteArray& call) const override;
    TncScript amtorCall(const TncContext& c, const QByteArray& selcal) const override;

    TncScript baudotSpeed(const TncCommandState& st, const TncContext& c, int speed) const override;
    TncScript asciiSpeed(const TncCommandState& st, const TncContext& c, int speed) const override;
    // The state is writable for families whose mode lines follow the shift; this one leaves it
    // alone.
    TncScript shift(TncCommandState& st, const TncContext& c, char shift) const override;
    TncScript phase(const TncCommandState& st, const TncContext& c, char phase) const override;
    TncScript usos(const TncCommandState& st, const TncContext& c, bool on) const override;
    TncScript baudotShift(
        const TncContext& c, const char* aeaCommand, const QByteArray& control) const override;
    TncScript cwSpeed(const TncContext& c, int speed) const override;
    TncScript cwLock(const TncContext& c) const override;
    TncScript cwUnlock(const TncContext& c) const override;

    // This and readTheMail() both set the monitor level and MBX, so the later call wins.
    TncScript channelMode(const TncContext& c, ChannelMode mode) const override;
    TncScript readTheMail(const TncContext& c, const QByteArray& calls) const override;
    TncScript mailbox(const TncContext& c, bool on) const override;
    TncScript monitorWhileConnected(const TncContext& c, bool on) const override;
    TncScript beaconInterval(const TncContext& c, int seconds) const override;
    TncScript ownMailboxCall(const TncContext& c, const QByteArray& call) const override;

protected:
    // Where the PK-900 differs.
    virtual QByteArray packetBaudLine(bool vhf) const { return vhf ? "HB 1200" : "HB 300"; }
    // packetEntry() sends this as its last line, after the packet lines that carry
    // packetBaudLine().
    virtual QByteArray vhfLine(bool vhf) const { return vhf ? "VHF ON" : "VHF OFF"; }
    // Selects the HF radio port before most HF modes.
    virtual TncScript hfPort(const TncOptions&) const { return {}; }
    // Sends the CW identification.
    virtual QByteArray cwIdKey() const;
};
