// The main window's part of the timed events: the events window, its
// button with the clock while a timer runs, and what only this window can
// do for an event (the alarm's sound file, closing the program).
#include "auto/TimedEvents.h"
#include "auto/gui/TFormtimers.h"
#include "core/Station.h"
#include "media/EventSounds.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"

#include <QAction>
#include <QApplication>
#include <QStyle>

void TFormMain::wireTimedEvents()
{
    TimedEvents& events = core_->timedEvents();
    events.hooks.alarmSoundExists
        = [this] { return !sounds_->resolve(sounds_->table()[SoundEventAlarm]).isEmpty(); };
    events.hooks.soundsSwitchedOn = [this] { refreshSoundIndicator(); };
    connect(core_.get(), &TerminalCore::exitRequested, this, [this] { lifecycle_->shutDown(); });

    timersWindow_ = new TFormtimers(events, this);
    QAction* button = toolActions_.value(QStringLiteral("Events"));
    button->setEnabled(true);
    button->setToolTip(QStringLiteral("Show the timed events"));
    connect(button, &QAction::triggered, this, [this] {
        timersWindow_->show();
        timersWindow_->raise();
    });
    // The clock on the button while a timer runs.
    connect(&events, &TimedEvents::enabledChanged, this, [button](bool on) {
        button->setIcon(on ? QApplication::style()->standardIcon(QStyle::SP_BrowserReload) : QIcon());
    });
}
