/*
 * Builds the scripts for the AEA command language without sending anything; the driver runs them
 * later. Scripts are put together from smaller ones: cmd() supplies the Ctrl-C that opens most of
 * them, and mode entries add the results of shift(), phase() and usos(). No method here changes
 * the command state. Choices rest on the mode in the context, which must already be the new one
 * when an entry is built.
 */
#include "tnc/commands/AeaCommands.h"

#include "tnc/commands/CommandHelpers.h"

using namespace commands;

TncScript AeaCommands::cmd(const TncContext&) const
{
    TncScript s;
    s.raw(ctrl('C'));
    return s;
}

TncScript AeaCommands::conv(const TncContext& c) const
{
    return converse(c, true);
}

TncScript AeaCommands::packetEntry(TncCommandState& st, const TncContext& c) const
{
    const bool vhf = c.mode == CommMode::PacketVhf;
    // For VHF the order is Ctrl-C, PACKET, the line for port 2, the packet lines with HB 1200,
    // then VHF ON. Any other mode takes port 1, HB 300 and VHF OFF.
    TncScript s = cmd(c);
    s.line("PACKET").line(port(st.options, vhf ? 2 : 1));
    appendPacketLines(s, vhf, packetBaudLine(vhf), st.options);
    s.line(vhfLine(vhf));
    return s;
}

TncScript AeaCommands::hfEntry(TncCommandState& st, const TncContext& c) const
{
    // Modes without a case, packet among them, leave the script empty. The port is chosen before
    // the mode line, and in Baudot and ASCII the parameters follow that line.
    TncScript s;
    switch (c.mode) {
    case CommMode::Baudot:
        s += cmd(c);
        s += hfPort(st.options);
        s.line("BAUDOT");
        s += phase(st, c, 'N');
        s += shift(st, c, 'N');
        s += usos(st, c, true);
        break;
    case CommMode::AmtorMonitor:
        s += command(c, "ALIST");
        break;
    case CommMode::AmtorStandby:
        s += cmd(c);
        s += hfPort(st.options);
        s.line("AMTOR");
        break;
    case CommMode::Pactor:
        s += cmd(c);
        s += hfPort(st.options);
        s.line(c.pactorMonitor ? "PTLIST" : "PACTOR");
        break;
    case CommMode::Cw:
        s += cmd(c);
        s += hfPort(st.options);
        s.line("MORSE");
        break;
    case CommMode::Ascii:
        s += cmd(c);
        s += hfPort(st.options);
        s.line("ASCII");
        s += shift(st, c, 'N');
        s += phase(st, c, 'N');
        break;
    case CommMode::Signal:
    case CommMode::Navtex:
        s += cmd(c);
        s += hfPort(st.options);
        // Here shift and phase go out before the mode line, the reverse of Baudot and ASCII. Each
        // brings its own Ctrl-C, so the script holds three before SIGNAL or NAVTEX.
        s += shift(st, c, 'N');
        s += phase(st, c, 'N');
        s.line(c.mode == CommMode::Signal ? "SIGNAL" : "NAVTEX");
        break;
    default:
        break;
    }
    return s;
}

// ---- link operations

TncScript AeaCommands::transmit(TncCommandState&, const TncContext& c) const
{
    TncScript s = cmd(c);
    if (IsPacketMode(c.mode))
        s += conv(c);
    else if (c.mode == CommMode::AmtorMonitor)
        s.line("FEC");
    else if (c.mode == CommMode::Pactor)
        s.line("PTS");
    else {
        s.line("X");
        // The pause holds back whatever is appended to this script. In Baudot, cwIdentification()
        // thus gives Ctrl-C, X, 200 ms, Ctrl-Z; in CW the Ctrl-Z follows X at once.
        if (c.mode != CommMode::Cw)
            s.wait(200);
    }
    return s;
}

TncScript AeaCommands::receive(const TncContext& c) const
{
    TncScript s = cmd(c);
    if (IsPacketMode(c.mode))
        s.raw("D");
    else
        s.line("R");
    return s;
}

TncScript AeaCommands::disconnect(const TncContext& c) const
{
    if (IsPacketMode(c.mode))
        return command(c, "D");
    TncScript s;
    // No Ctrl-C goes first, so outside packet this is the same single byte that over() sends.
    s.raw(ctrl('D'));
    return s;
}

TncScript AeaCommands::over(const TncContext&) const
{
    TncScript s;
    s.raw(ctrl('D'));
    return s;
}

TncScript AeaCommands::flush(const TncContext& c, FlushReason reason) const
{
    // The driver returns early on an empty script, so a timeout sends nothing and echoes nothing.
    if (reason == FlushReason::Timeout)
        return {};
    return command(c, "TC");
}

