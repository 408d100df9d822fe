#pragma once
#include "config/Settings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

struct Station;

// The timed events: one event chosen from eight, made due by a count-down,
// by an alarm at a UTC time, or by both (each fires once). The main timer
// calls tick() once a second and then acts on what it returns; what an
// event does lies outside and is reached through Hooks.
class TimedEvents final : public QObject {
    Q_OBJECT
public:
    // In the order of the window's radio group.
    enum class Event {
        None = 0,
        AudioAlarm,
        ZappBbs,
        ZappCluster,
        ToggleAutoCq,
        ToggleContest,
        Retry,
        ExitProgram,
    };
    static constexpr int kEventCount = 8;
    // "None", "Audio Alarm", ...; empty for a value out of range.
    static QString caption(Event event);
    // The colour its item is drawn in.
    static ColourValue colour(Event event);

    static constexpr int kMaxCountdownHours = 24;
    // The alarm time before the alarm spins were first set: it never
    // matches the clock.
    static QString unsetAlarmTime() { return QStringLiteral("****"); }

    // Each hook may be empty: its action then does nothing.
    struct Hooks {
        std::function<void()> soundAlarm;
        // The BBS zapp to the station of "BBS_callsign".
        std::function<void(const QByteArray& bbsCall)> zappBbs;
        std::function<void()> zappCluster;
        std::function<void()> toggleAutoCq;
        std::function<void()> toggleContest;
        std::function<void()> retry;
        std::function<void()> exitProgram;
        // Whether the alarm's sound file ("On Event Alarm") can be found;
        // with no hook it counts as missing.
        std::function<bool()> alarmSoundExists;
        // Choosing "Audio Alarm" switched the event sounds on.
        std::function<void()> soundsSwitchedOn;
    };

    explicit TimedEvents(Station& station, QObject* parent = nullptr);

    Hooks hooks;

    Event event() const { return event_; }
    // Choosing "Audio Alarm" switches the sounds on when its file is there,
    // else says that it is not found (the choice stays).
    void setEvent(Event event);

    // The count-down spins; any change sets the remaining time from them.
    // Values are kept within the spins' ranges.
    void setCountdown(int hours, int minutes, int seconds);
    int countdownHours() const { return hours_; }
    int countdownMinutes() const { return minutes_; }
    int countdownSeconds() const { return seconds_; }
    int remainingSeconds() const { return remaining_; }
    bool countdownEnabled() const { return countdownEnabled_; }
    void setCountdownEnabled(bool on);

    // The alarm spins (UTC); any change sets the alarm time from them.
    void setAlarm(int hours, int minutes);
    int alarmHours() const { return alarmHours_; }
    int alarmMinutes() const { return alarmMinutes_; }
    // "hhmm" with leading zeros, or unsetAlarmTime().
    QString alarmTime() const { return alarmTime_; }
    bool alarmEnabled() const { return alarmEnabled_; }
    void setAlarmEnabled(bool on);

    bool anyEnabled() const { return countdownEnabled_ || alarmEnabled_; }

    // One second has passed: counts down, checks the alarm against the
    // clock and returns the event that is due now (None when nothing is).
    // A timer that fires is switched off.
    Event tick();
    // Carries out `event` through its hook.
    void act(Event event);

    // "Cancel": no event, both timers off.
    void cancel();
    // "Clear": every spin to zero, then cancel().
    void clear();
    // Whether the window may close: not while a timer is on with no event
    // to fire ("No event defined" is shown).
    bool mayClose();

Q_SIGNALS:
    // Something the window shows changed (also the spins after a tick).
    void changed();
    // Whether any timer is on changed: the main window's clock picture.
    void enabledChanged(bool anyEnabled);

private:
    void setEnabled(bool& flag, bool on);

    Station& station_;
    Event event_ = Event::None;
    int hours_ = 0;
    int minutes_ = 0;
    int seconds_ = 0;
    int remaining_ = 0;
    bool countdownEnabled_ = false;
    int alarmHours_ = 0;
    int alarmMinutes_ = 0;
    QString alarmTime_ = unsetAlarmTime();
    bool alarmEnabled_ = false;
};
