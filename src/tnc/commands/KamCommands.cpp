/*
 * Turns mode entries, calls and parameter changes into command lines for the HF side of a two-port
 * TNC. A parameter change goes to command mode with cmd(), sends its lines and then uses reenter()
 * to start Baudot or ASCII again. While st.entryRunning is set, reenter() adds nothing, so
 * hfEntry() can chain the same parameter methods and start the mode once, at its end.
 */
#include "tnc/commands/KamCommands.h"

#include "tnc/commands/CommandHelpers.h"

using namespace commands;

TncScript KamCommands::packetPortSelect(const TncOptions& o, bool vhf) const
{
    TncScript s;
    // The XL line is "~", the configured port digit and "A". The other KAM takes its line from
    // port(): "|A" for VHF and "~A" for HF.
    if (o.kamXl)
        s.line("~" + (vhf ? o.kamXlVhfDigit : o.kamXlHfDigit) + "A");
    else
        s.line(port(o, vhf ? 2 : 1));
    return s;
}

TncScript KamCommands::hfEntry(TncCommandState& st, const TncContext& c) const
{
    TncScript s;
    switch (c.mode) {
    case CommMode::Baudot:
        // These three each go to command mode, so RTTY has to come after them or the next cmd()
        // would leave the mode again.
        s += phase(st, c, 'N');
        s += shift(st, c, 'N');
        s += usos(st, c, true);
        s.line("RTTY");
        break;
    case CommMode::AmtorMonitor:
        s.line("LAMTOR");
        break;
    case CommMode::AmtorStandby:
        s.line("AMTOR");
        break;
    case CommMode::Pactor:
        s += command(c, c.pactorMonitor ? "PTLISTEN" : "PACTOR");
        break;
    case CommMode::Cw:
        s.line("CW");
        break;
    case CommMode::Ascii:
        s += shift(st, c, 'N');
        s += phase(st, c, 'N');
        // The ASC line sets the speed and starts the mode in one, so it must be the last step.
        s += asciiSpeed(st, c, c.asciiSpeed);
        break;
    case CommMode::Navtex:
        s.line("NAVTEX");
        break;
    default:
        break;
    }
    return s;
}

// After a parameter change the KAM is in command mode.
TncScript KamCommands::rttyModeAgain(const TncCommandState&, const TncContext& c) const
{
    TncScript s;
    // Other modes give an empty script, so after phase() in AMTOR, for example, the TNC stays in
    // command mode.
    if (c.mode == CommMode::Baudot)
        s.line("RTTY");
    else if (c.mode == CommMode::Ascii)
        s.line("ASC " + num(c.asciiSpeed));
    return s;
}

TncScript KamCommands::breakIn(const TncContext&) const
{
    TncScript s;
    s.raw(ctrl('C') + "T");
    return s;
}

TncScript KamCommands::pactorConnect(const TncContext& c, const QByteArray& call) const
{
    return command(c, "PACTOR " + call);
}

TncScript KamCommands::amtorCall(const TncContext& c, const QByteArray& selcal) const
{
    return command(c, "AMTOR " + selcal);
}

TncScript KamCommands::modesMenuOpened(const TncContext& c) const
{
    if (IsPacketMode(c.mode) || c.mode == CommMode::Psk)
        return {};
    return cmd(c); // out of the HF mode
}

// ---- HF parameters

TncScript KamCommands::baudotSpeed(const TncCommandState& st, const TncContext& c, int speed) const
{
    // In Baudot a speed of 45 gives Ctrl-C X, "RB 45" and then "RTTY" from reenter().
    TncScript s = command(c, "RB " + digits(speed, 3));
    s += reenter(st, c);
    return s;
}

TncScript KamCommands::asciiSpeed(const TncCommandState&, const TncContext& c, int speed) const
{
    // No reenter() is needed, because this line also starts ASCII.
    return command(c, "ASC " + digits(speed, 4));
}

TncScript KamCommands::shift(TncCommandState& st, const TncContext& c, char shift) const
{
    TncScript s = cmd(c);
    // Outside Baudot and ASCII only cmd() goes out. Any letter but 'N' and 'C' means 850.
    if (isRtty(c.mode))
        s.line(shift == 'N' ? "SH 170" : shift == 'C' ? "SH 425" : "SH 850");
    s += reenter(st, c);
    return s;
}

TncScript KamCommands::phase(const TncCommandState& st, const TncContext& c, char phase) const
{
    TncScript s = cmd(c);
    if (phase != 'R')
        s.line("INV OFF").line("FS OFF");
    else
        s.line("INV ON").line("FS ON");
    s += reenter(st, c);
    return s;
}

TncScript KamCommands::usos(const TncCommandState& st, const TncContext& c, bool on) const
{
    TncScript s = command(c, on ? "USOS ON" : "USOS OFF");
    // At most one of the next two steps adds a line: reenter() acts in Baudot and ASCII, conv() in
    // packet.
    s += reenter(st, c);
    s += conv(c);
    return s;
}

TncScript KamCommands::baudotShift(const TncContext& c, const char*, const QByteArray& control) const
{
    TncScript s;
    s.raw(control);
    s += conv(c);
    return s;
}

TncScript KamCommands::cwSpeed(const TncContext& c, int speed) const
{
    TncScript s = command(c, "CW " + digits(speed, 3));
    s += conv(c);
    return s;
}

TncScript KamCommands::cwLock(const TncContext& c) const
{
    TncScript s;
    s.raw(ctrl('C') + "L");
    // In CW this adds nothing, since the Kantronics conv() never asks for "K".
    s += conv(c);
    return s;
}

TncScript KamCommands::cwUnlock(const TncContext& c) const
{
    TncScript s;
    s.raw(ctrl('C') + "U");
    s += conv(c);
    return s;
}

// The KAM may still be in an HF mode.
TncScript KamCommands::initialisationStart() const
{
    TncScript s;
    // The same line cmd() sends outside packet, written out here because there is no context to
    // tell the mode.
    s.line(ctrl('C') + "X");
    return s;
}
