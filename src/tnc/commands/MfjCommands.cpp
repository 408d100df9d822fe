/*
 * Builds scripts for a TNC whose mode lines, such as "MODE HB" or "MODE VA", select the mode
 * together with port and shift. The current Baudot and ASCII lines live in TncCommandState: the
 * packet and HF entries and shift() write them, while the speed changes and rttyModeAgain() read
 * them. An entry must therefore set the lines before it sends one. Changes that need command mode
 * start with cmd(), and "K" takes the TNC back to the keyboard modes.
 */
#include "tnc/commands/MfjCommands.h"

#include "tnc/commands/CommandHelpers.h"

using namespace commands;

namespace {
// The HF forms of the mode lines, where every HF entry but CW starts.
void useHfModeLines(TncCommandState& st)
{
    // Both lines are changed together here, in packetEntry() and in shift(), so they always agree
    // on HF or VHF.
    st.mfjBaudotLine = "MODE HB";
    st.mfjAsciiLine = "MODE HA";
}
} // namespace

TncScript MfjCommands::cmd(const TncContext&) const
{
    TncScript s;
    // The same line in each mode: unlike the Kantronics TNCs, no "X" is added outside packet.
    s.line(ctrl('C'));
    return s;
}

TncScript MfjCommands::conv(const TncContext& c) const
{
    return converse(c, true);
}

// Ports 1 and 2 are the radio ports; the VHF one is configured.
QByteArray MfjCommands::port(const TncOptions& o, int n) const
{
    // Other numbers select a stream, not a radio: port 3 gives "|B".
    if (n != 1 && n != 2)
        return CommandFamily::port(o, n);
    // Any setting but 2 counts as 1, and HF gets the other port. With VHF on 1, port 1 (HF) is
    // "Radio 2" and port 2 is "Radio 1".
    const int vhf = o.mfjVhfRadioPort == 2 ? 2 : 1;
    const int hf = vhf == 1 ? 2 : 1;
    return "Radio " + num(n == 1 ? hf : vhf);
}

TncScript MfjCommands::packetEntry(TncCommandState& st, const TncContext& c) const
{
    const bool vhf = c.mode == CommMode::PacketVhf;
    // Stored although packet does not send them: a speed change made in packet, or a CW entry that
    // follows, still works with the lines of this port.
    st.mfjBaudotLine = vhf ? "MODE VB" : "MODE HB";
    st.mfjAsciiLine = vhf ? "MODE VA" : "MODE HA";
    TncScript s = command(c, vhf ? "MODE VP" : "MODE HP");
    s.line(port(st.options, vhf ? 2 : 1));
    s.line(vhf ? st.options.vhfPaclen : st.options.hfPaclen);
    s.line(vhf ? st.options.vhfMaxframe : st.options.hfMaxframe);
    return s;
}

TncScript MfjCommands::pactorStandbyEntry(TncCommandState& st, const TncContext& c) const
{
    useHfModeLines(st);
    TncScript s = command(c, port(st.options, 1));
    s.line("MODE PT");
    // The context is rebuilt with Pactor as its mode, so that conv() gives "K" whatever mode c
    // holds.
    s += conv({ CommMode::Pactor, c.asciiSpeed, c.pactorMonitor });
    return s;
}

TncScript MfjCommands::hfEntry(TncCommandState& st, const TncContext& c) const
{
    // CW and the modes without an entry (Signal, GTOR) keep the mode lines of
    // the port in use.
    const CommMode m = c.mode;
    // Must come before the switch, because the Baudot and ASCII cases send the stored lines.
    if (isRtty(m) || isAmtor(m) || m == CommMode::Pactor || m == CommMode::Navtex)
        useHfModeLines(st);
    const QByteArray hfPort = port(st.options, 1);
    TncScript s;
    switch (c.mode) {
    case CommMode::Baudot:
        s += command(c, hfPort);
        // With an entry running and VHF on radio 1 the whole script is Ctrl-C, "Radio 2", Ctrl-C,
        // "RXI OFF", "TXI OFF", Ctrl-C, "UNSH ON", "MODE HB", "K". shift() adds no line; it only
        // stores the HF forms.
        s += phase(st, c, 'N');
        s += shift(st, c, 'N');
        s += usos(st, c, true);
        s.line(st.mfjBaudotLine).line("K");
        break;
    case CommMode::AmtorMonitor:
        s += command(c, "MODE AM");
        s.line("LISTEN");
        break;
    case CommMode::AmtorStandby:
        s += command(c, hfPort);
        s.line("MODE AM");
        break;
    case CommMode::Pactor:
        if (!c.pactorMonitor) {
            s += pactorStandbyEntry(st, c);
            break;
        }
        s += command(c, hfPort);
        s.line("MODE PT");
        s += conv(c);
        break;
    case CommMode::Cw:
        s += command(c, hfPort);
        s.line(st.options.mfjMcw ? "MODE MC" : "MODE CW");
        s += conv(c);
        break;
    case CommMode::Ascii:
        s += command(c, hfPort);
        // phase() goes to command mode again, so the mode line has to follow it. No shift() is
        // needed, as the HF lines were stored above.
        s += phase(st, c, 'N');
        s.line(st.mfjAsciiLine);
        s += conv(c);
        break;
    case CommMode::Navtex:
        s += command(c, hfPort);
        // NAVTEX is switched on within the AMTOR mode, and modesMenuOpened() switches it off
        // again.
        s.line("MODE AM").line("NAVTEX ON");
        break;
    default:
        break;
    }
    return s;
}

