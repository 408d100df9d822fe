#pragma once
#include "net/agw/AgwFrame.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <functional>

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

    // The frames that start a session: register the call and turn raw
    // frames on (the monitor lines are made from them).
    QList<Frame> startFrames() const;
    // Bytes the station wrote.
    Output fromStation(const QByteArray& bytes);
    // A frame the engine sent.
    Output fromEngine(const Frame& frame);
    // The engine went away: "*** DISCONNECTED" when a station was linked.
    QByteArray linkDropped();
    // Time passed: the link calls this every few seconds (any interval);
    // the beacon goes out when it is due.
    Output tick(int seconds);
    // Where the monitor's time stamps come from (UTC, as the station sets
    // a TNC's clock); the system clock unless set.
    void setClock(std::function<QDateTime()> utcNow);

    const QByteArray& myCall() const { return myCall_; }
    bool converse() const { return converse_; }
    // The station linked now, empty when none.
    const QByteArray& linkedCall() const { return linked_; }

private:
    struct Path {
        QByteArray to;
        QList<QByteArray> via;
    };

    void take(Output& out, char c);
    void converseByte(Output& out, char c);
    void flushConverse(Output& out);
    void runCommand(Output& out, const QByteArray& line);
    void setMyCall(Output& out, const QByteArray& typed);
    void connect(Output& out, const QByteArray& args);
    void disconnect(Output& out);
    void beaconCommand(const QByteArray& args);
    void noteActivity();
    void sendText(Output& out, const QByteArray& text);
    void sendUnproto(Output& out, const QByteArray& text);
    void sendData(Output& out, const QByteArray& to, const QByteArray& text);
    void linkUp(Output& out, const QByteArray& call);
    void linkEnded(Output& out);
    // The link, the call in progress and the text waiting for them go.
    void forgetLink();
    void monitor(Output& out, const QByteArray& raw);
    Frame frame(char kind, const QByteArray& to = {}) const;
    void show(Output& out, const QByteArray& text);
    void showLine(Output& out, const QByteArray& line);
    void prompt(Output& out);
    bool isMe(const QByteArray& call) const;

    QByteArray myCall_;
    QByteArray refusedShown_; // the call whose refusal was shown
    QByteArray linked_;
    QByteArray connecting_; // a connect asked for and not answered
    QByteArray ending_; // a link we asked to end, until the engine says so
    QByteArray held_; // typed while connecting; sent when the link is up
    bool converse_ = false;
    QByteArray line_; // a command line being typed
    QByteArray typed_; // converse text not sent yet
    bool atLineStart_ = true; // the station's screen is at the start of a line

    // The TNC2's parameters that matter here, at its defaults.
    bool echo_ = true;
    bool monitor_ = true;
    bool monitorAll_ = true; // MALL: other stations' connected frames
    bool monitorControl_ = false; // MCOM: their connect and disconnect frames
    bool monitorLinked_ = false; // MCON: monitoring while linked
    // HEADERLN: the text on the line after the header, where the station's
    // analysers (APRS positions above all) read a frame's text.
    bool headerOnOwnLine_ = true;
    int paclen_ = 128;
    Path unproto_ { "CQ", {} };
    QByteArray btext_;
    bool beaconAfter_ = false; // BEACON AFTER: after a quiet spell, not every interval
    int beaconTens_ = 0; // the interval in tens of seconds; 0 is off
    int beaconElapsed_ = 0;
    bool heardSinceBeacon_ = false;

    std::function<QDateTime()> clock_;
};

} // namespace agw
