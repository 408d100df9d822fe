#pragma once
#include "psk/engine/AudioBackend.h"

#include <QElapsedTimer>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace halvix::psk {

// A sound card in memory whose input hears its own output (a loopback
// cable), running at `speed` times real time. Audio put into `inject` is
// heard as well; everything played is kept in `played`.
struct MemoryAudioBus {
    std::mutex mutex;
    double speed = 1.0;
    int openError = 0; // make open() fail with this code
    std::vector<int16_t> played; // everything ever played, for inspection
    bool loopback = true;
    std::deque<int16_t> inject; // extra audio for the receivers
    int openCount = 0;
    int playAhead = 0; // samples kept queued for playback; 0: half a second of wall-clock time
    // The open device fails at its next use with this status code (once);
    // 10 runs out of memory there.
    int failWhileOpen = 0;
};

class MemoryAudioBackend : public AudioBackend {
public:
    explicit MemoryAudioBackend(std::shared_ptr<MemoryAudioBus> bus);
    int open(int device) override;
    void close() override;
    int read(int16_t* buffer, int max) override;
    int write(const int16_t* samples, int count) override;
    int playbackQueued() const override;
    void flushPlayback() override;
    int playbackTarget() const override;
    int failure() const override { return failed_; }

private:
    void advance();
    bool failing();

    std::shared_ptr<MemoryAudioBus> bus_;
    QElapsedTimer clock_;
    long long produced_ = 0; // capture samples made so far
    std::deque<int16_t> out_; // our playback not yet "on the air"
    std::deque<int16_t> captured_; // capture not yet read
    bool open_ = false;
    int failed_ = 0;
};

} // namespace halvix::psk
