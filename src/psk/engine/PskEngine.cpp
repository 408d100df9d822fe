/*
 * Receives and sends PSK on a DSP thread behind an interface that can be called from another
 * thread. Calls on the engine write settings, text and transmit requests into one mutex-guarded
 * block. A 10 ms timer on the DSP thread picks these up, decodes the audio captured since the last
 * tick and tops up playback. Results travel back as closures queued to the engine's thread, where
 * they become signals and PTT changes. A generation number, raised at each start and again at the
 * stop, lets closures left over from a finished run be dropped.
 */
#include "psk/engine/PskEngine.h"

#include "psk/engine/PskDemodulator.h"
#include "psk/engine/PskModulator.h"
#include "psk/engine/QtAudioBackend.h"
#include "psk/engine/Spectrum.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>

namespace halvix::psk {

namespace {
    constexpr int kEndMarker = PskModulator::kEnd;
    constexpr int kStopRequest = -1; // in the transmit requests, beside mode codes
    // 25 seconds at 8000 Hz, so 200000 samples.
    constexpr int kRewindSamples = 25 * 8000;
    constexpr size_t kMaxQueued = 1 << 20;
    constexpr double kCwSpeeds[4] = { 35.5, 18.75, 12.75, 9.375 };
} // namespace

// State shared between the caller's thread and the DSP thread.
struct EngineShared {
    // Guards every field below except currentRxFreq, which is atomic so that it can be read
    // without waiting for the lock.
    mutable std::mutex m;
    PskMode rxMode;
    // The dirty flags mark settings the demodulator has yet to take over. They start true so that
    // the first tick applies the defaults.
    bool modeDirty = true;
    int rxFreq = 1000;
    bool freqDirty = true;
    int afcLimit = 0;
    int squelch = 0;
    int txFreq = 1000;
    int fftEnable = 1, fftScale = 100, fftMode = 0;
    std::string cwText = "de";
    int cwSpeed = 2;
    std::deque<int> txQueue;
    // One list for both kinds keeps their order: "stop, then start" asks for a new over, while
    // "start, then stop" asks for a short one.
    std::vector<int> txRequests; // starts (mode codes) and kStopRequest, in the order asked
    bool abortTx = false;
    bool rewind = false;
    std::vector<int> fft = std::vector<int>(Spectrum::kSize / 2 + 1, 0);
    uint8_t overload = 0;
    std::atomic<int> currentRxFreq { 1000 };
    std::shared_ptr<const PskEngine::ReceiveTap> tap;
};

// Owns the audio device, demodulator and modulator, and touches them on the DSP thread once it has
// been moved there. The plain engine pointer stays valid because the engine joins the thread
// before it is destroyed.
class PskWorker : public QObject {
public:
    PskWorker(PskEngine* engine, std::shared_ptr<EngineShared> shared, std::unique_ptr<AudioBackend> backend)
        : engine_(engine)
        , shared_(std::move(shared))
        , backend_(std::move(backend))
    {
        demod_.onCharacter
            = [this](int c) { engine_->post([e = engine_, c] { emit e->characterReceived(c); }); };
        demod_.onImd = [this](int imd, int q) {
            engine_->post([e = engine_, imd, q] { emit e->imdMeasured(imd, q); });
        };
        // Called from within mod_.generate(), one queue entry at a time. It takes the lock itself
        // and std::mutex is not recursive, so generate() must run with the lock released.
        mod_.setCharSource([this]() -> int {
            std::lock_guard lock(shared_->m);
            if (shared_->txQueue.empty())
                return PskModulator::kNone;
            const int c = shared_->txQueue.front();
            shared_->txQueue.pop_front();
            return c;
        });
        fftIn_.assign(Spectrum::kSize, 0.0f);
    }

