#include "psk/SignalScanner.h"

#include "psk/engine/PskDemodulator.h"
#include "psk/engine/Spectrum.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>

namespace halvix::psk {
namespace {

    constexpr int kHop = Spectrum::kSize / 2; // one look at the spectrum every 128 ms
    constexpr double kBinHz = double(SignalScanner::kSampleRate) / Spectrum::kSize;
    constexpr int kLastBin = Spectrum::kSize / 2;
    // Averaged spectra: a fast one to find signals, a slow one for the noise floor.
    constexpr float kFastAverage = 0.15f;
    constexpr float kSlowAverage = 0.03f;
    // Whether a signal is still there: a quick average, so that a strong one
    // is not taken as present for seconds after it has gone.
    constexpr float kQuickAverage = 0.5f;
    constexpr int kWarmUpLooks = 8; // a second of audio before the first signal is looked for
    // A PSK31 signal's window: most of its power lies within +-17 Hz (0.55 baud).
    constexpr int kWindowBins = 4;
    // Power in that window over the noise's that makes a candidate. At -6 dB
    // (in 2500 Hz) a signal stands about 15 times above it; noise alone,
    // averaged, reaches hardly twice and never for several looks in a row.
    constexpr double kAboveNoise = 2.5;
    constexpr int kConfirmLooks = 3; // looks in a row before a demodulator is started
    constexpr double kConfirmHz = 8.0; // a candidate's peak may move that much between looks
    // Peaks closer than this are one signal (the stronger counts).
    constexpr int kPeakSpacingBins = 9; // 35 Hz
    constexpr double kOwnHz = 20.0; // a peak this close to a demodulator is its signal
    // Far below what PSK31 decodes (about -12 dB): what the squelch let
    // through there was a click or the like, not a signal.
    constexpr double kMinListedSnr = 0.0316; // -15 dB
    constexpr double kMergeHz = 15.0; // two demodulators this close have converged
    constexpr double kRecentreHz = 8.0;
    constexpr int kAfcLimitHz = 15;
    constexpr int kSquelch = 15; // the PSK window's default
    constexpr int kListAfterLooks = 2; // squelch open on two looks: a signal worth a row
    // A new demodulator first decodes the last seconds of audio, so that the
    // start of a transmission found late is not lost.
    constexpr int kReplaySeconds = 6;
    // A demodulator that never opened its squelch goes when its peak has been
    // gone for this long.
    constexpr int kCandidateSeconds = 10;
    constexpr size_t kMaxSignals = 40;
    // Noise floor: a low percentile of the slow spectrum over 250 Hz on
    // either side of each part of the passband (signals cover much of it
    // when it is busy), scaled to the mean of noise alone.
    constexpr int kFloorStepBins = 16;
    constexpr int kFloorReachBins = 64;
    constexpr double kFloorPercentile = 0.1;
    constexpr double kFloorBias = 1.18; // mean over that percentile for white noise
    // SNR: a PSK31 signal's power lies within +-23 Hz (99.6 % of it).
    constexpr int kSnrBins = 6;
    constexpr float kSnrAverage = 0.2f;

    std::int64_t wallMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

} // namespace

// ---- Queue --------------------------------------------------------------

struct ScannerQueue {
    std::mutex m;
    std::condition_variable cv;
    std::vector<float> ring = std::vector<float>(size_t(SignalScanner::kQueueSamples));
    size_t head = 0; // oldest sample
    size_t size = 0;
    long long dropped = 0;
    bool stopping = false;

    void push(const float* x, int count)
    {
        if (!x || count <= 0)
            return;
        const size_t cap = ring.size();
        size_t n = size_t(count);
        {
            std::lock_guard lock(m);
            if (n > cap) {
                dropped += (long long)(n - cap);
                x += n - cap;
                n = cap;
            }
            if (size + n > cap) {
                const size_t over = size + n - cap;
                head = (head + over) % cap;
                size -= over;
                dropped += (long long)over;
            }
            const size_t at = (head + size) % cap;
            const size_t first = std::min(n, cap - at);
            std::copy(x, x + first, ring.begin() + long(at));
            std::copy(x + first, x + n, ring.begin());
            size += n;
        }
        cv.notify_one();
    }

