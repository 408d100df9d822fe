/*
 * Turns controller bytes into radio commands and replies, all working on one RigState. input()
 * feeds the parser of the chosen protocol, which collects a command or frame and passes it on once
 * complete; the handler alters the state and queues replies in answers_, sent after the whole
 * block. The operator's side (tune(), turnModeKnob(), switchOn(), also reached as text through
 * control()) and the scan in tick() alter the same state, and on Icom they announce new
 * frequencies and modes unasked. State changes run inside changing(), which finds them by
 * comparison and calls the change callback.
 */
#include "rigsim/RigSimulator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <utility>

namespace {
constexpr quint8 kPreamble = 0xFE;
constexpr quint8 kEnd = 0xFD;
constexpr quint8 kOk = 0xFB;
constexpr quint8 kNg = 0xFA;
constexpr quint8 kController = 0xE0;
constexpr quint8 kEveryone = 0x00;
// Longer than any frame the radio knows: the rest is line noise.
constexpr int kMaxIcomFrame = 32;
// The longest command the radio takes has 13 characters, "FA" or "FB" with 11 digits, so this
// limit cuts off nothing valid.
constexpr int kMaxKenwoodCommand = 32;
// A scan that was held up (a stopped process) takes one step, not a burst.
constexpr int kMaxScanCatchUp = 10;

// Searched by mode to answer "MD;" and by digit to set it. A mode without an entry would make the
// read end in "?;".
constexpr std::array<std::pair<RigMode, char>, 6> kKenwoodModes { {
    { RigMode::Lsb, '1' },
    { RigMode::Usb, '2' },
    { RigMode::Cw, '3' },
    { RigMode::Fm, '4' },
    { RigMode::Am, '5' },
    { RigMode::Rtty, '6' },
} };

// A mode without an entry would leave a mode read unanswered and the mode knob silent on the bus.
constexpr std::array<std::pair<RigMode, quint8>, 6> kIcomModes { {
    { RigMode::Lsb, 0x00 },
    { RigMode::Usb, 0x01 },
    { RigMode::Am, 0x02 },
    { RigMode::Cw, 0x03 },
    { RigMode::Rtty, 0x04 },
    { RigMode::Fm, 0x05 },
} };

bool allDigits(QByteArrayView text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.isEmpty();
}

// Zero and negative values fail, so callers can pass on the 0 or -1 of a failed parse and refuse
// it with this one check.
bool validFrequency(qint64 hz)
{
    return hz >= 1 && hz <= RigSimulator::kMaxFrequency;
}

// The mode and the filter (the radio always reports its first filter).
QByteArray icomModeBytes(quint8 code)
{
    return QByteArray().append(char(code)).append(char(0x01));
}

// 0x47 gives 47; 0x4A gives -1, because a half above 9 is no decimal digit.
int bcdByte(quint8 b)
{
    const int high = b >> 4;
    const int low = b & 0x0F;
    return high > 9 || low > 9 ? -1 : high * 10 + low;
}
} // namespace

QByteArray icomFrequencyBytes(qint64 hz)
{
    QByteArray out;
    // Five rounds write ten digits whatever the size, so small values end in zero bytes: 7035000
    // becomes 00 50 03 07 00.
    for (int i = 0; i < 5; ++i) {
        const int pair = static_cast<int>(hz % 100);
        out.append(static_cast<char>((pair / 10) << 4 | pair % 10));
        hz /= 100;
    }
    return out;
}

qint64 icomFrequencyFromBytes(const QByteArray& bytes)
{
    if (bytes.size() != 5)
        return -1;
    qint64 hz = 0;
    // The last byte holds the highest digits, so reading runs backwards: 00 50 03 07 00 builds 0,
    // 7, 703, 70350, 7035000.
    for (int i = 4; i >= 0; --i) {
        const int pair = bcdByte(static_cast<quint8>(bytes[i]));
        if (pair < 0)
            return -1;
        hz = hz * 100 + pair;
    }
    return hz;
}

