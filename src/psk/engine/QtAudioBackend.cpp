/*
 * Moves mono audio at 8000 Hz between the caller and the sound card, converting to and from the
 * format each device takes. read() drains the capture stream into captured_, while write()
 * converts samples into pending_ and pushPending() hands over what the sink has room for. Because
 * read() also calls pushPending() and watch(), it has to be called regularly for playback to keep
 * flowing and for a lost device to be noticed. open() leaves both streams running or neither.
 */
#include "psk/engine/QtAudioBackend.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace halvix::psk {
namespace {

    constexpr int kRate = 8000;
    constexpr int kStallMs = 2000; // capture silent this long: the device was taken away

    // The status code for a stream's error; 0 when it is none.
    int failureCode(QAudio::Error e)
    {
        switch (e) {
        case QAudio::OpenError:
            return 11;
        case QAudio::IOError:
        case QAudio::FatalError:
            return 12;
        default: // an underrun is the sink running dry between overs
            return 0;
        }
    }

    QAudioFormat wanted()
    {
        QAudioFormat f;
        f.setSampleRate(kRate);
        f.setChannelCount(1);
        f.setSampleFormat(QAudioFormat::Int16);
        return f;
    }

    // The format to use on `dev`: ours when it takes it, else its own.
    bool pickFormat(const QAudioDevice& dev, QAudioFormat& out)
    {
        const QAudioFormat w = wanted();
        if (dev.isFormatSupported(w)) {
            out = w;
            return true;
        }
        out = dev.preferredFormat();
        return out.isValid() && out.sampleFormat() != QAudioFormat::Unknown && out.channelCount() >= 1
            && out.sampleRate() >= 4000;
    }

    void encodeSample(float v, const QAudioFormat& f, char* p)
    {
        v = std::clamp(v, -1.0f, 1.0f);
        switch (f.sampleFormat()) {
        // Unsigned 8-bit audio is centred on 128: -1, 0 and 1 become 1, 128 and 255.
        case QAudioFormat::UInt8:
            *reinterpret_cast<uint8_t*>(p) = uint8_t(std::lround(v * 127.0f) + 128);
            break;
        case QAudioFormat::Int16: {
            const int16_t s = int16_t(std::lround(v * 32767.0f));
            std::memcpy(p, &s, 2);
            break;
        }
        case QAudioFormat::Int32: {
            // Done in double because float cannot hold 2147483647: it would round to 2147483648
            // and overflow the conversion.
            const int32_t s = int32_t(std::lround(double(v) * 2147483647.0));
            std::memcpy(p, &s, 4);
            break;
        }
        case QAudioFormat::Float:
            std::memcpy(p, &v, 4);
            break;
        default:
            break;
        }
    }

} // namespace

// Qt picks its multimedia backend on first use, so the variable has to be set before any device is
// listed. A value already in the environment wins.
void QtAudioBackend::preferGStreamer()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

QtAudioBackend::QtAudioBackend()
{
    preferGStreamer();
}

QtAudioBackend::~QtAudioBackend()
{
    close();
}

int QtAudioBackend::open(int device)
{
    close();
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    if (inputs.isEmpty() || outputs.isEmpty())
        return 21;
    // One index serves both lists, each checked on its own: with 3 inputs and 1 output, device 2
    // takes the third input and the default output, and -1 gives both defaults.
    const QAudioDevice inDev
        = device >= 0 && device < inputs.size() ? inputs[device] : QMediaDevices::defaultAudioInput();
    const QAudioDevice outDev
        = device >= 0 && device < outputs.size() ? outputs[device] : QMediaDevices::defaultAudioOutput();
    if (inDev.isNull() || outDev.isNull())
        return 21;
    if (!pickFormat(inDev, inFormat_) || !pickFormat(outDev, outFormat_))
        return 17;
    if (inFormat_.sampleRate() != kRate)
        inResampler_ = std::make_unique<Resampler>(inFormat_.sampleRate(), kRate);
    if (outFormat_.sampleRate() != kRate)
        outResampler_ = std::make_unique<Resampler>(kRate, outFormat_.sampleRate());

    source_ = new QAudioSource(inDev, inFormat_);
    // bytesForDuration() counts in microseconds, so this asks for 200 ms of capture and the sink
    // below for 400 ms of playback.
    source_->setBufferSize(inFormat_.bytesForDuration(200000));
    in_ = source_->start();
    if (!in_ || source_->error() != QAudio::NoError) {
        // The error has to be read before close(), which deletes the stream.
        const int rc = source_->error() == QAudio::OpenError ? 11 : 12;
        close();
        return rc;
    }
    sink_ = new QAudioSink(outDev, outFormat_);
    sink_->setBufferSize(outFormat_.bytesForDuration(400000));
    out_ = sink_->start();
    if (!out_ || sink_->error() != QAudio::NoError) {
        const int rc = sink_->error() == QAudio::OpenError ? 11 : 12;
        close();
        return rc;
    }
    inDeviceId_ = inDev.id();
    inputSeen_ = false;
    sinceInput_.start();
    return 0;
}

