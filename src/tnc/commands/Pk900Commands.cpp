/*
 * Builds a one-line script from port number 1 and returns Ctrl-F as key.
 */
#include "tnc/commands/Pk900Commands.h"

#include "tnc/commands/CommandHelpers.h"

using namespace commands;

TncScript Pk900Commands::hfPort(const TncOptions& o) const
{
    TncScript s;
    s.line(port(o, 1));
    return s;
}

QByteArray Pk900Commands::cwIdKey() const
{
    return ctrl('F');
}
