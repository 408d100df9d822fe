/*
 * Declares a family that replaces the base's port selection and adds packet, link and HF
 * operations. Methods taking a non-const TncCommandState may rewrite the stored mode lines, and
 * those taking it const only read them, so the order of entries, shift changes and speed changes
 * decides what is sent. Operations not overridden here, such as over(), flush() and
 * ownMailboxCall(), keep the empty script of the base.
 */
#pragma once
#include "tnc/commands/CommandFamily.h"

// The MFJ-1278 (and the TNC2 for packet). Its Baudot and ASCII mode lines
// carry the shift and the radio port; TncCommandState keeps them.
class MfjCommands : public CommandFamily {
public:
    TncScript cmd(const TncContext& c) const override;
    TncScript conv(const TncContext& c) const override;
    // Ports 1 and 2 become "Radio" lines; other numbers go to the base version.
    QByteArray port(const TncOptions& o, int n) const override;

    TncScript packetEntry(TncCommandState& st, const TncContext& c) const override;
    TncScript hfEntry(TncCommandState& st, const TncContext& c) const override;

    TncScript transmit(TncCommandState& st, const TncContext& c) const override;
    TncScript receive(const TncContext& c) const override;
    TncScript disconnect(const TncContext& c) const override;
    TncScript connectState(const TncContext& c) const override;

    TncScript breakIn(const TncContext& c) const override;
    TncScript pactorConnect(const TncContext& c, const QByteArray& call) const override;
    TncScript amtorCall(const TncContext& c, const QByteArray& selcal) const override;
    TncScript modesMenuOpened(const TncContext& c) const override;

    TncScript baudotSpeed(const TncCommandState& st, const TncContext& c, int speed) const override;
    TncScript asciiSpeed(const TncCommandState& st, const TncContext& c, int speed) const override;
    // Returns an empty script: the change is made in the state alone.
    TncScript shift(TncCommandState& st, const TncContext& c, char shift) const override;
    TncScript phase(const TncCommandState& st, const TncContext& c, char phase) const override;
    TncScript usos(const TncCommandState& st, const TncContext& c, bool on) const override;
    TncScript baudotShift(
        const TncContext& c, const char* aeaCommand, const QByteArray& control) const override;
    TncScript cwSpeed(const TncContext& c, int speed) const override;
    TncScript cwLock(const TncContext& c) const override;
    TncScript cwUnlock(const TncContext& c) const override;

    TncScript channelMode(const TncContext& c, ChannelMode mode) const override;
    TncScript readTheMail(const TncContext& c, const QByteArray& calls) const override;
    TncScript mailbox(const TncContext& c, bool on) const override;
    TncScript monitorWhileConnected(const TncContext& c, bool on) const override;
    TncScript beaconInterval(const TncContext& c, int seconds) const override;

protected:
    // Called by reenter() after phase() and usos(); the speed changes go back with conv() instead.
    TncScript rttyModeAgain(const TncCommandState& st, const TncContext& c) const override;

private:
    // Shared by hfEntry() and transmit(). It sets the stored mode lines to HF, so it needs the
    // state writable.
    TncScript pactorStandbyEntry(TncCommandState& st, const TncContext& c) const;
};
