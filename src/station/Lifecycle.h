#pragma once
#include <QString>
#include <functional>

struct Station;

// The station's life cycle: the run phases driven by the one-second main
// timer, the first tick's start-up, and the orderly shut-down sequence.
class Lifecycle {
public:
    enum Phase {
        Created = 0,
        FirstTick = 1,
        ConfigRead = 2,
        Warming = 3,
        Running = 4,
        ShutdownPortOpen = 98,
        Terminating = 99
    };

    // What the life cycle asks of the windows and subsystems. Any hook may be
    // left empty.
    struct Hooks {
        std::function<void()> clearStatusPanels;
        std::function<void()> readConfiguration; // first tick, step 2
        std::function<void()> startUp; // first tick, steps 3 to 10
        std::function<void()> perSecond; // duties while running
        std::function<void(const QString&)> setConnectStatePanel;
        std::function<void()> showShutdownForm; // about window, shut-down form
        std::function<void()> hidePskWindow; // step 1 in PSK mode
        std::function<bool()> portOpen;
        std::function<void()> detachReceive; // stop showing TNC replies
        std::function<void()> prepareTncForExit; // step 6, packet modes
        std::function<void()> stopPskEngine; // step 7
        std::function<void()> writeConfiguration; // step 8
        std::function<void(int)> waitMs; // step 3's pause
        std::function<void()> terminate; // end the program
    };

    Lifecycle(Station& station, Hooks hooks);

    // One tick of the main timer.
    void tick();
    // The shut-down sequence, without asking (Exit after "Are you sure ?",
    // a timed event, SIGTERM).
    void shutDown();

    int runPhase() const { return phase_; }
    bool shuttingDown() const { return shuttingDown_; }
    int shutdownCounter() const { return counter_; }

    // The start-up mode under which the current mode is stored at exit.
    static int startUpModeFor(int commMode);

private:
    Station& station_;
    Hooks hooks_;
    int phase_ = Created;
    int counter_ = 0;
    bool shuttingDown_ = false;
};
