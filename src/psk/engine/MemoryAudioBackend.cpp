/*
 * Simulates a sound card whose samples fall due by elapsed time, not by a thread of its own. Reads
 * and writes first check for an injected failure, then catch up with the clock, moving queued
 * playback to the bus and making one captured sample for each one due. The bus mutex guards what
 * is shared there, while the queues belong to this object.
 */
#include "psk/engine/MemoryAudioBackend.h"

#include <algorithm>
#include <new>
#include <utility>

namespace halvix::psk {

MemoryAudioBackend::MemoryAudioBackend(std::shared_ptr<MemoryAudioBus> bus)
    : bus_(std::move(bus))
{
}

int MemoryAudioBackend::open(int)
{
    std::lock_guard lock(bus_->mutex);
    if (bus_->openError)
        return bus_->openError;
    ++bus_->openCount;
    clock_.start();
    produced_ = 0;
    open_ = true;
    failed_ = 0;
    return 0;
}

void MemoryAudioBackend::close()
{
    open_ = false;
    out_.clear();
    captured_.clear();
}

bool MemoryAudioBackend::failing()
{
    if (open_ && !failed_) {
        std::lock_guard lock(bus_->mutex);
        // Taking the code clears it on the bus, so it strikes once; failed_ then holds it until
        // the next open().
        failed_ = std::exchange(bus_->failWhileOpen, 0);
    }
    if (failed_ == 10) {
        // Cleared before the throw, so that failure() does not report 10 as a device status.
        failed_ = 0;
        throw std::bad_alloc();
    }
    return failed_ != 0;
}

void MemoryAudioBackend::advance()
{
    if (!open_)
        return;
    // Counted from open(), so rounding does not build up: 0.1 s at speed 2 makes 1600 samples due.
    const long long due = (long long)(double(clock_.nsecsElapsed()) * 1e-9 * 8000.0 * bus_->speed);
    std::lock_guard lock(bus_->mutex);
    for (; produced_ < due; ++produced_) {
        int v = 0;
        if (!bus_->inject.empty()) {
            v += bus_->inject.front();
            bus_->inject.pop_front();
        }
        if (!out_.empty()) {
            // Our own playback reaches the air at the same pace as capture.
            const int16_t s = out_.front();
            out_.pop_front();
            bus_->played.push_back(s);
            if (bus_->loopback)
                v += s;
        }
        captured_.push_back(int16_t(std::clamp(v, -32768, 32767)));
    }
    // Bound memory if nobody reads.
    while (captured_.size() > 8000 * 60)
        captured_.pop_front();
    while (bus_->inject.size() > 8000 * 600)
        bus_->inject.pop_front();
}

int MemoryAudioBackend::read(int16_t* buffer, int max)
{
    if (failing())
        return 0;
    advance();
    int n = 0;
    while (n < max && !captured_.empty()) {
        buffer[n++] = captured_.front();
        captured_.pop_front();
    }
    return n;
}

int MemoryAudioBackend::write(const int16_t* samples, int count)
{
    if (!open_ || failing())
        return 0;
    // Time already past is settled first, or the new samples would be played into it.
    advance();
    out_.insert(out_.end(), samples, samples + count);
    return count;
}

int MemoryAudioBackend::playbackQueued() const
{
    return int(out_.size());
}

void MemoryAudioBackend::flushPlayback()
{
    out_.clear();
}

} // namespace halvix::psk

namespace halvix::psk {

int MemoryAudioBackend::playbackTarget() const
{
    // At speed 4 the default is 16000 samples; below speed 1 it stays at 4000.
    if (bus_->playAhead > 0)
        return bus_->playAhead;
    // Half a second of wall-clock time, whatever the speed.
    return int(4000.0 * std::max(1.0, bus_->speed));
}

} // namespace halvix::psk
