#pragma once
#include "config/Settings.h"
#include "core/CommMode.h"

#include <QByteArray>

class Clock;
class Prompter;

// The shared state of the running station: settings and the few values every
// subsystem reads. One object, passed by reference; tests make a fresh one.
struct Station {
    Station(Clock& clock, Prompter& prompter, QString stationDir)
        : clock(clock), prompter(prompter), stationDir(std::move(stationDir)) {}

    Clock& clock;
    Prompter& prompter;
    QString stationDir;  // the program directory of the station

    Settings settings;
    CommMode commMode = CommMode::PacketVhf;
    int tncModel = 0;
    unsigned linkState = 0;
    QByteArray currentCall;   // at most 30 characters, upper case
    int pskSpeed = 31;
};
