/*
 * Operates the timers window through its named widgets and checks that it and the TimedEvents
 * object behind it follow each other. Spin boxes, check boxes and radio buttons are changed and
 * the result read from events; tick() and setEvent() are called on events and the result read from
 * the widgets. The tests advance time by calling tick() themselves. Messages to the operator are
 * collected in the prompter, which a test clears before the step whose messages it wants to see
 * alone.
 */
#include "auto/TimedEvents.h"
#include "auto/gui/TFormtimers.h"
#include "support/StationFixture.h"
#include "support/WidgetFinders.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Event = TimedEvents::Event;

struct TimersWindowFixture : StationFixture, ::testing::Test {
    TimersWindowFixture()
    {
        // This body runs after events and form are built, so neither the setting nor the hook is
        // there during their construction. The hook reads alarmFileThere when it is called, so a
        // test can make the file appear halfway through.
        station.settings.onEventAlarm = QStringLiteral("sounds\\ding.mp3");
        events.hooks.alarmSoundExists = [this] { return alarmFileThere; };
    }
    QSpinBox* spin(const char* name) { return child<QSpinBox>(form, name); }
    QCheckBox* box(const char* name) { return child<QCheckBox>(form, name); }
    std::vector<int> spinValues()
    {
        std::vector<int> out;
        for (const char* name :
            { "CountHours", "CountMinutes", "CountSeconds", "AlarmHours", "AlarmMinutes" })
            out.push_back(spin(name)->value());
        return out;
    }

    bool alarmFileThere = false;
    // Must stay above form: members are built in this order and destroyed in reverse, and form is
    // built on events.
    TimedEvents events { station };
    TFormtimers form { events };
};

TEST_F(TimersWindowFixture, EventItemsInTheirColours)
{
    EXPECT_EQ(form.windowTitle(), "Events and Timers");
    struct Case {
        Event event;
        const char* caption;
        QColor colour;
    };
    const Case cases[] = {
        { Event::None, "None", Qt::black },
        { Event::AudioAlarm, "Audio Alarm", QColor(255, 0, 255) },
        { Event::ZappBbs, "Zapp BBS", QColor(128, 0, 0) },
        { Event::ZappCluster, "Zapp PacketCluster", QColor(128, 0, 0) },
        { Event::ToggleAutoCq, "Turn AutoCQ ON/OFF", Qt::blue },
        { Event::ToggleContest, "Turn Contest ON/OFF", Qt::blue },
        { Event::Retry, "Retry", QColor(128, 0, 0) },
        { Event::ExitProgram, "Exit Halvix", Qt::red },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        QRadioButton* b = form.eventButton(c.event);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), c.caption);
        EXPECT_EQ(b->palette().color(QPalette::WindowText), c.colour);
    }
    EXPECT_TRUE(form.eventButton(Event::None)->isChecked());
}

TEST_F(TimersWindowFixture, SpinsSetTheRemainingTimeAndTheAlarmAndFollowTheTicks)
{
    // 1 * 3600 + 0 * 60 + 1 = 3601 seconds.
    spin("CountHours")->setValue(1);
    spin("CountMinutes")->setValue(0);
    spin("CountSeconds")->setValue(1);
    EXPECT_EQ(events.remainingSeconds(), 3601);
    spin("AlarmHours")->setValue(9);
    EXPECT_EQ(events.alarmTime(), "0900");
    spin("AlarmMinutes")->setValue(5);
    EXPECT_EQ(events.alarmTime(), "0905");

    // Attached after the spins are set, so the one signal counted is that of the click.
    QSignalSpy any(&events, &TimedEvents::enabledChanged);
    box("CountdownEnabled")->click();
    EXPECT_TRUE(events.countdownEnabled());
    ASSERT_EQ(any.size(), 1);
    // Two ticks take 3601 to 3599, which is 0:59:59, so the change has to carry through all three
    // count-down spins while the alarm stays at 9:05.
    events.tick();
    events.tick();
    EXPECT_EQ(events.remainingSeconds(), 3599);
    EXPECT_EQ(spinValues(), (std::vector<int> { 0, 59, 59, 9, 5 }));

    // The count-down firing unticks its box.
    spin("CountHours")->setValue(0);
    // The count-down is still enabled here, so with all three spins at zero the next tick returns
    // the event.
    spin("CountMinutes")->setValue(0);
    spin("CountSeconds")->setValue(0);
    events.setEvent(Event::Retry);
    EXPECT_TRUE(form.eventButton(Event::Retry)->isChecked());
    EXPECT_EQ(events.tick(), Event::Retry);
    EXPECT_FALSE(box("CountdownEnabled")->isChecked());
}

