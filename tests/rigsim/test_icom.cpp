// The simulated Icom on its CI-V bus: frames and their answers, byte for
// byte, with the bus's echo of everything the controller sends.
#include "RigTestSupport.h"
#include "rigsim/RigSimulator.h"

#include <gtest/gtest.h>
#include <utility>

namespace {
// An empty answer means that only the echo comes back.
struct Exchange {
    const char* sent;
    const char* answered; // after the echo of `sent`
};

// Everything sent to one of these acts on the same simulated radio, so rows and tables build on
// the state left by earlier ones and cannot be reordered freely.
struct Icom : SimulatedRig {
    explicit Icom(quint8 address = RigSimulator::kDefaultIcomAddress)
        : SimulatedRig(RigSimulator::Protocol::Icom, address)
    {
    }
    void run(std::initializer_list<Exchange> table)
    {
        for (const Exchange& e : table) {
            SCOPED_TRACE(e.sent);
            // The echo and the answer are compared as one run of bytes, which also fixes their
            // order. send() empties the output first, so anything the radio sent by itself and
            // that was not yet taken with sent() is lost here.
            EXPECT_EQ(send(hex(e.sent)).toHex(' '), (hex(e.sent) + hex(e.answered)).toHex(' '));
        }
    }
    // What the radio sends by itself.
    QByteArray sent()
    {
        // Taking the bytes also clears them, so each call shows only what came since the last one.
        QByteArray b = out;
        out.clear();
        return b.toHex(' ');
    }
};
} // namespace

// 3456789012 splits into the pairs 34 56 78 90 12 and is sent from the last pair to the first. It
// is also too large for a signed 32-bit integer, so the frequency has to stay 64 bits wide
// throughout.
TEST(IcomRig, FrequenciesArePackedBcdLowestPairFirst)
{
    const struct {
        qint64 hz;
        const char* bytes;
    } cases[] = {
        { 14070100, "00 01 07 14 00" },
        { 7035000, "00 50 03 07 00" },
        { 3456789012, "12 90 78 56 34" },
        { 1296000000, "00 00 00 96 12" },
        { 9999999999, "99 99 99 99 99" },
        { 1, "01 00 00 00 00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_EQ(icomFrequencyBytes(c.hz).toHex(' '), QByteArray(c.bytes));
        EXPECT_EQ(icomFrequencyFromBytes(hex(c.bytes)), c.hz);
    }
    // Exactly five bytes of decimal digits are taken: four or six are refused, and so is a half
    // byte above 9 in either position. This is stricter than the client's fromBcd, which fills up
    // short fields.
    for (const char* bad : { "00 0a 07 14 00", "00 01 07 14 f0", "00 01 07 14", "00 01 07 14 00 00" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(icomFrequencyFromBytes(hex(bad)), -1);
    }
}

TEST(IcomRig, AnswersEveryCommandAfterTheEchoOfItsFrame)
{
    Icom rig;
    // The radio starts on VFO A at 14070000 in USB. Setting B to 7070000 leaves A at 3456789012,
    // and memory mode reads the channel without touching either VFO. Command 07 without data
    // returns to the VFO. The last read gives 14070000 although the VFO was active before the
    // scan, as starting a scan enters memory mode and stopping it stays on channel 5.
    rig.run({
        { "FE FE 33 E0 03 FD", "FE FE E0 33 03 00 00 07 14 00 FD" },
        { "FE FE 33 E0 05 00 01 07 14 00 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 03 FD", "FE FE E0 33 03 00 01 07 14 00 FD" },
        { "FE FE 33 E0 05 12 90 78 56 34 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 03 FD", "FE FE E0 33 03 12 90 78 56 34 FD" },
        { "FE FE 33 E0 04 FD", "FE FE E0 33 04 01 01 FD" },
        { "FE FE 33 E0 06 03 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 04 FD", "FE FE E0 33 04 03 01 FD" },
        // VFO B, then back to A.
        { "FE FE 33 E0 07 01 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 03 FD", "FE FE E0 33 03 00 50 03 07 00 FD" },
        { "FE FE 33 E0 05 00 00 07 07 00 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 07 00 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 03 FD", "FE FE E0 33 03 12 90 78 56 34 FD" },
        // Memory mode on channel 1, then channel 5, then back to the VFO.
        { "FE FE 33 E0 08 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 03 FD", "FE FE E0 33 03 00 80 83 01 00 FD" },
        { "FE FE 33 E0 08 00 05 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 03 FD", "FE FE E0 33 03 00 00 07 14 00 FD" },
        { "FE FE 33 E0 07 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 03 FD", "FE FE E0 33 03 12 90 78 56 34 FD" },
        { "FE FE 33 E0 13 01 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 0E 22 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 0E 00 FD", "FE FE E0 33 FB FD" },
        // The answer goes to whichever controller asked.
        { "FE FE 33 E1 03 FD", "FE FE E1 33 03 00 00 07 14 00 FD" },
    });
    const RigState& s = rig.sim.state();
    EXPECT_EQ(s.vfo, RigVfo::A);
    EXPECT_EQ(s.vfoA, 3456789012);
    EXPECT_EQ(s.vfoB, 7070000);
    EXPECT_EQ(s.mode, RigMode::Cw);
    EXPECT_TRUE(s.memoryMode) << "a stopped scan stays on its channel";
    EXPECT_FALSE(s.scanning);
    EXPECT_EQ(s.spoken, 1);
}

// A mode may be followed by a second byte, as in the rows with 02 and 03. It is accepted but not
// kept: the read gives 01 there for each mode.
TEST(IcomRig, EachModeCodeSetsItsMode)
{
    const struct {
        const char* set;
        RigMode mode;
        const char* read;
    } modes[] = {
        { "FE FE 33 E0 06 00 FD", RigMode::Lsb, "00 01" },
        { "FE FE 33 E0 06 01 FD", RigMode::Usb, "01 01" },
        { "FE FE 33 E0 06 02 FD", RigMode::Am, "02 01" },
        { "FE FE 33 E0 06 03 FD", RigMode::Cw, "03 01" },
        { "FE FE 33 E0 06 04 02 FD", RigMode::Rtty, "04 01" },
        { "FE FE 33 E0 06 05 03 FD", RigMode::Fm, "05 01" },
    };
    Icom rig;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.set);
        rig.run({ { m.set, "FE FE E0 33 FB FD" } });
        EXPECT_EQ(rig.sim.state().mode, m.mode);
        // The joined text is a temporary that lives until the end of this statement, so the
        // pointer stays valid during run(). Stored in a variable beforehand, it would dangle.
        rig.run({ { "FE FE 33 E0 04 FD", (QByteArray("FE FE E0 33 04 ") + m.read + " FD").constData() } });
    }
}