void QtAudioBackend::close()
{
    if (source_) {
        source_->stop();
        delete source_;
        source_ = nullptr;
    }
    if (sink_) {
        sink_->stop();
        delete sink_;
        sink_ = nullptr;
    }
    // Both devices belong to the streams just deleted, so these pointers must not outlive them.
    in_ = out_ = nullptr;
    failed_ = 0;
    captured_.clear();
    pending_.clear();
    inResampler_.reset();
    outResampler_.reset();
}

void QtAudioBackend::watch(bool gotInput)
{
    // The first failure sticks until close() clears it, so a later symptom cannot replace the
    // original code.
    if (failed_ || !source_ || !sink_)
        return;
    failed_ = failureCode(source_->error());
    if (!failed_)
        failed_ = failureCode(sink_->error());
    if (failed_)
        return;
    if (gotInput) {
        inputSeen_ = true;
        sinceInput_.restart();
        return;
    }
    // A server slow to start a stream is not a device taken away: only
    // capture that ran and then stopped counts.
    if (!inputSeen_ || sinceInput_.elapsed() < kStallMs)
        return;
    // Capture stopped without an error: the audio server suspends a device
    // that another program takes over, and drops one that is unplugged.
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    const bool listed = std::any_of(
        inputs.begin(), inputs.end(), [this](const QAudioDevice& d) { return d.id() == inDeviceId_; });
    failed_ = listed ? 13 : 12;
}

int QtAudioBackend::read(int16_t* buffer, int max)
{
    pushPending();
    if (in_) {
        const QByteArray bytes = in_->readAll();
        watch(!bytes.isEmpty());
        const int frameBytes = inFormat_.bytesPerFrame();
        if (frameBytes > 0 && !bytes.isEmpty()) {
            const int frames = int(bytes.size() / frameBytes);
            std::vector<float> mono(static_cast<std::size_t>(frames));
            const int ch = inFormat_.channelCount();
            const int sb = inFormat_.bytesPerSample();
            for (int f = 0; f < frames; ++f) {
                // Channels are averaged rather than summed, which keeps the mix within full scale:
                // 0.5 and 0.1 give 0.3.
                float sum = 0.0f;
                for (int c = 0; c < ch; ++c)
                    sum += inFormat_.normalizedSampleValue(bytes.constData() + f * frameBytes + c * sb);
                mono[std::size_t(f)] = sum / float(ch);
            }
            std::vector<float> at8k;
            if (inResampler_)
                inResampler_->process(mono.data(), int(mono.size()), at8k);
            else
                at8k.swap(mono);
            for (float v : at8k)
                captured_.push_back(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
        }
    }
    // Whatever exceeds max stays for the next call: 1000 captured samples with a max of 256 leave
    // 744.
    int n = 0;
    while (n < max && !captured_.empty()) {
        buffer[n++] = captured_.front();
        captured_.pop_front();
    }
    return n;
}

// Takes the whole block whatever room the sink has, so the result is count as long as playback is
// open. The backlog shows in playbackQueued().
int QtAudioBackend::write(const int16_t* samples, int count)
{
    if (!out_)
        return 0;
    std::vector<float> x(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        x[std::size_t(i)] = samples[i] / 32768.0f;
    std::vector<float> y;
    if (outResampler_)
        outResampler_->process(x.data(), count, y);
    else
        y.swap(x);
    const int ch = outFormat_.channelCount();
    const int sb = outFormat_.bytesPerSample();
    const qsizetype start = pending_.size();
    pending_.resize(start + qsizetype(y.size()) * ch * sb);
    char* p = pending_.data() + start;
    for (float v : y)
        for (int c = 0; c < ch; ++c, p += sb)
            encodeSample(v, outFormat_, p);
    pushPending();
    return count;
}

void QtAudioBackend::pushPending()
{
    if (!out_ || !sink_ || pending_.isEmpty())
        return;
    const qsizetype free = sink_->bytesFree();
    const int frame = outFormat_.bytesPerFrame();
    // Rounded down to whole frames, since a split frame could shift the channels: 1023 bytes free
    // with 4-byte frames allows 1020.
    const qsizetype n = std::min<qsizetype>(pending_.size(), free - free % std::max(1, frame));
    if (n <= 0)
        return;
    // The sink may accept less than it is offered, so only the bytes it took leave pending_.
    const qint64 w = out_->write(pending_.constData(), n);
    if (w > 0)
        pending_.remove(0, qsizetype(w));
}

// Adds pending_ to what the sink still holds and converts the sum to 8000 Hz samples: 19200 bytes
// of 48000 Hz stereo Int16 are 4800 frames, hence 800.
int QtAudioBackend::playbackQueued() const
{
    if (!sink_)
        return 0;
    const int frame = std::max(1, outFormat_.bytesPerFrame());
    const qint64 inSink = std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree());
    const double frames = double(pending_.size() + inSink) / frame;
    return int(frames * kRate / std::max(1, outFormat_.sampleRate()));
}

void QtAudioBackend::flushPlayback()
{
    // Clearing pending_ alone would let the audio already in the sink play on. reset() discards
    // that too but stops the sink, so it is started again and out_ takes the device that start()
    // returns. If the restart fails, out_ is null and write() returns 0.
    pending_.clear();
    if (sink_) {
        sink_->reset();
        out_ = sink_->start();
    }
}

} // namespace halvix::psk
