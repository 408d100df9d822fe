/*
 * Builds the command frames sent to the radio and reads frequencies out of the byte stream that
 * comes back. The builders keep no state: they hand a command byte and its data to frame(), which
 * adds preamble, addresses and end byte. In the other direction feed() pushes each byte through
 * take(), a state machine whose step and collected data survive between calls, so a frame may
 * arrive split over several reads. A completed frame goes to frameComplete(), which alone decides
 * whether it yields an event. After a break in the stream, reset() drops the partial frame.
 */
#include "radio/IcomCiv.h"

#include <algorithm>
#include <initializer_list>

namespace radio {
namespace {
    constexpr quint8 kTransceiveFrequency = 0x00;
    constexpr quint8 kReadFrequency = 0x03;
    constexpr quint8 kSetFrequency = 0x05;
    constexpr quint8 kSetMode = 0x06;
    constexpr quint8 kSelectVfo = 0x07;
    constexpr quint8 kMemoryMode = 0x08;
    constexpr quint8 kScan = 0x0E;
    constexpr quint8 kSpeak = 0x13;

    constexpr qsizetype kBcdBytes = 5;
    // Radios that send four frequency bytes end the frame early; fewer than
    // three cannot be a frequency.
    constexpr qsizetype kMinFrequencyBytes = 3;

    QByteArray byteList(std::initializer_list<quint8> list)
    {
        QByteArray out;
        for (const quint8 b : list)
            out.append(static_cast<char>(b));
        return out;
    }
} // namespace
} // namespace radio

namespace radio::icom {

// Takes two digits per round from the low end: 14070000 Hz gives the bytes 00 00 07 14 00. The
// loop runs its full count even when hz has reached zero, so the field has a fixed width.
QByteArray toBcd(Hertz hz)
{
    if (!isShowableFrequency(hz))
        return {};
    QByteArray out;
    for (qsizetype i = 0; i < kBcdBytes; ++i) {
        const int units = int(hz % 10);
        const int tens = int(hz / 10 % 10);
        out.append(static_cast<char>(tens << 4 | units));
        hz /= 100;
    }
    return out;
}

// Starts at the last byte, which holds the highest digits, and moves the sum up by two digits each
// time: 00 00 07 14 grows as 14, 1407, 140700, 14070000.
std::optional<Hertz> fromBcd(QByteArrayView bytes)
{
    if (bytes.isEmpty() || bytes.size() > kBcdBytes)
        return std::nullopt;
    Hertz hz = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
        const quint8 b = static_cast<quint8>(bytes[i]);
        const int tens = b >> 4;
        const int units = b & 0x0F;
        if (tens > 9 || units > 9)
            return std::nullopt;
        hz = hz * 100 + tens * 10 + units;
    }
    return hz;
}

QByteArray frame(quint8 radioAddress, quint8 command, QByteArrayView data)
{
    QByteArray out = byteList({ kPreamble, kPreamble, radioAddress, kOwnAddress, command });
    out.append(data);
    out.append(static_cast<char>(kEndOfFrame));
    return out;
}

QByteArray readFrequency(quint8 radioAddress)
{
    return frame(radioAddress, kReadFrequency);
}

QByteArray setFrequency(quint8 radioAddress, Hertz hz)
{
    const QByteArray bcd = toBcd(hz);
    // Without this check frame() would build a complete set command that carries no digits.
    if (bcd.isEmpty())
        return {};
    return frame(radioAddress, kSetFrequency, bcd);
}

QByteArray selectVfo(quint8 radioAddress, Vfo vfo)
{
    return frame(radioAddress, kSelectVfo, byteList({ vfo == Vfo::A ? quint8(0x00) : quint8(0x01) }));
}

QByteArray memoryMode(quint8 radioAddress)
{
    return frame(radioAddress, kMemoryMode);
}

