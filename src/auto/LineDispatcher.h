#pragma once
#include "core/ReceivePipeline.h"

#include <QByteArray>
#include <array>
#include <functional>
#include <optional>
#include <vector>

struct Station;
class ReceivePipeline;
class Transmitter;
class PacketConnect;
class WatchedCalls;

// The one entry point for every completed received line. It feeds the
// consumers that want every line, then runs the analysers of the current
// link state: connects, disconnects, busy answers, the alert call, smart
// monitoring, packet monitor headers and the packet-cluster zapp.
//
// Features plug in by registering, never by editing the dispatcher: a line
// consumer at its fixed stage, or a state analyser at its slot among the
// built-in analysers of its link state. Several handlers at one place run in
// registration order.
class LineDispatcher {
public:
    using LineHandler = std::function<void(const QByteArray& line)>;

    // What the built-in analysers call outside themselves.
    struct Hooks {
        std::function<void(int soundIndex)> playSound;
        // The TNC's carrier detect; empty when the port cannot report it.
        std::function<std::optional<bool>()> carrierDetect;
        // SetCurrentCall with its histories and boxes.
        std::function<void(const QByteArray& call)> setCurrentCall;
        std::function<void()> watchedCallsChanged;
        std::function<void()> logQso;
        // "Auto Capture to Disk" on a connect or a selcal heard: start a
        // capture with this line.
        LineHandler startCapture;
        // "Auto Capture to Disk" on a disconnect or "NNNN": stop the capture.
        std::function<void()> stopCapture;
        // The messages waiting for a station that just connected to us.
        std::function<void(const QByteArray& call)> offerMail;
        // A disconnect: first what ends with the link (a message being
        // received, the heard-list relay), then, once the link state is 0,
        // what follows it (the message beacon).
        std::function<void()> linkEnding;
        std::function<void()> linkEnded;
        // Every connect report (the call connected) and busy report.
        std::function<void(const QByteArray& call)> connected;
        std::function<void()> busy;
    };

    // The consumers that see every completed line, before any analyser, in
    // this order. The dispatcher applies the stage's own rule: the DX spot
    // parser only with "DX Active" on and no BBS zapp running, message
    // storage not in the NC/L response state.
    enum class Consumer { Capture, Lurk, DxSpot, Elmer, MessageStore, Count };

    // Where a state analyser runs among the built-in ones.
    enum class Slot {
        PacketPictures, // packet, states 31, 33 and 34: before the state's analysers
        PacketMonitoring, // packet, state 0: after the alert call, before connect detection
        PacketPositions, // packet, state 0: last, with "APRS Active" on
        PacketLinked, // packet, state 1: after disconnect detection
        PacketLinkedLast, // packet, state 1: after the cluster zapp
        PacketConnecting, // packet, state 2: after the header, before connect detection
        KeyboardPictures, // other modes, every state: after the state's action
        Count
    };

    LineDispatcher(Station& station, ReceivePipeline& receive, Transmitter& transmitter,
        PacketConnect& connect, WatchedCalls& watched);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    Hooks& hooks() { return hooks_; }

    void addConsumer(Consumer stage, LineHandler handler);
    void addAnalyser(Slot slot, LineHandler handler);

    // A played line (a file played back) is coloured and offered to the
    // passive consumers only (capture, Lurk, DX spots): never to Elmer,
    // message storage or an analyser, so it cannot make the station act.
    void DispatchReceivedLine(const QByteArray& line, LineOrigin origin = LineOrigin::Received);
    // Where the line being dispatched came from (for the consumers).
    LineOrigin lineOrigin() const { return origin_; }

    // Starts a packet-cluster zapp on `call` (already asked for).
    void startClusterZapp(const QByteArray& call);

    const QByteArray& lastLine() const { return lastLine_; }

private:
    void consume(Consumer stage, const QByteArray& line);
    void analyse(Slot slot, const QByteArray& line);
    void packetAnalysers(const QByteArray& line, bool monitored);
    void keyboardAnalysers(const QByteArray& line);
    void colourHeaderLine(const QByteArray& line);
    void dispatchPlayed(const QByteArray& line);
    bool connectDetection(const QByteArray& line);
    bool disconnectDetection(const QByteArray& line, const char* pattern);
    void busyDetection(const QByteArray& line);
    void alertCall(const QByteArray& line);
    bool smartCapture(const QByteArray& line, const QByteArray& pattern);
    void clusterZapp(const QByteArray& line);
    void play(int index);
    void stopCapture();
    bool carrierActive() const;

    Station& station_;
    ReceivePipeline& receive_;
    Transmitter& transmitter_;
    PacketConnect& connect_;
    WatchedCalls& watched_;
    Hooks hooks_;
    std::array<std::vector<LineHandler>, size_t(Consumer::Count)> consumers_;
    std::array<std::vector<LineHandler>, size_t(Slot::Count)> analysers_;
    QByteArray lastLine_;
    LineOrigin origin_ = LineOrigin::Received;
    bool inFrame_ = false; // the lines come from a monitored frame
};