// Refusals cover too much or too little data, digits above 9, 0 Hz and unknown codes. A channel is
// two BCD bytes from 0001 to 0010, so 00 11 is eleven and out of range. A frame without a sender
// is refused towards E0.
TEST(IcomRig, RefusesWhatItCannotDoAndMalformedFramesWithNg)
{
    Icom rig;
    rig.run({
        { "FE FE 33 E0 03 00 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 04 01 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 05 00 01 07 14 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 05 00 01 07 14 00 00 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 05 00 0A 07 14 00 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 05 00 00 00 00 00 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 05 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 06 07 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 06 03 04 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 06 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 07 02 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 08 00 11 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 08 00 00 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 08 00 0A FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 0E 05 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 0E FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 13 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 13 05 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 E0 77 FD", "FE FE E0 33 FA FD" },
        // No command, or not even a sender.
        { "FE FE 33 E0 FD", "FE FE E0 33 FA FD" },
        { "FE FE 33 FD", "FE FE E0 33 FA FD" },
    });
    // One comparison with a fresh state at the end covers all rows, as none of them may leave a
    // trace.
    EXPECT_EQ(rig.sim.state(), RigState()) << "nothing refused changed the radio";
}

// Frames to 00, the address for everyone, are not answered either, and neither is a frame with the
// rig's own address as sender. The echo comes from the bus and does not depend on the address.
TEST(IcomRig, OnlyFramesToItsOwnAddressAreAnsweredButAllAreEchoed)
{
    Icom rig(0x5E);
    rig.run({
        { "FE FE 33 E0 03 FD", "" },
        { "FE FE 33 E0 05 00 00 00 21 00 FD", "" },
        { "FE FE 00 E0 03 FD", "" },
        { "FE FE E0 5E 03 FD", "" },
        // Nobody is addressed at all.
        { "FE FE FD", "" },
        { "FE FE 5E E0 03 FD", "FE FE E0 5E 03 00 00 07 14 00 FD" },
    });
    EXPECT_EQ(rig.sim.state().vfoA, 14070000) << "another radio's frequency was not taken";
}

TEST(IcomRig, FindsFramesInNoiseAndDropsCutOrOverlongOnes)
{
    Icom rig;
    const char* read = "FE FE E0 33 03 00 00 07 14 00 FD";
    // More than two FE in a row still open a frame, while a single one does not. A new FE FE
    // inside a frame starts over, so the cut set command never takes effect.
    rig.run({
        { "12 34 FD FE FE 33 E0 03 FD", read },
        { "FE FE FE FE 33 E0 03 FD", read },
        { "FE 33 E0 03 FD", "" },
        // A set cut short by the next frame is lost; the next frame is answered.
        { "FE FE 33 E0 05 00 00 00 21 FE FE 33 E0 03 FD", read },
        // Two frames in one block: the echo comes first, then both answers.
        { "FE FE 33 E0 03 FD FE FE 33 E0 13 01 FD", "FE FE E0 33 03 00 00 07 14 00 FD FE FE E0 33 FB FD" },
    });
    EXPECT_EQ(rig.sim.state().vfoA, 14070000);

    // Longer than any frame: line noise, passed over to the next frame.
    const QByteArray overlong = hex("FE FE 33 E0 05") + QByteArray(60, '\x11') + hex("FD");
    // Nothing but the echo comes back: an overlong frame is dropped silently and not refused with
    // FA, unlike a set command that is only one byte too long.
    EXPECT_EQ(rig.send(overlong), overlong);
    rig.run({ { "FE FE 33 E0 03 FD", read } });

    // A frame may come in pieces: each is echoed, the answer follows the last.
    rig.run({ { "FE FE 33", "" }, { "E0 03", "" }, { "FD", read } });
}