    int open(int device)
    {
        const int rc = backend_->open(device);
        if (rc != 0)
            return rc;
        // The timer is created here and not in the constructor, because open() already runs on the
        // DSP thread and a QTimer has to be started on the thread it belongs to.
        timer_ = new QTimer(this);
        timer_->setInterval(10);
        QObject::connect(timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_->start();
        return 0;
    }

    // Also runs after fail() has closed the backend, since the engine then stops in the usual way.
    // The backend must therefore accept a flush and a second close.
    void close()
    {
        if (timer_)
            timer_->stop();
        mod_.abort();
        backend_->flushPlayback();
        backend_->close();
    }

private:
    void postStatus(int s)
    {
        engine_->post([e = engine_, s] { e->onStatus(s); });
    }

    // One timer beat. The device's failure code is polled after the work of the beat, and running
    // out of memory is reported in the same way, as status 10.
    void tick()
    {
        int failure = 0;
        try {
            step();
            failure = backend_->failure();
        } catch (const std::bad_alloc&) {
            failure = 10;
        }
        if (failure)
            fail(failure);
    }

    // The device is of no more use: stop here and let the engine shut down.
    void fail(int code)
    {
        timer_->stop();
        mod_.abort();
        backend_->close();
        engine_->post([e = engine_, code] { e->onFailure(code); });
    }

    // Copies the shared settings under the lock, then works without it, so callers wait only for
    // the copy and not for the signal processing. The order is abort, transmit requests, replay,
    // receive, transmit.
    void step()
    {
        std::vector<int> requests;
        bool abort = false, rewind = false, endQueued = false;
        {
            std::lock_guard lock(shared_->m);
            if (shared_->modeDirty) {
                demod_.setMode(shared_->rxMode);
                shared_->modeDirty = false;
            }
            demod_.setAfcLimit(shared_->afcLimit);
            demod_.setSquelch(shared_->squelch);
            if (shared_->freqDirty) {
                demod_.setFrequency(shared_->rxFreq);
                shared_->freqDirty = false;
            }
            fftEnable_ = shared_->fftEnable;
            fftScale_ = shared_->fftScale;
            fftMode_ = shared_->fftMode;
            // The swap takes all requests and leaves the shared list empty, so each one is handled
            // once.
            requests.swap(shared_->txRequests);
            abort = shared_->abortTx;
            rewind = shared_->rewind;
            shared_->abortTx = shared_->rewind = false;
            txFreq_ = shared_->txFreq;
            cwText_ = shared_->cwText;
            cwSpeed_ = shared_->cwSpeed;
            tap_ = shared_->tap;
            // Text behind an end marker belongs to the next over.
            if (!requests.empty())
                endQueued = std::find(shared_->txQueue.begin(), shared_->txQueue.end(), kEndMarker)
                    != shared_->txQueue.end();
        }

        // Handled before the requests: fnAbortTX empties the request list under the same lock, so
        // whatever is in it now was asked for after the abort and must survive it.
        if (abort) {
            mod_.abort();
            backend_->flushPlayback();
            pendingStart_ = -1;
            pendingStop_ = false;
            if (txOn_) {
                txOn_ = false;
                postStatus(0);
            }
        }
        for (int r : requests) {
            if (r == kStopRequest) {
                // Mode code 0 is a valid start, so -1 stands for "none waiting". A stop that
                // follows a waiting start belongs to that start; passing it on now would hit the
                // over still going out.
                if (pendingStart_ >= 0)
                    pendingStop_ = true;
                else
                    mod_.requestStop();
            } else if (pendingStart_ >= 0 || mod_.ending() || (endQueued && mod_.active())) {
                // The over going out ends first; this one starts when it has.
                pendingStart_ = r;
                // A newer start replaces the waiting one, and the stop meant for the older one
                // goes with it.
                pendingStop_ = false;
            } else if (!mod_.active()) {
                // Reached only when idle. A start during an over that is not bound to end matches
                // no branch and is ignored.
                beginOver(r);
            }
        }
        // Example: "stop, start 0" arrives during an over. The stop makes ending() true, so the
        // start is parked as pendingStart_ = 0; the first tick that finds the modulator inactive
        // begins the new over here.
        if (pendingStart_ >= 0 && !mod_.active()) {
            beginOver(pendingStart_);
            if (pendingStop_)
                mod_.requestStop();
            pendingStart_ = -1;
            pendingStop_ = false;
        }
        // Replayed before new audio is read, so the receiver hears the past first and then carries
        // on with the present in the right order.
        if (rewind)
            replay();

        int16_t buf[4096];
        for (;;) {
            const int n = backend_->read(buf, 4096);
            if (n <= 0)
                break;
            receive(buf, n, true);
        }

        if (txOn_) {
            float f[512];
            int16_t s[512];
            // Generates blocks of 512 samples (64 ms) only until the playback target is reached,
            // which limits how far the modulator runs ahead of the sound card.
            while (!txDone_ && backend_->playbackQueued() < backend_->playbackTarget()) {
                const int g = mod_.generate(f, 512);
                // The clamp keeps the product within 16 bits: 1.0 becomes 32767, and a larger
                // value cannot wrap round to a negative one.
                for (int i = 0; i < g; ++i)
                    s[i] = int16_t(std::lround(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f));
                int off = 0;
                while (off < g) {
                    const int w = backend_->write(s + off, g - off);
                    if (w <= 0)
                        break;
                    off += w;
                }
                // A short block is the modulator's sign that the over has ended.
                if (g < 512)
                    txDone_ = true;
            }
            // Status 0 releases PTT, so it waits until the queued audio has been played and the
            // tail is not cut off.
            if (txDone_ && backend_->playbackQueued() == 0) {
                txOn_ = false;
                postStatus(0);
            }
        }
    }

    // The transmit frequency is handed over only here, so a change made during an over takes
    // effect with the next one.
    void beginOver(int code)
    {
        mod_.setFrequency(txFreq_);
        if (code == PskMode::kCwIdCode)
            mod_.startCwId(cwText_, kCwSpeeds[std::clamp(cwSpeed_, 1, 4) - 1]);
        else
            mod_.start(PskMode::fromCode(code));
        // When a waiting over begins before the previous one has drained, txOn_ is still set. No
        // second status 1 is sent and PTT stays keyed across both.
        if (!txOn_)
            postStatus(1);
        txOn_ = true;
        txDone_ = false;
    }

    // Takes live audio (keep true) or replayed audio (keep false). Replayed samples go through the
    // demodulator but are not stored again, not given to the tap and produce no spectrum frames.
    void receive(const int16_t* pcm, int n, bool keep)
    {
        std::vector<float> x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            x[size_t(i)] = pcm[i] / 32768.0f;
        if (keep) {
            for (int i = 0; i < n; ++i) {
                if (int(rewind_.size()) < kRewindSamples)
                    rewind_.push_back(pcm[i]);
                else
                    rewind_[size_t(rewindPos_)] = pcm[i];
                // While the buffer fills, this equals its size; once full, it points at the oldest
                // sample, the next to be overwritten.
                rewindPos_ = (rewindPos_ + 1) % kRewindSamples;
            }
        }
        if (keep && tap_)
            (*tap_)(x.data(), n);
        // Feed the receiver in pieces so that spectra interleave in time.
        int done = 0;
        while (done < n) {
            // Cuts at the next half-window boundary, so a frame comes every 1024 samples (128 ms)
            // and overlaps the one before by half. A full read of 4096 samples gives four frames,
            // each reported with the demodulator's state at that point.
            const int chunk = std::min(n - done, Spectrum::kSize / 2 - fftFill_);
            demod_.process(x.data() + done, chunk);
            for (int i = 0; i < chunk; ++i) {
                const int16_t s = pcm[done + i];
                if (s >= 32000 || s <= -32000)
                    overloadSeen_ = true;
                fftIn_[size_t(fftPos_)] = x[size_t(done + i)];
                fftPos_ = (fftPos_ + 1) % Spectrum::kSize;
            }
            fftFill_ += chunk;
            done += chunk;
            if (fftFill_ >= Spectrum::kSize / 2) {
                fftFill_ = 0;
                if (keep)
                    frame();
            }
        }
        shared_->currentRxFreq = int(std::lround(demod_.frequency()));
    }

    void frame()
    {
        if (fftEnable_) {
            std::vector<float> ordered(Spectrum::kSize);
            // fftPos_ is the oldest sample of the ring, so starting there restores time order,
            // which the window function needs.
            for (int i = 0; i < Spectrum::kSize; ++i)
                ordered[size_t(i)] = fftIn_[size_t((fftPos_ + i) % Spectrum::kSize)];
            spectrum_.power(ordered.data(), power_);
            if (avg_.size() != power_.size())
                avg_ = power_;
            // Averaging works on power, before the logarithm. With an average of 0.5 and a new
            // value of 1.0, the result is 0.7.
            for (size_t k = 0; k < power_.size(); ++k)
                avg_[k] = fftMode_ == 0 ? avg_[k] + 0.4f * (power_[k] - avg_[k]) : power_[k];
            std::lock_guard lock(shared_->m);
            for (size_t k = 0; k < avg_.size(); ++k) {
                // The small addend keeps log10 away from zero. The range from -100 dB to 0 dB maps
                // to 0..scale: at scale 200, a power of 0.00001 is -50 dB and gives 100.
                const double db = 10.0 * std::log10(double(avg_[k]) + 1e-20);
                shared_->fft[k] = int(std::clamp((db + 100.0) * fftScale_ / 100.0, 0.0, double(fftScale_)));
            }
            shared_->overload = overloadSeen_ ? 1 : 0;
        } else {
            std::lock_guard lock(shared_->m);
            shared_->overload = overloadSeen_ ? 1 : 0;
        }
        overloadSeen_ = false;
        const int f = int(std::lround(demod_.frequency()));
        const int q = demod_.quality();
        engine_->post([e = engine_, f, q] { emit e->fftDataReady(f, q); });
        // Every 16 frames is about two seconds. The clock error is sent only when it differs from
        // the last one sent, which starts at 0.
        if (++frames_ % 16 == 0) {
            const int ppm = demod_.clockErrorPpm();
            if (ppm != lastPpm_) {
                lastPpm_ = ppm;
                engine_->post([e = engine_, ppm] { emit e->clockErrorMeasured(ppm); });
            }
        }
    }

    void replay()
    {
        std::vector<int16_t> past;
        past.reserve(rewind_.size());
        if (int(rewind_.size()) < kRewindSamples) {
            past = rewind_;
        } else {
            // In a full ring, the part from rewindPos_ onward is older than the part before it, so
            // it goes first.
            past.insert(past.end(), rewind_.begin() + rewindPos_, rewind_.end());
            past.insert(past.end(), rewind_.begin(), rewind_.begin() + rewindPos_);
        }
        // What the demodulator holds now stems from audio later than the start of the replay.
        demod_.resetState();
        receive(past.data(), int(past.size()), false);
    }

    PskEngine* engine_;
    std::shared_ptr<EngineShared> shared_;
    std::unique_ptr<AudioBackend> backend_;
    QTimer* timer_ = nullptr;
    PskDemodulator demod_;
    PskModulator mod_;
    Spectrum spectrum_;
    std::vector<float> fftIn_, power_, avg_;
    int fftPos_ = 0, fftFill_ = 0;
    int fftEnable_ = 1, fftScale_ = 100, fftMode_ = 0;
    bool overloadSeen_ = false;
    long frames_ = 0;
    int lastPpm_ = 0;
    bool txOn_ = false;
    bool txDone_ = false;
    int pendingStart_ = -1; // a start that waits for the over going out to end
    bool pendingStop_ = false; // ... and a stop asked for after it
    int txFreq_ = 1000;
    std::string cwText_;
    int cwSpeed_ = 2;
    std::vector<int16_t> rewind_;
    int rewindPos_ = 0;
    std::shared_ptr<const PskEngine::ReceiveTap> tap_;
};

PskEngine::PskEngine(QObject* parent)
    : QObject(parent)
    , shared_(std::make_shared<EngineShared>())
{
    for (int i = 1; i <= 8; ++i)
        serialDevices_[size_t(i)] = QStringLiteral("/dev/ttyUSB%1").arg(i - 1);
}

PskEngine::~PskEngine()
{
    fnStopSoundCard();
    releasePtt();
}

void PskEngine::setAudioBackendFactory(BackendFactory factory)
{
    backendFactory_ = std::move(factory);
}

void PskEngine::setPttFactory(PttFactory factory)
{
    pttFactory_ = std::move(factory);
}

void PskEngine::setSerialDevices(const std::array<QString, 9>& devices)
{
    serialDevices_ = devices;
}

void PskEngine::setReceiveTap(ReceiveTap tap)
{
    std::lock_guard lock(shared_->m);
    // An empty function is stored as a null pointer, which receive() tests. The worker copies the
    // pointer on each tick, so a tap replaced in the middle of a tick lives until the worker has
    // let go of it.
    shared_->tap = tap ? std::make_shared<const ReceiveTap>(std::move(tap)) : nullptr;
}

void PskEngine::post(std::function<void()> fn)
{
    // Read on the DSP thread without a lock. That works because generation_ changes only before
    // the thread starts or after it has been joined; keep it so.
    const unsigned gen = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, gen, fn = std::move(fn)] {
            if (gen == generation_ && thread_)
                fn();
        },
        Qt::QueuedConnection);
}

