#pragma once
#include "psk/engine/Convolutional.h"
#include "psk/engine/PskMode.h"
#include "psk/engine/Spectrum.h"
#include "psk/engine/Varicode.h"

#include <array>
#include <complex>
#include <functional>
#include <memory>
#include <vector>

namespace halvix::psk {

// The receiver: mixes the chosen audio frequency to baseband, applies the
// filter matched to the cosine-shaped symbols, recovers symbol timing, tracks
// the carrier with decision feedback, decodes (differentially for BPSK,
// through the Viterbi decoder for QPSK) and turns Varicode into bytes. It also
// measures signal quality (for the squelch; for QPSK from the Viterbi
// decoder's path metrics), IMD on idle reversals and the sound card clock
// error. Single-threaded; the engine runs it on its DSP thread.
class PskDemodulator {
public:
    explicit PskDemodulator(int sampleRate = 8000);
    ~PskDemodulator();

    void setMode(PskMode mode);
    PskMode mode() const { return mode_; }
    // Tunes to `hz`: the AFC works within the AFC limit around this value.
    void setFrequency(double hz);
    double frequency() const { return freq_; }
    void setAfcLimit(int hz);
    void setSquelch(int threshold) { squelch_ = threshold; }
    int squelch() const { return squelch_; }
    // Forgets timing, carrier and partial characters (e.g. before a replay).
    void resetState();

    // Processes audio at the sample rate, full scale +-1.
    void process(const float* x, int n);

    // Signal quality 0 (noise) to 100 (clean signal).
    int quality() const;
    bool squelchOpen() const { return quality() >= squelch_; }
    // Sound card clock error in ppm, measured over a received signal; 0 when
    // not (yet) measured.
    int clockErrorPpm() const { return clockPpm_; }

    std::function<void(int)> onCharacter;
    // IMD in dB and the quality of the measurement (0-99; 100: none).
    std::function<void(int, int)> onImd;

private:
    void symbolAt(std::complex<float> y);
    void bit(int b);
    void runProbes(std::complex<float> y, float refMag);
    void coarseAfc();
    void measureImd();
    void retune(double hz);

    int sampleRate_;
    PskMode mode_;
    int sps_ = 256;
    int decim_ = 16;
    double freq_ = 1000.0;
    double centre_ = 1000.0;
    int afcLimit_ = 0;
    int squelch_ = 0;

    void* nco_ = nullptr; // liquid-dsp oscillator
    std::vector<float> mf_; // matched filter taps
    std::vector<std::complex<float>> mfBuf_; // doubled ring
    int mfPos_ = 0;
    int decimCount_ = 0;

    // Timing recovery on the filtered stream (16 samples per symbol).
    std::array<float, 16> energy_ {};
    long long sampleIndex_ = 0;
    double nextT_ = 16.0;
    std::complex<float> lastY_ {};
    std::complex<float> sym1_ {}, sym2_ {}; // the two previous symbol samples
    double timingAdjust_ = 0.0;
    long long timingSymbols_ = 0;
    int clockPpm_ = 0;

    // Carrier reference and decisions.
    float carrierPhase_ = 0.0f;
    float carrierRate_ = 0.0f;
    float ampAvg_ = 0.0f;
    std::complex<float> lastDecision_ { 1.0f, 0.0f };
    float qualityAvg_ = 0.0f;
    float qualityFast_ = 0.0f;
    int openRun_ = 0;
    int sinceVanished_ = 0; // symbols since the carrier last vanished
    static constexpr int kViterbiDepth = 45;
    // QPSK: symbols before a carrier vanished that print nothing; looked up
    // in the rings of the decoder's depth, so it must stay below it.
    static constexpr int kTailSymbols = 8;
    static_assert(kTailSymbols < kViterbiDepth);
    std::array<int, kViterbiDepth> openHistory_ {}; // ring; the oldest entry is next
    std::array<float, kViterbiDepth> powerHistory_ {}; // the carrier's power then
    int openPos_ = 0;
    std::complex<float> prevY_ {};
    // The squelch opens some symbols after a transmission has begun, and the
    // carrier is often caught only late in its idle preamble. When it opens,
    // the last seconds of audio are decoded again with what is now known
    // (the carrier frequency), and the text that followed the idle preamble
    // is printed after all.
    void replayOpening();
    std::vector<float> history_; // ring of recent audio
    int historyPos_ = 0;
    bool historyFull_ = false;
    bool replaying_ = false; // this is such a second decoding
    // Its text (the newest part): each character with the audio sample at
    // which it was complete and the carrier's power when it arrived.
    struct Held {
        int c;
        long long at;
        float power;
    };
    std::vector<Held> held_;
    long long samples_ = 0; // audio samples taken since the reset
    long long lastPrinted_ = -1; // sample at which the last character was printed
    long long idleAt_ = -1; // sample of the last idle run
    int zeroRun_ = 0;
    long long symbolCount_ = 0;
    long long forceOpenUntil_ = 0; // QPSK: the decoder's delayed bits after a replay
    int replayAfter_ = 0; // open symbols after which the second decoding runs
    std::vector<int> pending_; // QPSK: late text waiting for a character in time

    // The carrier's power over the last few symbols, and while it was open.
    float powerShort_ = 0.0f;
    float powerOpen_ = 0.0f;
    float freqAvg_ = 0.0f;
    ViterbiDecoder viterbi_;
    VaricodeDecoder varicode_;
    float symbolMag_ = 0.0f; // QPSK: the size of the last few symbols fed to the decoder
    // QPSK: how much the symbols' size varies (mean square, for unit size):
    // about half the noise-to-signal ratio, whatever the carrier phase.
    float sizeScatter_ = 1.0f;

    // QPSK preamble: the mean of the raw symbol steps turned by half a turn
    // (the reversals line up on it, at any frequency offset), its size's
    // reference, and how many recent steps were quarter turns (text).
    std::complex<float> reversalAvg_ {};
    float stepMag_ = 0.0f;
    float quarterAvg_ = 0.5f;

    // QPSK acquisition at low SNR: the carrier loop pulls in from a hertz or
    // so, and neither the spectrum nor the preamble places a weak carrier
    // reliably that closely. While a signal is seen but not held, trial
    // receivers a small fraction of the baud rate apart each run a carrier
    // loop and a Viterbi decoder on the same symbols; the first whose path
    // metric spread shows symbols that fit the code hands its carrier and
    // decoder over.
    struct Probe {
        float offset = 0.0f; // from the mixer, radians per symbol
        float phase = 0.0f;
        float rate = 0.0f;
        float quality = 0.0f; // averaged spread, on the scale of qualityAvg_
        ViterbiDecoder viterbi;
    };
    std::vector<Probe> probes_;
    bool probing_ = false;

    // Coarse AFC from an averaged spectrum.
    Spectrum spectrum_;
    std::vector<float> audio_;
    int audioPos_ = 0;
    int sinceFft_ = 0;
    std::vector<float> avgPower_;
    std::vector<float> power_;
    double coarseLast_ = 0.0;
    int coarseSame_ = 0;
    int sinceFound_ = 0;
    bool signalSeen_ = false; // the spectrum shows a signal near the frequency

    // IMD on idle reversals.
    std::vector<std::complex<float>> base_; // ring of baseband samples
    int basePos_ = 0;
    int reversalRun_ = 0;
    int sinceImd_ = 0;
    bool imdShown_ = false;
};

} // namespace halvix::psk
