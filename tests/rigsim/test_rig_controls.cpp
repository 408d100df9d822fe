// What a test or the demo does to the simulated radio from outside: power,
// noise, the knob, and reading its state.
#include "RigTestSupport.h"
#include "rigsim/RigSimulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace {
// Adds a count of the change reports to the simulated radio, so a test can tell a command that
// altered the state from one that did not.
struct Rig : SimulatedRig {
    explicit Rig(RigSimulator::Protocol protocol)
        : SimulatedRig(protocol)
    {
        // The callback holds a pointer to this object, so a Rig must stay where it was constructed
        // and not be copied or moved.
        sim.setChanged([this] { ++changes; });
    }
    // Parsed afresh from the JSON on each call. sim.state() gives the internal values instead, and
    // the two differ in places, such as the numbering of the memory channels.
    QJsonObject state() const { return QJsonDocument::fromJson(sim.stateJson()).object(); }

    int changes = 0;
};

// A CI-V frame is FE FE, the receiver's address, the sender's address, the command, any data, and
// FD. Here the controller E0 asks the radio 33 for its frequency with command 03.
const QByteArray kIcomRead = QByteArray::fromHex("FEFE33E003FD");
// The answer has the two addresses swapped and repeats command 03 before the frequency, which is
// coded as decimal digit pairs with the lowest pair first: 14070000 becomes 00 00 07 14 00.
const QByteArray kIcomAnswer = QByteArray::fromHex("FEFEE03303") + icomFrequencyBytes(14070000) + '\xFD';
} // namespace