void PskEngine::onStatus(int status)
{
    if (status == 1) {
        transmitting_ = true;
        if (ptt_)
            ptt_->setKeyed(true);
    } else if (status == 0) {
        transmitting_ = false;
        releasePtt();
    }
    emit statusChanged(status);
}

void PskEngine::onFailure(int code)
{
    // Stopped as by fnStopSoundCard, so that a later start opens the device afresh.
    const bool wasTransmitting = transmitting_;
    fnStopSoundCard();
    if (wasTransmitting)
        emit statusChanged(0);
    emit statusChanged(code);
}

void PskEngine::releasePtt()
{
    if (ptt_)
        ptt_->setKeyed(false);
}

int PskEngine::fnStartSoundCard(QObject*, int device, int)
{
    if (thread_)
        return 0;
    std::unique_ptr<AudioBackend> backend
        = backendFactory_ ? backendFactory_() : std::make_unique<QtAudioBackend>();
    if (!backend)
        return 21;
    {
        std::lock_guard lock(shared_->m);
        // The new worker has a fresh demodulator, so mode and frequency must be applied again even
        // if unchanged. Requests left from an earlier run are dropped, but queued text is kept.
        shared_->modeDirty = shared_->freqDirty = true;
        shared_->txRequests.clear();
        shared_->abortTx = shared_->rewind = false;
        std::fill(shared_->fft.begin(), shared_->fft.end(), 0);
        shared_->overload = 0;
    }
    ++generation_;
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("psk-dsp"));
    worker_ = new PskWorker(this, shared_, std::move(backend));
    worker_->moveToThread(thread_);
    // The worker is destroyed on its own thread as that thread finishes, so nothing here deletes
    // it and worker_ is merely cleared.
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
    int rc = 0;
    PskWorker* w = worker_;
    // Waits for the device to open, which is why the lambda may hold a reference to the local rc.
    // The worker only posts to this thread and never waits for it, so the two cannot block each
    // other.
    QMetaObject::invokeMethod(
        worker_, [w, device, &rc] { rc = w->open(device); }, Qt::BlockingQueuedConnection);
    if (rc != 0) {
        thread_->quit();
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
        worker_ = nullptr;
        ++generation_;
    }
    return rc;
}