// ---- link operations

TncScript MfjCommands::transmit(TncCommandState& st, const TncContext& c) const
{
    TncScript s;
    // Packet goes back to converse, RTTY starts sending with Ctrl-T, and AMTOR starts FEC and then
    // needs "K". CW and NAVTEX give an empty script.
    if (IsPacketMode(c.mode))
        s += conv(c);
    else if (isRtty(c.mode))
        s.raw(ctrl('T'));
    else if (isAmtor(c.mode))
        s.line("FEC").line("K");
    else if (c.mode == CommMode::Pactor) {
        // The TNC2 links with these commands but has no Pactor entry.
        if (st.model == TncModel::MFJ1278)
            s += pactorStandbyEntry(st, c);
        // On the MFJ-1278 this follows a full Pactor standby entry, which also sets the stored
        // mode lines to HF. Other models get this line alone.
        s.line(ctrl('C') + "T");
    }
    return s;
}

TncScript MfjCommands::receive(const TncContext& c) const
{
    TncScript s;
    // NAVTEX matches none of these cases and gives an empty script.
    if (IsPacketMode(c.mode))
        s.raw(ctrl('C') + "D");
    else if (isAmtor(c.mode))
        s.line(ctrl('C') + "QRT");
    else if (c.mode == CommMode::Pactor)
        s.raw(ctrl('C') + "DD");
    else if (c.mode == CommMode::Baudot || c.mode == CommMode::Cw || c.mode == CommMode::Ascii)
        s.raw(ctrl('R'));
    return s;
}

TncScript MfjCommands::disconnect(const TncContext& c) const
{
    TncScript s;
    // Only packet has a disconnect line here; in the HF modes nothing is sent.
    if (IsPacketMode(c.mode))
        s.line(ctrl('C') + "D");
    return s;
}

TncScript MfjCommands::connectState(const TncContext& c) const
{
    return command(c, "CST");
}

TncScript MfjCommands::breakIn(const TncContext&) const
{
    TncScript s;
    s.line(ctrl('C') + "CHANGE");
    return s;
}

TncScript MfjCommands::pactorConnect(const TncContext&, const QByteArray& call) const
{
    TncScript s;
    // Goes out without cmd(), unlike the KAM form, which enters command mode first.
    s.line("C " + call);
    return s;
}

TncScript MfjCommands::amtorCall(const TncContext&, const QByteArray& selcal) const
{
    TncScript s;
    s.line("ARQ " + selcal);
    return s;
}

TncScript MfjCommands::modesMenuOpened(const TncContext& c) const
{
    TncScript s;
    if (isAmtor(c.mode)) {
        s += cmd(c);
    } else if (c.mode == CommMode::Pactor) {
        s += cmd(c);
        // EXIT is a command, so it needs the cmd() before it. NAVTEX below is the other way round:
        // it is switched off first and cmd() follows.
        s.line("EXIT");
    } else if (c.mode == CommMode::Navtex) {
        s.line("NAVTEX OFF");
        s += cmd(c);
    }
    return s;
}

// ---- HF parameters

TncScript MfjCommands::rttyModeAgain(const TncCommandState& st, const TncContext& c) const
{
    TncScript s;
    // Sends the line as stored, so a shift chosen earlier is kept when another parameter changes.
    if (c.mode == CommMode::Baudot)
        s.line(st.mfjBaudotLine).line("K");
    else if (c.mode == CommMode::Ascii)
        s.line(st.mfjAsciiLine).line("K");
    return s;
}

TncScript MfjCommands::baudotSpeed(const TncCommandState& st, const TncContext& c, int speed) const
{
    // The speed is added to the stored line: 45 gives "MODE HB,45", or "MODE VB,45" after a wide
    // shift. Only the line without the speed stays in the state.
    TncScript s = command(c, st.mfjBaudotLine + "," + digits(speed, 3));
    // In another mode there is no Baudot to go back to, so the script ends in command mode.
    if (c.mode == CommMode::Baudot)
        s += conv(c);
    return s;
}

