#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// A sorted list of callsigns with a maximum size: the main window's, the
// contest window's and the log window's call lists, and the alert and buddy
// histories.
class CallHistory {
public:
    // Adds the call unless present; at the maximum, the alphabetically first
    // call makes room.
    void add(const QByteArray& call, int maximum);
    bool contains(const QByteArray& call) const { return calls_.contains(call); }
    void clear() { calls_.clear(); }
    const QByteArrayList& calls() const { return calls_; }

private:
    QByteArrayList calls_;
};

// The current call and its three histories.
class CurrentCallState {
public:
    // SetCurrentCall: upper-cases and cleans the call, or each call of a
    // path, (30 characters); a call longer than two characters goes into the
    // lists. Returns the call.
    QByteArray SetCurrentCall(const QByteArray& call, int maximum);

    CallHistory main;
    CallHistory contest;
    CallHistory log;
};

// The callsign file: one call per line. Load errors leave the list empty;
// a missing file is not an error.
QByteArrayList loadCallsignFile(const QString& path);
// Writes the list; false when it could not be written.
bool saveCallsignFile(const QString& path, const QByteArrayList& calls);