void PskEngine::fnStopSoundCard()
{
    if (!thread_)
        return;
    // The transmitter is unkeyed before the wait for the DSP thread, not after it.
    releasePtt();
    PskWorker* w = worker_;
    QMetaObject::invokeMethod(
        worker_, [w] { w->close(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    worker_ = nullptr;
    transmitting_ = false;
    ++generation_;
}

void PskEngine::fnSetFFTMode(int enable, int scale, int mode)
{
    std::lock_guard lock(shared_->m);
    shared_->fftEnable = enable ? 1 : 0;
    shared_->fftScale = std::clamp(scale, 1, 10000);
    shared_->fftMode = mode ? 1 : 0;
}

uint8_t PskEngine::fnGetFFTData(int* buffer, int first, int last) const
{
    if (!buffer)
        return 0;
    std::lock_guard lock(shared_->m);
    const int top = int(shared_->fft.size()) - 1;
    // Entries are placed relative to first, and bins outside 0..1024 are skipped. With first = -2,
    // bin 0 lands in buffer[2] and the two entries before it stay untouched. A stopped engine
    // yields zeros.
    for (int b = std::max(0, first); b <= last && b <= top; ++b)
        buffer[b - first] = thread_ ? shared_->fft[size_t(b)] : 0;
    return thread_ ? shared_->overload : 0;
}

void PskEngine::fnSetRXPSKMode(int modeCode, int)
{
    std::lock_guard lock(shared_->m);
    const PskMode m = PskMode::fromCode(modeCode);
    if (!(m == shared_->rxMode)) {
        shared_->rxMode = m;
        shared_->modeDirty = true;
    }
}

void PskEngine::fnSetRXFrequency(int hz, int, int)
{
    std::lock_guard lock(shared_->m);
    shared_->rxFreq = std::clamp(hz, 0, 4000);
    // Marked even when the number is unchanged, because the demodulator's own frequency may have
    // moved away from it.
    shared_->freqDirty = true;
    shared_->currentRxFreq = shared_->rxFreq;
}

int PskEngine::fnGetRXFrequency(int) const
{
    return shared_->currentRxFreq;
}

void PskEngine::fnSetTXFrequency(int hz)
{
    std::lock_guard lock(shared_->m);
    shared_->txFreq = std::clamp(hz, 100, 3900);
}

void PskEngine::fnSetAFCLimit(int limitHz, int)
{
    std::lock_guard lock(shared_->m);
    shared_->afcLimit = std::clamp(limitHz, 0, 500);
}

void PskEngine::fnSetSquelchThreshold(int threshold, int, int)
{
    std::lock_guard lock(shared_->m);
    shared_->squelch = std::clamp(threshold, 0, 100);
}

void PskEngine::fnStartTX(int modeCode)
{
    if (!thread_)
        return;
    std::lock_guard lock(shared_->m);
    // The round trip reduces the code to a valid one: 25 has both speed bits set and becomes 17.
    // The result is never negative, so it cannot be taken for kStopRequest. The CW code is exempt
    // because the round trip would turn 4 into 0.
    shared_->txRequests.push_back(
        modeCode == PskMode::kCwIdCode ? modeCode : PskMode::fromCode(modeCode).code());
}

void PskEngine::fnStopTX()
{
    if (!thread_)
        return;
    std::lock_guard lock(shared_->m);
    shared_->txRequests.push_back(kStopRequest);
}

void PskEngine::fnAbortTX()
{
    {
        std::lock_guard lock(shared_->m);
        shared_->txQueue.clear();
        if (thread_)
            shared_->abortTx = true;
        shared_->txRequests.clear();
    }
    // PTT drops at once, without waiting for the worker's next tick.
    releasePtt();
}

void PskEngine::fnSendTXCharacter(int code, int control)
{
    int value = -1;
    if (!control && code >= 0 && code <= 255)
        value = code;
    else if (control && code == 1)
        value = kEndMarker;
    else if (control && code == 2)
        value = '\t';
    if (value == -1)
        return;
    std::lock_guard lock(shared_->m);
    // Once 1048576 entries are waiting, further ones are dropped without notice, end markers
    // included.
    if (shared_->txQueue.size() < kMaxQueued)
        shared_->txQueue.push_back(value);
}

int PskEngine::fnGetTXCharsRemaining() const
{
    std::lock_guard lock(shared_->m);
    // End markers are negative and do not count as characters.
    return int(std::count_if(shared_->txQueue.begin(), shared_->txQueue.end(), [](int c) { return c >= 0; }));
}

void PskEngine::fnClearTXBuffer()
{
    std::lock_guard lock(shared_->m);
    shared_->txQueue.clear();
}

void PskEngine::fnSetCWIDString(const char* text)
{
    std::lock_guard lock(shared_->m);
    // Reads at most 64 characters, so longer text is cut; null gives an empty text.
    shared_->cwText = text ? std::string(text, strnlen(text, 64)) : std::string();
}

void PskEngine::fnSetCWIDSpeed(int index)
{
    std::lock_guard lock(shared_->m);
    shared_->cwSpeed = std::clamp(index, 1, 4);
}

int PskEngine::fnSetComPort(int port, int line)
{
    // The old port is closed before the new one is opened, so the same port can be chosen again.
    // If opening fails, no PTT control is left.
    if (ptt_) {
        ptt_->close();
        ptt_.reset();
    }
    std::unique_ptr<PttControl> p;
    if (pttFactory_) {
        p = pttFactory_();
    } else {
        // The lambda keeps its own copy of the paths, so a later setSerialDevices takes effect
        // with the next call of this method.
        const auto devices = serialDevices_;
        p = std::make_unique<SerialPtt>(
            [devices](int n) { return n >= 1 && n <= 8 ? devices[size_t(n)] : QString(); });
    }
    if (!p || !p->open(port, line))
        return 0;
    ptt_ = std::move(p);
    return 1;
}

void PskEngine::fnRewindInput(int)
{
    if (!thread_)
        return;
    std::lock_guard lock(shared_->m);
    shared_->rewind = true;
}

} // namespace halvix::psk
