#pragma once
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <functional>

struct Station;

// Watches the packet channel for a spacecraft or special-event station
// ("SAREX Call"): records its frames, beacons a CQ when it is heard and,
// with "Go for it" on, tries to connect to it. After a beacon or a connect
// attempt it waits "SAREX Header wait count" counted frames before the next.
class SarexWatch {
public:
    enum class Indicator { Heard, Connected, Busy };
    // "SAREX Mode".
    enum Mode { Quiescent = 0, CqBeacon = 1, ConnectAttempt = 2, CqAndConnect = 3 };

    struct Hooks {
        std::function<void(Indicator which, bool shown)> showIndicator;
        // The hits label ("Hits: " + count).
        std::function<void(const QString& text)> hitsText;
        std::function<void(int soundIndex)> playSound;
        std::function<void(const QByteArray& line)> sendLine;
        // TNC operations.
        std::function<void()> commandMode;
        std::function<void()> converseMode;
        std::function<void(int port)> selectPort;
        std::function<void(int users)> setMaxUsers;
        // The call becomes the remembered call and RetryCall places it.
        std::function<void(const QByteArray& call)> retryCall;
        // The "MCONnected" box: on while "Go for it" is.
        std::function<void(bool checked)> monitorConnected;
        // The group of the three indicators: shown in every mode but 0.
        std::function<void(bool shown)> showIndicators;
        // The mode really changed (also by a connect to SAREX in mode 3);
        // "Go for it" follows it.
        std::function<void(int mode)> modeChanged;
    };

    explicit SarexWatch(Station& station);
    ~SarexWatch();
    SarexWatch(const SarexWatch&) = delete;
    SarexWatch& operator=(const SarexWatch&) = delete;
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    Hooks& hooks() { return hooks_; }

    // Every received line in packet link states 0 and 2.
    void line(const QByteArray& line);
    // The TNC reported a connect to `call` / a busy answer.
    void connected(const QByteArray& call);
    void busy();

    // The "SAREX Mode" group. "Go for it" is off for 0 and 1, on for 2 and 3;
    // a real change of mode starts the counting afresh.
    void setMode(int mode);
    int mode() const;
    // "Go for it" (also switched off by an NC/L ":QRT:").
    void setGoForIt(bool on) { goForIt_ = on; }
    bool goForIt() const { return goForIt_; }
    void resetIndicators();

    // Whether the line is a frame the SAREX call sent (link state 0).
    bool heard(const QByteArray& line) const;

    bool beaconPending() const { return beaconPending_; }
    bool connectPending() const { return connectPending_; }
    int headerCount() const { return headerCount_; }
    int busyHits() const { return busyHits_; }
    bool capturing() const { return capture_.isOpen(); }
    // "Capture to disk" unticked: the capture file is closed now.
    void closeCapture() { stopCapture(); }
    // The status bar's SAREX panel: "B", "C", "BC" or empty.
    QString statusText() const;
    static QString indicatorText(Indicator which);
    static QString modeName(int mode);
    // The capture file: "SAREX Capture File" as one name in the station directory.
    QString captureFilePath() const;

private:
    void capture(const QByteArray& line, bool heardNow);
    bool writeCapture(const QByteArray& line);
    void stopCapture();
    void count();
    void sendBeacon();
    void attemptConnect();
    void show(Indicator which, bool shown);
    void play(int index);

    Station& station_;
    Hooks hooks_;
    // Owns the warnings queued for the event loop.
    QObject context_;
    QFile capture_;
    bool goForIt_ = false;
    bool beaconPending_ = false;
    bool connectPending_ = false;
    int headerCount_ = 0;
    int busyHits_ = 0;
    bool connectedShown_ = false;
};
