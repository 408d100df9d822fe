// The driver sends the command sets' scripts through the send primitives.
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "support/MemoryTransmitView.h"
#include "support/TerminalFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
struct Fixture : TerminalFixture<FakeTncLink, MemoryTransmitView> {
    // Milliseconds of each requested pause; recorded, not waited out.
    QList<int> waits;

    Fixture(TncModel model, CommMode mode, bool open)
    {
        // Takes the default delay from a fresh Settings, whatever value the base fixture has put
        // there.
        station.settings.terminalCrLfDelay = Settings().terminalCrLfDelay;
        station.settings.comPort = 1;
        station.settings.myCallsign = "Q8DEM";
        station.tncModel = model;
        station.commMode = mode;
        station.currentCall = "W1AW";
        station.overSignal = " =>";
        // Set before build(), so the core starts with the port in the state under test.
        link.open_ = open;
        build();
        // Both waiters hold this, so the fixture must stay where it was built and not be copied.
        core->transmitter().setWaiter([this](int ms) { waits << ms; });
        core->tnc().setWaiter([this](int ms) { waits << ms; });
        core->tnc().loadModel();
    }
};
} // namespace

// With the port closed every command line still shows in the transmit
// window as it would have gone out; nothing is written and nothing waits.
TEST(TncDriver, AClosedPortEchoesEveryCommandAndWritesNothing)
{
    struct Row {
        const char* name;
        TncModel model;
        CommMode mode;
        // Run on two separate fixtures, so it has to act only through the core it is given.
        std::function<void(TerminalCore&)> op;
    };
    using M = TncModel;
    using C = CommMode;
    for (const Row& r : {
             Row { "PK-232 Packet VHF entry", M::PK232, C::PacketVhf,
                 [](TerminalCore& t) { t.modes().SetMode(C::PacketVhf); } },
             Row { "PK-232 transmit in Baudot", M::PK232, C::Baudot,
                 [](TerminalCore& t) { t.keys().Transmit(); } },
             Row { "KAM receive in Pactor", M::KAM, C::Pactor, [](TerminalCore& t) { t.keys().Receive(); } },
             Row { "MFJ transmit in Pactor", M::MFJ1278, C::Pactor,
                 [](TerminalCore& t) { t.keys().Transmit(); } },
             Row { "MFJ hand-over in Pactor", M::MFJ1278, C::Pactor,
                 [](TerminalCore& t) { t.keys().HandOver(); } },
             Row {
                 "KAM hand-over in Pactor", M::KAM, C::Pactor, [](TerminalCore& t) { t.keys().HandOver(); } },
             Row { "PK-232 packet connect", M::PK232, C::PacketVhf,
                 [](TerminalCore& t) { t.packetConnect().ConnectToStation(); } },
             Row { "PK-232 macro in Baudot", M::PK232, C::Baudot,
                 [](TerminalCore& t) { t.keys().SendMacroText("CQ"); } },
         }) {
        SCOPED_TRACE(r.name);
        // The open run supplies the expected echo, so no table of lines is needed; both fixtures
        // start from the same state apart from the port.
        Fixture open(r.model, r.mode, true);
        r.op(*open.core);
        Fixture closed(r.model, r.mode, false);
        r.op(*closed.core);
        // Without output from the open port the comparison would prove nothing, so the test ends
        // here in that case.
        ASSERT_FALSE(open.link.written.isEmpty());
        EXPECT_TRUE(closed.link.written.isEmpty());
        EXPECT_EQ(closed.tx.lines, open.tx.lines);
        EXPECT_TRUE(closed.waits.isEmpty());
    }
}

TEST(TncDriver, TheEchoShowsEachCommandLineAsSent)
{
    Fixture f(TncModel::PK232, CommMode::Baudot, false);
    f.core->modes().SetMode(CommMode::PacketVhf);
    // Lines appear without their \r, while \x03 stays in front of the command it precedes. The
    // last \r opens a new line, hence the empty one at the end.
    EXPECT_EQ(f.tx.lines,
        (QList<QByteArray> {
            "\x03PACKET", "|A", "HB 1200", "PACLEN 30/128", "MAXF 1/4", "VHF ON", "\x03USERS 1", "" }));
}
