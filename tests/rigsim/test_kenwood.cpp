// The simulated Kenwood: commands and their answers, byte for byte.
#include "RigTestSupport.h"
#include "rigsim/RigSimulator.h"

#include <gtest/gtest.h>
#include <utility>

namespace {
// One step of a conversation: the bytes sent and the whole answer expected for them. An empty
// answer means the radio must stay silent, as it does when it accepts a set command.
struct Exchange {
    const char* sent;
    const char* answered;
};

// The radio lives as long as the fixture, so each row of a table, and each later call of run(),
// starts from the state the rows before it left.
struct Kenwood : SimulatedRig {
    Kenwood()
        : SimulatedRig(RigSimulator::Protocol::Kenwood)
    {
    }
    void run(std::initializer_list<Exchange> table)
    {
        for (const Exchange& e : table) {
            SCOPED_TRACE(e.sent);
            // Compared for equality, so a surplus byte fails just as a missing one does. An answer
            // to a set command would show up here against the empty string.
            EXPECT_EQ(send(e.sent), QByteArray(e.answered));
        }
    }
};
} // namespace

TEST(KenwoodRig, ReadsAndSetsTheVfosAndTheMode)
{
    Kenwood rig;
    // Frequencies are in Hz, padded with zeros to eleven digits: 14070000 is sent as 00014070000.
    // The largest accepted is 9999999999, which does not fit in 32 bits. VFO A is put back to
    // 14070000 afterwards because the later rows and the checks below expect it.
    rig.run({
        { "FA;", "FA00014070000;" },
        { "FB;", "FB00007035000;" },
        { "FB00007070100;", "" },
        { "FB;", "FB00007070100;" },
        { "FA00003580000;", "" },
        { "FA;", "FA00003580000;" },
        { "FA09999999999;", "" },
        { "FA;", "FA09999999999;" },
        { "FA00014070000;", "" },
        { "MD;", "MD2;" },
        { "FN;", "FN0;" },
        { "FN1;", "" },
        { "FN;", "FN1;" },
        { "FN0;", "" },
        { "ID;", "ID019;" },
        { "VR;", "" },
        // Several commands in one block are answered in order.
        { "FA;FB;ID;", "FA00014070000;FB00007070100;ID019;" },
        // Line ends and spaces between commands are passed over.
        { "\r\nFA;\r\n MD;", "FA00014070000;MD2;" },
    });
    EXPECT_EQ(rig.sim.state().vfoA, 14070000);
    EXPECT_EQ(rig.sim.state().vfoB, 7070100);
    // VR; gives no answer, so this counter is the only sign in the test that it was carried out
    // rather than dropped.
    EXPECT_EQ(rig.sim.state().spoken, 1);
}

TEST(KenwoodRig, EachModeCodeSetsItsMode)
{
    const struct {
        const char* set;
        RigMode mode;
    } modes[] = {
        { "MD1;", RigMode::Lsb },
        { "MD2;", RigMode::Usb },
        { "MD3;", RigMode::Cw },
        { "MD4;", RigMode::Fm },
        { "MD5;", RigMode::Am },
        { "MD6;", RigMode::Rtty },
    };
    Kenwood rig;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.set);
        EXPECT_EQ(rig.send(m.set), QByteArray());
        // The mode is checked in the state as well as read back. A code table that was wrong in
        // the same way for setting and reading would still pass the read.
        EXPECT_EQ(rig.sim.state().mode, m.mode);
        // The read answers the code that set it.
        EXPECT_EQ(rig.send("MD;"), QByteArray(m.set));
    }
}

TEST(KenwoodRig, WhatItCannotDoIsAnsweredWithAQuestionMark)
{
    Kenwood rig;
    // The rows cover an unknown name, lower case, an empty command, ten digits or fewer, twelve
    // digits, a letter among the digits, zero, and 10000000000, one more than the largest
    // frequency. Then come mode codes on both sides of 1 to 6, and parameters on commands that
    // take none.
    rig.run({
        { "XX;", "?;" },
        { "fa;", "?;" },
        { ";", "?;" },
        { "FA123;", "?;" },
        { "FA000014070000;", "?;" },
        { "FA0001407000X;", "?;" },
        { "FA00000000000;", "?;" },
        { "FA10000000000;", "?;" },
        { "MD0;", "?;" },
        { "MD7;", "?;" },
        { "MD12;", "?;" },
        { "FN3;", "?;" },
        { "SC2;", "?;" },
        { "ID1;", "?;" },
        { "VR1;", "?;" },
    });
    // The whole state is compared with a fresh one, so a refused command that had altered a field
    // before failing would be caught.
    EXPECT_EQ(rig.sim.state(), RigState()) << "nothing refused changed the radio";
}

