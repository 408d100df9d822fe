#pragma once
#include <QByteArray>
#include <functional>
#include <optional>

struct Station;
class ReceivePipeline;
class Transmitter;
class PacketConnect;
class WatchedCalls;

// The one entry point for every completed received line. It feeds the
// features that want every line, then runs the analysers of the current
// link state: connects, disconnects, busy answers, the alert call, smart
// monitoring, packet monitor headers and the packet-cluster zapp.
class LineDispatcher {
public:
    // What the analysers call outside themselves. Features that are not
    // built yet leave their hook empty and are simply not called.
    struct Hooks {
        std::function<void(int soundIndex)> playSound;
        // The TNC's carrier detect; empty when the port cannot report it.
        std::function<std::optional<bool>()> carrierDetect;
        // SetCurrentCall with its histories and boxes.
        std::function<void(const QByteArray& call)> setCurrentCall;
        std::function<void()> watchedCallsChanged;
        std::function<void(const QByteArray& line)> capture;      // capture to disk
        std::function<void(const QByteArray& line)> lurk;
        std::function<void(const QByteArray& line)> dxSpot;
        std::function<void(const QByteArray& line)> elmer;
        std::function<void(const QByteArray& line)> storeMessage;
        std::function<void(const QByteArray& line)> aprs;
        std::function<void(const QByteArray& line)> pictureChecks;
        std::function<void()> logQso;
        std::function<void(const QByteArray& call)> offerMail;
    };

    LineDispatcher(Station& station, ReceivePipeline& receive, Transmitter& transmitter,
                   PacketConnect& connect, WatchedCalls& watched);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    Hooks& hooks() { return hooks_; }

    void DispatchReceivedLine(const QByteArray& line);

    // Starts a packet-cluster zapp on `call` (already asked for).
    void startClusterZapp(const QByteArray& call);

    const QByteArray& lastLine() const { return lastLine_; }

private:
    void packetAnalysers(const QByteArray& line, bool monitored);
    void keyboardAnalysers(const QByteArray& line);
    void colourHeaderLine(const QByteArray& line);
    bool connectDetection(const QByteArray& line);
    bool disconnectDetection(const QByteArray& line, const char* pattern);
    void busyDetection(const QByteArray& line);
    void alertCall(const QByteArray& line);
    bool smartCapture(const QByteArray& line, const QByteArray& pattern);
    void clusterZapp(const QByteArray& line);
    void play(int index);
    bool carrierActive() const;

    Station& station_;
    ReceivePipeline& receive_;
    Transmitter& transmitter_;
    PacketConnect& connect_;
    WatchedCalls& watched_;
    Hooks hooks_;
    QByteArray lastLine_;
    bool previousWasBareHeader_ = false;
};
