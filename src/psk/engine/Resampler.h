#pragma once
#include <vector>

namespace halvix::psk {

// Streaming sample-rate converter (windowed sinc, band-limited to the lower
// of the two Nyquist frequencies).
class Resampler {
public:
    Resampler(int fromRate, int toRate);
    void process(const float* in, int n, std::vector<float>& out);
    // Converts a whole buffer at once.
    static std::vector<float> convert(const std::vector<float>& in, int fromRate, int toRate);

private:
    double step_;
    int half_;
    int phases_ = 512;
    std::vector<float> table_; // phases_ x (2*half_) taps
    std::vector<float> buf_;
    double pos_;
};

} // namespace halvix::psk
