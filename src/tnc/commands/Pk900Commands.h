#pragma once
#include "tnc/commands/AeaCommands.h"

// The PK-900: the PK-232's commands for two radio ports.
class Pk900Commands : public AeaCommands {
public:
    bool bothPorts() const override { return true; }

protected:
    QByteArray packetBaudLine(bool) const override { return "HB 300/1200"; }
    QByteArray vhfLine(bool) const override { return "VHF OFF/ON"; }
    TncScript hfPort(const TncOptions& o) const override;
    QByteArray cwIdKey() const override;
};