// Changes made at the radio go out to address 00, with command 00 for the frequency and 01 for the
// mode. What the controller sets is only acknowledged.
TEST(IcomRig, TransceiveSendsTheFrequencyItTakesByItself)
{
    Icom rig;
    ASSERT_TRUE(rig.sim.transceive()) << "on unless turned off";
    // Set by the controller: answered, not announced.
    rig.run({ { "FE FE 33 E0 05 00 00 07 14 00 FD", "FE FE E0 33 FB FD" } });

    EXPECT_TRUE(rig.sim.tune(14074000));
    EXPECT_EQ(rig.sent(), "fe fe 00 33 00 00 40 07 14 00 fd");
    // Tuning to the frequency already set still succeeds, so the return value does not tell
    // whether anything was announced.
    EXPECT_TRUE(rig.sim.tune(14074000));
    EXPECT_EQ(rig.sent(), "") << "the same frequency again is no change";
    EXPECT_TRUE(rig.sim.turnModeKnob(RigMode::Rtty));
    EXPECT_EQ(rig.sent(), "fe fe 00 33 01 04 01 fd");

    // Each scan step.
    rig.run({ { "FE FE 33 E0 0E 22 FD", "FE FE E0 33 FB FD" } });
    // Starting the scan announced nothing and stood on channel 1. One second later the first step
    // reaches channel 2, 3580000 Hz.
    rig.now += 1000;
    rig.sim.tick();
    EXPECT_EQ(rig.sent(), "fe fe 00 33 00 00 00 58 03 00 fd");
    // A late tick catches up: two seconds make two steps, each with its own frame, 7035000 and
    // then 10142000.
    rig.now += 2000;
    rig.sim.tick();
    EXPECT_EQ(rig.sent(), "fe fe 00 33 00 00 50 03 07 00 fd fe fe 00 33 00 00 20 14 10 00 fd");

    // Turning transceive off stops only the announcements. The scan step and the tuning below
    // still take effect.
    rig.sim.setTransceive(false);
    rig.now += 1000;
    rig.sim.tick();
    EXPECT_TRUE(rig.sim.tune(7040000));
    EXPECT_EQ(rig.sent(), "");
    EXPECT_EQ(rig.sim.state().frequency(), 7040000);
}

TEST(IcomRig, AScanStepsThroughTheMemoriesOnTheClock)
{
    Icom rig;
    // The channels are numbered from 1 and this list from 0, so channel 9 is memories[8].
    const std::vector<qint64> memories = RigState().memories;
    rig.sim.setTransceive(false);
    rig.run({ { "FE FE 33 E0 08 00 09 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 0E 22 FD", "FE FE E0 33 FB FD" } });
    // A step is due after a full 1000 ms: at 999 the channel still holds, and one more millisecond
    // moves it on.
    rig.now += 999;
    rig.sim.tick();
    EXPECT_EQ(rig.sim.state().frequency(), memories[8]);
    rig.now += 1;
    rig.sim.tick();
    EXPECT_EQ(rig.sim.state().frequency(), memories[9]);
    // Channel 10 is the last, so the next step wraps round to channel 1, whose 1838000 Hz the read
    // below returns.
    rig.now += 1000;
    rig.sim.tick();
    EXPECT_EQ(rig.sim.state().frequency(), memories[0]) << "round to the first channel";
    rig.run({ { "FE FE 33 E0 03 FD", "FE FE E0 33 03 00 80 83 01 00 FD" } });

    // Picking a channel ends the scan; a set frequency leaves memory mode.
    rig.run({ { "FE FE 33 E0 08 00 02 FD", "FE FE E0 33 FB FD" } });
    // Time for three steps passes, so a scan still running would have left channel 2.
    rig.now += 3000;
    rig.sim.tick();
    EXPECT_EQ(rig.sim.state().frequency(), memories[1]);
    EXPECT_FALSE(rig.sim.state().scanning);
    // Code 01 starts a scan just as 22 does. The set command behind it ends that scan as well as
    // memory mode, so the three seconds that follow change nothing.
    rig.run({ { "FE FE 33 E0 0E 01 FD", "FE FE E0 33 FB FD" },
        { "FE FE 33 E0 05 00 00 00 21 00 FD", "FE FE E0 33 FB FD" } });
    rig.now += 3000;
    rig.sim.tick();
    EXPECT_FALSE(rig.sim.state().scanning);
    EXPECT_FALSE(rig.sim.state().memoryMode);
    EXPECT_EQ(rig.sim.state().frequency(), 21000000);
}