TncScript AeaCommands::connectState(const TncContext& c) const
{
    return command(c, "CS");
}

QByteArray AeaCommands::cwIdKey() const
{
    return ctrl('Z');
}

TncScript AeaCommands::cwIdentification(TncCommandState& st, const TncContext& c) const
{
    TncScript s = transmit(st, c);
    s.raw(cwIdKey());
    return s;
}

TncScript AeaCommands::breakIn(const TncContext& c) const
{
    return command(c, "ACHANGE");
}

TncScript AeaCommands::pactorConnect(const TncContext& c, const QByteArray& call) const
{
    // The TNC is put in Pactor before PTC, so the call does not depend on the mode it was in, such
    // as PTLIST.
    TncScript s = command(c, "PACTOR");
    s.line("PTC " + call);
    return s;
}

TncScript AeaCommands::amtorCall(const TncContext& c, const QByteArray& selcal) const
{
    return command(c, "ARQ " + selcal);
}

// ---- HF parameters

TncScript AeaCommands::baudotSpeed(const TncCommandState&, const TncContext& c, int speed) const
{
    return command(c, "RB " + digits(speed, 3));
}

TncScript AeaCommands::asciiSpeed(const TncCommandState&, const TncContext& c, int speed) const
{
    return command(c, "AB " + digits(speed, 4));
}

TncScript AeaCommands::shift(TncCommandState&, const TncContext& c, char shift) const
{
    TncScript s = cmd(c);
    // In other modes the script still holds the Ctrl-C, so it is not empty and the driver does
    // send it.
    if (isRtty(c.mode))
        s.line(shift == 'N' ? "WI OFF" : "WI ON");
    return s;
}

TncScript AeaCommands::phase(const TncCommandState&, const TncContext& c, char phase) const
{
    TncScript s = cmd(c);
    // Any character but 'R' means normal phase. Receive and transmit are set as a pair, so the two
    // directions stay alike.
    if (phase != 'R')
        s.line("RXR OFF").line("TXR OFF");
    else
        s.line("RXR ON").line("TXR ON");
    return s;
}

TncScript AeaCommands::usos(const TncCommandState&, const TncContext& c, bool on) const
{
    return command(c, on ? "USOS ON" : "USOS OFF");
}

// The control character is ignored because this family has a named command for each shift.
TncScript AeaCommands::baudotShift(const TncContext& c, const char* aeaCommand, const QByteArray&) const
{
    return command(c, aeaCommand);
}

TncScript AeaCommands::cwSpeed(const TncContext& c, int speed) const
{
    return command(c, "MSP " + digits(speed, 3));
}

TncScript AeaCommands::cwLock(const TncContext& c) const
{
    TncScript s = command(c, "L");
    s.line("OP");
    return s;
}

TncScript AeaCommands::cwUnlock(const TncContext& c) const
{
    return command(c, "R");
}

// ---- packet settings

TncScript AeaCommands::channelMode(const TncContext& c, ChannelMode mode) const
{
    // Standby and ReadTheMail both fall through to level 0. Data, for example, gives MON with
    // level 3 and then MBX NO.
    const char* level = mode == ChannelMode::AllTraffic ? "6"
        : mode == ChannelMode::CqBeacons                ? "1"
        : mode == ChannelMode::Data                     ? "3"
                                                        : "0";
    TncScript s = command(c, "MON " + forPorts(level));
    // This drops a call list that readTheMail() may have set with MBX, which would otherwise
    // outlast the change of channel mode.
    s += command(c, "MBX NO");
    return s;
}

TncScript AeaCommands::readTheMail(const TncContext& c, const QByteArray& calls) const
{
    TncScript s = command(c, "Monitor " + forPorts("0"));
    s.line("MBX " + calls);
    return s;
}

TncScript AeaCommands::mailbox(const TncContext& c, bool on) const
{
    return command(c, on ? "MAIL ON" : "MAIL OFF");
}

TncScript AeaCommands::monitorWhileConnected(const TncContext& c, bool on) const
{
    // On uses level 6, the same as AllTraffic in channelMode().
    return command(c, "MCON " + forPorts(on ? "6" : "0"));
}

TncScript AeaCommands::beaconInterval(const TncContext& c, int seconds) const
{
    return command(c, "BEACON " + forPorts("EVERY " + digits(seconds, 3)));
}

TncScript AeaCommands::ownMailboxCall(const TncContext& c, const QByteArray& call) const
{
    return command(c, "MYMail " + call);
}
