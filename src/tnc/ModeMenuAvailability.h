#pragma once
#include "core/TncModel.h"

#include <vector>

// What the main window offers of the Modes menu and the mode controls for
// a model. Items go by their captions in modeMenuItems().
struct ModeMenuAvailability {
    // Disabled when the model is chosen; every other item is enabled.
    std::vector<const char*> disabledModes;
    // Why they are disabled, as the items' tooltip; empty: no tooltip.
    const char* disabledWhy = "";
    bool gtorVisible = false;
    bool signalVisible = true;
    bool discVisible = true; // the "Disc" tool button
    bool connectedControlVisible = true; // the packet page's connected-mode control
    bool autoCqVisible = true; // "&Auto CQ"; the window shows or hides it for every model
    bool closesTncPort = false;
    // Applied when the Modes menu opens, not when the model is chosen.
    bool pskEnabled = false;
};

ModeMenuAvailability modeMenuAvailability(TncModel model);
