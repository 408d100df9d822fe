#pragma once
#include "radio/RadioTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// Kenwood CAT: text commands, each ended by ";".
namespace radio::kenwood {

QByteArray readFrequency(Vfo vfo); // "FA;"
// The frequency as 11 digits: "FA00014070000;". Empty (nothing to send)
// for a frequency that cannot be shown.
QByteArray setFrequency(Vfo vfo, Hertz hz);
QByteArray selectVfo(Vfo vfo); // "FN0;" "FN1;"
QByteArray memoryMode(); // "FN2;"
// "MD1;" to "MD4;" for LSB, USB, CW, FM; empty for RTTY, which has none.
QByteArray setMode(RadioMode mode);
QByteArray scan(bool on); // "SC1;" "SC0;"
QByteArray speakFrequency(); // "VR;"
QByteArray identify(); // "ID;"

// The operator's own command, sent as typed (no ";" added), cut to its
// first 20 characters.
inline constexpr qsizetype kManualCommandLength = 20;
QByteArray manualCommand(QStringView text);

} // namespace radio::kenwood

namespace radio {

// The answers of a Kenwood radio to frequency reads. The first answer after
// a request is not trusted (it may be one the radio had queued before), so
// the read is sent again; an answer of 0 Hz gets one more try before it is
// shown. Answers are assembled whole across reads up to kMaxAnswer
// characters; a longer one is dropped up to its ";".
class KenwoodReceiver {
public:
    enum class State {
        Idle = 0,
        RequestSent = 1,
        SecondRequestSent = 2,
        ThirdRequestSent = 3,
        AnswerShown = 4,
    };
    static constexpr qsizetype kMaxAnswer = 64;

    // The caller sent a frequency read of its own (not one a RequestAgain
    // asked for: those keep the state as it is).
    void requestSent();
    RadioEvents feed(QByteArrayView bytes);
    // A fresh start (port reopened): idle, no partial answer. The frequency
    // is kept.
    void reset();

    State state() const { return state_; }
    // The radio's frequency as this receiver knows it: 0 from the first
    // answer after a request until one is read.
    Hertz frequency() const { return frequency_; }
    qsizetype pendingBytes() const { return answer_.size(); }

private:
    void answerComplete(RadioEvents& events);

    State state_ = State::Idle;
    Hertz frequency_ = 0;
    QByteArray answer_;
    bool droppingLongAnswer_ = false;
};

} // namespace radio
