/*
 * Fills in command mode, converse mode, packet entry, link operations and packet settings, and
 * leaves the HF modes to a derived class. packetEntry() calls the pure virtual packetPortSelect(),
 * so a concrete model must supply at least its port lines.
 */
#pragma once
#include "tnc/commands/CommandFamily.h"

// The packet and link commands the KAM and KPC-3 share.
class KantronicsCommands : public CommandFamily {
public:
    // With the base stream letters port 1 becomes "~A".
    char hfPortSwitch() const override { return '~'; }

    TncScript cmd(const TncContext& c) const override;
    TncScript conv(const TncContext& c) const override;

    TncScript packetEntry(TncCommandState& st, const TncContext& c) const override;

    // The state is not used here; the signature is shared with families whose transmit changes it.
    TncScript transmit(TncCommandState& st, const TncContext& c) const override;
    TncScript receive(const TncContext& c) const override;
    TncScript disconnect(const TncContext& c) const override;
    TncScript over(const TncContext& c) const override;
    TncScript connectState(const TncContext& c) const override;

    TncScript channelMode(const TncContext& c, ChannelMode mode) const override;
    TncScript readTheMail(const TncContext& c, const QByteArray& calls) const override;
    TncScript mailbox(const TncContext& c, bool on) const override;
    TncScript monitorWhileConnected(const TncContext& c, bool on) const override;
    TncScript beaconInterval(const TncContext& c, int seconds) const override;
    TncScript ownMailboxCall(const TncContext& c, const QByteArray& call) const override;

protected:
    // The lines of a packet entry before the port parameters.
    virtual TncScript packetPortSelect(const TncOptions& o, bool vhf) const = 0;
};
