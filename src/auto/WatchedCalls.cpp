/*
 * Runs a small state machine for each watched call: setting a call arms it and shows Waiting, a
 * match turns it Lit, and a reset disarms and hides it but keeps the call. The alert fires once
 * per arming, the buddy on each matching connection.
 */
#include "auto/WatchedCalls.h"

#include "core/Callsigns.h"

QByteArray WatchedCalls::setAlertCall(const QByteArray& text, int maximum)
{
    const QByteArray call = Callsigns::keepCallCharacters(text.trimmed()).left(10);
    alertCall_ = call;
    // alertArmed_ keeps its value here; alertHeardIn tests for an empty call itself, as indexOf
    // would find one at 0.
    if (call.isEmpty()) {
        alertIndicator_ = Indicator::Hidden;
        return call;
    }
    alertArmed_ = true;
    alertHeard_ = false;
    alertIndicator_ = Indicator::Waiting;
    alertHistory_.add(call, maximum);
    return call;
}

QByteArray WatchedCalls::setBuddyCall(const QByteArray& text, int maximum)
{
    const QByteArray call = Callsigns::keepCallCharacters(text.trimmed()).left(10);
    buddyCall_ = call;
    if (call.isEmpty()) {
        buddyIndicator_ = Indicator::Hidden;
        return call;
    }
    buddyArmed_ = true;
    buddyIndicator_ = Indicator::Waiting;
    buddyHistory_.add(call, maximum);
    return call;
}

void WatchedCalls::resetAlert()
{
    alertArmed_ = false;
    alertHeard_ = false;
    alertIndicator_ = Indicator::Hidden;
}

void WatchedCalls::resetBuddy()
{
    buddyArmed_ = false;
    buddyIndicator_ = Indicator::Hidden;
}

bool WatchedCalls::alertHeardIn(const QByteArray& line)
{
    if (!alertArmed_ || alertHeard_ || alertCall_.isEmpty())
        return false;
    const qsizetype at = line.toUpper().indexOf(alertCall_);
    const qsizetype gt = line.indexOf('>');
    // For N0CALL, "N0CALL>CQ" matches (0 before 6), but "CQ>N0CALL" does not (3 after 2).
    if (at < 0 || gt < 0 || at >= gt)
        return false;
    alertHeard_ = true;
    alertIndicator_ = Indicator::Lit;
    return true;
}

bool WatchedCalls::buddyConnected(const QByteArray& call)
{
    if (!buddyArmed_ || buddyCall_.isEmpty() || call != buddyCall_)
        return false;
    buddyIndicator_ = Indicator::Lit;
    return true;
}