QByteArray setMode(quint8 radioAddress, RadioMode mode)
{
    // The codes are not consecutive: 02 belongs to none of these modes, so the enumerator's
    // position cannot serve as the code.
    quint8 code = 0x00;
    switch (mode) {
    case RadioMode::Lsb:
        code = 0x00;
        break;
    case RadioMode::Usb:
        code = 0x01;
        break;
    case RadioMode::Cw:
        code = 0x03;
        break;
    case RadioMode::Rtty:
        code = 0x04;
        break;
    case RadioMode::Fm:
        code = 0x05;
        break;
    }
    return frame(radioAddress, kSetMode, byteList({ code }));
}

QByteArray scan(quint8 radioAddress, bool on)
{
    return frame(radioAddress, kScan, byteList({ on ? quint8(0x22) : quint8(0x00) }));
}

QByteArray speakFrequency(quint8 radioAddress)
{
    return frame(radioAddress, kSpeak, byteList({ 0x01 }));
}

} // namespace radio::icom

namespace radio {

RadioEvents CivReceiver::feed(QByteArrayView bytes)
{
    RadioEvents events;
    for (const char c : bytes)
        take(static_cast<quint8>(c), events);
    return events;
}

void CivReceiver::reset()
{
    step_ = Step::Preamble;
    data_.clear();
}

void CivReceiver::take(quint8 byte, RadioEvents& events)
{
    switch (step_) {
    case Step::Preamble:
        if (byte == icom::kPreamble)
            step_ = Step::SecondPreamble;
        return;
    case Step::SecondPreamble:
        step_ = byte == icom::kPreamble ? Step::ToAddress : Step::Preamble;
        return;
    case Step::ToAddress:
        // Our own frames come back from the bus addressed to the radio.
        step_ = byte == icom::kOwnAddress || byte == icom::kBroadcastAddress ? Step::FromAddress
                                                                             : Step::Preamble;
        return;
    case Step::FromAddress:
        // The address is compared when this byte arrives, so setRadioAddress() does not affect a
        // frame already past this step.
        step_ = byte == radioAddress_ ? Step::Command : Step::Preamble;
        return;
    case Step::Command:
        command_ = byte;
        data_.clear();
        step_ = Step::Data;
        return;
    case Step::Data:
        // Both marker bytes are tested before the length, so a frame with exactly kMaxData data
        // bytes can still be completed.
        if (byte == icom::kEndOfFrame) {
            frameComplete(events);
            data_.clear();
            step_ = Step::Preamble;
        } else if (byte == icom::kPreamble) {
            // Never data: the end of the frame was lost, a new one begins.
            data_.clear();
            // This FE already counts as the first of the new pair, so only one more is awaited.
            step_ = Step::SecondPreamble;
        } else if (data_.size() == kMaxData) {
            data_.clear();
            // The rest of the long frame is skipped here, because this step ignores everything but
            // FE.
            step_ = Step::Preamble;
        } else {
            data_.append(static_cast<char>(byte));
        }
        return;
    }
}

void CivReceiver::frameComplete(RadioEvents& events)
{
    if (command_ != kTransceiveFrequency && command_ != kReadFrequency)
        return;
    if (data_.size() < kMinFrequencyBytes)
        return;
    const QByteArrayView data(data_);
    // qMin() keeps first() within a field of three or four bytes.
    const std::optional<Hertz> hz = icom::fromBcd(data.first(qMin(data.size(), kBcdBytes)));
    if (!hz)
        return;
    // A longer field is only a frequency we can show while its higher
    // digits are zero.
    const QByteArrayView higher = data.sliced(qMin(data.size(), kBcdBytes));
    // With up to five bytes nothing is left over and the test passes.
    if (!std::all_of(higher.begin(), higher.end(), [](char c) { return c == 0; }))
        return;
    // Set only after every check, so a rejected frame leaves the last good frequency in place.
    frequency_ = *hz;
    events.append(RadioEvent::frequencyShown(*hz));
}

} // namespace radio
