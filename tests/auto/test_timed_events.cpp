/*
 * Drives the count-down and the UTC alarm of TimedEvents second by second on a clock the test
 * sets, and checks which event comes due, on which tick, and what follows from it. The fixture
 * records the enabledChanged signals, and second() moves the clock before it ticks, so a tick sees
 * the new time. tick() hands back the due event and act() calls the matching hook, so the timing
 * tests install no hooks. The later tests look at act(), at the checks made while an event is
 * chosen, and at mayClose().
 */
#include "auto/TimedEvents.h"
#include "support/StationFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Event = TimedEvents::Event;

struct TimedEventsFixture : StationFixture, ::testing::Test {
    TimedEventsFixture()
    {
        // Every test starts at 10:09:00, so an alarm set to 10:10 is sixty ticks away unless the
        // test moves the clock.
        clock.setUtc(utc(10, 9, 0));
        QObject::connect(&events, &TimedEvents::enabledChanged, [this](bool on) { enabled.push_back(on); });
    }

    static QDateTime utc(int h, int m, int s)
    {
        return QDateTime(QDate(2026, 3, 1), QTime(h, m, s), Qt::UTC);
    }

    // One second of the main timer: the clock moves on, then the tick.
    Event second()
    {
        clock.advanceMs(1000);
        return events.tick();
    }
    // The ticks (1-based) on which an event came due, over `count` seconds.
    std::vector<int> dueTicks(int count)
    {
        // Runs through second(), so the clock is count seconds further on afterwards. The result
        // says when something came due, not which event it was.
        std::vector<int> due;
        for (int i = 1; i <= count; ++i)
            if (second() != Event::None)
                due.push_back(i);
        return due;
    }

    // Built from the station that the StationFixture base has already constructed, and ready
    // before the constructor body connects to its signal.
    TimedEvents events { station };
    std::vector<bool> enabled; // what enabledChanged said, in turn
};

TEST_F(TimedEventsFixture, CountdownFiresOnceOnTheTickAfterItReachesZero)
{
    events.setEvent(Event::Retry);
    events.setCountdown(0, 0, 5);
    EXPECT_EQ(events.remainingSeconds(), 5);
    events.setCountdownEnabled(true);
    EXPECT_TRUE(events.anyEnabled());

    // Five seconds last through ticks 1 to 5, which leave 4, 3, 2, 1 and 0 without firing; the
    // event comes on tick 6, which finds nothing left to count.
    for (int left : { 4, 3, 2, 1, 0 }) {
        EXPECT_EQ(second(), Event::None);
        EXPECT_EQ(events.remainingSeconds(), left);
        EXPECT_EQ(events.countdownSeconds(), left) << "the spins show what is left";
    }
    EXPECT_EQ(second(), Event::Retry) << "the sixth tick";
    EXPECT_FALSE(events.countdownEnabled());
    EXPECT_EQ(dueTicks(5), std::vector<int> {}) << "fires once";

    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(enabled, (std::vector<bool> { true, false }));
}

TEST_F(TimedEventsFixture, CountdownSpinsFollowTheRemainingTimeAcrossHoursAndMinutes)
{
    events.setCountdown(1, 0, 0);
    EXPECT_EQ(events.remainingSeconds(), 3600);
    events.setCountdownEnabled(true);
    second();
    EXPECT_EQ(events.remainingSeconds(), 3599);
    EXPECT_EQ(events.countdownHours(), 0);
    EXPECT_EQ(events.countdownMinutes(), 59);
    EXPECT_EQ(events.countdownSeconds(), 59);

    // Values beyond the spins' ranges are kept within them.
    events.setCountdown(30, 75, -3);
    // Hours stop at 24, minutes at 59 and seconds at 0, so 30, 75 and -3 become 24:59:00, which is
    // 89940 seconds.
    EXPECT_EQ(events.remainingSeconds(), 24 * 3600 + 59 * 60);
}

TEST_F(TimedEventsFixture, AlarmFiresWhenTheUtcClockShowsItsTime)
{
    EXPECT_EQ(events.alarmTime(), "****");
    events.setAlarm(7, 5);
    EXPECT_EQ(events.alarmTime(), "0705");

    events.setEvent(Event::ZappCluster);
    events.setAlarm(10, 10);
    events.setAlarmEnabled(true);
    clock.setUtc(utc(10, 9, 58));
    EXPECT_EQ(second(), Event::None); // 10:09:59
    EXPECT_EQ(second(), Event::ZappCluster); // 10:10:00
    EXPECT_FALSE(events.alarmEnabled());
    EXPECT_EQ(dueTicks(30), std::vector<int> {}) << "once, not every second of the minute";
}

TEST_F(TimedEventsFixture, AlarmNeverSetNeverFires)
{
    events.setEvent(Event::Retry);
    events.setAlarmEnabled(true);
    // The 120 ticks run from 23:59:01 to 00:01:00, so an unset alarm mistaken for "0000" would
    // fire on the way.
    clock.setUtc(utc(23, 59, 0));
    EXPECT_EQ(dueTicks(120), std::vector<int> {}) << "\"****\" matches no time, midnight included";
    EXPECT_TRUE(events.alarmEnabled());
}

TEST_F(TimedEventsFixture, CancelStopsBothTimersWithoutFiring)
{
    events.setEvent(Event::ExitProgram);
    events.setCountdown(0, 0, 2);
    events.setCountdownEnabled(true);
    events.setAlarm(10, 10);
    events.setAlarmEnabled(true);
    EXPECT_EQ(second(), Event::None);

    events.cancel();
    EXPECT_EQ(events.event(), Event::None);
    EXPECT_FALSE(events.anyEnabled());
    EXPECT_EQ(enabled, (std::vector<bool> { true, false })) << "once for both";
    // The clock stands at 10:09:01, so 90 ticks carry it past 10:10, where the alarm would have
    // come due.
    EXPECT_EQ(dueTicks(90), std::vector<int> {});
    EXPECT_EQ(events.remainingSeconds(), 1) << "the times stay for the next start";

    events.clear();
    EXPECT_EQ(events.remainingSeconds(), 0);
    // Clearing leaves midnight here, not the "****" of an alarm that was never set.
    EXPECT_EQ(events.alarmTime(), "0000");
}

