#include "station/Lifecycle.h"

#include "core/Station.h"
#include "platform/Prompter.h"

namespace {
const QString kShuttingDown = QStringLiteral("Shutting Down, please wait");

template <typename F> void guarded(F&& f)
{
    // A failing step never stops the steps that must follow it.
    try {
        f();
    } catch (...) {
    }
}
} // namespace

Lifecycle::Lifecycle(Station& station, Hooks hooks)
    : station_(station)
    , hooks_(std::move(hooks))
{
}

int Lifecycle::startUpModeFor(int mode)
{
    switch (mode) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return 7;
    case 6:
        return 3;
    case 7:
        return 6;
    case 8:
        return 11;
    case 9:
        return 10;
    case 10:
        return 13;
    case 12:
        return 12;
    case 13:
        return 9;
    case 11:
    case 14:
    case 15:
        return 8;
    default:
        return 0;
    }
}

void Lifecycle::tick()
{
    switch (phase_) {
    case Created:
        phase_ = FirstTick;
        if (hooks_.clearStatusPanels)
            hooks_.clearStatusPanels();
        // Cleared first, so a configuration that fails to load is not
        // overwritten with defaults at exit.
        station_.settings.saveStatusOnQrt = false;
        guarded([&] {
            if (hooks_.readConfiguration)
                hooks_.readConfiguration();
        });
        if (phase_ == FirstTick)
            phase_ = ConfigRead;
        guarded([&] {
            if (hooks_.startUp)
                hooks_.startUp();
        });
        break;
    case ConfigRead:
        phase_ = Warming;
        break;
    case Warming:
        phase_ = Running;
        break;
    case Running:
        if (hooks_.perSecond)
            hooks_.perSecond();
        break;
    case Terminating:
        if (hooks_.setConnectStatePanel)
            hooks_.setConnectStatePanel(kShuttingDown);
        if (counter_ >= station_.settings.shutDownDelay) {
            if (hooks_.terminate)
                hooks_.terminate();
        } else {
            ++counter_;
        }
        break;
    default:
        break; // phase 1 and 98 do nothing on a tick
    }
}

void Lifecycle::shutDown()
{
    if (shuttingDown_)
        return;
    shuttingDown_ = true;
    // From here on nothing may wait on a box that nobody answers (SIGTERM on
    // an unattended station): warnings become notices, open boxes close.
    station_.prompter.setUnattended(true);
    station_.prompter.closeOpenBoxes();
    const bool psk = station_.commMode == CommMode::Psk;

    guarded([&] {
        if (psk && hooks_.hidePskWindow)
            hooks_.hidePskWindow();
        if (hooks_.setConnectStatePanel)
            hooks_.setConnectStatePanel(kShuttingDown);
        if (hooks_.showShutdownForm)
            hooks_.showShutdownForm();
        if (hooks_.waitMs)
            hooks_.waitMs(50);
        if (station_.settings.saveCurrentMode)
            station_.settings.tncStartUpMode = startUpModeFor(static_cast<int>(station_.commMode));
        if (hooks_.portOpen && hooks_.portOpen()) {
            phase_ = ShutdownPortOpen;
            if (hooks_.detachReceive)
                hooks_.detachReceive();
        }
        if (IsPacketMode(station_.commMode) && hooks_.prepareTncForExit)
            hooks_.prepareTncForExit();
        if (hooks_.stopPskEngine)
            hooks_.stopPskEngine();
    });
    guarded([&] {
        if (station_.settings.saveStatusOnQrt && hooks_.writeConfiguration)
            hooks_.writeConfiguration();
    });
    // Always ends after the exit delay, whatever phase the request came in.
    phase_ = Terminating;
    counter_ = 0;
}
