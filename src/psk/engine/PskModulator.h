#pragma once
#include "psk/engine/Convolutional.h"
#include "psk/engine/PskMode.h"

#include <complex>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace halvix::psk {

// Produces the transmitted audio: cosine-shaped phase changes, a preamble of
// reversals, the text, and a postamble of steady carrier; or the CW identifier.
class PskModulator {
public:
    // Character source: a byte, kNone when nothing is queued, or kEnd when the
    // transmission should end at this point.
    static constexpr int kNone = -1;
    static constexpr int kEnd = -2;
    using CharSource = std::function<int()>;

    explicit PskModulator(int sampleRate = 8000);

    void setCharSource(CharSource source) { source_ = std::move(source); }
    void setAmplitude(double a) { amplitude_ = a; }
    void setFrequency(double hz) { frequency_ = hz; }

    // Starts a PSK transmission (ignored while one runs).
    void start(PskMode mode);
    // Starts sending `text` in Morse; `wpm` words per minute.
    void startCwId(const std::string& text, double wpm);
    // Ends after the queued characters: postamble, then silence.
    void requestStop() { stopRequested_ = true; }
    // Stops at once.
    void abort();

    bool active() const { return state_ != State::Off; }
    // Running and bound to end by itself: a stop was asked for, the tail is
    // going out, or it is the CW identifier.
    bool ending() const
    {
        return active() && (stopRequested_ || (state_ != State::Preamble && state_ != State::Data));
    }
    // Writes up to n samples (full scale +-1); returns how many were written,
    // fewer than n once the transmission has ended.
    int generate(float* out, int n);

private:
    enum class State { Off, Preamble, Data, Flush, Postamble, RampDown, Cw };
    std::complex<float> nextSymbol();
    void queueCharacter(int c);
    int generateCw(float* out, int n);

    int sampleRate_;
    double amplitude_ = 0.7;
    double frequency_ = 1000.0;
    double carrierPhase_ = 0.0;
    CharSource source_;
    State state_ = State::Off;
    PskMode mode_;
    bool stopRequested_ = false;
    int counter_ = 0;
    std::deque<int> bits_;
    ConvEncoder encoder_;
    std::complex<float> prev_ { 0.0f, 0.0f };
    std::complex<float> cur_ { 0.0f, 0.0f };
    int sampleInSymbol_ = 0;
    int sps_ = 256;
    std::vector<float> shape_; // weight of the previous symbol over one symbol

    // CW identifier keying: one entry per dot unit, 1 = key down.
    std::vector<uint8_t> cwUnits_;
    size_t cwIndex_ = 0;
    int cwSampleInUnit_ = 0;
    int cwSamplesPerUnit_ = 0;
    double cwEnvelope_ = 0.0;
};

} // namespace halvix::psk