TncScript MfjCommands::asciiSpeed(const TncCommandState& st, const TncContext& c, int speed) const
{
    // Works like baudotSpeed() but keeps four digits, so 1200 gives "MODE HA,1200".
    TncScript s = command(c, st.mfjAsciiLine + "," + digits(speed, 4));
    if (c.mode == CommMode::Ascii)
        s += conv(c);
    return s;
}

// Nothing is sent: the mode lines carry the shift.
TncScript MfjCommands::shift(TncCommandState& st, const TncContext&, char shift) const
{
    // A letter other than 'N' or 'W' leaves the lines as they are. The new shift takes effect when
    // a mode line is next sent.
    if (shift == 'N') {
        useHfModeLines(st);
    } else if (shift == 'W') {
        st.mfjBaudotLine = "MODE VB";
        st.mfjAsciiLine = "MODE VA";
    }
    return {};
}

TncScript MfjCommands::phase(const TncCommandState& st, const TncContext& c, char phase) const
{
    // Any letter but 'R' means normal.
    const bool normal = phase != 'R';
    TncScript s = cmd(c);
    if (isRtty(c.mode)) {
        if (normal)
            s.line("RXI OFF").line("TXI OFF");
        else
            s.line("RXI ON").line("TXI ON");
    } else if (isAmtor(c.mode)) {
        // Only the RI line follows the phase; TI ON goes out either way.
        s.line(normal ? "RI OFF" : "RI ON").line("TI ON");
    }
    // Starts Baudot or ASCII again from the stored line; in AMTOR it adds nothing.
    s += reenter(st, c);
    return s;
}

TncScript MfjCommands::usos(const TncCommandState& st, const TncContext& c, bool on) const
{
    // In Baudot on HF with no entry running this gives Ctrl-C, "UNSH ON", "MODE HB", "K".
    TncScript s = command(c, on ? "UNSH ON" : "UNSH OFF");
    s += reenter(st, c);
    return s;
}

TncScript MfjCommands::baudotShift(const TncContext&, const char*, const QByteArray& control) const
{
    TncScript s;
    // The control character goes out within the mode, so neither cmd() nor conv() is needed.
    s.raw(control);
    return s;
}

TncScript MfjCommands::cwSpeed(const TncContext& c, int speed) const
{
    // The mode line carries the speed, 20 giving "MODE CW,20", and conv() adds the "K" when CW is
    // in use.
    TncScript s = command(c, "MODE CW," + digits(speed, 3));
    s += conv(c);
    return s;
}

TncScript MfjCommands::cwLock(const TncContext&) const
{
    TncScript s;
    // Locking is a single control character sent within the mode, while unlocking needs a command
    // line and so the way back through conv().
    s.raw(ctrl('U'));
    return s;
}

TncScript MfjCommands::cwUnlock(const TncContext& c) const
{
    TncScript s = command(c, "AUTOTRAck OFF");
    s += conv(c);
    return s;
}

// ---- packet settings

TncScript MfjCommands::channelMode(const TncContext& c, ChannelMode mode) const
{
    TncScript s = cmd(c);
    if (mode == ChannelMode::Standby) {
        s.line("MONITOR OFF");
    } else {
        // A mode that is neither Standby nor AllTraffic keeps MONITOR on but turns both MA and
        // MCOM off.
        const bool all = mode == ChannelMode::AllTraffic;
        s.line("MONITOR ON").line(all ? "MA ON" : "MA OFF").line(all ? "MCOM ON" : "MCOM OFF");
    }
    // Drops the call filter left by readTheMail(), in each channel mode including Standby.
    s += command(c, "BUDLIST OFF");
    s.line("LCALLS NONE");
    return s;
}

TncScript MfjCommands::readTheMail(const TncContext& c, const QByteArray& calls) const
{
    TncScript s = command(c, "MONITOR ON");
    // The filter is turned on and then given its calls; channelMode() clears both.
    s.line("MA OFF").line("BUDLIST ON").line("LCALLS " + calls);
    return s;
}

TncScript MfjCommands::mailbox(const TncContext& c, bool on) const
{
    return command(c, on ? "MAILBOX ON" : "MAILBOX OFF");
}

TncScript MfjCommands::monitorWhileConnected(const TncContext& c, bool on) const
{
    return command(c, on ? "MCON ON" : "MCON OFF");
}

TncScript MfjCommands::beaconInterval(const TncContext& c, int seconds) const
{
    // One interval, without the second port's value that the Kantronics line has. Three digits at
    // most are sent, so values from 1000 up would be cut.
    return command(c, "BEACON EVERY " + digits(seconds, 3));
}
