#pragma once
#include "psk/engine/PskEngine.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace halvix::psk {

// One PSK31 signal found in the passband.
struct SignalRow {
    int frequencyHz = 0; // the demodulator's current (AFC-held) frequency, rounded
    int snrDb = 0; // signal-to-noise estimate in dB, noise in 2500 Hz
    QByteArray text; // the last 60 characters decoded (printable bytes; CR/LF shown as a space)
    bool operator==(const SignalRow&) const = default;
};

struct ScannerQueue;
class ScannerCore;

// Decodes every PSK31 signal in the passband at once: an averaged spectrum
// finds the signals, each gets a demodulator of its own, and what they decode
// is listed by frequency. Signals that have gone age out after a minute of
// audio. Everything runs on one worker thread fed from a bounded queue.
class SignalScanner : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleRate = 8000;
    // Audio the queue holds for the worker; more than that drops the oldest.
    static constexpr int kQueueSamples = 4 * kSampleRate;
    static constexpr int kTextChars = 60;
    static constexpr int kAgeOutSeconds = 60;

    explicit SignalScanner(QObject* parent = nullptr);
    ~SignalScanner() override; // stops and joins the worker

    // The worker runs between these; what was queued before start() is dropped.
    // The signals found so far stay listed across a stop.
    void start();
    void stop();
    bool running() const;
    // Signals are looked for between these audio frequencies (default 100..2100).
    void setPassband(int lowHz, int highHz);

    // Audio (8000 Hz, full scale +-1) from any thread: copied into the queue
    // under a lock held only for the copy.
    void feed(const float* samples, int count);
    // For the engine: holds only the shared queue, so it may outlive us.
    PskEngine::ReceiveTap tap();
    // Samples queued and not yet taken by the worker; samples dropped so far
    // because the worker fell behind.
    int queuedSamples() const;
    long long droppedSamples() const;

    // A snapshot, ordered by frequency; safe from any thread.
    std::vector<SignalRow> rows() const;
    // "1000\t12\ttext\n" per row.
    static QString rowsText(const std::vector<SignalRow>& rows);

    // Processes audio on the calling thread, without the worker (tests, bench).
    void processNow(const float* samples, int count);
    // Every character decoded, with the frequency of the signal it came from,
    // on the thread that processes the audio (the bench scores full texts).
    using CharacterTap = std::function<void(int frequencyHz, int c)>;
    void setCharacterTap(CharacterTap tap);

signals:
    // Queued to our thread, at most about four times a second.
    void rowsChanged();

private:
    void run();
    void process(const float* samples, int count); // under coreMutex_
    void publish(bool force);

    std::shared_ptr<ScannerQueue> queue_;
    std::unique_ptr<ScannerCore> core_;
    std::mutex coreMutex_;
    mutable std::mutex rowsMutex_;
    std::vector<SignalRow> rows_;
    std::atomic<bool> dirty_ { false };
    std::atomic<bool> notifyPosted_ { false };
    std::int64_t lastNotifyMs_ = 0; // of the thread that processes
    std::thread worker_;
};

} // namespace halvix::psk