TEST(KenwoodRig, CommandsCutIntoPiecesOrOverlongAreReadAsTheLineBrings)
{
    Kenwood rig;
    // The radio keeps an unfinished command between writes: F, A and ; together make one FA;, and
    // FB000070 joined to 35500; sets 7035500. Two semicolons in a row are two empty commands, each
    // refused.
    rig.run({
        { "F", "" },
        { "A", "" },
        { ";", "FA00014070000;" },
        { "FB000070", "" },
        { "35500;FB;", "FB00007035500;" },
        { ";;", "?;?;" },
    });
    // A command longer than any the radio knows is one "?;", whatever it holds.
    EXPECT_EQ(rig.send(QByteArray(200, 'A') + ";ID;"), "?;ID019;");
    // With no semicolon yet, even a hundred digits draw no answer. The refusal comes when the
    // semicolon arrives, and reading starts afresh behind it, so the FA; that follows is
    // understood.
    EXPECT_EQ(rig.send(QByteArray(100, '0')), "");
    EXPECT_EQ(rig.send(";FA;"), "?;FA00014070000;");
}

TEST(KenwoodRig, MemoryModeWorksOnTheMemoryChannelUntilAFrequencyIsSet)
{
    Kenwood rig;
    // An untouched state, kept to compare the memories with after the radio has been operated.
    const RigState fresh;
    rig.run({
        { "FN2;", "" },
        { "FN;", "FN2;" },
        // The selected VFO shows the memory channel, the other its own frequency.
        { "FA;", "FA00001838000;" },
        { "FB;", "FB00007035000;" },
        { "FB00007040000;", "" },
    });
    EXPECT_TRUE(rig.sim.state().memoryMode) << "the other VFO is set behind the memory";
    // frequency() follows the memory channel while memory mode is on, so setting VFO B did not
    // move it.
    EXPECT_EQ(rig.sim.state().frequency(), fresh.memories[0]);

    // Setting the selected VFO while the memory shows does two things: it returns the radio to
    // that VFO, so FN; reads 0 again, and it gives the VFO the new frequency.
    rig.run({
        { "FA00014071000;", "" },
        { "FN;", "FN0;" },
        { "FA;", "FA00014071000;" },
    });
    EXPECT_FALSE(rig.sim.state().memoryMode);
    EXPECT_EQ(rig.sim.state().memories, fresh.memories) << "setting the VFO writes no memory";

    // Selecting a VFO also leaves memory mode.
    rig.run({ { "FN2;", "" }, { "FN1;", "" }, { "FB;", "FB00007040000;" }, { "FN;", "FN1;" } });
}

TEST(KenwoodRig, AScanStepsThroughTheMemoriesOnTheClock)
{
    Kenwood rig;
    const std::vector<qint64> memories = RigState().memories;
    // Starting a scan also switches to memory mode, which is why FN; answers 2 although no FN2;
    // was sent.
    rig.run({ { "SC;", "SC0;" }, { "SC1;", "" }, { "SC;", "SC1;" }, { "FN;", "FN2;" } });
    EXPECT_EQ(rig.sim.state().frequency(), memories[0]);

    // The clock is in milliseconds and set by hand. Moving it does nothing alone; the steps that
    // have fallen due are taken in tick().
    rig.now += 999;
    rig.sim.tick();
    EXPECT_EQ(rig.send("FA;"), "FA00001838000;") << "not a second yet";
    rig.now += 1;
    rig.sim.tick();
    EXPECT_EQ(rig.send("FA;"), "FA00003580000;") << "a station polling sees it move";
    // Steps missed between two ticks are taken, and the scan goes round.
    rig.now += 9000;
    // Nine steps from channel 1 come to 10, and with ten memories that is channel 0 again.
    rig.sim.tick();
    EXPECT_EQ(rig.sim.state().memoryChannel, 0);
    rig.now += 3000;
    rig.sim.tick();
    EXPECT_EQ(rig.sim.state().frequency(), memories[3]);

    // Stopped, it stays on the channel it reached.
    rig.run({ { "SC0;", "" }, { "SC;", "SC0;" } });
    // Five seconds would be five steps if the scan still ran. The answer stays at memory 3,
    // 10142000 Hz.
    rig.now += 5000;
    rig.sim.tick();
    EXPECT_EQ(rig.send("FA;"), "FA00010142000;");
    EXPECT_TRUE(rig.sim.state().memoryMode);

    // Setting the frequency ends a running scan.
    rig.run({ { "SC1;", "" }, { "FA00007074000;", "" }, { "SC;", "SC0;" }, { "FN;", "FN0;" } });
    rig.now += 5000;
    rig.sim.tick();
    EXPECT_EQ(rig.send("FA;"), "FA00007074000;");
}