    // With `m` held.
    int popLocked(float* out, int max)
    {
        const size_t cap = ring.size();
        const size_t n = std::min(size, size_t(max));
        const size_t first = std::min(n, cap - head);
        std::copy(ring.begin() + long(head), ring.begin() + long(head + first), out);
        std::copy(ring.begin(), ring.begin() + long(n - first), out + first);
        head = (head + n) % cap;
        size -= n;
        return int(n);
    }
};

// ---- The scanner's work -------------------------------------------------

class ScannerCore {
public:
    ScannerCore();
    void process(const float* x, int n);
    void setPassband(int lowHz, int highHz)
    {
        low_ = lowHz;
        high_ = highHz;
    }
    void setCharacterTap(SignalScanner::CharacterTap tap) { characterTap_ = std::move(tap); }
    // The rows now, and whether they differ from the last ones taken.
    bool takeRows(std::vector<SignalRow>& out);

private:
    struct Tracked {
        std::unique_ptr<PskDemodulator> demod;
        double centre = 0.0; // where its AFC range is centred
        QByteArray text;
        bool lineEnd = false; // the last character kept was a line end
        long long born = 0;
        long long lastOpen = -1; // audio time the squelch was last seen open
        long long lastPeak = 0; // audio time its peak was last seen
        int openLooks = 0;
        bool listed = false;
        double snrRatio = -1.0; // smoothed, linear; below 0 while unknown

        void append(int c);
    };
    struct Candidate {
        double hz;
        int looks;
        bool seen;
    };

    void look();
    void findPeaks(int lo, int hi);
    double floorAt(double bin) const;
    bool present(double hz) const;
    void follow(const std::vector<double>& peaks);
    void spawn(double hz);
    void connect(Tracked& t);
    void merge();
    void ageOut(int low, int high);
    void measureSnr(Tracked& t);

    std::atomic<int> low_ { 100 }, high_ { 2100 };
    long long now_ = 0; // audio time: samples processed
    long long looks_ = 0;
    int sinceLook_ = 0;

    std::vector<float> history_;
    size_t historyPos_ = 0;
    size_t historyFill_ = 0;
    std::vector<float> frame_; // the last Spectrum::kSize samples, a ring
    size_t framePos_ = 0;
    std::vector<float> ordered_;

