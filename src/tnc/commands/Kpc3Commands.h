#pragma once
#include "tnc/commands/KantronicsCommands.h"

// The KPC-3: packet only, on one port with an HF and a VHF setting.
class Kpc3Commands : public KantronicsCommands {
protected:
    TncScript packetPortSelect(const TncOptions& o, bool vhf) const override;
};
