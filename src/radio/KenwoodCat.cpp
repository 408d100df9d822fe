/*
 * Builds the text commands for the radio and turns its answers into frequency events. The builders
 * keep no state; KenwoodReceiver does, and it depends on requestSent() being called for the
 * caller's own reads, since answers in the idle state are ignored. feed() collects characters up
 * to each ";" and passes the whole answer to answerComplete(), which moves the state on and either
 * shows a frequency or asks for the read to be repeated.
 */
#include "radio/KenwoodCat.h"

#include <QString>
#include <optional>

namespace radio::kenwood {

namespace {
    char vfoLetter(Vfo vfo)
    {
        return vfo == Vfo::A ? 'A' : 'B';
    }
} // namespace

QByteArray readFrequency(Vfo vfo)
{
    return QByteArray("F") + vfoLetter(vfo) + ';';
}

QByteArray setFrequency(Vfo vfo, Hertz hz)
{
    if (!isShowableFrequency(hz))
        return {};
    // 14070000 has eight digits and gets three leading zeros. rightJustified() pads but does not
    // cut, so the width holds only for values of at most 11 digits.
    return QByteArray("F") + vfoLetter(vfo) + QByteArray::number(hz).rightJustified(11, '0') + ';';
}

QByteArray selectVfo(Vfo vfo)
{
    return vfo == Vfo::A ? "FN0;" : "FN1;";
}

QByteArray memoryMode()
{
    return "FN2;";
}

QByteArray setMode(RadioMode mode)
{
    switch (mode) {
    case RadioMode::Lsb:
        return "MD1;";
    case RadioMode::Usb:
        return "MD2;";
    case RadioMode::Cw:
        return "MD3;";
    case RadioMode::Fm:
        return "MD4;";
    case RadioMode::Rtty:
        break;
    }
    return {};
}

QByteArray scan(bool on)
{
    return on ? "SC1;" : "SC0;";
}

QByteArray speakFrequency()
{
    return "VR;";
}

QByteArray identify()
{
    return "ID;";
}

QByteArray manualCommand(QStringView text)
{
    return text.left(kManualCommandLength).toLatin1();
}

} // namespace radio::kenwood

namespace radio {

namespace {
    // The frequency field of an answer: 11 digits from its third character
    // ("FA00014070000", and the longer "IF" answer alike).
    std::optional<Hertz> answerFrequency(QByteArrayView answer)
    {
        constexpr qsizetype kFirst = 2;
        constexpr qsizetype kDigits = 11;
        // sliced() needs the whole range to exist, so an answer under 13 characters is turned away
        // first.
        if (answer.size() < kFirst + kDigits)
            return std::nullopt;
        Hertz hz = 0;
        for (const char c : answer.sliced(kFirst, kDigits)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            hz = hz * 10 + (c - '0');
        }
        if (!isShowableFrequency(hz))
            return std::nullopt;
        return hz;
    }
} // namespace

void KenwoodReceiver::requestSent()
{
    // A caller that polls while the second answer is due must not fall back to the first step, or
    // its polls could keep discarding answers.
    if (state_ != State::SecondRequestSent)
        state_ = State::RequestSent;
    // Line noise before a request (an over-long answer being dropped) must
    // not swallow the answer to it.
    answer_.clear();
    droppingLongAnswer_ = false;
}

RadioEvents KenwoodReceiver::feed(QByteArrayView bytes)
{
    RadioEvents events;
    for (const char c : bytes) {
        if (c == ';') {
            // The answer is handled before the buffer is cleared below, as answerComplete() reads
            // it from there.
            if (!droppingLongAnswer_)
                answerComplete(events);
            droppingLongAnswer_ = false;
            answer_.clear();
        } else if (!droppingLongAnswer_) {
            // An answer of exactly kMaxAnswer characters still counts if ";" comes next; one more
            // character discards it.
            if (answer_.size() == kMaxAnswer) {
                droppingLongAnswer_ = true;
                answer_.clear();
            } else {
                answer_.append(c);
            }
        }
    }
    return events;
}

void KenwoodReceiver::reset()
{
    state_ = State::Idle;
    answer_.clear();
    droppingLongAnswer_ = false;
}

void KenwoodReceiver::answerComplete(RadioEvents& events)
{
    switch (state_) {
    case State::Idle:
    case State::AnswerShown:
        return;
    case State::RequestSent:
        // The old figure is cleared so that it is not taken for the current one while the repeat
        // is under way.
        frequency_ = 0;
        state_ = State::SecondRequestSent;
        events.append(RadioEvent::requestAgain());
        return;
    case State::SecondRequestSent:
    case State::ThirdRequestSent:
        break;
    }
    const std::optional<Hertz> hz = answerFrequency(answer_);
    // An unreadable answer leaves the state alone, so the next answer is judged by the same step.
    if (!hz)
        return;
    frequency_ = *hz;
    if (frequency_ != 0 || state_ == State::ThirdRequestSent) {
        state_ = State::AnswerShown;
        events.append(RadioEvent::frequencyShown(frequency_));
    } else {
        state_ = State::ThirdRequestSent;
        events.append(RadioEvent::requestAgain());
    }
}

} // namespace radio
