/*
 * Builds the default port line and the two wrappers, command() and reenter(), that the families
 * put around their own lines.
 */
#include "tnc/commands/CommandFamily.h"

// Any n other than 1 or 2 falls to the default, so 3 gives the VHF switch with stream B, "|B"
// here.
QByteArray CommandFamily::port(const TncOptions& o, int n) const
{
    switch (n) {
    case 1:
        return QByteArray(1, hfPortSwitch()) + hfStreamLetters().left(1);
    case 2:
        return QByteArray(1, vhfPortSwitch(o)) + streamLetters().left(1);
    default:
        return QByteArray(1, vhfPortSwitch(o)) + streamLetters().mid(1, 1);
    }
}

TncScript CommandFamily::command(const TncContext& c, const QByteArray& line) const
{
    TncScript s = cmd(c);
    s.line(line);
    return s;
}

TncScript CommandFamily::reenter(const TncCommandState& st, const TncContext& c) const
{
    if (st.entryRunning)
        return {};
    return rttyModeAgain(st, c);
}