TEST_F(TimedEventsFixture, BothTimersFireTheSameEventEachOnce)
{
    events.setEvent(Event::ToggleAutoCq);
    events.setCountdown(0, 0, 3);
    events.setCountdownEnabled(true);
    events.setAlarm(10, 10);
    events.setAlarmEnabled(true);
    clock.setUtc(utc(10, 9, 50));
    // Count-down on the fourth tick (10:09:54), alarm at 10:10:00.
    EXPECT_EQ(dueTicks(20), (std::vector<int> { 4, 10 }));
    EXPECT_FALSE(events.anyEnabled());

    // Both due on the same second: one event.
    events.setCountdown(0, 0, 0);
    // A count-down of zero comes due on the very next tick, the same one that brings the clock to
    // 10:11:00.
    events.setCountdownEnabled(true);
    events.setAlarm(10, 11);
    events.setAlarmEnabled(true);
    clock.setUtc(utc(10, 10, 59));
    EXPECT_EQ(second(), Event::ToggleAutoCq);
    EXPECT_FALSE(events.anyEnabled());
    // Had the two timers queued their events separately, the second one would come out on this
    // tick.
    EXPECT_EQ(second(), Event::None);
}

TEST_F(TimedEventsFixture, ActCallsTheHookOfTheEvent)
{
    QStringList called;
    TimedEvents::Hooks& h = events.hooks;
    h.soundAlarm = [&] { called << "alarm"; };
    h.zappBbs = [&](const QByteArray& call) { called << "bbs " + QString::fromLatin1(call); };
    h.zappCluster = [&] { called << "cluster"; };
    h.toggleAutoCq = [&] { called << "autocq"; };
    h.toggleContest = [&] { called << "contest"; };
    h.retry = [&] { called << "retry"; };
    h.exitProgram = [&] { called << "exit"; };
    // act() passes this setting to zappBbs, hence "bbs Q1BBS" in the table.
    station.settings.bbsCallsign = "Q1BBS";

    struct Case {
        Event event;
        const char* hook;
    };
    const Case cases[] = {
        { Event::None, nullptr },
        { Event::AudioAlarm, "alarm" },
        { Event::ZappBbs, "bbs Q1BBS" },
        { Event::ZappCluster, "cluster" },
        { Event::ToggleAutoCq, "autocq" },
        { Event::ToggleContest, "contest" },
        { Event::Retry, "retry" },
        { Event::ExitProgram, "exit" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TimedEvents::caption(c.event).toStdString());
        called.clear();
        events.act(c.event);
        // The whole list is compared, so an additional hook called by mistake fails as well.
        EXPECT_EQ(called, c.hook ? QStringList { c.hook } : QStringList {});
    }

    // Without hooks nothing happens (and nothing breaks).
    events.hooks = {};
    for (const Case& c : cases)
        events.act(c.event);
}

TEST_F(TimedEventsFixture, AudioAlarmSwitchesSoundsOnOnlyWhenItsFileExists)
{
    int switchedOn = 0;
    bool fileThere = false;
    events.hooks.alarmSoundExists = [&] { return fileThere; };
    events.hooks.soundsSwitchedOn = [&] { ++switchedOn; };
    station.settings.onEventAlarm = QStringLiteral("sounds\\ding.mp3");
    station.settings.soundsActive = false;

    // A missing sound file is reported when the event is chosen, not when it fires. The choice
    // stands all the same; just the sounds stay off.
    events.setEvent(Event::AudioAlarm);
    EXPECT_EQ(prompter.texts(), QStringList { "sounds\\ding.mp3\" not found" });
    EXPECT_EQ(prompter.shown.front().kind, Prompter::Kind::Error);
    EXPECT_FALSE(station.settings.soundsActive);
    EXPECT_EQ(events.event(), Event::AudioAlarm);

    prompter.shown.clear();
    fileThere = true;
    events.setEvent(Event::AudioAlarm);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(station.settings.soundsActive);
    EXPECT_EQ(switchedOn, 1);
    // soundsSwitchedOn reports the change from off to on, so choosing the event again does not
    // call it.
    events.setEvent(Event::AudioAlarm);
    EXPECT_EQ(switchedOn, 1) << "already on";

    // Other events leave the sounds alone.
    station.settings.soundsActive = false;
    events.setEvent(Event::Retry);
    EXPECT_FALSE(station.settings.soundsActive);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(TimedEventsFixture, MayCloseUnlessATimerWouldFireNothing)
{
    struct Case {
        Event event;
        bool countdown;
        bool alarm;
        bool mayClose;
    };
    const Case cases[] = {
        { Event::None, false, false, true },
        { Event::None, true, false, false },
        { Event::None, false, true, false },
        { Event::Retry, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.countdown << c.alarm);
        prompter.shown.clear();
        // The cases share one object, so each sets the event and both timers afresh instead of
        // inheriting them from the case before.
        events.setEvent(c.event);
        events.setCountdownEnabled(c.countdown);
        events.setAlarmEnabled(c.alarm);
        EXPECT_EQ(events.mayClose(), c.mayClose);
        EXPECT_EQ(prompter.texts(), c.mayClose ? QStringList {} : QStringList { "No event defined" });
    }
}

} // namespace
