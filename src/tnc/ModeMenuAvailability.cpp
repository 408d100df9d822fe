/*
 * Works out, from the TNC model alone, which entries of the Modes menu and which mode controls the
 * main window offers. It starts from the struct's defaults and each case changes only what
 * differs, so the caller gets a complete answer for every model.
 */
#include "tnc/ModeMenuAvailability.h"

#include <iterator>

namespace {
// The items of the HF modes, which only the HF models have.
const char* const kHfItems[] = { "Baudot", "Morse (CW)", "AMTOR-Monitor", "AMTOR Standby", "ASCII",
    "Pactor Standby", "Pactor Monitor", "Navtex", "Signal" };
} // namespace

ModeMenuAvailability modeMenuAvailability(TncModel model)
{
    ModeMenuAvailability a;
    switch (model) {
    case TncModel::KAM:
        a.gtorVisible = true;
        a.signalVisible = false;
        break;
    case TncModel::MFJ1278:
        a.discVisible = false;
        a.autoCqVisible = false;
        break;
    case TncModel::TNC2:
    case TncModel::KPC3:
        a.disabledModes.assign(std::begin(kHfItems), std::end(kHfItems));
        break;
    case TncModel::Agw:
        a.disabledModes.assign(std::begin(kHfItems), std::end(kHfItems));
        a.disabledWhy = "A soundcard TNC over AGW works packet only";
        break;
    case TncModel::Soundcard:
        // The nine HF captions plus the two packet ones make eleven disabled items; each has to
        // match its caption in modeMenuItems().
        a.disabledModes.assign(std::begin(kHfItems), std::end(kHfItems));
        a.disabledModes.push_back("Packet HF");
        a.disabledModes.push_back("Packet VHF");
        a.connectedControlVisible = false;
        a.discVisible = false;
        a.closesTncPort = true;
        a.pskEnabled = true;
        break;
    default:
        break;
    }
    return a;
}
