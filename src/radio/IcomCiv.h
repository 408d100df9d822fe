#pragma once
#include "radio/RadioTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Icom CI-V: binary frames FE FE <to> <from> <command> [data] FD.
namespace radio::icom {

inline constexpr quint8 kDefaultRadioAddress = 0x33;
inline constexpr quint8 kOwnAddress = 0xE0;
inline constexpr quint8 kBroadcastAddress = 0x00;
inline constexpr quint8 kPreamble = 0xFE;
inline constexpr quint8 kEndOfFrame = 0xFD;

// Hz as ten decimal digits in packed BCD, least significant pair first
// (the units digit in the low half of the first byte): five bytes, or
// empty for a frequency that cannot be shown.
QByteArray toBcd(Hertz hz);
// One to five such bytes; nothing when a half-byte is above 9.
std::optional<Hertz> fromBcd(QByteArrayView bytes);

// A frame from us to the radio at radioAddress.
QByteArray frame(quint8 radioAddress, quint8 command, QByteArrayView data = {});

QByteArray readFrequency(quint8 radioAddress); // 03
// 05 and five BCD bytes; empty for a frequency that cannot be shown.
QByteArray setFrequency(quint8 radioAddress, Hertz hz);
QByteArray selectVfo(quint8 radioAddress, Vfo vfo); // 07 00, 07 01
QByteArray memoryMode(quint8 radioAddress); // 08
QByteArray setMode(quint8 radioAddress, RadioMode mode); // 06 mm
QByteArray scan(quint8 radioAddress, bool on); // 0E 22, 0E 00
QByteArray speakFrequency(quint8 radioAddress); // 13 01

} // namespace radio::icom

namespace radio {

// Frames from the radio, one byte at a time. Only the frequency frames are
// read: 03 (the answer to a read) and 00 (transceive: the radio was tuned),
// with three to five BCD bytes (bytes after the fifth must be 00); a frame
// that is not a clean frequency shows nothing, never a wrong one. Frames
// for another station and the bus's echo of our own frames are passed
// over, and so are acknowledgements (FB) and errors (FA). A frame with more
// than kMaxData data bytes is dropped; an FE inside a frame starts a new
// one (the FD was lost).
class CivReceiver {
public:
    static constexpr qsizetype kMaxData = 249;

    explicit CivReceiver(quint8 radioAddress = icom::kDefaultRadioAddress)
        : radioAddress_(radioAddress)
    {
    }

    void setRadioAddress(quint8 address) { radioAddress_ = address; }
    quint8 radioAddress() const { return radioAddress_; }

    RadioEvents feed(QByteArrayView bytes);
    // A fresh start (port reopened): no partial frame. The frequency is kept.
    void reset();

    // The last frequency shown; 0 before any.
    Hertz frequency() const { return frequency_; }
    qsizetype pendingBytes() const { return data_.size(); }

private:
    enum class Step { Preamble, SecondPreamble, ToAddress, FromAddress, Command, Data };

    void take(quint8 byte, RadioEvents& events);
    void frameComplete(RadioEvents& events);

    quint8 radioAddress_;
    Step step_ = Step::Preamble;
    quint8 command_ = 0;
    QByteArray data_;
    Hertz frequency_ = 0;
};

} // namespace radio