    Spectrum spectrum_;
    std::vector<float> power_, quick_, fast_, slow_;
    std::vector<double> floor_; // per bin, interpolated
    std::vector<double> peaks_;
    std::vector<Candidate> candidates_;
    std::vector<std::unique_ptr<Tracked>> tracked_;
    std::vector<SignalRow> lastRows_;
    bool rowsTaken_ = false;
    SignalScanner::CharacterTap characterTap_;
};

void ScannerCore::Tracked::append(int c)
{
    if (c == 8) {
        // Backspace takes back the character before.
        if (!text.isEmpty())
            text.chop(1);
        lineEnd = false;
        return;
    }
    if (c == 10 || c == 13) {
        // CR LF (or a blank line) shows as one space.
        if (lineEnd)
            return;
        lineEnd = true;
        c = ' ';
    } else if (c < 32 || c > 255) {
        return;
    } else {
        lineEnd = false;
    }
    text.append(char(c));
    if (text.size() > SignalScanner::kTextChars)
        text.remove(0, text.size() - SignalScanner::kTextChars);
}

ScannerCore::ScannerCore()
    : history_(size_t(kReplaySeconds * SignalScanner::kSampleRate), 0.0f)
    , frame_(size_t(Spectrum::kSize), 0.0f)
    , ordered_(size_t(Spectrum::kSize), 0.0f)
{
}

void ScannerCore::process(const float* x, int n)
{
    std::vector<float> clean;
    while (n > 0) {
        const int take = std::min(n, kHop - sinceLook_);
        clean.assign(x, x + take);
        for (float& s : clean) {
            if (!std::isfinite(s))
                s = 0.0f;
            history_[historyPos_] = s;
            historyPos_ = (historyPos_ + 1) % history_.size();
            frame_[framePos_] = s;
            framePos_ = (framePos_ + 1) % frame_.size();
        }
        historyFill_ = std::min(history_.size(), historyFill_ + size_t(take));
        for (auto& t : tracked_)
            t->demod->process(clean.data(), take);
        x += take;
        n -= take;
        now_ += take;
        sinceLook_ += take;
        if (sinceLook_ == kHop) {
            sinceLook_ = 0;
            look();
        }
    }
}

void ScannerCore::look()
{
    for (size_t i = 0; i < frame_.size(); ++i)
        ordered_[i] = frame_[(framePos_ + i) % frame_.size()];
    spectrum_.power(ordered_.data(), power_);
    // A plain mean until the averages' own time, so that the first looks do
    // not take a single frame's spikes (or its dips, for the floor) as settled.
    if (fast_.size() != power_.size()) {
        quick_.assign(power_.size(), 0.0f);
        fast_.assign(power_.size(), 0.0f);
        slow_.assign(power_.size(), 0.0f);
    }
    ++looks_;
    const float fa = std::max(kFastAverage, 1.0f / float(looks_));
    const float sa = std::max(kSlowAverage, 1.0f / float(looks_));
    const float qa = std::max(kQuickAverage, 1.0f / float(looks_));
    for (size_t k = 0; k < power_.size(); ++k) {
        quick_[k] += qa * (power_[k] - quick_[k]);
        fast_[k] += fa * (power_[k] - fast_[k]);
        slow_[k] += sa * (power_[k] - slow_[k]);
    }
    if (looks_ < kWarmUpLooks)
        return;

    int low = low_, high = high_;
    const int lo = std::clamp(int(std::ceil(low / kBinHz)), kWindowBins, kLastBin - kWindowBins);
    const int hi = std::clamp(int(std::floor(high / kBinHz)), lo, kLastBin - kWindowBins);
    findPeaks(lo, hi);
    follow(peaks_);
    merge();
    ageOut(low, high);
}

double ScannerCore::floorAt(double bin) const
{
    const int b = std::clamp(int(std::lround(bin)), 0, kLastBin);
    return floor_.empty() ? 0.0 : floor_[size_t(b)];
}

bool ScannerCore::present(double hz) const
{
    const int c = std::clamp(int(std::lround(hz / kBinHz)), kWindowBins, kLastBin - kWindowBins);
    double s = 0.0, nf = 0.0;
    for (int j = c - kWindowBins; j <= c + kWindowBins; ++j) {
        s += quick_[size_t(j)];
        nf += floor_[size_t(j)];
    }
    return s > kAboveNoise * nf;
}

void ScannerCore::findPeaks(int lo, int hi)
{
    // Noise floor at points kFloorStepBins apart, from the slow spectrum on
    // either side of each; linear between them. The higher side counts, so
    // that on the slope of the radio's filter the quiet side does not make
    // the noise on the other look like signals.
    floor_.assign(size_t(kLastBin) + 1, 0.0);
    std::vector<int> at;
    std::vector<double> level;
    std::vector<float> area;
    auto percentile = [&](int a, int b) {
        a = std::clamp(a, 1, kLastBin - 1);
        b = std::clamp(b, 1, kLastBin - 1);
        area.assign(slow_.begin() + a, slow_.begin() + b + 1);
        const auto nth = area.begin() + long(double(area.size() - 1) * kFloorPercentile);
        std::nth_element(area.begin(), nth, area.end());
        return double(*nth);
    };
    for (int c = lo;; c += kFloorStepBins) {
        const int p = std::min(c, hi);
        const double below = percentile(p - kFloorReachBins, p);
        const double above = percentile(p, p + kFloorReachBins);
        at.push_back(p);
        level.push_back(std::max(std::max(below, above) * kFloorBias, 1e-20));
        if (p == hi)
            break;
    }
    for (int k = 0; k <= kLastBin; ++k) {
        double v = level.front();
        if (k >= at.back()) {
            v = level.back();
        } else if (k > at.front()) {
            const size_t j = size_t(std::upper_bound(at.begin(), at.end(), k) - at.begin());
            const double f = double(k - at[j - 1]) / double(at[j] - at[j - 1]);
            v = level[j - 1] + f * (level[j] - level[j - 1]);
        }
        floor_[size_t(k)] = v;
    }

    // Power in each bin's signal window, and peaks well above the noise's.
    // The window's power is known a little beyond the passband too, so that
    // the slope of a signal just outside it makes no peak at its edge.
    const int sumLo = std::max(kWindowBins, lo - kPeakSpacingBins);
    const int sumHi = std::min(kLastBin - kWindowBins, hi + kPeakSpacingBins);
    std::vector<double> sum(size_t(kLastBin) + 1, 0.0);
    std::vector<double> ratio(size_t(kLastBin) + 1, 0.0);
    for (int k = sumLo; k <= sumHi; ++k) {
        double s = 0.0, nf = 0.0;
        for (int j = k - kWindowBins; j <= k + kWindowBins; ++j) {
            s += fast_[size_t(j)];
            nf += floor_[size_t(j)];
        }
        sum[size_t(k)] = s;
        ratio[size_t(k)] = s / nf;
    }
    peaks_.clear();
    for (int k = lo; k <= hi; ++k) {
        if (ratio[size_t(k)] < kAboveNoise)
            continue;
        bool best = true;
        for (int j = std::max(sumLo, k - kPeakSpacingBins);
             j <= std::min(sumHi, k + kPeakSpacingBins) && best; ++j)
            best = j == k || (j < k ? sum[size_t(j)] < sum[size_t(k)] : sum[size_t(j)] <= sum[size_t(k)]);
        if (!best)
            continue;
        // Its centre: the power above the noise around the peak.
        double w = 0.0, wf = 0.0;
        for (int j = k - kWindowBins; j <= k + kWindowBins; ++j) {
            const double p = std::max(0.0, double(fast_[size_t(j)]) - floor_[size_t(j)]);
            w += p;
            wf += p * j;
        }
        peaks_.push_back((w > 0.0 ? wf / w : double(k)) * kBinHz);
    }
}

void ScannerCore::follow(const std::vector<double>& peaks)
{
    for (auto& c : candidates_)
        c.seen = false;
    for (double hz : peaks) {
        Tracked* owner = nullptr;
        double best = kOwnHz;
        for (auto& t : tracked_) {
            const double d = std::abs(t->demod->frequency() - hz);
            if (d <= best) {
                best = d;
                owner = t.get();
            }
        }
        if (owner) {
            // A demodulator that holds no signal goes where the peak is,
            // beyond its own AFC's reach if need be.
            if (!owner->demod->squelchOpen() && std::abs(hz - owner->centre) > kRecentreHz) {
                owner->centre = hz;
                owner->demod->setFrequency(hz);
            }
            continue;
        }
        auto c = std::find_if(candidates_.begin(), candidates_.end(),
            [&](const Candidate& k) { return !k.seen && std::abs(k.hz - hz) <= kConfirmHz; });
        if (c == candidates_.end()) {
            candidates_.push_back({ hz, 1, true });
            continue;
        }
        c->hz = hz;
        c->seen = true;
        if (++c->looks >= kConfirmLooks && tracked_.size() < kMaxSignals) {
            spawn(hz);
            c->seen = false; // done with
        }
    }
    std::erase_if(candidates_, [](const Candidate& c) { return !c.seen; });

    for (auto& t : tracked_) {
        PskDemodulator& d = *t->demod;
        if (present(d.frequency()))
            t->lastPeak = now_;
        if (d.squelchOpen()) {
            t->lastOpen = now_;
            if (++t->openLooks >= kListAfterLooks)
                t->listed = true;
            // Follow a drifting signal: its AFC range moves with it.
            if (std::abs(d.frequency() - t->centre) > kRecentreHz / 2) {
                t->centre = d.frequency();
                d.setFrequency(t->centre);
            }
        } else {
            t->openLooks = 0;
        }
        if (!t->text.isEmpty())
            t->listed = true;
        // Only while it is decoded: the averaged spectrum still shows a signal
        // for a second after it has gone, fading.
        if (d.squelchOpen())
            measureSnr(*t);
    }
}

void ScannerCore::spawn(double hz)
{
    auto t = std::make_unique<Tracked>();
    t->demod = std::make_unique<PskDemodulator>(SignalScanner::kSampleRate);
    PskDemodulator& d = *t->demod;
    d.setMode(PskMode {});
    d.setAfcLimit(kAfcLimitHz);
    d.setFrequency(hz);
    d.setSquelch(kSquelch);
    t->centre = hz;
    t->born = now_;
    t->lastPeak = now_;
    connect(*t);
    // The audio before it was found, oldest first.
    const size_t size = history_.size();
    const size_t start = (historyPos_ + size - historyFill_) % size;
    const size_t first = std::min(historyFill_, size - start);
    d.process(history_.data() + start, int(first));
    d.process(history_.data(), int(historyFill_ - first));
    tracked_.push_back(std::move(t));
}

void ScannerCore::connect(Tracked& t)
{
    Tracked* p = &t;
    t.demod->onCharacter = [this, p](int c) {
        p->append(c);
        if (characterTap_)
            characterTap_(int(std::lround(p->demod->frequency())), c);
    };
}

void ScannerCore::merge()
{
    // Two demodulators on one signal: the older one's entry stays (its text,
    // unless it has none), with whichever demodulator holds the signal.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < tracked_.size() && !again; ++i) {
            for (size_t j = i + 1; j < tracked_.size() && !again; ++j) {
                Tracked& a = *tracked_[i];
                Tracked& b = *tracked_[j];
                if (std::abs(a.demod->frequency() - b.demod->frequency()) >= kMergeHz)
                    continue;
                const bool aOlder = a.born <= b.born;
                Tracked& keep = aOlder ? a : b;
                Tracked& gone = aOlder ? b : a;
                if (gone.demod->squelchOpen() && !keep.demod->squelchOpen()) {
                    std::swap(keep.demod, gone.demod);
                    keep.centre = gone.centre;
                    connect(keep);
                }
                keep.lastOpen = std::max(keep.lastOpen, gone.lastOpen);
                keep.lastPeak = std::max(keep.lastPeak, gone.lastPeak);
                keep.listed = keep.listed || gone.listed;
                if (keep.text.isEmpty())
                    keep.text = gone.text;
                if (keep.snrRatio < 0.0)
                    keep.snrRatio = gone.snrRatio;
                tracked_.erase(tracked_.begin() + long(aOlder ? j : i));
                again = true;
            }
        }
    }
}

