/*
 * Builds the packet and link scripts that the Kantronics models share. Settings go through
 * command() or cmd(), which first leave converse or the HF mode, while the link operations are
 * mainly Ctrl-C sequences chosen by c.mode. A packet entry takes its port lines from the derived
 * class and adds the port parameters itself.
 */
#include "tnc/commands/KantronicsCommands.h"

#include "tnc/commands/CommandHelpers.h"

using namespace commands;

// From an HF mode the Kantronics TNCs need the "X" that leaves it.
TncScript KantronicsCommands::cmd(const TncContext& c) const
{
    TncScript s;
    // Ctrl-C is byte 3 ('C' - '@' = 67 - 64); in packet it is enough on its own.
    if (IsPacketMode(c.mode))
        s.raw(ctrl('C'));
    else
        s.line(ctrl('C') + "X");
    return s;
}

TncScript KantronicsCommands::conv(const TncContext& c) const
{
    return converse(c, false);
}

TncScript KantronicsCommands::packetEntry(TncCommandState& st, const TncContext& c) const
{
    // Any mode but PacketVhf is treated as HF.
    const bool vhf = c.mode == CommMode::PacketVhf;
    TncScript s = packetPortSelect(st.options, vhf);
    // The port lines must already be in the script, so that these parameters apply to the port
    // just selected.
    appendPacketLines(s, vhf, "HB 300/1200", st.options);
    return s;
}

// ---- link operations

TncScript KantronicsCommands::transmit(TncCommandState&, const TncContext& c) const
{
    TncScript s;
    if (IsPacketMode(c.mode))
        s += conv(c);
    else if (isAmtor(c.mode)) {
        // FEC has to be started from command mode before Ctrl-C T can switch to sending; Pactor
        // below follows the same pattern with its own mode line.
        s += command(c, "FEC");
        s.line(ctrl('C') + "T");
    } else if (c.mode == CommMode::Pactor) {
        s += command(c, "PACTOR");
        s.line(ctrl('C') + "T");
    } else {
        s.raw(ctrl('C') + "T");
    }
    return s;
}

TncScript KantronicsCommands::receive(const TncContext& c) const
{
    TncScript s;
    // The letter after Ctrl-C depends on the mode: D in packet, A in Pactor, R in the rest.
    if (IsPacketMode(c.mode))
        s.raw(ctrl('C') + "D");
    else if (c.mode == CommMode::Pactor)
        s.raw(ctrl('C') + "A");
    else
        s.raw(ctrl('C') + "R");
    return s;
}

TncScript KantronicsCommands::disconnect(const TncContext& c) const
{
    TncScript s;
    if (IsPacketMode(c.mode))
        s.line(ctrl('C') + "D");
    else
        s.raw(ctrl('C') + "E");
    return s;
}

TncScript KantronicsCommands::over(const TncContext&) const
{
    TncScript s;
    // The same sequence disconnect() sends outside packet.
    s.raw(ctrl('C') + "E");
    return s;
}

TncScript KantronicsCommands::connectState(const TncContext& c) const
{
    return command(c, "ST");
}

// ---- packet settings

TncScript KantronicsCommands::channelMode(const TncContext& c, ChannelMode mode) const
{
    TncScript s = cmd(c);
    if (mode == ChannelMode::Standby) {
        s.line("MONITOR OFF/OFF");
    } else {
        s.line("MONITOR ON/ON");
        // Each mode other than Standby monitors both ports; only AllTraffic also turns MCOM on.
        s.line(mode == ChannelMode::AllTraffic ? "MCOM ON/ON" : "MCOM OFF");
        s.line("MB ON/on");
    }
    // Clears the call filter that readTheMail() sets. command() sends cmd() a second time before
    // this line.
    s += command(c, "BUDLIST OFF");
    s.line("BUDCALLS NONE");
    return s;
}

TncScript KantronicsCommands::readTheMail(const TncContext& c, const QByteArray& calls) const
{
    TncScript s = command(c, "BUDLIST ON");
    s.line("BUDCALLS " + calls).line("MCOM OFF/OFF").line("MA ON/ON");
    return s;
}

TncScript KantronicsCommands::mailbox(const TncContext& c, bool on) const
{
    return command(c, on ? "CMSG PBBS/PBBS" : "CMSG OFF/OFF");
}

TncScript KantronicsCommands::monitorWhileConnected(const TncContext& c, bool on) const
{
    return command(c, on ? "MCON ON" : "MCON OFF");
}

// Both ports even on the single-port KPC-3.
TncScript KantronicsCommands::beaconInterval(const TncContext& c, int seconds) const
{
    // digits() cuts and does not round or clamp, so the value must stay below 1000: 600 goes out
    // as "600", but 1200 would go out as "120".
    const QByteArray n = digits(seconds, 3);
    return command(c, "BEACON EVERY " + n + "/EVERY " + n);
}

TncScript KantronicsCommands::ownMailboxCall(const TncContext& c, const QByteArray& call) const
{
    return command(c, "MYPBBS " + call);
}
