// The transceiver protocols byte for byte: every command of both families,
// the BCD frequency field, the Kenwood answer states and the CI-V frame
// receiver. Icom bytes are written as hex text ("FE FE 33 E0 03 FD").
#include "radio/IcomCiv.h"
#include "radio/KenwoodCat.h"
#include "radio/RadioFamily.h"
#include "radio/RadioTexts.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <variant>
#include <vector>

namespace radio {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// RadioEvent. Moved into the unnamed namespace below, it would no longer be picked up when a list
// of events fails to match.
void PrintTo(const RadioEvent& e, std::ostream* os)
{
    // Any kind other than RequestAgain is printed as a shown frequency, so a further kind needs
    // its own branch here. The hertz value is left out for RequestAgain.
    if (e.kind == RadioEvent::Kind::RequestAgain)
        *os << "RequestAgain";
    else
        *os << "FrequencyShown(" << e.hz << ")";
}
} // namespace radio

namespace {
using namespace radio;

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped digit in a table
// gives shorter or shifted bytes, not an error. Empty text gives an empty array, which the rows
// for refused input rely on.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

const RadioEvent again = RadioEvent::requestAgain();
RadioEvent shown(Hertz hz)
{
    return RadioEvent::frequencyShown(hz);
}

// The command is built while the table is being initialised, so a row carries finished bytes, not
// a call. An empty expected value means the command is refused: an empty array compares equal to a
// null one.
struct CommandRow {
    const char* name;
    QByteArray bytes;
    QByteArray expected;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong row by its name.
void checkCommands(const std::vector<CommandRow>& rows)
{
    for (const CommandRow& r : rows)
        EXPECT_EQ(r.bytes, r.expected) << r.name;
}
} // namespace

// The whole text has to match apart from case. Nothing is trimmed, so a leading space already
// gives None, as do an empty text and an unknown make.
TEST(RadioFamily, FromTheTypeTextInAnyCase)
{
    const struct {
        const char* type;
        RadioFamily family;
    } rows[] = {
        { "Kenwood", RadioFamily::Kenwood },
        { "KENWOOD", RadioFamily::Kenwood },
        { "kenwood", RadioFamily::Kenwood },
        { "Icom", RadioFamily::Icom },
        { "ICOM", RadioFamily::Icom },
        { "", RadioFamily::None },
        { "None", RadioFamily::None },
        { "Yaesu", RadioFamily::None },
        { " Kenwood", RadioFamily::None },
    };
    for (const auto& r : rows)
        EXPECT_EQ(radioFamilyFromType(QString::fromLatin1(r.type)), r.family) << '"' << r.type << '"';
}

// The frequency goes out as eleven digits padded with zeros: 14070000 has eight, so three zeros
// precede it. The upper limit is 9999999999 Hz, ten digits, so the first of the eleven stays 0.
// One hertz more, a negative value or a mode without a code gives no bytes at all, not a shortened
// command.
TEST(KenwoodCat, EveryCommand)
{
    using namespace radio::kenwood;
    // Manual text keeps its case and gets no terminator added. The limit of 20 counts characters,
    // not commands: the first command in the last row takes 14, so only the six characters FB0000
    // of the second are left.
    checkCommands({
        { "read A", readFrequency(Vfo::A), "FA;" },
        { "read B", readFrequency(Vfo::B), "FB;" },
        { "set A 14070 kHz", setFrequency(Vfo::A, 14'070'000), "FA00014070000;" },
        { "set B 7070.1 kHz", setFrequency(Vfo::B, 7'070'100), "FB00007070100;" },
        { "set 0 Hz", setFrequency(Vfo::A, 0), "FA00000000000;" },
        { "set the highest", setFrequency(Vfo::A, kMaxFrequencyHz), "FA09999999999;" },
        { "set above the highest", setFrequency(Vfo::A, kMaxFrequencyHz + 1), "" },
        { "set negative", setFrequency(Vfo::A, -1), "" },
        { "VFO A", selectVfo(Vfo::A), "FN0;" },
        { "VFO B", selectVfo(Vfo::B), "FN1;" },
        { "memory", memoryMode(), "FN2;" },
        { "LSB", setMode(RadioMode::Lsb), "MD1;" },
        { "USB", setMode(RadioMode::Usb), "MD2;" },
        { "CW", setMode(RadioMode::Cw), "MD3;" },
        { "FM", setMode(RadioMode::Fm), "MD4;" },
        { "no RTTY", setMode(RadioMode::Rtty), "" },
        { "scan on", scan(true), "SC1;" },
        { "scan off", scan(false), "SC0;" },
        { "speak", speakFrequency(), "VR;" },
        { "identify", identify(), "ID;" },
        { "manual as typed", manualCommand(u"if;"), "if;" },
        { "manual without terminator", manualCommand(u"AI1"), "AI1" },
        { "manual cut to 20", manualCommand(u"FA00014070000;FB0000707"), "FA00014070000;FB0000" },
    });
}

TEST(IcomCiv, EveryCommand)
{
    using namespace radio::icom;
    // The rows show this default as 33 hex. The row for 94 shows that the address byte comes from
    // the argument and is not fixed in the frame.
    const quint8 r = kDefaultRadioAddress;
    // The frequency data is ten decimal digits in pairs, lowest pair first. 14070100 is padded to
    // 0014070100, split into 00 14 07 01 00 and sent reversed as 00 01 07 14 00. In the same way
    // 1296000000 ends in 96 12, its two highest pairs.
    checkCommands({
        { "read", readFrequency(r), hex("FE FE 33 E0 03 FD") },
        { "read at 94", readFrequency(0x94), hex("FE FE 94 E0 03 FD") },
        { "set 14070.1 kHz", setFrequency(r, 14'070'100), hex("FE FE 33 E0 05 00 01 07 14 00 FD") },
        { "set 1296 MHz", setFrequency(r, 1'296'000'000), hex("FE FE 33 E0 05 00 00 00 96 12 FD") },
        { "set the highest", setFrequency(r, kMaxFrequencyHz), hex("FE FE 33 E0 05 99 99 99 99 99 FD") },
        { "set above the highest", setFrequency(r, kMaxFrequencyHz + 1), "" },
        { "set negative", setFrequency(r, -1), "" },
        { "VFO A", selectVfo(r, Vfo::A), hex("FE FE 33 E0 07 00 FD") },
        { "VFO B", selectVfo(r, Vfo::B), hex("FE FE 33 E0 07 01 FD") },
        { "memory", memoryMode(r), hex("FE FE 33 E0 08 FD") },
        { "LSB", setMode(r, RadioMode::Lsb), hex("FE FE 33 E0 06 00 FD") },
        { "USB", setMode(r, RadioMode::Usb), hex("FE FE 33 E0 06 01 FD") },
        { "CW", setMode(r, RadioMode::Cw), hex("FE FE 33 E0 06 03 FD") },
        { "RTTY", setMode(r, RadioMode::Rtty), hex("FE FE 33 E0 06 04 FD") },
        { "FM", setMode(r, RadioMode::Fm), hex("FE FE 33 E0 06 05 FD") },
        { "scan start", scan(r, true), hex("FE FE 33 E0 0E 22 FD") },
        { "scan stop", scan(r, false), hex("FE FE 33 E0 0E 00 FD") },
        { "speak", speakFrequency(r), hex("FE FE 33 E0 13 01 FD") },
    });
}

// Each byte holds two decimal digits with the higher one in the upper half, and the order of the
// bytes is reversed: 1234567890 becomes 90 78 56 34 12. Five bytes are written even for a small
// value such as 7.
TEST(IcomCiv, BcdBothWays)
{
    const struct {
        Hertz hz;
        const char* bcd;
    } rows[] = {
        { 0, "00 00 00 00 00" },
        { 7, "07 00 00 00 00" },
        { 14'070'100, "00 01 07 14 00" },
        { 1'234'567'890, "90 78 56 34 12" },
        { kMaxFrequencyHz, "99 99 99 99 99" },
    };
    for (const auto& r : rows) {
        // Both directions are checked against the written bytes and not against each other, so the
        // same mistake in encoder and decoder cannot cancel out.
        EXPECT_EQ(icom::toBcd(r.hz), hex(r.bcd)) << r.hz;
        EXPECT_EQ(icom::fromBcd(hex(r.bcd)), r.hz) << r.bcd;
    }
    // Five bytes hold ten digits, and 10000000000 needs eleven. It is refused with an empty
    // result, as a wrapped value would tune the radio somewhere else.
    EXPECT_EQ(icom::toBcd(kMaxFrequencyHz + 1), QByteArray());
    EXPECT_EQ(icom::toBcd(-1), QByteArray());
}

// Missing high pairs count as zero: 00 00 07 gives 07 00 00, which is 70000 Hz. A half byte above
// 9 is refused in either half, and so is a sixth byte even when it is zero. The CI-V receiver
// further down does accept higher zero bytes, so that allowance does not belong to fromBcd.
TEST(IcomCiv, BcdReadsShortFieldsAndRejectsWhatIsNotBcd)
{
    const struct {
        const char* bcd;
        std::optional<Hertz> hz;
    } rows[] = {
        { "00 00 07 14", 14'070'000 }, { "00 00 07", 70'000 },
        { "0A 00 07 14 00", std::nullopt }, // units above 9
        { "00 00 07 14 A0", std::nullopt }, // thousand-millions above 9
        { "00 00 07 14 FD", std::nullopt }, { "", std::nullopt },
        { "00 00 07 14 00 00", std::nullopt }, // more than ten digits
    };
    // The comparison is between optionals, so a refused field stays distinct from a valid 0 Hz.
    for (const auto& r : rows)
        EXPECT_EQ(icom::fromBcd(hex(r.bcd)), r.hz) << '"' << r.bcd << '"';
}

namespace {
// One step of a Kenwood exchange: the caller's own frequency read, or bytes
// from the radio.
struct Request { };
using KenwoodStep = std::variant<Request, QByteArray>;

// State and frequency are what the receiver holds after the last step, which can differ from the
// last event: a new first answer sets the frequency back to 0 although an earlier one was shown.
struct KenwoodRow {
    const char* name;
    std::vector<KenwoodStep> steps;
    RadioEvents events;
    KenwoodReceiver::State state;
    Hertz frequency;
};

// Only the caller's own reads call requestSent. When a RequestAgain event comes back, nothing is
// reported to the receiver, as it has already moved on to waiting for the next answer.
RadioEvents run(KenwoodReceiver& rx, const std::vector<KenwoodStep>& steps, bool byteByByte)
{
    RadioEvents events;
    for (const KenwoodStep& step : steps) {
        if (std::holds_alternative<Request>(step)) {
            rx.requestSent();
            continue;
        }
        const QByteArray& bytes = std::get<QByteArray>(step);
        if (byteByByte) {
            // The view covers a loop variable that is gone after the call, so the receiver has to
            // keep its own copy of an unfinished answer.
            for (const char c : bytes)
                events += rx.feed(QByteArrayView(&c, 1));
        } else {
            events += rx.feed(bytes);
        }
    }
    return events;
}

const QByteArray fa14070 = "FA00014070000;";
const QByteArray fa0 = "FA00000000000;";
} // namespace

// The first answer after a request only triggers a second read, whatever frequency it gives. The
// second is shown unless it reads 0 Hz, which triggers a third read, and the third is shown even
// at 0. After that, answers are ignored until the next request.
TEST(KenwoodReceiver, AnswerStates)
{
    using S = KenwoodReceiver::State;
    const Request request;
    // The frequency stands in the same place as in an FA answer, right after the two letters. The
    // row that cuts this text at 25 does so behind the digits, so nothing may be shown before the
    // semicolon arrives.
    const QByteArray ifAnswer = "IF00014250000     +00000000002000000 ;"; // longer than 20 characters
    // The length limit leaves out the terminator: 13 characters and 51 spaces make 64 and are
    // kept, 52 spaces make 65. That longer row has no semicolon of its own, so the 7070100 answer
    // behind it is swallowed as its tail, and 3550000 is the first one read again. An unreadable
    // second answer neither shows anything nor uses up the turn.
    const std::vector<KenwoodRow> rows = {
        { "the first answer asks again, the second is shown", { request, fa14070, "FB00007070100;" },
            { again, shown(7'070'100) }, S::AnswerShown, 7'070'100 },
        { "0 Hz asks a third time", { request, fa14070, fa0, "FA00007070100;" },
            { again, again, shown(7'070'100) }, S::AnswerShown, 7'070'100 },
        { "0 Hz on the third answer is shown", { request, fa14070, fa0, fa0 }, { again, again, shown(0) },
            S::AnswerShown, 0 },
        { "idle ignores answers", { fa14070 }, {}, S::Idle, 0 },
        { "shown ignores answers until the next request",
            { request, fa14070, fa14070, "FA00007070100;", request, fa0, "FA00007070100;" },
            { again, shown(14'070'000), again, shown(7'070'100) }, S::AnswerShown, 7'070'100 },
        { "a request while the second answer is awaited changes nothing",
            { request, fa14070, request, fa14070 }, { again, shown(14'070'000) }, S::AnswerShown,
            14'070'000 },
        { "a request after a 0 Hz answer starts over", { request, fa14070, fa0, request, fa14070 },
            { again, again, again }, S::SecondRequestSent, 0 },
        { "the first answer clears the frequency", { request, fa14070, fa14070, request, fa14070 },
            { again, shown(14'070'000), again }, S::SecondRequestSent, 0 },
        { "an answer split across reads is assembled",
            { request, "FA000", "1407", "0000;FB0000707", "0100;" }, { again, shown(7'070'100) },
            S::AnswerShown, 7'070'100 },
        { "answers longer than 20 characters are assembled",
            { request, ifAnswer, ifAnswer.left(25), ifAnswer.mid(25) }, { again, shown(14'250'000) },
            S::AnswerShown, 14'250'000 },
        { "an answer of 64 characters is kept",
            { request, fa14070, "FA00014070000" + QByteArray(51, ' ') + ';' }, { again, shown(14'070'000) },
            S::AnswerShown, 14'070'000 },
        { "an answer over 64 characters is dropped whole",
            { request, fa14070, "FA00014070000" + QByteArray(52, ' '), "FA00007070100;", "FA00003550000;" },
            { again, shown(3'550'000) }, S::AnswerShown, 3'550'000 },
        { "digits that are not a number show nothing", { request, fa14070, "FA0001407X000;", fa14070 },
            { again, shown(14'070'000) }, S::AnswerShown, 14'070'000 },
        { "an answer too short for a frequency shows nothing", { request, fa14070, "?;", "FA0001407;" },
            { again }, S::SecondRequestSent, 0 },
        { "more than ten digits is not a frequency", { request, fa14070, "FA10000000000;" }, { again },
            S::SecondRequestSent, 0 },
    };
    // Each row runs a second time one byte at a time and must give the same events, so the result
    // cannot depend on how the port splits its reads.
    for (const bool byteByByte : { false, true }) {
        for (const KenwoodRow& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (byteByByte ? " (one byte at a time)" : ""));
            // A new receiver for each row and pass keeps a state or partial answer from leaking
            // into the next.
            KenwoodReceiver rx;
            EXPECT_EQ(run(rx, r.steps, byteByByte), r.events);
            EXPECT_EQ(rx.state(), r.state);
            EXPECT_EQ(rx.frequency(), r.frequency);
            EXPECT_LE(rx.pendingBytes(), KenwoodReceiver::kMaxAnswer);
        }
    }
}

TEST(KenwoodReceiver, ResetDropsAPartialAnswer)
{
    KenwoodReceiver rx;
    rx.requestSent();
    rx.feed("FA000");
    // The reset also returns to Idle, so a new request is needed before answers count again.
    rx.reset();
    EXPECT_EQ(rx.state(), KenwoodReceiver::State::Idle);
    rx.requestSent();
    // "IF;" is too short to hold a frequency and still counts as the first answer, which is why
    // the single full answer behind it is already shown.
    EXPECT_EQ(rx.feed("IF;" + fa14070), (RadioEvents { again, shown(14'070'000) }));
}

// A frame counts only if it comes from the configured radio, goes to E0 or to 00 for everyone, and
// carries command 03 or 00. Echoes of our own frames are addressed to the radio and so drop out.
// One FE does not open a frame, two in a row do, even in the middle of another frame, whose data
// is then lost. A nonzero sixth byte rejects the frequency, as cutting it off would show a wrong
// one.
TEST(CivReceiver, Frames)
{
    const struct {
        const char* name;
        const char* bytes;
        RadioEvents events;
        // Rows that leave this out get the default address; only the row for 94 sets its own.
        quint8 radio = icom::kDefaultRadioAddress;
    } rows[] = {
        { "an answer to a read", "FE FE E0 33 03 00 00 07 14 00 FD", { shown(14'070'000) } },
        { "transceive to everyone", "FE FE 00 33 00 00 01 07 14 00 FD", { shown(14'070'100) } },
        { "transceive to us", "FE FE E0 33 00 00 00 55 03 00 FD", { shown(3'550'000) } },
        { "four frequency bytes", "FE FE E0 33 03 00 00 07 14 FD", { shown(14'070'000) } },
        { "higher zero bytes", "FE FE E0 33 03 00 00 07 14 00 00 FD", { shown(14'070'000) } },
        { "a higher digit that cannot be shown", "FE FE E0 33 03 00 00 07 14 00 01 FD", {} },
        { "two frequency bytes", "FE FE E0 33 03 00 14 FD", {} },
        { "units above 9", "FE FE E0 33 03 0A 00 07 14 00 FD", {} },
        { "thousand-millions above 9", "FE FE E0 33 03 00 00 07 14 A0 FD", {} },
        { "acknowledgement", "FE FE E0 33 FB FD", {} },
        { "error", "FE FE E0 33 FA FD", {} },
        { "set frequency is not read as one", "FE FE E0 33 05 00 00 07 14 00 FD", {} },
        { "another radio", "FE FE E0 5C 03 00 00 07 14 00 FD", {} },
        { "to another controller", "FE FE 5C 33 03 00 00 07 14 00 FD", {} },
        { "our read echoed", "FE FE 33 E0 03 FD", {} },
        { "our tuning echoed", "FE FE 33 E0 05 00 01 07 14 00 FD", {} },
        { "the address we were given", "FE FE E0 94 03 00 00 07 14 00 FD", { shown(14'070'000) }, 0x94 },
        { "noise before the frame", "00 FE 12 FE FD FE FE E0 33 03 00 00 07 14 00 FD",
            { shown(14'070'000) } },
        { "two frames in one read", "FE FE E0 33 03 00 00 07 14 00 FD FE FE 00 33 00 00 00 55 03 00 FD",
            { shown(14'070'000), shown(3'550'000) } },
        { "a lost end of frame", "FE FE E0 33 03 00 00 07 14 00 FE FE E0 33 03 00 00 55 03 00 FD",
            { shown(3'550'000) } },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QByteArray bytes = hex(r.bytes);
        CivReceiver whole(r.radio);
        EXPECT_EQ(whole.feed(bytes), r.events);
        CivReceiver single(r.radio);
        RadioEvents events;
        for (const char c : bytes)
            events += single.feed(QByteArrayView(&c, 1));
        EXPECT_EQ(events, r.events) << "one byte at a time";
        // Frames that are passed over must leave the frequency at 0, and otherwise it has to equal
        // the last one shown.
        EXPECT_EQ(single.frequency(), r.events.isEmpty() ? 0 : r.events.last().hz);
    }
}

TEST(CivReceiver, OverLongFrameIsDroppedAndTheNextOneRead)
{
    const QByteArray header = hex("FE FE E0 33 03 00 00 07 14 00");
    const QByteArray next = hex("FE FE E0 33 03 00 00 55 03 00 FD");
    // The header already holds five data bytes after the command, so dataBytes must be at least 5.
    // The padding is zeros, which are allowed above the frequency and leave 14070000 readable up
    // to the limit.
    const auto frameWithData
        = [&](qsizetype dataBytes) { return header + QByteArray(dataBytes - 5, '\0') + hex("FD"); };
    CivReceiver rx;
    EXPECT_EQ(rx.feed(frameWithData(CivReceiver::kMaxData)), (RadioEvents { shown(14'070'000) }));
    // One data byte too many drops the whole frame, including its valid frequency. The next frame
    // sits in the same read and must still be found.
    EXPECT_EQ(rx.feed(frameWithData(CivReceiver::kMaxData + 1) + next), (RadioEvents { shown(3'550'000) }));
    EXPECT_EQ(rx.feed(frameWithData(300)), RadioEvents {});
    // The buffer must stay within its limit however long the frame runs, or a line without an end
    // byte would make it grow without bound.
    EXPECT_LE(rx.pendingBytes(), CivReceiver::kMaxData);
    EXPECT_EQ(rx.feed(next), (RadioEvents { shown(3'550'000) }));
}

TEST(CivReceiver, ResetDropsAPartialFrame)
{
    CivReceiver rx;
    rx.feed(hex("FE FE E0 33 03 00 00"));
    rx.reset();
    // These bytes would complete the frame begun before the reset and show 14070000. Without a
    // start of their own they now count as noise.
    EXPECT_EQ(rx.feed(hex("07 14 00 FD")), RadioEvents {});
    EXPECT_EQ(rx.feed(hex("FE FE E0 33 03 00 00 07 14 00 FD")), (RadioEvents { shown(14'070'000) }));
}

// The caption is the kilohertz number cut to ten characters, not rounded: 9999999.999 becomes
// 9999999.99, where rounding would give 10000000.00. 144800.000 has exactly ten and stays whole.
TEST(RadioTexts, FrequencyAndMemoryCaption)
{
    const struct {
        Hertz hz;
        const char* text;
        const char* caption;
    } rows[] = {
        { 14'070'000, "14070.000 kHz", "14070.000" },
        { 7'070'100, "7070.100 kHz", "7070.100" },
        { 3'550'005, "3550.005 kHz", "3550.005" },
        { 500, "0.500 kHz", "0.500" },
        { 0, "0.000 kHz", "0.000" },
        { 144'800'000, "144800.000 kHz", "144800.000" },
        { 1'296'000'250, "1296000.250 kHz", "1296000.25" },
        { kMaxFrequencyHz, "9999999.999 kHz", "9999999.99" },
    };
    for (const auto& r : rows) {
        EXPECT_EQ(frequencyText(r.hz), QString::fromLatin1(r.text)) << r.hz;
        EXPECT_EQ(memoryCaption(r.hz), QString::fromLatin1(r.caption)) << r.hz;
    }
}
