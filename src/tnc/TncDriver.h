#pragma once
#include "tnc/TncCommandSet.h"

#include <functional>
#include <optional>

struct Station;
class TncLink;
class Transmitter;

// Sends the command sets' scripts to the TNC through the send primitives:
// lines with SendLine (and its CR delay), raw text with SendText. Nothing is
// written while the port is closed, but the transmit window echoes it all.
class TncDriver {
public:
    TncDriver(Station& station, TncLink& link, Transmitter& transmitter);

    TncCommandSet& commands() { return commands_; }
    const TncCommandSet& commands() const { return commands_; }

    // The station's present state as the command sets need it.
    TncContext context() const;
    // The options the configuration holds for the command sets.
    TncOptions optionsFromSettings() const;
    // Loads the command set of the station's model and its options.
    void loadModel();
    // Takes the options again after the settings changed; the command set
    // keeps what it remembers (the MFJ-1278 mode lines).
    void applySettings();
    // SetTncModel's logic: with a chosen model (a menu item) take it; without
    // one, remember the current mode for the exit and choose by TncName.
    // Sets TncName to the model's name and loads its command set.
    void SetTncModel(std::optional<TncModel> chosen = std::nullopt, bool kamXl = false);

    void run(const TncScript& script);
    bool portOpen() const;
    // Pauses of the scripts; WaitMs by default.
    void setWaiter(std::function<void(int)> waiter) { wait_ = std::move(waiter); }

private:
    void runSteps(const TncScript& script);
    Station& station_;
    TncLink& link_;
    Transmitter& transmitter_;
    TncCommandSet commands_;
    std::function<void(int)> wait_;
};
