#pragma once
#include <QList>
#include <QtGlobal>

namespace radio {

// Frequencies are whole hertz, never floating point. Ten decimal digits is
// what a CI-V frame carries, and nothing larger is ever shown.
using Hertz = qint64;
inline constexpr Hertz kMaxFrequencyHz = 9'999'999'999;

constexpr bool isShowableFrequency(Hertz hz)
{
    return hz >= 0 && hz <= kMaxFrequencyHz;
}

enum class Vfo { A, B };

// The modes the station sets; not every family has every one.
enum class RadioMode { Lsb, Usb, Cw, Rtty, Fm };

// What a receiver asks of its caller after an answer from the radio.
struct RadioEvent {
    enum class Kind {
        FrequencyShown, // hz is the radio's frequency: show it
        RequestAgain, // send the frequency read again (not a new request)
    };
    Kind kind = Kind::FrequencyShown;
    Hertz hz = 0;

    static RadioEvent frequencyShown(Hertz hz) { return { Kind::FrequencyShown, hz }; }
    static RadioEvent requestAgain() { return { Kind::RequestAgain, 0 }; }
    friend bool operator==(const RadioEvent&, const RadioEvent&) = default;
};
using RadioEvents = QList<RadioEvent>;

} // namespace radio
