/*
 * Keeps one chosen event and two independent timers that can make it due. tick() moves the timers,
 * switches off one that has run out and returns the event; the caller passes that to act(), which
 * runs the matching hook. State is written before changed() is emitted, so a slot reads the new
 * values. enabledChanged() follows only when the answer to whether a timer is on has flipped.
 */
#include "auto/TimedEvents.h"

#include "core/Station.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QDateTime>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

namespace {

struct EventItem {
    const char* caption;
    ColourValue colour;
};
// The rows are indexed by int(Event), so their order must stay that of the enum.
const EventItem kEvents[TimedEvents::kEventCount] = {
    { "None", Colour::Black },
    { "Audio Alarm", Colour::Fuchsia },
    { "Zapp BBS", Colour::Maroon },
    { "Zapp PacketCluster", Colour::Maroon },
    { "Turn AutoCQ ON/OFF", Colour::Blue },
    { "Turn Contest ON/OFF", Colour::Blue },
    { "Retry", Colour::Maroon },
    { "Exit Halvix", Colour::Red },
};

bool inRange(TimedEvents::Event event)
{
    return int(event) >= 0 && int(event) < TimedEvents::kEventCount;
}

template <typename F> void callHook(const F& hook)
{
    if (hook)
        hook();
}

} // namespace

QString TimedEvents::caption(Event event)
{
    return inRange(event) ? QString::fromLatin1(kEvents[int(event)].caption) : QString();
}

ColourValue TimedEvents::colour(Event event)
{
    return inRange(event) ? kEvents[int(event)].colour : Colour::Black;
}

TimedEvents::TimedEvents(Station& station, QObject* parent)
    : QObject(parent)
    , station_(station)
{
}

void TimedEvents::setEvent(Event event)
{
    if (!inRange(event))
        return;
    event_ = event;
    Q_EMIT changed();
    if (event != Event::AudioAlarm)
        return;
    // std::exchange() returns the old setting, so soundsSwitchedOn runs only if the sounds were
    // off, and by then they are on.
    if (hooks.alarmSoundExists && hooks.alarmSoundExists()) {
        // An alarm nobody hears would be no alarm.
        if (!std::exchange(station_.settings.soundsActive, true))
            callHook(hooks.soundsSwitchedOn);
        return;
    }
    station_.prompter.error(station_.settings.onEventAlarm + QStringLiteral("\" not found"));
}

void TimedEvents::setCountdown(int hours, int minutes, int seconds)
{
    hours_ = std::clamp(hours, 0, kMaxCountdownHours);
    minutes_ = std::clamp(minutes, 0, 59);
    seconds_ = std::clamp(seconds, 0, 59);
    // 1, 2, 3 gives 3600 + 120 + 3 = 3723 seconds.
    remaining_ = hours_ * 3600 + minutes_ * 60 + seconds_;
    Q_EMIT changed();
}

void TimedEvents::setCountdownEnabled(bool on)
{
    setEnabled(countdownEnabled_, on);
}

void TimedEvents::setAlarm(int hours, int minutes)
{
    alarmHours_ = std::clamp(hours, 0, 23);
    alarmMinutes_ = std::clamp(minutes, 0, 59);
    // 7 and 5 give "0705", the same form as the clock text that tick() compares with.
    alarmTime_ = QStringLiteral("%1%2")
                     .arg(alarmHours_, 2, 10, QLatin1Char('0'))
                     .arg(alarmMinutes_, 2, 10, QLatin1Char('0'));
    Q_EMIT changed();
}

void TimedEvents::setAlarmEnabled(bool on)
{
    setEnabled(alarmEnabled_, on);
}

void TimedEvents::setEnabled(bool& flag, bool on)
{
    if (flag == on)
        return;
    // Taken before the write: with the alarm on already, starting the count-down emits changed()
    // but not enabledChanged().
    const bool wasAny = anyEnabled();
    flag = on;
    Q_EMIT changed();
    if (anyEnabled() != wasAny)
        Q_EMIT enabledChanged(anyEnabled());
}

TimedEvents::Event TimedEvents::tick()
{
    bool due = false;
    if (countdownEnabled_) {
        // A count of 1 drops to 0 on this tick and makes the event due on the next.
        if (remaining_ > 0) {
            --remaining_;
            // The spins show what is left; the remaining time is not set
            // from them again.
            hours_ = remaining_ / 3600;
            minutes_ = remaining_ % 3600 / 60;
            seconds_ = remaining_ % 60;
            Q_EMIT changed();
        } else {
            setCountdownEnabled(false);
            due = true;
        }
    }
    // The match lasts a whole minute; switching the alarm off at the first one keeps it from
    // firing again each second.
    if (alarmEnabled_ && station_.clock.utcNow().toUTC().toString(QStringLiteral("HHmm")) == alarmTime_) {
        setAlarmEnabled(false);
        due = true;
    }
    // Both timers running out in one tick still give the event once, and event_ stays chosen.
    return due ? event_ : Event::None;
}

void TimedEvents::act(Event event)
{
    switch (event) {
    case Event::None:
        return;
    case Event::AudioAlarm:
        callHook(hooks.soundAlarm);
        return;
    case Event::ZappBbs:
        if (hooks.zappBbs)
            hooks.zappBbs(station_.settings.bbsCallsign);
        return;
    case Event::ZappCluster:
        callHook(hooks.zappCluster);
        return;
    case Event::ToggleAutoCq:
        callHook(hooks.toggleAutoCq);
        return;
    case Event::ToggleContest:
        callHook(hooks.toggleContest);
        return;
    case Event::Retry:
        callHook(hooks.retry);
        return;
    case Event::ExitProgram:
        callHook(hooks.exitProgram);
        return;
    }
}

void TimedEvents::cancel()
{
    // The flags are cleared directly, not through setEnabled(), so that two running timers give
    // one changed() and one enabledChanged().
    const bool wasAny = anyEnabled();
    event_ = Event::None;
    countdownEnabled_ = false;
    alarmEnabled_ = false;
    Q_EMIT changed();
    if (wasAny)
        Q_EMIT enabledChanged(false);
}

void TimedEvents::clear()
{
    {
        // One refresh of the window, after the cancel.
        const QSignalBlocker quiet(this);
        setCountdown(0, 0, 0);
        setAlarm(0, 0);
    }
    cancel();
}

bool TimedEvents::mayClose()
{
    // A chosen event with both timers off does not hold the window open.
    if (event_ != Event::None || !anyEnabled())
        return true;
    station_.prompter.error(QStringLiteral("No event defined"));
    return false;
}