TEST(RigControls, AnswersEachCommandOrSaysWhatIsWrong)
{
    Rig rig(RigSimulator::Protocol::Kenwood);
    // The rows run in order on one radio. The row "on" has to follow "off" before the faulty
    // lines, because a radio that is off refuses tune and mode with a different error. Words are
    // taken in either case and surrounding blanks are dropped, but a surplus word makes the line
    // an error.
    const struct {
        const char* line;
        const char* reply;
    } cases[] = {
        { "tune 7074000", "ok" },
        { "  TUNE   7074000 \n", "ok" },
        { "mode cw", "ok" },
        { "mode RTTY", "ok" },
        { "garbage", "ok" },
        { "off", "ok" },
        { "on", "ok" },
        { "tune 0", "error: tune takes a frequency in Hz, 1 to 9999999999" },
        { "tune 10000000000", "error: tune takes a frequency in Hz, 1 to 9999999999" },
        { "tune 14.07", "error: tune takes a frequency in Hz, 1 to 9999999999" },
        { "tune -5", "error: tune takes a frequency in Hz, 1 to 9999999999" },
        { "mode PSK", "error: mode takes LSB, USB, AM, CW, RTTY or FM" },
        { "tune", "error: tune takes a frequency in Hz, 1 to 9999999999" },
        { "tune 7074000 7075000", "error: tune takes a frequency in Hz, 1 to 9999999999" },
        { "mode", "error: mode takes LSB, USB, AM, CW, RTTY or FM" },
        { "on now", "error: unknown command \"on now\" (on, off, garbage, tune HZ, mode NAME, state)" },
        { "", "error: unknown command \"\" (on, off, garbage, tune HZ, mode NAME, state)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(rig.sim.control(c.line), QByteArray(c.reply));
    }
    // These are the last values accepted. They came through being switched off and on, and the
    // refused lines after that left them alone.
    EXPECT_EQ(rig.sim.state().frequency(), 7074000);
    EXPECT_EQ(rig.sim.state().mode, RigMode::Rtty);
}

TEST(RigControls, ASwitchedOffRadioAnswersNothingUntilItIsOnAgain)
{
    Rig kenwood(RigSimulator::Protocol::Kenwood);
    // Leaves half a command in the radio. The first command sent while it is off, and the first
    // one after it is on, are both A;, which would complete it.
    EXPECT_EQ(kenwood.send("F"), "");
    EXPECT_EQ(kenwood.sim.control("off"), "ok");
    EXPECT_FALSE(kenwood.state().value("on").toBool());
    for (const char* command : { "A;", "FA;", "FA00007000000;", "ID;", "XX;" }) {
        SCOPED_TRACE(command);
        EXPECT_EQ(kenwood.send(command), "");
    }
    EXPECT_EQ(kenwood.sim.state().vfoA, 14070000) << "a set while off is not taken";
    // The knobs are refused while the power is off, so the state cannot move behind the back of a
    // station that hears nothing.
    EXPECT_EQ(kenwood.sim.control("tune 7000000"), "error: the radio is off");
    EXPECT_EQ(kenwood.sim.control("mode CW"), "error: the radio is off");
    EXPECT_EQ(kenwood.sim.control("on"), "ok");
    // What was half received when the power went is gone.
    EXPECT_EQ(kenwood.send("A;FA;"), "?;FA00014070000;");

    // An Icom loses a frame begun before the power went.
    Rig icom(RigSimulator::Protocol::Icom);
    // A set-frequency frame short of its last digit pair and its FD. Completed with 00 FD it would
    // tune to 21000000 Hz.
    const QByteArray begun = QByteArray::fromHex("FEFE33E00500000021");
    // A CI-V bus carries both directions on one line, so the sender gets its own bytes back
    // whether or not a radio answers.
    EXPECT_EQ(icom.send(begun), begun);
    EXPECT_EQ(icom.sim.control("off"), "ok");
    EXPECT_EQ(icom.send(kIcomRead), kIcomRead) << "the bus still echoes, the radio is silent";
    EXPECT_EQ(icom.sim.control("on"), "ok");
    const QByteArray rest = QByteArray::fromHex("00FD") + kIcomRead;
    // The leftover 00 FD belongs to no frame and draws no reply, neither an acknowledgement nor a
    // refusal. The complete read right behind it is still answered.
    EXPECT_EQ(icom.send(rest).toHex(' '), (rest + kIcomAnswer).toHex(' '));
    EXPECT_EQ(icom.sim.state().vfoA, 14070000);
}

TEST(RigControls, AScanWaitsWhileTheRadioIsOff)
{
    Rig rig(RigSimulator::Protocol::Kenwood);
    rig.send("SC1;");
    rig.sim.control("off");
    // Five steps' worth of time passes while the radio is off. They are not made up later, unlike
    // steps missed between two ticks of a running scan.
    rig.now += 5000;
    rig.sim.tick();
    EXPECT_EQ(rig.sim.state().memoryChannel, 0);
    rig.sim.control("on");
    rig.now += 999;
    rig.sim.tick();
    EXPECT_EQ(rig.sim.state().memoryChannel, 0) << "the step is a second after switching on";
    rig.now += 1;
    rig.sim.tick();
    EXPECT_EQ(rig.sim.state().memoryChannel, 1);
}

TEST(RigControls, GarbageIsNoiseTheStationMustSurvive)
{
    Rig kenwood(RigSimulator::Protocol::Kenwood);
    EXPECT_EQ(kenwood.sim.control("garbage"), "ok");
    // A copy, because out is cleared below and this burst is compared with the next one.
    const QByteArray noise = kenwood.out;
    EXPECT_EQ(noise.size(), 324);
    EXPECT_FALSE(noise.contains(';')) << "nothing in it ends an answer";
    // The last 300 bytes are FA and 298 digits, far more than the eleven a frequency has. A
    // station that waits for the semicolon must cope with an answer of this length.
    const QByteArray answer = noise.right(300);
    EXPECT_TRUE(answer.startsWith("FA"));
    EXPECT_TRUE(std::all_of(answer.begin() + 2, answer.end(), [](char c) { return c >= '0' && c <= '9'; }))
        << "digits, like a frequency that never ends";
    kenwood.out.clear();
    kenwood.sim.control("garbage");
    EXPECT_NE(kenwood.out, noise) << "each burst is new noise";
    EXPECT_EQ(kenwood.send("FA;"), "FA00014070000;") << "the radio itself is unharmed";
    // Noise goes out on the line without touching the radio's state, so no change is reported.
    EXPECT_EQ(kenwood.changes, 0);

    Rig icom(RigSimulator::Protocol::Icom);
    icom.sim.control("garbage");
    const QByteArray burst = icom.out;
    EXPECT_EQ(burst.size(), 45);
    // It ends inside a frame begun to the controller: no FD after it.
    const qsizetype start = burst.lastIndexOf(QByteArray::fromHex("FEFEE03303"));
    // Asserted because the checks below cut the burst at this place, and after a failed search
    // they would look at the wrong bytes. They skip two bytes so that the frame's own FE FE is not
    // counted.
    ASSERT_EQ(start, 32) << burst.toHex(' ').constData();
    EXPECT_FALSE(burst.mid(start + 2).contains('\xFD'));
    EXPECT_FALSE(burst.mid(start + 2).contains('\xFE'));
    EXPECT_EQ(icom.send(kIcomRead), kIcomRead + kIcomAnswer);
}

TEST(RigControls, TheKnobMovesTheWorkingFrequencyAndTheModeKnobTheMode)
{
    Rig kenwood(RigSimulator::Protocol::Kenwood);
    // Selects VFO B, then starts a scan, which puts the radio in memory mode on top of that
    // choice.
    kenwood.send("FN1;SC1;");
    EXPECT_EQ(kenwood.sim.control("tune 3580500"), "ok");
    EXPECT_EQ(kenwood.out, "") << "a Kenwood in this form tells nobody";
    // The knob takes the radio back from the memories to VFO B, the one selected before the scan,
    // and tunes that one.
    EXPECT_EQ(kenwood.send("FB;FN;SC;"), "FB00003580500;FN1;SC0;") << "turning the knob ends the scan";
    EXPECT_EQ(kenwood.sim.control("mode lsb"), "ok");
    EXPECT_EQ(kenwood.send("MD;"), "MD1;");

    Rig icom(RigSimulator::Protocol::Icom);
    EXPECT_EQ(icom.sim.control("tune 14070000"), "ok");
    EXPECT_EQ(icom.out, "") << "the frequency it already had";
    EXPECT_EQ(icom.sim.control("tune 10142000"), "ok");
    // An Icom announces a turned knob unasked, in a frame sent to address 00, which means all on
    // the bus. Command 00 carries the frequency: 10142000 is 00 20 14 10 00, lowest digits first.
    EXPECT_EQ(icom.out.toHex(' '), "fe fe 00 33 00 00 20 14 10 00 fd");
    // Emptied so that the next comparison sees the mode announcement alone: command 01 with mode
    // 05, which is FM.
    icom.out.clear();
    EXPECT_EQ(icom.sim.control("mode FM"), "ok");
    EXPECT_EQ(icom.out.toHex(' '), "fe fe 00 33 01 05 01 fd");
}

TEST(RigControls, TheStateIsOneLineOfJsonAndEveryChangeIsReported)
{
    Rig rig(RigSimulator::Protocol::Icom);
    // The control connection ends each reply with a line end, so a line break inside the JSON
    // would cut the reply in two.
    const QByteArray json = rig.sim.control("state");
    EXPECT_FALSE(json.contains('\n'));
    QJsonObject s = rig.state();
    EXPECT_EQ(QJsonDocument::fromJson(json).object(), s);
    EXPECT_EQ(s.value("protocol").toString(), "icom");
    EXPECT_EQ(s.value("address").toString(), "33");
    EXPECT_TRUE(s.value("transceive").toBool());
    EXPECT_TRUE(s.value("on").toBool());
    // Read as a 64-bit number, since frequencies go up to 9999999999.
    EXPECT_EQ(s.value("frequency").toInteger(), 14070000);
    EXPECT_EQ(s.value("mode").toString(), "USB");
    EXPECT_EQ(s.value("vfo").toString(), "A");
    EXPECT_FALSE(s.value("memoryMode").toBool());
    // The JSON counts memory channels from 1, while memoryChannel in the internal state counts
    // from 0. The array of memories below is indexed from 0 as usual, so at(4) is channel 5.
    EXPECT_EQ(s.value("memoryChannel").toInt(), 1);
    EXPECT_FALSE(s.value("scanning").toBool());
    EXPECT_EQ(s.value("memories").toArray().size(), 10);
    EXPECT_EQ(s.value("memories").toArray().at(4).toInteger(), 14070000);
    EXPECT_EQ(s.value("spoken").toInt(), 0);

    // Reads change nothing; each command that does is reported.
    rig.send(kIcomRead + QByteArray::fromHex("FEFE33E004FD"));
    EXPECT_EQ(rig.changes, 0);
    // The frames run in order on one radio and each must raise the count by exactly one. A missed
    // report and a doubled one both fail, and the field named in the row shows that the right
    // thing changed.
    const struct {
        const char* frame;
        const char* field;
        QJsonValue value;
    } changes[] = {
        { "FEFE33E0050001071400FD", "frequency", 14070100 },
        { "FEFE33E00603FD", "mode", "CW" },
        { "FEFE33E00701FD", "vfo", "B" },
        { "FEFE33E008FD", "memoryMode", true },
        { "FEFE33E00E22FD", "scanning", true },
        { "FEFE33E01301FD", "spoken", 1 },
    };
    int expected = 0;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.frame);
        rig.send(QByteArray::fromHex(c.frame));
        EXPECT_EQ(rig.changes, ++expected);
        EXPECT_EQ(rig.state().value(c.field), c.value);
    }
    // One second is one scan step, from channel 1 to channel 2, and it is reported although no
    // command arrived.
    rig.now += 1000;
    rig.sim.tick();
    EXPECT_EQ(rig.changes, ++expected) << "a scan step";
    EXPECT_EQ(rig.state().value("memoryChannel").toInt(), 2);
    rig.sim.control("off");
    EXPECT_EQ(rig.changes, ++expected);
    EXPECT_FALSE(rig.state().value("on").toBool());

    Rig kenwood(RigSimulator::Protocol::Kenwood);
    const QJsonObject k = kenwood.state();
    EXPECT_EQ(k.value("protocol").toString(), "kenwood");
    EXPECT_FALSE(k.contains("address")) << "CI-V only";
    EXPECT_FALSE(k.contains("transceive"));
}