void ScannerCore::ageOut(int low, int high)
{
    const long long ageOut = (long long)SignalScanner::kAgeOutSeconds * SignalScanner::kSampleRate;
    const long long candidate = (long long)kCandidateSeconds * SignalScanner::kSampleRate;
    std::erase_if(tracked_, [&](const std::unique_ptr<Tracked>& t) {
        const double f = t->demod->frequency();
        if (f < low - kOwnHz || f > high + kOwnHz)
            return true;
        if (!t->listed)
            return now_ - t->lastPeak >= candidate;
        return now_ - std::max(t->lastOpen, t->lastPeak) >= ageOut;
    });
}

void ScannerCore::measureSnr(Tracked& t)
{
    if (floor_.empty())
        return;
    const double centre = t.demod->frequency() / kBinHz;
    const int c = int(std::lround(centre));
    double s = 0.0;
    for (int k = std::max(1, c - kSnrBins); k <= std::min(kLastBin - 1, c + kSnrBins); ++k)
        s += double(fast_[size_t(k)]) - floor_[size_t(k)];
    // Bins of this spectrum add up to three times the power of what they
    // hold (Hann window); a bin of noise holds 6/N of its variance, whose
    // share in 2500 Hz is 2500/4000.
    const double signal = std::max(s, 0.0) / 3.0;
    const double noise2500 = floorAt(centre) * Spectrum::kSize / 6.0 * 2500.0 / 4000.0;
    const double r = std::max(signal / noise2500, 1e-4);
    t.snrRatio = t.snrRatio < 0.0 ? r : t.snrRatio + kSnrAverage * (r - t.snrRatio);
}

