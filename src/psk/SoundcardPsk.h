#pragma once
#include "core/SoundcardModem.h"
#include "psk/engine/PskEngine.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

struct Station;

namespace halvix::psk {

// The station's side of the PSK engine: starting and stopping it, tuning,
// feeding it text from the transmit path, and what it reports (characters,
// spectra, status, IMD, clock error). The PSK window is a view over it; the
// main window's mode switch and the transmit keys call its operations.
class SoundcardPsk : public QObject, public SoundcardModem {
    Q_OBJECT
public:
    struct Hooks {
        // A received character (8, 10, 13 or 32..255) for the receive window.
        std::function<void(const QByteArray&)> received;
        // The main window's TX button: pressed when an over starts, released
        // when the engine is back to receive.
        std::function<void(bool down)> txButton;
        // The TX button is enabled only while the engine runs.
        std::function<void(bool enabled)> txEnabled;
        // A click that tunes ends automatic CQ and the like.
        std::function<void()> stopAutomaticModes;
        // The log window's mode text ("PSK31", "PSK63", "PSK125", "QPSK").
        std::function<void(const QByteArray&)> logModeText;
        // The status text or the rate changed: the status bar follows.
        std::function<void()> statusChanged;
        // Waits that let the engine finish (200 ms after a drop); WaitMs by
        // default, replaced in tests.
        std::function<void(int ms)> wait;
    };

    // Modulation as the " Mode: " group's index.
    enum Modulation { Bpsk = 0, QpskUsb = 1, QpskLsb = 2 };

    static constexpr int kFftBins = 1024;
    static constexpr int kMinSquelch = 2;
    static constexpr int kMaxSquelch = 99;

    SoundcardPsk(Station& station, QObject* parent = nullptr);
    ~SoundcardPsk() override;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    PskEngine& engine() { return engine_; }

    // The keying port and line as the settings give them now.
    void applyPtt();
    // The stored rate, CW identifier speed and the AFC, Net and FFT boxes
    // (a settings change); the frequencies and the squelch wait for the next set-up.
    void applyStoredSettings();
    // Set-up: PTT port, CW identifier, frequencies from the centre frequency,
    // the squelch, then receive. Run when the window is made and when PSK
    // mode is selected.
    void setUp();
    // Entering PSK mode, before the mode switch: set up, receive, deactivate,
    // stop the sound card and select the station's rate (`Station::pskSpeed`).
    void prepareForPskMode();
    // The mode switch into PSK: BPSK, then the engine is started.
    void activate();
    // Leaving (or re-selecting) PSK mode: the engine is stopped.
    void deactivate();
    // Program exit, another interface: stop the engine if it runs.
    void stopSoundCard();

    // The window's hidden running toggle: true starts, false stops. A start
    // that fails leaves the toggle released and the engine stopped; the
    // error is shown in a warning box. Returns the state after the call.
    bool setRunning(bool on);
    bool running() const { return running_; }

    // SoundcardModem: the transmit path and keys in PSK mode.
    void sendLine(const QByteArray& text) override;
    void sendTypedCharacter(char key) override;
    void transmit() override;
    void receive() override;
    void stopAtEnd() override;
    void clearTransmitBuffer() override;
    void cwIdentification() override;

    // The window's controls.
    int receiveFrequency() const { return rxHz_; }
    int transmitFrequency() const { return txHz_; }
    // The "<" and ">" buttons: +-1 Hz.
    void stepReceive(int delta);
    void stepTransmit(int delta);
    // A mouse release on a display: a left button tunes the receiver to
    // `hz`; without AFC the AFC pulls the frequency in for a second.
    void clickTune(int hz, bool leftButton);
    // Tunes the receiver (and with "Net" the transmitter) to a frequency,
    // as a double click in the signal browser does.
    void tuneTo(int hz);
    void setAfc(bool on);
    bool afc() const;
    void setNet(bool on);
    bool net() const;
    // The "FFT" box: the display scaling passed to the engine.
    void setFftBox(bool on);
    bool fftBox() const;
    // A release on the meter at x: the squelch threshold (2..99); the
    // stored setting does not change. Returns the threshold.
    int squelchFromMeter(int x);
    int squelch() const { return squelch_; }
    void setModulation(Modulation m);
    Modulation modulation() const { return modulation_; }
    // 31, 63 or 125 (anything else is taken as 31).
    void setRate(int baud);
    int rate() const;
    int modeCode() const;
    // "Rewind": decode the last 25 seconds again, while running.
    void rewind();

    // What the window and the status bar show.
    const QString& statusText() const { return status_; }
    // Empty while no IMD is measured, else e.g. "-24dB".
    const QString& imdText() const { return imd_; }
    int meterLevel() const { return level_; }
    bool overloaded() const { return overloaded_; }
    // "PSKCORE.DLL version 1.01": the engine's version for the status bar.
    QString versionText() const;
    QByteArray cwIdText() const;

    // Spectrum of the last frame: bins 0..fetchedLastBin(), magnitudes 0..100.
    const std::vector<int>& fft() const { return fft_; }
    // The highest bin fetched per frame (the displays' need).
    void setFetchLastBin(int bin);
    int fetchedLastBin() const { return fetchLast_; }

    // The texts of the start errors and of the engine's status codes.
    static QString startErrorText(int code);
    static QString statusCodeText(int code);

Q_SIGNALS:
    // A spectrum frame was fetched: repaint the displays and the meter.
    void frame();
    void receiveFrequencyChanged(int hz);
    void transmitFrequencyChanged(int hz);
    void runningChanged(bool running);
    void statusTextChanged(const QString& text);
    void imdTextChanged(const QString& text);
    // The window's boxes and groups follow (set-up, the mode switch).
    void controlsChanged();

private:
    void onFrame(int rxHz, int level);
    void onCharacter(int code);
    void onStatus(int code);
    void onImd(int imdDb, int quality);
    void onClockError(int ppm);
    void setStatus(const QString& text);
    void setReceiveFrequency(int hz);
    void setTransmitFrequency(int hz);
    void startTransmitting();
    void waitMs(int ms);

    Station& station_;
    PskEngine engine_;
    Hooks hooks_;
    bool running_ = false;
    int rxHz_ = 1000;
    int txHz_ = 1000;
    int squelch_ = 15;
    Modulation modulation_ = Bpsk;
    QString status_ = QStringLiteral("PSK31 Not enabled");
    QString statusBeforeOverload_;
    QString imd_;
    int level_ = 0;
    bool overloaded_ = false;
    std::vector<int> fft_ = std::vector<int>(kFftBins, 0);
    int fetchLast_ = 511;
    int afcPullGeneration_ = 0;
};

} // namespace halvix::psk
