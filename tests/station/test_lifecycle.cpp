/*
 * Drives a Lifecycle by hand, one tick() at a time, and checks its phase numbers, which hooks it
 * calls and in what order. The fixture's hooks add a word to `calls` or touch a flag, so a whole
 * sequence compares as one list. Ticks take the phase from 0 through 2 and 3 to 4; shutDown() runs
 * its hooks at once and sets 99, and later ticks count down to terminate.
 */
#include "core/Station.h"
#include "station/Lifecycle.h"
#include "support/ScriptedPrompter.h"
#include "support/StationFixture.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

namespace {
// The hooks capture `this`, so a Fixture must not be moved once built. `life` is declared last and
// so is destroyed first, while the members its hooks use still exist.
struct Fixture : StationFixture {
    QStringList calls;
    bool portOpen = false;
    bool terminated = false;
    std::unique_ptr<Lifecycle> life;

    Fixture()
    {
        Lifecycle::Hooks h;
        h.readConfiguration = [this] { calls << "read"; };
        h.startUp = [this] { calls << "startUp"; };
        h.perSecond = [this] { calls << "perSecond"; };
        h.portOpen = [this] { return portOpen; };
        h.detachReceive = [this] { calls << "detach"; };
        h.prepareTncForExit = [this] { calls << "exitTnc"; };
        h.stopPskEngine = [this] { calls << "stopPsk"; };
        h.writeConfiguration = [this] { calls << "write"; };
        h.terminate = [this] { terminated = true; };
        life = std::make_unique<Lifecycle>(station, std::move(h));
    }
    // Ticks until the program ends; returns how many ticks that took.
    int ticksToTerminate(int limit = 20)
    {
        // Counting from 1 includes the tick that ends the program; -1 means the limit was reached
        // first.
        for (int i = 1; i <= limit; ++i) {
            life->tick();
            if (terminated)
                return i;
        }
        return -1;
    }
};
} // namespace

TEST(Lifecycle, FirstTickReadsTheConfigurationThenStartsUpAndTwoTicksLaterRuns)
{
    Fixture f;
    f.station.settings.saveStatusOnQrt = true;
    EXPECT_EQ(f.life->runPhase(), 0);
    f.life->tick();
    EXPECT_EQ(f.calls, (QStringList { "read", "startUp" }));
    EXPECT_EQ(f.life->runPhase(), 2);
    EXPECT_FALSE(f.station.settings.saveStatusOnQrt) << "cleared before the read; the file sets it again";
    f.life->tick();
    EXPECT_EQ(f.life->runPhase(), 3);
    f.life->tick();
    EXPECT_EQ(f.life->runPhase(), 4);
    // The ticks that reach phases 3 and 4 do no per-second work yet; the fourth tick, which starts
    // in phase 4, is the first that does.
    EXPECT_FALSE(f.calls.contains("perSecond"));
    f.life->tick();
    EXPECT_EQ(f.calls.count("perSecond"), 1);
    EXPECT_EQ(f.calls.count("read"), 1) << "the first tick's work never runs twice";
}

TEST(Lifecycle, ExitDelayCountsTicksBeforeTheProgramEnds)
{
    struct Row {
        int delay;
        int ticks;
    };
    // Each row expects delay + 1 ticks: with 2, two ticks pass and the third calls terminate.
    // Delay 0 gives 1 since the helper ticks before it looks at the flag.
    for (Row r : { Row { 0, 1 }, Row { 2, 3 }, Row { 5, 6 } }) {
        SCOPED_TRACE(r.delay);
        Fixture f;
        for (int i = 0; i < 4; ++i)
            f.life->tick();
        f.station.settings.shutDownDelay = r.delay;
        f.life->shutDown();
        EXPECT_EQ(f.life->runPhase(), 99);
        EXPECT_EQ(f.ticksToTerminate(), r.ticks);
    }
}

