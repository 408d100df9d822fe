/*
 * Turns blocks of 2048 real samples into power spectra, with one FFTW plan and its buffers in each
 * object. The constructor sets up plan and window, and power() windows the samples into the plan's
 * input, runs it and scales the result. Because power() overwrites those buffers, one object must
 * not be used by two threads at once.
 */
#include "psk/engine/Spectrum.h"

#include <cmath>
#include <fftw3.h>
#include <mutex>

namespace halvix::psk {
namespace {
    // FFTW's planner is not thread-safe; plans are made on several threads.
    std::mutex& plannerMutex()
    {
        static std::mutex m;
        return m;
    }
} // namespace

struct Spectrum::Impl {
    double* in = nullptr;
    fftw_complex* out = nullptr;
    fftw_plan plan = nullptr;
    std::vector<double> window;
};

Spectrum::Spectrum()
    : d_(new Impl)
{
    std::lock_guard lock(plannerMutex());
    d_->in = fftw_alloc_real(kSize);
    d_->out = fftw_alloc_complex(kSize / 2 + 1);
    d_->plan = fftw_plan_dft_r2c_1d(kSize, d_->in, d_->out, FFTW_ESTIMATE);
    d_->window.resize(kSize);
    for (int i = 0; i < kSize; ++i)
        d_->window[size_t(i)] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / kSize);
}

Spectrum::~Spectrum()
{
    std::lock_guard lock(plannerMutex());
    fftw_destroy_plan(d_->plan);
    fftw_free(d_->in);
    fftw_free(d_->out);
    delete d_;
}

void Spectrum::power(const float* samples, std::vector<float>& out)
{
    for (int i = 0; i < kSize; ++i)
        d_->in[i] = double(samples[i]) * d_->window[size_t(i)];
    // Executing needs no planner lock: FFTW lets different plans run at the same time.
    fftw_execute(d_->plan);
    out.resize(kSize / 2 + 1);
    // A full-scale sine gives |X| = N/4 with the Hann window.
    const double norm = 1.0 / (double(kSize) * kSize / 16.0);
    // Bins 0 and 1024 have no mirrored half, so a constant input of 1.0 gives 4.0 in bin 0.
    for (int k = 0; k <= kSize / 2; ++k) {
        const double re = d_->out[k][0], im = d_->out[k][1];
        out[size_t(k)] = float((re * re + im * im) * norm);
    }
}

} // namespace halvix::psk
