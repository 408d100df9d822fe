#pragma once
#include "core/CallHistory.h"

#include <QByteArray>

// The alert call and the buddy call: the two stations the operator watches,
// each with its history and its indicator.
class WatchedCalls {
public:
    enum class Indicator { Hidden, Waiting, Lit };

    // SetAlertCall / SetBuddyCall: upper case, 10 characters. An empty call
    // hides the indicator and never matches. Returns the call as set.
    QByteArray setAlertCall(const QByteArray& text, int maximum);
    QByteArray setBuddyCall(const QByteArray& text, int maximum);
    void resetAlert();
    void resetBuddy();

    // A completed line: true when the armed alert call appears before the
    // line's first ">" (as the sender of a monitored frame) for the first
    // time since it was armed.
    bool alertHeardIn(const QByteArray& line);
    // A connection with `call`: true when it is the armed buddy.
    bool buddyConnected(const QByteArray& call);

    const QByteArray& alertCall() const { return alertCall_; }
    const QByteArray& buddyCall() const { return buddyCall_; }
    Indicator alertIndicator() const { return alertIndicator_; }
    Indicator buddyIndicator() const { return buddyIndicator_; }
    bool alertArmed() const { return alertArmed_; }
    bool buddyArmed() const { return buddyArmed_; }
    const CallHistory& alertHistory() const { return alertHistory_; }
    const CallHistory& buddyHistory() const { return buddyHistory_; }

private:
    QByteArray alertCall_;
    QByteArray buddyCall_;
    bool alertArmed_ = false;
    bool alertHeard_ = false;
    bool buddyArmed_ = false;
    Indicator alertIndicator_ = Indicator::Hidden;
    Indicator buddyIndicator_ = Indicator::Hidden;
    CallHistory alertHistory_;
    CallHistory buddyHistory_;
};
