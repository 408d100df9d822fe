#pragma once
#include <vector>

namespace halvix::psk {

// A 2048-point power spectrum of real samples (Hann window) through FFTW.
// Bin k is k * 8000 / 2048 Hz at the engine's sample rate.
class Spectrum {
public:
    static constexpr int kSize = 2048;
    Spectrum();
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // Power of bins 0..kSize/2 of `samples` (kSize values, full scale +-1),
    // relative to a full-scale sine: a full-scale sine gives 1.0 in its bin.
    void power(const float* samples, std::vector<float>& out);

private:
    struct Impl;
    Impl* d_;
};

} // namespace halvix::psk