bool ScannerCore::takeRows(std::vector<SignalRow>& out)
{
    std::vector<SignalRow> rows;
    for (const auto& t : tracked_) {
        if (!t->listed || (t->snrRatio >= 0.0 && t->snrRatio < kMinListedSnr))
            continue;
        SignalRow r;
        r.frequencyHz = int(std::lround(t->demod->frequency()));
        r.snrDb = t->snrRatio > 0.0 ? int(std::lround(10.0 * std::log10(t->snrRatio))) : 0;
        r.text = t->text;
        rows.push_back(std::move(r));
    }
    std::stable_sort(rows.begin(), rows.end(),
        [](const SignalRow& a, const SignalRow& b) { return a.frequencyHz < b.frequencyHz; });
    if (rowsTaken_ && rows == lastRows_)
        return false;
    rowsTaken_ = true;
    lastRows_ = rows;
    out = std::move(rows);
    return true;
}

// ---- SignalScanner ------------------------------------------------------

SignalScanner::SignalScanner(QObject* parent)
    : QObject(parent)
    , queue_(std::make_shared<ScannerQueue>())
    , core_(std::make_unique<ScannerCore>())
{
}

SignalScanner::~SignalScanner()
{
    stop();
}

void SignalScanner::start()
{
    if (worker_.joinable())
        return;
    {
        std::lock_guard lock(queue_->m);
        queue_->head = queue_->size = 0;
        queue_->stopping = false;
    }
    worker_ = std::thread([this] { run(); });
}

