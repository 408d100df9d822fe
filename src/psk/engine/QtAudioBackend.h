#pragma once
#include "psk/engine/AudioBackend.h"
#include "psk/engine/Resampler.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <deque>
#include <memory>

class QAudioSource;
class QAudioSink;
class QIODevice;

namespace halvix::psk {

// The sound card through Qt Multimedia (GStreamer back end): 8000 Hz mono
// 16-bit, or the device's own format converted when it refuses that.
class QtAudioBackend : public AudioBackend {
public:
    QtAudioBackend();
    ~QtAudioBackend() override;
    int open(int device) override;
    void close() override;
    int read(int16_t* buffer, int max) override;
    int write(const int16_t* samples, int count) override;
    int playbackQueued() const override;
    void flushPlayback() override;
    int failure() const override { return failed_; }

    // Makes Qt Multimedia use GStreamer unless the user chose otherwise;
    // must run before Qt Multimedia is first used.
    static void preferGStreamer();

private:
    void pushPending();
    void watch(bool gotInput);

    QAudioSource* source_ = nullptr;
    QAudioSink* sink_ = nullptr;
    QIODevice* in_ = nullptr;
    QIODevice* out_ = nullptr;
    QAudioFormat inFormat_, outFormat_;
    std::unique_ptr<Resampler> inResampler_, outResampler_;
    std::deque<int16_t> captured_;
    QByteArray pending_; // playback bytes in the device's format
    QByteArray inDeviceId_;
    QElapsedTimer sinceInput_;
    int failed_ = 0;
    bool inputSeen_ = false; // capture has delivered since the device opened
};

} // namespace halvix::psk