RigSimulator::RigSimulator(Protocol protocol, quint8 icomAddress)
    : protocol_(protocol)
    , address_(icomAddress)
{
    // Has to run before setClock(), which reads the default clock at once.
    elapsed_.start();
    setClock({});
}

void RigSimulator::setClock(Clock clock)
{
    clock_ = clock ? std::move(clock) : Clock([this] { return elapsed_.elapsed(); });
    // Times of the old and the new clock cannot be compared, so the step interval starts afresh.
    lastScanStep_ = now();
}

template <typename F> void RigSimulator::changing(F&& change)
{
    // Comparing whole states means that setting what was already set reports nothing, and several
    // changes in one call give a single report.
    const RigState before = state_;
    change();
    if (state_ == before)
        return;
    // A scan just started waits a full interval; otherwise it would count from the last step of an
    // earlier scan.
    if (state_.scanning && !before.scanning)
        lastScanStep_ = now();
    if (changed_)
        changed_();
}

QByteArray RigSimulator::stateJson() const
{
    QJsonObject o = state_.toJson();
    o.insert(QStringLiteral("protocol"),
        protocol_ == Protocol::Kenwood ? QStringLiteral("kenwood") : QStringLiteral("icom"));
    if (protocol_ == Protocol::Icom) {
        o.insert(
            QStringLiteral("address"), QString::fromLatin1(QByteArray(1, char(address_)).toHex().toUpper()));
        o.insert(QStringLiteral("transceive"), transceive_);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void RigSimulator::input(const QByteArray& bytes)
{
    if (protocol_ == Protocol::Icom)
        send(bytes); // the bus, not the radio: it echoes whether the radio is on or not
    if (!state_.on)
        return;
    // One call around the whole block: the change callback runs at most once for it, and before
    // the replies go out.
    changing([&] {
        for (char c : bytes) {
            if (protocol_ == Protocol::Kenwood)
                kenwoodByte(c);
            else
                icomByte(static_cast<quint8>(c));
        }
    });
    // answers_ is emptied before the output callback runs, so a callback that calls input() again
    // does not send the same replies twice.
    send(std::exchange(answers_, {}));
}

void RigSimulator::tick()
{
    if (!state_.on || !state_.scanning || scanStepMs_ <= 0)
        return;
    const qint64 t = now();
    // With steps of 1000 ms, a gap of 12000 ms is over the limit of 10000, so the last step is
    // moved to 1000 ms ago and one step is due. A gap of exactly 10000 ms still takes ten.
    if (t - lastScanStep_ > qint64(kMaxScanCatchUp) * scanStepMs_)
        lastScanStep_ = t - scanStepMs_;
    // scanning is tested again for each step because the change callback may have ended the scan.
    while (state_.scanning && t - lastScanStep_ >= scanStepMs_) {
        // Adding the interval, not taking the present time, keeps the rhythm: after 2500 ms two
        // steps are taken and 500 ms count towards the next.
        lastScanStep_ += scanStepMs_;
        changing([&] { state_.stepScan(); });
        icomTransceive(0x00, icomFrequencyBytes(state_.frequency()));
    }
}

QByteArray RigSimulator::control(const QByteArray& line)
{
    // An empty line still gives one empty word, so first() is valid and the line ends as an
    // unknown command.
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray command = words.first().toLower();
    const qsizetype args = words.size() - 1;
    if ((command == "on" || command == "off") && args == 0) {
        switchOn(command == "on");
        return "ok";
    }
    if (command == "garbage" && args == 0) {
        sendGarbage();
        return "ok";
    }
    if (command == "state" && args == 0)
        return stateJson();
    if (command == "tune") {
        // allDigits() turns away signs, which toLongLong() would accept; a number too large for
        // qint64 clears ok in the conversion.
        bool ok = args == 1 && allDigits(words[1]);
        const qint64 hz = ok ? words[1].toLongLong(&ok) : 0;
        if (!ok || !validFrequency(hz))
            return "error: tune takes a frequency in Hz, 1 to " + QByteArray::number(kMaxFrequency);
        // The frequency is already checked, so false here can only mean that the radio is off.
        if (!tune(hz))
            return "error: the radio is off";
        return "ok";
    }
    if (command == "mode") {
        const std::optional<RigMode> mode = args == 1 ? rigModeFromName(words[1]) : std::nullopt;
        if (!mode)
            return "error: mode takes LSB, USB, AM, CW, RTTY or FM";
        if (!turnModeKnob(*mode))
            return "error: the radio is off";
        return "ok";
    }
    return "error: unknown command \"" + line.trimmed() + "\" (on, off, garbage, tune HZ, mode NAME, state)";
}

void RigSimulator::switchOn(bool on)
{
    changing([&] { state_.on = on; });
    // Whatever was half received when the power went is lost.
    command_.clear();
    overlong_ = false;
    preamble_ = 0;
    inFrame_ = false;
    frame_.clear();
    // The scanning flag survives switching off. Without a new start the time spent off would count
    // as missed steps.
    if (on)
        lastScanStep_ = now();
}

bool RigSimulator::tune(qint64 hz)
{
    if (!state_.on || !validFrequency(hz))
        return false;
    const qint64 before = state_.frequency();
    changing([&] { state_.setWorkingFrequency(hz); });
    // Tuning to the frequency already in use can still end a scan or memory mode, but announces
    // nothing.
    if (state_.frequency() != before)
        icomTransceive(0x00, icomFrequencyBytes(hz));
    return true;
}

bool RigSimulator::turnModeKnob(RigMode mode)
{
    if (!state_.on)
        return false;
    const RigMode before = state_.mode;
    changing([&] { state_.mode = mode; });
    if (mode != before) {
        for (const auto& [m, code] : kIcomModes)
            if (m == mode)
                icomTransceive(0x01, icomModeBytes(code));
    }
    return true;
}

void RigSimulator::sendGarbage()
{
    std::uniform_int_distribution<int> anyByte(0, 255);
    QByteArray noise;
    if (protocol_ == Protocol::Kenwood) {
        while (noise.size() < 24) {
            const char c = static_cast<char>(anyByte(random_));
            if (c != ';')
                noise.append(c);
        }
        std::uniform_int_distribution<int> digit('0', '9');
        noise += "FA";
        // Counts from 2 because "FA" belongs to the 300 characters.
        for (int i = 2; i < 300; ++i)
            noise.append(static_cast<char>(digit(random_)));
    } else {
        for (int i = 0; i < 32; ++i)
            noise.append(static_cast<char>(anyByte(random_)));
        // Dropping the closing FD leaves FE FE E0 33 03 at the default address. The bytes after it
        // are drawn from 00 to FC, so none of them can end the frame or start another.
        noise += icomFrameTo(kController, 0x03).chopped(1);
        std::uniform_int_distribution<int> inside(0, kEnd - 1);
        for (int i = 0; i < 8; ++i)
            noise.append(static_cast<char>(inside(random_)));
    }
    send(noise);
}

// Kenwood

void RigSimulator::kenwoodByte(char c)
{
    if (c == ';') {
        if (overlong_)
            answer("?;");
        else
            kenwoodCommand(command_);
        command_.clear();
        overlong_ = false;
        return;
    }
    // Line ends and spaces between commands mean nothing.
    if (command_.isEmpty() && !overlong_ && static_cast<unsigned char>(c) <= ' ')
        return;
    // The 33rd character discards what was collected; the rest is then dropped up to the ";",
    // which brings a single "?;".
    if (command_.size() >= kMaxKenwoodCommand) {
        overlong_ = true;
        command_.clear();
        return;
    }
    if (!overlong_)
        command_.append(c);
}

QByteArray RigSimulator::kenwoodFrequency(RigVfo which) const
{
    // The selected VFO shows the working frequency: the memory channel's in memory mode.
    const qint64 hz = which == state_.vfo ? state_.frequency() : state_.vfoFrequency(which);
    // 14070000 is sent as 00014070000.
    return QByteArray::number(hz).rightJustified(11, '0');
}

void RigSimulator::kenwoodCommand(const QByteArray& command)
{
    const QByteArray name = command.left(2);
    const QByteArray arg = command.mid(2);
    if (name == "FA" || name == "FB") {
        const RigVfo which = name == "FA" ? RigVfo::A : RigVfo::B;
        if (arg.isEmpty()) {
            answer(name + kenwoodFrequency(which) + ';');
            return;
        }
        // Anything but exactly 11 digits becomes 0, which validFrequency() refuses.
        const qint64 hz = arg.size() == 11 && allDigits(arg) ? arg.toLongLong() : 0;
        if (!validFrequency(hz)) {
            answer("?;");
            return;
        }
        // Setting the selected VFO also ends a scan and memory mode; the other VFO is just stored,
        // and the radio stays where it is.
        if (which == state_.vfo)
            state_.setWorkingFrequency(hz);
        else
            state_.setVfoFrequency(which, hz);
        return;
    }
    if (name == "FN") {
        if (arg.isEmpty())
            answer(state_.memoryMode ? "FN2;" : state_.vfo == RigVfo::A ? "FN0;" : "FN1;");
        else if (arg == "0" || arg == "1")
            state_.selectVfo(arg == "0" ? RigVfo::A : RigVfo::B);
        else if (arg == "2")
            state_.enterMemoryMode();
        else
            answer("?;");
        return;
    }
    if (name == "MD") {
        // One pass serves both uses: without an argument it looks for the current mode, with one
        // character for its code. No match falls through to "?;".
        for (const auto& [mode, code] : kKenwoodModes) {
            if (arg.isEmpty() && mode == state_.mode) {
                answer(QByteArray("MD") + code + ';');
                return;
            }
            if (arg.size() == 1 && arg[0] == code) {
                state_.mode = mode;
                return;
            }
        }
        answer("?;");
        return;
    }
    if (name == "SC") {
        if (arg.isEmpty())
            answer(state_.scanning ? "SC1;" : "SC0;");
        else if (arg == "1")
            state_.startScan();
        else if (arg == "0")
            state_.stopScan();
        else
            answer("?;");
        return;
    }
    // Compared as a whole, so "VR1;" is refused. The counter is part of the state, so an
    // announcement is reported as a change.
    if (command == "VR") {
        ++state_.spoken;
        return;
    }
    if (command == "ID") {
        answer("ID" + QByteArray::number(kKenwoodModel).rightJustified(3, '0') + ';');
        return;
    }
    answer("?;");
}

// Icom CI-V

void RigSimulator::icomByte(quint8 b)
{
    if (!inFrame_) {
        if (b != kPreamble) {
            preamble_ = 0;
            return;
        }
        if (++preamble_ >= 2) {
            inFrame_ = true;
            frame_.clear();
        }
        return;
    }
    if (b == kPreamble) {
        if (frame_.isEmpty())
            return; // a longer preamble
        // A frame cut short by the start of another (a collision): it is lost.
        inFrame_ = false;
        // This FE counts as the first of the next preamble, so in FE FE 33 FE FE 33 E0 03 FD the
        // second frame is still read.
        preamble_ = 1;
        frame_.clear();
        return;
    }
    if (b == kEnd) {
        inFrame_ = false;
        preamble_ = 0;
        icomFrame(std::exchange(frame_, {}));
        return;
    }
    frame_.append(static_cast<char>(b));
    // After the 33rd byte the rest passes unread until two FE in a row open a new frame.
    if (frame_.size() > kMaxIcomFrame) {
        inFrame_ = false;
        preamble_ = 0;
        frame_.clear();
    }
}

void RigSimulator::icomFrame(const QByteArray& frame)
{
    if (frame.isEmpty() || static_cast<quint8>(frame[0]) != address_)
        return;
    // A frame holds to, from, command and data. One too short to name its sender is refused
    // towards E0.
    const quint8 from = frame.size() >= 2 ? static_cast<quint8>(frame[1]) : kController;
    if (frame.size() < 3) {
        answer(icomFrameTo(from, kNg));
        return;
    }
    icomCommand(from, static_cast<quint8>(frame[2]), frame.mid(3));
}

void RigSimulator::icomCommand(quint8 from, quint8 command, const QByteArray& data)
{
    const auto sub = [&](int i) { return i < data.size() ? static_cast<quint8>(data[i]) : 0xFF; };
    // Successful reads answer with data and return. Whatever reaches the end is answered FB or FA
    // by this flag, so a read with unexpected data is refused.
    bool ok = false;
    switch (command) {
    case 0x03: // read frequency
        if (data.isEmpty()) {
            answer(icomFrameTo(from, 0x03, icomFrequencyBytes(state_.frequency())));
            return;
        }
        break;
    case 0x04: // read mode (and filter)
        if (data.isEmpty()) {
            for (const auto& [mode, code] : kIcomModes)
                if (mode == state_.mode)
                    answer(icomFrameTo(from, 0x04, icomModeBytes(code)));
            return;
        }
        break;
    case 0x05: { // set frequency
        const qint64 hz = icomFrequencyFromBytes(data);
        ok = validFrequency(hz);
        if (ok)
            state_.setWorkingFrequency(hz);
        break;
    }
    case 0x06: // set mode, with an optional filter 1..3
        // The filter is checked but not stored.
        if (data.size() == 1 || (data.size() == 2 && sub(1) >= 1 && sub(1) <= 3)) {
            for (const auto& [mode, code] : kIcomModes) {
                if (code == sub(0)) {
                    state_.mode = mode;
                    ok = true;
                }
            }
        }
        break;
    case 0x07: // VFO mode, VFO A or B
        ok = data.isEmpty() || (data.size() == 1 && sub(0) <= 0x01);
        // Without data the current VFO is selected again, which leaves memory mode and ends a
        // scan.
        if (ok)
            state_.selectVfo(data.isEmpty() ? state_.vfo : sub(0) == 0x00 ? RigVfo::A : RigVfo::B);
        break;
    case 0x08: // memory mode, or a memory channel (two BCD bytes, from 0001)
        if (data.isEmpty()) {
            state_.enterMemoryMode();
            ok = true;
        } else if (data.size() == 2 && bcdByte(sub(0)) >= 0 && bcdByte(sub(1)) >= 0) {
            // Data 00 10 gives channel 10, kept as index 9; with ten memories 00 11 is refused.
            const int channel = bcdByte(sub(0)) * 100 + bcdByte(sub(1));
            ok = channel >= 1 && channel <= static_cast<int>(state_.memories.size());
            if (ok) {
                // A scan left running would step away from the chosen channel.
                state_.stopScan();
                state_.enterMemoryMode();
                state_.memoryChannel = channel - 1;
            }
        }
        break;
    case 0x0E: // scan
        ok = data.size() == 1 && (sub(0) == 0x00 || sub(0) == 0x01 || sub(0) == 0x22);
        if (ok) {
            if (sub(0) == 0x00)
                state_.stopScan();
            else
                state_.startScan();
        }
        break;
    case 0x13: // speech
        ok = data.size() == 1 && sub(0) <= 0x02;
        if (ok)
            ++state_.spoken;
        break;
    default:
        break;
    }
    answer(icomFrameTo(from, ok ? kOk : kNg));
}

QByteArray RigSimulator::icomFrameTo(quint8 to, quint8 command, const QByteArray& data) const
{
    // Accepting a command from E0 gives FE FE E0 33 FB FD at the default address. Data is not
    // escaped, so it must hold no FE or FD; BCD bytes reach 99 at most.
    QByteArray f;
    f.append(char(kPreamble)).append(char(kPreamble)).append(char(to)).append(char(address_));
    f.append(char(command)).append(data).append(char(kEnd));
    return f;
}

void RigSimulator::icomTransceive(quint8 command, const QByteArray& data)
{
    // Sent directly, because a message queued in answers_ would wait for the next input().
    if (protocol_ == Protocol::Icom && transceive_ && state_.on)
        send(icomFrameTo(kEveryone, command, data));
}
