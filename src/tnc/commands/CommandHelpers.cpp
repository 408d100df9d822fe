/*
 * Shared script builders for going back to converse mode and for setting the packet port
 * parameters.
 */
#include "tnc/commands/CommandHelpers.h"

namespace commands {

TncScript converse(const TncContext& c, bool keyboardK)
{
    TncScript s;
    if (IsPacketMode(c.mode)) {
        s.line("CONVERS");
        return s;
    }
    // AMTOR and NAVTEX are not in this list, so there the script stays empty even with keyboardK
    // set.
    if (keyboardK
        && (c.mode == CommMode::Baudot || c.mode == CommMode::Pactor || c.mode == CommMode::Cw
            || c.mode == CommMode::Ascii))
        s.line("K");
    return s;
}

void appendPacketLines(TncScript& s, bool vhf, const QByteArray& baudLine, const TncOptions& o)
{
    if (vhf)
        s.line(baudLine).line(o.vhfPaclen).line(o.vhfMaxframe);
    else
        s.line(o.hfPaclen).line(o.hfMaxframe).line(baudLine);
}

} // namespace commands
