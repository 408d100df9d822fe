#pragma once
#include "station/TerminalCore.h"
#include "support/FakeTncLink.h"
#include "support/MemoryReceiveView.h"
#include "support/NullTransmitView.h"
#include "support/StationFixture.h"

#include <memory>

// The station with a TNC link, both windows and the terminal over them; for
// tests that link the station layer. No CR delay, so that a line sent on an
// open link never waits for real. A test's fixture adjusts the station and
// then calls build(); the link and window types are the test's to choose.
template <class Link = FakeTncLink, class TxView = NullTransmitView, class RxView = MemoryReceiveView>
struct TerminalFixture : StationFixture {
    TerminalFixture() { station.settings.terminalCrLfDelay = 0; }

    TerminalCore& build()
    {
        core = std::make_unique<TerminalCore>(station, link, rx, tx);
        return *core;
    }

    Link link;
    RxView rx;
    TxView tx;
    std::unique_ptr<TerminalCore> core;
};
