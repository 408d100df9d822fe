#pragma once
#include <cstdint>

namespace halvix::psk {

// The sound card as the engine's DSP thread sees it: 8000 Hz mono 16-bit
// capture and playback. Every call is made on the DSP thread, which runs an
// event loop.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Opens capture and playback; 0 or a start error code (11 cannot open,
    // 13 already in use, 17 format refused, 21 no sound card).
    virtual int open(int device) = 0;
    virtual void close() = 0;
    // Captured samples available now (never waits); returns the count.
    virtual int read(int16_t* buffer, int max) = 0;
    // Queues samples for playback; returns how many were taken.
    virtual int write(const int16_t* samples, int count) = 0;
    // Samples written but not yet played.
    virtual int playbackQueued() const = 0;
    // Drops everything not yet played.
    virtual void flushPlayback() = 0;
    // How much to keep queued for playback, in samples.
    virtual int playbackTarget() const { return 3200; }
    // 0 while the open device works; once it has failed, the status code to
    // report: 11 cannot open, 12 failure, 13 taken by another program.
    virtual int failure() const { return 0; }
};

} // namespace halvix::psk