void SignalScanner::stop()
{
    if (!worker_.joinable())
        return;
    {
        std::lock_guard lock(queue_->m);
        queue_->stopping = true;
    }
    queue_->cv.notify_all();
    worker_.join();
}

bool SignalScanner::running() const
{
    return worker_.joinable();
}

void SignalScanner::setPassband(int lowHz, int highHz)
{
    // Within what the sound card carries, low below high.
    const int nyquist = kSampleRate / 2;
    lowHz = std::clamp(lowHz, 0, nyquist);
    highHz = std::clamp(highHz, 0, nyquist);
    if (lowHz > highHz)
        std::swap(lowHz, highHz);
    std::lock_guard lock(coreMutex_); // the worker reads it
    core_->setPassband(lowHz, highHz);
}

void SignalScanner::feed(const float* samples, int count)
{
    queue_->push(samples, count);
}

PskEngine::ReceiveTap SignalScanner::tap()
{
    return [queue = queue_](const float* samples, int count) { queue->push(samples, count); };
}

int SignalScanner::queuedSamples() const
{
    std::lock_guard lock(queue_->m);
    return int(queue_->size);
}

long long SignalScanner::droppedSamples() const
{
    std::lock_guard lock(queue_->m);
    return queue_->dropped;
}

std::vector<SignalRow> SignalScanner::rows() const
{
    std::lock_guard lock(rowsMutex_);
    return rows_;
}

QString SignalScanner::rowsText(const std::vector<SignalRow>& rows)
{
    QString out;
    for (const SignalRow& r : rows)
        out += QStringLiteral("%1\t%2\t%3\n")
                   .arg(r.frequencyHz)
                   .arg(r.snrDb)
                   .arg(QString::fromLatin1(r.text));
    return out;
}

void SignalScanner::processNow(const float* samples, int count)
{
    if (!samples || count <= 0)
        return;
    std::lock_guard lock(coreMutex_);
    process(samples, count);
    publish(false);
}

void SignalScanner::setCharacterTap(CharacterTap tap)
{
    std::lock_guard lock(coreMutex_);
    core_->setCharacterTap(std::move(tap));
}

void SignalScanner::process(const float* samples, int count)
{
    core_->process(samples, count);
    std::vector<SignalRow> rows;
    if (core_->takeRows(rows)) {
        std::lock_guard lock(rowsMutex_);
        rows_ = std::move(rows);
        dirty_ = true;
    }
}

void SignalScanner::publish(bool force)
{
    if (!dirty_ || notifyPosted_)
        return;
    const std::int64_t now = wallMs();
    if (!force && now - lastNotifyMs_ < 250)
        return;
    lastNotifyMs_ = now;
    dirty_ = false;
    notifyPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            notifyPosted_ = false;
            Q_EMIT rowsChanged();
        },
        Qt::QueuedConnection);
}

void SignalScanner::run()
{
    std::vector<float> block(size_t(4 * kHop));
    for (;;) {
        int n = 0;
        {
            std::unique_lock lock(queue_->m);
            // Wake now and then without audio, to pass on a late change.
            queue_->cv.wait_for(lock, std::chrono::milliseconds(100),
                [&] { return queue_->stopping || queue_->size >= size_t(kHop); });
            if (queue_->stopping)
                break;
            n = queue_->popLocked(block.data(), int(block.size()));
        }
        std::lock_guard lock(coreMutex_);
        if (n > 0)
            process(block.data(), n);
        publish(false);
    }
    std::lock_guard lock(coreMutex_);
    publish(true);
}

} // namespace halvix::psk
