/*
 * Declares what a KAM adds to the inherited packet commands: the HF operations and a second radio
 * port. The base classes call back into two protected hooks, packetPortSelect() at the start of a
 * packet entry and rttyModeAgain() from reenter(). The class has no fields, so each call works
 * from the state and context passed in.
 */
#pragma once
#include "tnc/commands/KantronicsCommands.h"

// The KAM and KAM XL: two radio ports and the HF modes.
class KamCommands : public KantronicsCommands {
public:
    // On the XL port() gives "~A" for ports 1 and 2 alike, so packetPortSelect() tells them apart
    // by a digit instead.
    char vhfPortSwitch(const TncOptions& o) const override { return o.kamXl ? '~' : '|'; }
    // Makes forPorts() double its value: "ON" becomes "ON/ON".
    bool bothPorts() const override { return true; }

    TncScript hfEntry(TncCommandState& st, const TncContext& c) const override;

    TncScript breakIn(const TncContext& c) const override;
    TncScript pactorConnect(const TncContext& c, const QByteArray& call) const override;
    TncScript amtorCall(const TncContext& c, const QByteArray& selcal) const override;
    TncScript modesMenuOpened(const TncContext& c) const override;

    TncScript baudotSpeed(const TncCommandState& st, const TncContext& c, int speed) const override;
    TncScript asciiSpeed(const TncCommandState& st, const TncContext& c, int speed) const override;
    TncScript shift(TncCommandState& st, const TncContext& c, char shift) const override;
    TncScript phase(const TncCommandState& st, const TncContext& c, char phase) const override;
    TncScript usos(const TncCommandState& st, const TncContext& c, bool on) const override;
    TncScript baudotShift(
        const TncContext& c, const char* aeaCommand, const QByteArray& control) const override;
    TncScript cwSpeed(const TncContext& c, int speed) const override;
    TncScript cwLock(const TncContext& c) const override;
    TncScript cwUnlock(const TncContext& c) const override;

    TncScript initialisationStart() const override;

protected:
    TncScript packetPortSelect(const TncOptions& o, bool vhf) const override;
    TncScript rttyModeAgain(const TncCommandState& st, const TncContext& c) const override;
};
