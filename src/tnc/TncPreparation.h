#pragma once
#include "core/CommMode.h"

#include <QString>
#include <functional>

struct Station;
class TncDriver;
class ModeSwitch;

// Brings the TNC up at start-up and leaves it in the configured state at
// exit (the "Shut down state" setting), and initialises it on request.
class TncPreparation {
public:
    struct Hooks {
        // Re-selects the current mode through its menu item (start-up).
        std::function<void()> reselectModeMenu;
        // Selects a mode through the Modes menu (start-up state 1).
        std::function<void(CommMode)> selectMode;
        // The message store refreshes its beacon after an initialisation.
        std::function<void()> afterInitialise;
        // A problem with the initialisation file, for the operator.
        std::function<void(const QString&)> warn;
    };

    TncPreparation(Station& station, TncDriver& driver, ModeSwitch& modes);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // InitialiseTnc: leave-HF for the KAM, set date, the initialisation file.
    void InitialiseTnc();
    void prepareAtStartUp();
    // At exit, in packet modes only; switches send commands, menus stay.
    void prepareAtExit();

    QString initFilePath() const;

private:
    bool applies() const;

    Station& station_;
    TncDriver& driver_;
    ModeSwitch& modes_;
    Hooks hooks_;
};