TEST_F(TimersWindowFixture, CloseRefusesATimerWithoutAnEvent)
{
    form.show();
    box("AlarmEnabled")->click();
    click(form, "Close");
    EXPECT_EQ(prompter.texts(), QStringList { "No event defined" });
    EXPECT_TRUE(form.isVisible());

    prompter.shown.clear();
    form.eventButton(Event::ZappBbs)->click();
    EXPECT_EQ(events.event(), Event::ZappBbs);
    click(form, "Close");
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(events.alarmEnabled()) << "the timers go on while the window is hidden";
}

TEST_F(TimersWindowFixture, AudioAlarmWithAMissingSoundSaysSo)
{
    station.settings.soundsActive = false;
    form.eventButton(Event::AudioAlarm)->click();
    EXPECT_EQ(prompter.texts(), QStringList { "sounds\\ding.mp3\" not found" });
    EXPECT_FALSE(station.settings.soundsActive);

    prompter.shown.clear();
    alarmFileThere = true;
    // Going by way of None makes the second click on Audio Alarm a change of choice again.
    form.eventButton(Event::None)->click();
    form.eventButton(Event::AudioAlarm)->click();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(station.settings.soundsActive);
}

TEST_F(TimersWindowFixture, CancelAndClear)
{
    spin("CountMinutes")->setValue(3);
    spin("AlarmHours")->setValue(12);
    form.eventButton(Event::ExitProgram)->click();
    box("CountdownEnabled")->click();
    box("AlarmEnabled")->click();
    // Both timers are already on, so the spy sees what Cancel does: one signal carrying false, not
    // one for each timer.
    QSignalSpy any(&events, &TimedEvents::enabledChanged);

    click(form, "Cancel");
    EXPECT_TRUE(form.eventButton(Event::None)->isChecked());
    EXPECT_FALSE(box("CountdownEnabled")->isChecked());
    EXPECT_FALSE(box("AlarmEnabled")->isChecked());
    EXPECT_EQ(spinValues(), (std::vector<int> { 0, 3, 0, 12, 0 })) << "Cancel keeps the times";
    ASSERT_EQ(any.size(), 1);
    EXPECT_FALSE(any[0][0].toBool());

    // Gives Clear an event and a running timer to undo, besides the 3 minutes and the 12 hours
    // that Cancel left.
    form.eventButton(Event::Retry)->click();
    box("CountdownEnabled")->click();
    click(form, "Clear");
    EXPECT_EQ(spinValues(), (std::vector<int> { 0, 0, 0, 0, 0 }));
    EXPECT_EQ(events.remainingSeconds(), 0);
    EXPECT_EQ(events.event(), Event::None);
    EXPECT_FALSE(events.anyEnabled());
    EXPECT_TRUE(form.eventButton(Event::None)->isChecked());
}

TEST_F(TimersWindowFixture, SoundButtonWaitsForItsHandler)
{
    auto* sound = child<QPushButton>(form, "Sound");
    EXPECT_FALSE(sound->isEnabled());
    EXPECT_FALSE(sound->toolTip().isEmpty());
    int opened = 0;
    form.setSoundHandler([&] { ++opened; });
    ASSERT_TRUE(sound->isEnabled());
    sound->click();
    EXPECT_EQ(opened, 1);
}

} // namespace