TEST(Lifecycle, ShutdownRunsItsStepsInOrderAndWritesTheConfigurationWhenAsked)
{
    Fixture f;
    for (int i = 0; i < 4; ++i)
        f.life->tick();
    f.calls.clear();
    f.portOpen = true;
    // Must follow the ticks: the first one clears this flag, and the write would then be skipped.
    f.station.settings.saveStatusOnQrt = true;
    f.life->shutDown();
    EXPECT_EQ(f.calls, (QStringList { "detach", "exitTnc", "stopPsk", "write" }));

    Fixture g;
    // Here the port is closed, the mode is Baudot and saving is off, so stopPsk is the one hook
    // left to record.
    g.station.commMode = CommMode::Baudot;
    g.station.settings.saveStatusOnQrt = false;
    g.life->shutDown();
    EXPECT_EQ(g.calls, (QStringList { "stopPsk" })) << "no exit preparation outside packet, no write";
}

TEST(Lifecycle, ShutdownBegunBeforeRunningWithThePortClosedStillEnds)
{
    Fixture f;
    f.life->tick(); // phase 2
    f.life->shutDown();
    EXPECT_EQ(f.life->runPhase(), 99);
    // Three ticks fit the delay + 1 rule with the fixture's delay at 2.
    EXPECT_EQ(f.ticksToTerminate(), 3);
}

TEST(Lifecycle, AFailingStepDoesNotStopTheConfigurationWrite)
{
    TestClock clock;
    ScriptedPrompter prompter;
    Station station(clock, prompter, QString());
    bool written = false;
    Lifecycle::Hooks h;
    // This step comes right before the write, so shutDown() has to catch the exception itself for
    // `written` to become true and the phase to reach 99.
    h.stopPskEngine = [] { throw std::runtime_error("engine"); };
    h.writeConfiguration = [&] { written = true; };
    Lifecycle life(station, std::move(h));
    station.settings.saveStatusOnQrt = true;
    life.shutDown();
    EXPECT_TRUE(written);
    EXPECT_EQ(life.runPhase(), 99);
}

TEST(Lifecycle, SaveCurrentModeStoresTheStartUpModeThatReturnsToIt)
{
    struct Row {
        CommMode mode;
        int startUp;
    };
    for (Row r : { Row { CommMode::AmtorStandby, 5 }, Row { CommMode::Pactor, 7 },
             Row { CommMode::AmtorMonitor, 4 }, Row { CommMode::Cw, 3 }, Row { CommMode::Usb, 8 },
             Row { CommMode::Psk, 12 }, Row { CommMode::Fm, 9 } }) {
        Fixture f;
        f.station.commMode = r.mode;
        f.station.settings.saveCurrentMode = true;
        f.life->shutDown();
        EXPECT_EQ(f.station.settings.tncStartUpMode, r.startUp) << static_cast<int>(r.mode);
    }
}

TEST(Lifecycle, NothingInTheShutdownWaitsOnABox)
{
    // Boxes a shut-down meets (a port lost meanwhile, a write that fails)
    // become notices; questions take their safe answer; open boxes close.
    struct ClosingPrompter : ScriptedPrompter {
        int closed = 0;
        void closeOpenBoxes() override { ++closed; }
    };
    ClosingPrompter prompter;
    TestClock clock;
    Station station { clock, prompter, QString() };
    QStringList notices;
    prompter.setNoticeSink([&](Prompter::Kind, const QString& text) { notices << text; });
    // Starts as true, so false at the end proves that confirm() ran and answered no.
    bool answer = true;
    Lifecycle::Hooks h;
    h.portOpen = [] { return true; };
    h.prepareTncForExit = [&] {
        prompter.warning(QStringLiteral("Serial Port to PK232 was lost"));
        answer = prompter.confirm(QStringLiteral("Are you sure ?"));
    };
    bool terminated = false;
    h.terminate = [&] { terminated = true; };
    Lifecycle life(station, std::move(h));
    life.shutDown();
    EXPECT_EQ(prompter.closed, 1);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_FALSE(answer);
    EXPECT_EQ(notices, QStringList { "Serial Port to PK232 was lost" });
    // At most shutDownDelay + 1 ticks, as in the delay rows above: with 2, i runs 0, 1, 2.
    for (int i = 0; i <= station.settings.shutDownDelay && !terminated; ++i)
        life.tick();
    EXPECT_TRUE(terminated);
}
