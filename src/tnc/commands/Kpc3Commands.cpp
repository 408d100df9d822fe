/*
 * Switches the HF setting before sending the line from port().
 */
#include "tnc/commands/Kpc3Commands.h"

TncScript Kpc3Commands::packetPortSelect(const TncOptions& o, bool vhf) const
{
    TncScript s;
    s.line(vhf ? "HF OFF" : "HF ON").line(port(o, vhf ? 2 : 1));
    return s;
}
