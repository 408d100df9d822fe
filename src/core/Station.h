#pragma once
#include "config/Settings.h"
#include "core/CommMode.h"
#include "core/TncModel.h"

#include <QByteArray>

class Clock;
class Prompter;

// The shared state of the running station: settings and the few values every
// subsystem reads. One object, passed by reference; tests make a fresh one.
struct Station {
    Station(Clock& clock, Prompter& prompter, QString stationDir)
        : clock(clock)
        , prompter(prompter)
        , stationDir(std::move(stationDir))
    {
    }

    Clock& clock;
    Prompter& prompter;
    QString stationDir; // the program directory of the station

    Settings settings;
    CommMode commMode = CommMode::PacketVhf;
    TncModel tncModel = TncModel::TNC2;
    unsigned linkState = 0;
    QByteArray currentCall; // at most 30 characters, upper case
    // The station at the other end of the packet link, from its connect
    // report; the operator's call box does not change it.
    QByteArray linkCall;
    // The other station's SELCAL, for an AMTOR call.
    QByteArray otherSelcal;
    int pskSpeed = 31;
    // The PSK window's log mode ("PSK31", "PSK63", "PSK125", "QPSK"); empty
    // while the window has set none (the rate's name then).
    QByteArray pskLogMode;

    // The mode that was current when the model was last set from its name;
    // the exit preparation returns to it.
    CommMode rememberedMode = CommMode::PacketVhf;
    // What the transmit path appends when handing over (set by mode switches).
    QByteArray overSignal = " KN";
    QByteArray endSignal = "K K K";
    // The parameter panel's values.
    int rttySpeed = 45;
    int asciiSpeed = 110;
    int cwSpeed = 20;
    char shift = 'N'; // N 170 Hz, W 850 Hz, C 425 Hz (KAM)
    char phase = 'N'; // N normal, R reverse
    bool pactorMonitor = false;
    bool quiescentQrv = false; // keeps the AMTOR responder quiet
    int packetChannelMode = 0; // 0 All Traffic .. 4 Read the Mail
    // TX indicator: true while transmitting.
    bool transmitting = false;

    // The last monitored packet header (82 characters) and whether the last
    // completed line was one.
    QByteArray lastHeader;
    bool lastLineWasHeader = false;
    // Packet-cluster zapp: 0 idle, 35 initiating, 36 and 37 the commands.
    int clusterZappState = 0;
    bool bbsZappRunning = false;
    int autoCqCount = 1;
    // The station's own grid locator, from the configured position.
    QByteArray myLocator;
    // The brag tape and CQ file in force (SelectModeFiles), full paths.
    QString bragFile;
    QString cqFile;
    // Automatic CQ calls send the CQ file; a file send that ends with it set
    // leaves out the hand-over.
    bool cqFileFlag = false;
    // Parameters "Send Auto Answer File": callers without mail get HALVIX.OUT.
    bool sendAutoAnswerFile = true;
    // Parameters "Debug" (not stored): exports lay their columns out for checking.
    bool debug = false;
};

// A TNC the station can reach: a serial port number is set, or the TNC is a
// soundcard TNC program over the network, which needs none.
inline bool tncPortConfigured(const Station& station)
{
    return station.settings.comPort != 0 || station.tncModel == TncModel::Agw;
}
