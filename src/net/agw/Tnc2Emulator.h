#pragma once
#include "net/agw/AgwFrame.h"

#include <QByteArray>
#include <QList>

// A TNC2 in packet mode, as the station's command set drives one, over an
// AGW packet engine. What the station writes (command lines in command mode,
// text in converse mode) becomes AGW frames; what the engine reports becomes
// the text a TNC2 shows: monitored frames as header lines with their text,
// "*** CONNECTED to CALL", "*** DISCONNECTED", the linked station's text.
// No sockets: the link feeds it and sends what it returns.
namespace agw {

class Tnc2Emulator {
public:
    struct Output {
        QList<Frame> frames; // to the engine, in order
        QByteArray text; // to the station, as the TNC would show it
    };

    explicit Tnc2Emulator(QByteArray myCall = {});

    // The frames that start a session: register the call, monitoring and raw frames on.
    QList<Frame> startFrames() const;
    // Bytes the station wrote.
    Output fromStation(const QByteArray& bytes);
    // A frame the engine sent.
    Output fromEngine(const Frame& frame);
    // The engine went away: "*** DISCONNECTED" when a station was linked.
    QByteArray linkDropped();

    const QByteArray& myCall() const { return myCall_; }
    bool converse() const { return converse_; }
    // The station linked now, empty when none.
    const QByteArray& linkedCall() const { return linked_; }

private:
    QByteArray myCall_;
    QByteArray linked_;
    bool converse_ = false;
    QByteArray line_; // a command line being typed
};

} // namespace agw
