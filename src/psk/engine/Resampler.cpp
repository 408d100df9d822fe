/*
 * Changes the sample rate of a float stream with a windowed-sinc filter tabulated at 512
 * sub-sample phases. The constructor builds the table, process() appends input to buf_ and emits
 * each output whose right-hand samples have arrived, and convert() does both for one whole buffer.
 * buf_ and pos_ carry over between calls, so the blocks of a stream must go through the same
 * object in order.
 */
#include "psk/engine/Resampler.h"

#include <algorithm>
#include <cmath>

namespace halvix::psk {

Resampler::Resampler(int fromRate, int toRate)
    : step_(double(fromRate) / double(toRate))
{
    // The factor 0.92 leaves room for the roll-off. From 48000 to 8000 the cutoff is 0.153, so
    // half_ is 79 and each output takes 158 taps.
    const double cutoff = std::min(1.0, double(toRate) / double(fromRate)) * 0.92;
    half_ = int(std::ceil(12.0 / cutoff));
    const int taps = 2 * half_;
    table_.resize(size_t(phases_) * size_t(taps));
    for (int p = 0; p < phases_; ++p) {
        const double frac = double(p) / phases_;
        for (int t = 0; t < taps; ++t) {
            // Tap t weighs input sample floor(pos) - half_ + 1 + t.
            const double x = double(t - half_ + 1) - frac;
            const double arg = M_PI * cutoff * x;
            const double sinc = std::abs(x) < 1e-9 ? 1.0 : std::sin(arg) / arg;
            const double r = x / (half_ + 1);
            const double win
                = std::abs(r) >= 1.0 ? 0.0 : 0.42 + 0.5 * std::cos(M_PI * r) + 0.08 * std::cos(2 * M_PI * r);
            table_[size_t(p) * size_t(taps) + size_t(t)] = float(cutoff * sinc * win);
        }
    }
    // The zeros stand for the time before the stream, so the first output is centred on the first
    // input sample.
    buf_.assign(size_t(half_), 0.0f);
    pos_ = half_;
}

void Resampler::process(const float* in, int n, std::vector<float>& out)
{
    buf_.insert(buf_.end(), in, in + n);
    const int taps = 2 * half_;
    while (pos_ + half_ < double(buf_.size())) {
        const int base = int(std::floor(pos_));
        // A fraction just under 1 would round to phase 512, one row past the table, hence the cap.
        const int phase = std::min(phases_ - 1, int((pos_ - base) * phases_ + 0.5));
        const int first = base - half_ + 1;
        const float* h = &table_[size_t(phase) * size_t(taps)];
        float acc = 0.0f;
        for (int t = 0; t < taps; ++t) {
            const int idx = first + t;
            if (idx >= 0 && idx < int(buf_.size()))
                acc += h[t] * buf_[size_t(idx)];
        }
        out.push_back(acc);
        pos_ += step_;
    }
    // Drops history that no later output reaches and moves pos_ back equally, since pos_ is an
    // index into buf_.
    const int drop = std::max(0, int(std::floor(pos_)) - half_);
    if (drop > 0) {
        buf_.erase(buf_.begin(), buf_.begin() + std::min<long>(drop, long(buf_.size())));
        pos_ -= drop;
    }
}

std::vector<float> Resampler::convert(const std::vector<float>& in, int fromRate, int toRate)
{
    if (fromRate == toRate)
        return in;
    Resampler r(fromRate, toRate);
    std::vector<float> out;
    out.reserve(size_t(double(in.size()) / r.step_) + 16);
    r.process(in.data(), int(in.size()), out);
    // Outputs near the end still wait for half_ samples to their right; zeros release them, and
    // any surplus is cut below.
    std::vector<float> tail(size_t(r.half_) + 1, 0.0f);
    r.process(tail.data(), int(tail.size()), out);
    const size_t want = size_t(std::llround(double(in.size()) * toRate / fromRate));
    if (out.size() > want)
        out.resize(want);
    return out;
}

} // namespace halvix::psk
