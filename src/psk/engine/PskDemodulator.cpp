#include "psk/engine/PskDemodulator.h"

#include <algorithm>
#include <cmath>
#include <complex>
// liquid-dsp uses std::complex when <complex> comes first.
#include <liquid/liquid.h>

namespace halvix::psk {
namespace {

    constexpr int kPhases = 16; // filtered samples per symbol
    constexpr float kTimingAverage = 1.0f / 32.0f;
    constexpr float kTimingAcquire = 1.0f / 10.0f;
    constexpr float kPllPhase = 0.15f; // carrier loop, per symbol
    constexpr float kPllRate = 0.005f;
    constexpr float kPllRateQpsk = 0.002f; // narrower: QPSK decisions are wrong more often
    constexpr float kPllAcquire = 3.0f; // BPSK: loop bandwidth factor before lock
    constexpr int kPllAcquireBelow = 20; // quality under which it applies
    constexpr int kQpskSteadyFrom = 10; // QPSK quality from which the spectrum only corrects false locks
    constexpr int kSeenLooks = 8; // spectrum looks (128 ms apart)
    constexpr double kSeenAboveNoise = 2.2; // power in the signal's width over the noise's
    constexpr double kDynamicRange = 1e-6; // the least noise per bin, of the strongest bin
    constexpr float kFreqGain = 0.003f;
    constexpr float kFreqGainAcquire = 0.08f; // frequency discriminator gain
    constexpr float kFreqAverage = 1.0f / 16.0f;
    // Quality: the average over the symbols of cos(2 phi) (BPSK), or of the
    // Viterbi decoder's path metric spread as a share of a clean signal's
    // (QPSK; noise alone averages 0.41), rescaled so that what noise alone
    // reaches reads as 0.
    constexpr float kSpreadClean = 5.7f;
    constexpr float kQualityAverage[2] = { 1.0f / 48.0f, 1.0f / 64.0f };
    constexpr float kQualityFloor[2] = { 0.15f, 0.55f };
    constexpr float kQualityFastAverage = 1.0f / 16.0f;
    constexpr float kQualityFastFloor[2] = { 0.5f, 0.75f };
    // QPSK preamble: the reversals' mean step (see reversalAvg_) must be at
    // least this share of the steps' size, after this many symbols, with
    // fewer than this share of quarter-turn steps (text has about half).
    constexpr float kReversalAverage = 1.0f / 16.0f;
    constexpr float kReversalCoherence = 0.6f;
    constexpr long long kReversalAfter = 32;
    constexpr float kQuarterAverage = 1.0f / 8.0f;
    constexpr float kQuarterShare = 0.4f;
    constexpr float kPreambleFll = 0.3f; // share of the preamble's frequency error taken per symbol
    // QPSK probes (see Probe): 2 * kProbeSide + 1 of them, kProbeSpacing of
    // the baud rate apart; their loops pull in from half that, and a probe
    // takes over at this quality.
    constexpr int kProbeSide = 12;
    constexpr float kProbeSpacing = 1.0f / 64.0f;
    constexpr float kProbePhase = 0.15f;
    constexpr float kProbeRate = 0.005f;
    constexpr float kProbeAverage = 0.05f;
    constexpr float kProbeTakeOver = 20.0f;
    constexpr int kImdWindowSymbols = 16;
    // Zero bits in a row that only an idle signal sends (text has at most two).
    constexpr int kIdleRun = 12;
    constexpr int kOpenAfter = 12; // symbols of open squelch before text counts
    constexpr int kReplaySeconds = 16; // audio decoded again when the squelch opens
    constexpr int kResumeSeconds = 2; // time that second decoding needs to lock
    constexpr size_t kHeldMax = 320; // characters kept from it (16 s at 125 baud)
    // The carrier counts as gone when its power over the last symbols falls
    // below this share of what it was while the squelch was open.
    constexpr float kPowerShort = 1.0f / 3.0f;
    constexpr float kPowerShortQpsk = 1.0f / 6.0f; // longer: weak QPSK is decodable deeper in the noise
    constexpr float kPowerOpen = 1.0f / 32.0f;
    constexpr float kGoneBelow = 0.4f;
    // QPSK is decoded where single symbols fade to nothing now and then; a
    // single faded symbol counts as the carrier gone only while the symbols'
    // size varies this little (see sizeScatter_; about 13 dB SNR).
    constexpr float kTightScatter = 0.025f;
    constexpr float kSizeScatterAverage = 1.0f / 8.0f;
    constexpr float kStrongScatter = 0.02f; // about 14 dB: a signal that keeps its lock
    constexpr float kIsi = 1.0f / 6.0f; // overlap of adjacent symbols after the filter

    nco_crcf ncoOf(void* p)
    {
        return static_cast<nco_crcf>(p);
    }

} // namespace

PskDemodulator::PskDemodulator(int sampleRate)
    : sampleRate_(sampleRate)
{
    nco_ = nco_crcf_create(LIQUID_VCO);
    audio_.assign(Spectrum::kSize, 0.0f);
    setMode(PskMode {});
    setFrequency(1000.0);
}

PskDemodulator::~PskDemodulator()
{
    nco_crcf_destroy(ncoOf(nco_));
}

void PskDemodulator::setMode(PskMode mode)
{
    mode_ = mode;
    sps_ = mode.samplesPerSymbol() * sampleRate_ / 8000;
    decim_ = std::max(1, sps_ / kPhases);
    const int len = 2 * sps_;
    mf_.resize(size_t(len));
    float sum = 0.0f;
    for (int i = 0; i < len; ++i) {
        const double s = std::sin(M_PI * (i + 0.5) / len);
        mf_[size_t(i)] = float(s * s);
        sum += mf_[size_t(i)];
    }
    for (float& h : mf_)
        h /= sum;
    base_.assign(size_t((kImdWindowSymbols + 2) * sps_), {});
    resetState();
}

void PskDemodulator::resetState()
{
    mfBuf_.assign(mf_.size() * 2, {});
    mfPos_ = 0;
    decimCount_ = 0;
    energy_.fill(0.0f);
    sampleIndex_ = 0;
    nextT_ = kPhases;
    lastY_ = {};
    sym1_ = sym2_ = {};
    timingAdjust_ = 0.0;
    timingSymbols_ = 0;
    carrierPhase_ = 0.0f;
    carrierRate_ = 0.0f;
    ampAvg_ = 0.0f;
    lastDecision_ = { 1.0f, 0.0f };
    prevY_ = {};
    freqAvg_ = 0.0f;
    symbolMag_ = 0.0f;
    sizeScatter_ = 1.0f;
    reversalAvg_ = {};
    stepMag_ = 0.0f;
    quarterAvg_ = 0.5f;
    probing_ = false;
    qualityAvg_ = 0.0f;
    qualityFast_ = 0.0f;
    openRun_ = 0;
    sinceVanished_ = 0;
    openHistory_.fill(0);
    held_.clear();
    samples_ = 0;
    lastPrinted_ = -1;
    idleAt_ = -1;
    powerShort_ = powerOpen_ = 0.0f;
    zeroRun_ = 0;
    symbolCount_ = 0;
    forceOpenUntil_ = 0;
    replayAfter_ = 0;
    powerHistory_.fill(0.0f);
    pending_.clear();
    history_.assign(size_t(kReplaySeconds * sampleRate_), 0.0f);
    historyPos_ = 0;
    historyFull_ = false;
    viterbi_.reset();
    varicode_.reset();
    std::fill(base_.begin(), base_.end(), std::complex<float> {});
    basePos_ = 0;
    reversalRun_ = 0;
    sinceImd_ = 0;
    avgPower_.clear();
    coarseSame_ = 0;
    coarseLast_ = 0.0;
    signalSeen_ = false;
    sinceFound_ = 0;
}

void PskDemodulator::setFrequency(double hz)
{
    centre_ = std::clamp(hz, 0.0, sampleRate_ / 2.0);
    retune(centre_);
}

void PskDemodulator::setAfcLimit(int hz)
{
    afcLimit_ = hz < 0 ? 0 : hz;
}

void PskDemodulator::retune(double hz)
{
    const double lo = std::max(0.0, centre_ - afcLimit_);
    const double hi = std::min(sampleRate_ / 2.0, centre_ + afcLimit_);
    const double before = freq_;
    freq_ = std::clamp(hz, lo, hi);
    // The symbol steps averaged so far were taken at the old frequency.
    reversalAvg_ *= std::polar(1.0f, float((before - freq_) * 2.0 * M_PI / mode_.baud()));
    nco_crcf_set_frequency(ncoOf(nco_), float(2.0 * M_PI * freq_ / sampleRate_));
}

int PskDemodulator::quality() const
{
    // A slow average that noise hardly moves, and a fast one with a much
    // higher floor so that a real signal opens the squelch quickly.
    const int m = mode_.qpsk ? 1 : 0;
    const float slow = (qualityAvg_ - kQualityFloor[m]) / (1.0f - kQualityFloor[m]);
    const float fast = (qualityFast_ - kQualityFastFloor[m]) / (1.0f - kQualityFastFloor[m]);
    const float q = std::max(slow, fast) * 100.0f;
    return int(std::clamp(q, 0.0f, 100.0f));
}

void PskDemodulator::process(const float* x, int n)
{
    const int len = int(mf_.size());
    for (int i = 0; i < n; ++i) {
        float s = x[i];
        if (!std::isfinite(s))
            s = 0.0f;
        audio_[size_t(audioPos_)] = s;
        audioPos_ = (audioPos_ + 1) % Spectrum::kSize;
        ++samples_;
        if (!replaying_) {
            history_[size_t(historyPos_)] = s;
            if (++historyPos_ == int(history_.size())) {
                historyPos_ = 0;
                historyFull_ = true;
            }
        }
        if (++sinceFft_ >= Spectrum::kSize / 2) {
            sinceFft_ = 0;
            if (afcLimit_ > 0)
                coarseAfc();
        }

        std::complex<float> bb;
        nco_crcf_mix_down(ncoOf(nco_), std::complex<float>(s, 0.0f), &bb);
        nco_crcf_step(ncoOf(nco_));
        base_[size_t(basePos_)] = bb;
        basePos_ = (basePos_ + 1) % int(base_.size());

        mfBuf_[size_t(mfPos_)] = bb;
        mfBuf_[size_t(mfPos_ + len)] = bb;
        mfPos_ = (mfPos_ + 1) % len;
        if (++decimCount_ < decim_)
            continue;
        decimCount_ = 0;

        // Matched filter output (oldest sample first in the doubled ring).
        const std::complex<float>* buf = &mfBuf_[size_t(mfPos_)];
        float re = 0.0f, im = 0.0f;
        for (int k = 0; k < len; ++k) {
            re += mf_[size_t(k)] * buf[k].real();
            im += mf_[size_t(k)] * buf[k].imag();
        }
        const std::complex<float> y(re, im);

        const int phase = int(sampleIndex_ % kPhases);
        // Faster while nothing is locked, so a new signal is timed quickly.
        const float tavg = quality() >= 25 ? kTimingAverage : kTimingAcquire;
        energy_[size_t(phase)] += tavg * (std::norm(y) - energy_[size_t(phase)]);

        if (double(sampleIndex_) >= nextT_) {
            const float frac = float(std::clamp(nextT_ - double(sampleIndex_ - 1), 0.0, 1.0));
            // Neighbouring cosine-shaped symbols overlap: after the matched
            // filter each leaks a sixth of itself into the next centre.
            // Take that out (one symbol later) before deciding.
            const std::complex<float> raw = lastY_ + frac * (y - lastY_);
            const std::complex<float> eq = sym1_ - kIsi * (sym2_ + raw);
            sym2_ = sym1_;
            sym1_ = raw;
            symbolAt(eq);

            // Symbol centre: where the averaged energy peaks over the 16 phases.
            std::complex<double> c;
            for (int p = 0; p < kPhases; ++p)
                c += double(energy_[size_t(p)]) * std::polar(1.0, 2.0 * M_PI * p / kPhases);
            const double centre = std::arg(c) / (2.0 * M_PI) * kPhases;
            double cand = nextT_ + kPhases;
            double err = centre - std::fmod(cand, double(kPhases));
            err -= kPhases * std::floor(err / kPhases + 0.5);
            const double adj = std::clamp((quality() >= 25 ? 0.25 : 0.5) * err, -1.0, 1.0);
            nextT_ = cand + adj;

            if (quality() >= std::max(squelch_, 20)) {
                timingAdjust_ += adj;
                ++timingSymbols_;
                const long long need = (long long)(20.0 * mode_.baud());
                if (timingSymbols_ >= need && timingSymbols_ % 64 == 0)
                    clockPpm_
                        = int(std::lround(timingAdjust_ / (double(kPhases) * double(timingSymbols_)) * 1e6));
            } else {
                timingAdjust_ = 0.0;
                timingSymbols_ = 0;
            }
        }
        lastY_ = y;
        ++sampleIndex_;
    }
}

void PskDemodulator::symbolAt(std::complex<float> y)
{
    // Amplitude and carrier phase references; the phase is a second-order
    // loop (phase and rate) driven by the decided symbols.
    ++symbolCount_;
    const float mag = std::abs(y);
    ampAvg_ = ampAvg_ <= 0.0f ? mag : ampAvg_ + 0.05f * (mag - ampAvg_);
    const float refMag = std::max(ampAvg_, 1e-12f);
    const std::complex<float> u = y * std::polar(1.0f, -carrierPhase_);

    std::complex<float> d;
    if (!mode_.qpsk) {
        d = u.real() >= 0.0f ? std::complex<float>(1, 0) : std::complex<float>(-1, 0);
    } else if (std::abs(u.real()) >= std::abs(u.imag())) {
        d = u.real() >= 0.0f ? std::complex<float>(1, 0) : std::complex<float>(-1, 0);
    } else {
        d = u.imag() >= 0.0f ? std::complex<float>(0, 1) : std::complex<float>(0, -1);
    }

    // QPSK decoding: the Viterbi decoder takes the symbol as it lies against
    // the carrier reference (mirrored for the lower sideband), with its soft
    // value intact.
    int decoded = -1;
    if (mode_.qpsk) {
        const std::complex<float> v = u / refMag;
        decoded = viterbi_.push(mode_.lsb ? std::conj(v) : v);
        symbolMag_ += 0.25f * (std::abs(v) - symbolMag_);
        const float dev = std::abs(v) - 1.0f;
        sizeScatter_ += kSizeScatterAverage * (std::min(dev * dev, 1.0f) - sizeScatter_);
    }

    // Signal quality. BPSK: how tightly the symbols sit on the constellation.
    // QPSK: how far the decoder's best path stands ahead of the others (for
    // the size of the symbols), which also tells a false lock's symbols,
    // which do not fit the code, from a signal's.
    // Digital silence carries no phase at all: it is not a signal.
    float fold = 0.0f;
    if (std::norm(y) > 1e-14f)
        fold = mode_.qpsk ? viterbi_.spread() / (kSpreadClean * std::max(symbolMag_, 1e-6f))
                          : std::cos(2.0f * std::arg(u));
    qualityAvg_ += kQualityAverage[mode_.qpsk ? 1 : 0] * (fold - qualityAvg_);
    qualityFast_ += kQualityFastAverage * (fold - qualityFast_);
    // A carrier that vanishes (end of an over) closes the squelch at once:
    // its power over the last few symbols falls far below what it was while
    // the squelch was open. The quality figures start again from nothing, or
    // their slow average would print the noise that follows as text.
    // The level learnt while open is kept after the squelch closes (a single
    // weak symbol may close it first) and forgotten once it has done this.
    powerShort_ += (mode_.qpsk ? kPowerShortQpsk : kPowerShort) * (std::norm(y) - powerShort_);
    const bool tight = !mode_.qpsk || sizeScatter_ < kTightScatter;
    bool vanished = std::norm(y) < 1e-14f || (tight && mag < 0.1f * refMag);
    if (powerOpen_ > 0.0f && powerShort_ < kGoneBelow * powerOpen_) {
        vanished = true;
        qualityAvg_ = qualityFast_ = 0.0f;
        powerOpen_ = 0.0f;
    } else if (openRun_ >= kOpenAfter) {
        powerOpen_ += kPowerOpen * (std::norm(y) - powerOpen_);
    }
    const bool wasOpen = openRun_ >= kOpenAfter;
    openRun_ = squelchOpen() && !vanished ? openRun_ + 1 : 0;
    if (openRun_ == kOpenAfter) {
        powerOpen_ = powerShort_;
        replayAfter_ = kOpenAfter + (mode_.qpsk && sizeScatter_ < kStrongScatter ? kViterbiDepth - 1 : 0);
    }
    // With the squelch off everything is printed as it comes anyway. A
    // strong QPSK signal opens the squelch within a few symbols of being
    // caught, while the decoder's delayed bits still come from before: it
    // keeps its lock, so the second decoding waits for the decoder's delay
    // and then covers all that came before the bits delivered from then on.
    // A weak one is decoded again at once (it may not stay open that long).
    if (openRun_ >= kOpenAfter && openRun_ == replayAfter_ && !replaying_ && squelch_ > 0)
        replayOpening();
    sinceVanished_ = vanished ? 0 : sinceVanished_ + 1;
    if (vanished)
        pending_.clear();
    // The Viterbi decoder's bits come out `kViterbiDepth - 1` symbols late:
    // remember how the squelch stood when their symbols arrived.
    openPos_ = (openPos_ + 1) % kViterbiDepth;
    openHistory_[size_t(openPos_)] = openRun_;
    powerHistory_[size_t(openPos_)] = powerShort_;
    // The last symbols before a carrier vanishes reach the decoder with
    // nothing after them to settle its path on (the very last ones half
    // faded): what they decode to is not text.
    if (mode_.qpsk && vanished && wasOpen)
        for (int i = 1; i <= kTailSymbols; ++i)
            openHistory_[size_t((openPos_ + kViterbiDepth - i) % kViterbiDepth)] = 0;

    // A QPSK transmission opens (and idles) with reversals. Their raw steps,
    // taken before any carrier reference exists, all point the same way, a
    // half turn plus the frequency error per symbol: their mean gives that
    // error from as far as half the baud rate while nothing is locked. It
    // counts until text shows (quarter-turn steps).
    bool preamble = false;
    if (mode_.qpsk) {
        const std::complex<float> rawStep = y * std::conj(prevY_);
        stepMag_ += kReversalAverage * (std::abs(rawStep) - stepMag_);
        reversalAvg_ += kReversalAverage * (-rawStep - reversalAvg_);
        const std::complex<float> rel = -rawStep * std::conj(reversalAvg_);
        const bool quarter = std::abs(rel.imag()) > std::abs(rel.real());
        quarterAvg_ += kQuarterAverage * ((quarter ? 1.0f : 0.0f) - quarterAvg_);
        preamble = symbolCount_ > kReversalAfter && std::abs(reversalAvg_) >= kReversalCoherence * stepMag_
            && quarterAvg_ < kQuarterShare && quality() < kPllAcquireBelow;
    }
    const std::complex<float> e = u * std::conj(d);
    const float phaseErr = std::norm(e) > 1e-20f ? std::arg(e) * std::min(1.0f, mag / refMag) : 0.0f;
    // BPSK: while the spectrum shows a signal whose symbols do not yet sit on
    // the constellation the loop runs three times wider, so that it catches
    // the carrier soon after the coarse AFC's jump instead of slipping around
    // it for seconds. Not in noise alone: a wide loop follows the noise's
    // phase and would lift the quality figure towards the squelch. For QPSK
    // the probes catch the carrier instead (see Probe): a wide loop slips far
    // too often at the SNR where QPSK is still readable.
    const float acq = !mode_.qpsk && signalSeen_ && quality() < kPllAcquireBelow ? kPllAcquire : 1.0f;
    carrierRate_ += (mode_.qpsk ? kPllRateQpsk : kPllRate) * acq * acq * phaseErr;
    carrierPhase_ += carrierRate_ + kPllPhase * acq * phaseErr;
    carrierPhase_ = std::remainder(carrierPhase_, float(2.0 * M_PI));

    // Frequency. BPSK: the phase step between symbols with the modulation
    // removed (squared); this pulls in from a quarter of the baud rate.
    // QPSK: the preamble's mean step (the text's steps lean with the data,
    // so there the carrier loop and the probes steer). The rate the phase
    // loop has learnt moves over into the mixer as well.
    const std::complex<float> step = y * std::conj(prevY_);
    const std::complex<float> sq = step * step;
    const float smag = std::abs(sq);
    freqAvg_ += kFreqAverage * (smag - freqAvg_);
    if (afcLimit_ > 0) {
        double move = 0.0;
        if (mode_.qpsk) {
            if (preamble)
                move += kPreambleFll * std::arg(reversalAvg_);
        } else if (smag > 1e-20f && freqAvg_ > 0.0f && (signalSeen_ || quality() >= 10)) {
            // In noise alone the loop would only wander off.
            const float weight = std::min(1.0f, smag / (freqAvg_ * 2.0f));
            const float gain = quality() >= 10 ? kFreqGain : kFreqGainAcquire;
            move += gain * weight * std::arg(sq) / 2.0f;
        }
        const float handOver = 0.05f * carrierRate_;
        carrierRate_ -= handOver;
        move += handOver;
        const double before = freq_;
        retune(freq_ + move * mode_.baud() / (2.0 * M_PI));
        if (freq_ == before && handOver != 0.0f)
            carrierRate_ += handOver; // at the AFC limit: keep it in the loop
    }
    prevY_ = y;
    if (mode_.qpsk)
        runProbes(y, refMag);

    const bool reversal = (d == -lastDecision_);
    if (!mode_.qpsk)
        bit(d == lastDecision_ ? 1 : 0);
    else if (decoded >= 0)
        bit(decoded);
    lastDecision_ = d;

    reversalRun_ = reversal ? reversalRun_ + 1 : 0;
    ++sinceImd_;
    if (reversalRun_ >= kImdWindowSymbols + 2 && sinceImd_ >= kImdWindowSymbols) {
        sinceImd_ = 0;
        measureImd();
    } else if (imdShown_ && !squelchOpen()) {
        imdShown_ = false;
        if (onImd)
            onImd(0, 100);
    }
}

void PskDemodulator::bit(int b)
{
    zeroRun_ = b ? 0 : zeroRun_ + 1;
    if (zeroRun_ >= kIdleRun) {
        idleAt_ = samples_;
        pending_.clear();
    }
    const int c = varicode_.push(b);
    if (c < 0)
        return;
    // The carrier's power when the character's symbols arrived.
    const int oldest = (openPos_ + 1) % kViterbiDepth;
    const float powerThen = mode_.qpsk ? powerHistory_[size_t(oldest)] : powerShort_;
    if (replaying_) {
        if (held_.size() >= kHeldMax)
            held_.erase(held_.begin());
        held_.push_back({ c, samples_, powerThen });
        return;
    }
    // A character is printed only when the symbols it came from were
    // received with the squelch open. For QPSK the decoder's delay also lets
    // a squelch that opens late keep the text that came just before: its
    // characters count when the squelch was open at their symbols' arrival,
    // or is open now and the carrier has not vanished since they arrived, or
    // they belong to the audio the second decoding has just covered; but
    // only if the carrier was already there when they arrived (not the noise
    // ahead of the transmission, far weaker than what is received now). They
    // wait for the first character received in time, and an idle run before
    // it shows them to be what was decoded before the carrier was held.
    const int openNow = sinceVanished_ >= kViterbiDepth + kOpenAfter ? openRun_ : 0;
    const bool inTime = mode_.qpsk ? openHistory_[size_t(oldest)] >= kOpenAfter : openRun_ >= kOpenAfter;
    const bool late = mode_.qpsk && (openNow >= kOpenAfter || symbolCount_ < forceOpenUntil_)
        && powerThen >= kGoneBelow * powerShort_;
    if (!inTime) {
        if (late && pending_.size() < kHeldMax)
            pending_.push_back(c);
        return;
    }
    lastPrinted_ = samples_;
    if (!onCharacter)
        return;
    for (int p : pending_)
        onCharacter(p);
    pending_.clear();
    onCharacter(c);
}

void PskDemodulator::runProbes(std::complex<float> y, float refMag)
{
    if (!(afcLimit_ > 0 && signalSeen_ && quality() < kPllAcquireBelow)) {
        probing_ = false;
        return;
    }
    if (!probing_) {
        probing_ = true;
        probes_.resize(size_t(2 * kProbeSide + 1));
        for (int i = 0; i < int(probes_.size()); ++i) {
            Probe& p = probes_[size_t(i)];
            p.offset = float(2.0 * M_PI) * kProbeSpacing * float(i - kProbeSide);
            p.phase = carrierPhase_;
            p.rate = 0.0f;
            p.quality = 0.0f;
            p.viterbi.reset();
        }
    }
    const float weight = std::min(1.0f, std::abs(y) / refMag);
    const bool silent = std::norm(y) <= 1e-14f;
    Probe* best = nullptr;
    for (Probe& p : probes_) {
        const std::complex<float> u = y * std::polar(1.0f, -p.phase);
        std::complex<float> d;
        if (std::abs(u.real()) >= std::abs(u.imag()))
            d = u.real() >= 0.0f ? std::complex<float>(1, 0) : std::complex<float>(-1, 0);
        else
            d = u.imag() >= 0.0f ? std::complex<float>(0, 1) : std::complex<float>(0, -1);
        const std::complex<float> e = u * std::conj(d);
        const float err = std::norm(e) > 1e-20f ? std::arg(e) * weight : 0.0f;
        p.rate += kProbeRate * err;
        p.phase = std::remainder(p.phase + p.offset + p.rate + kProbePhase * err, float(2.0 * M_PI));
        const std::complex<float> v = u / refMag;
        p.viterbi.push(mode_.lsb ? std::conj(v) : v);
        const float fold = silent ? 0.0f : p.viterbi.spread() / (kSpreadClean * std::max(symbolMag_, 1e-6f));
        p.quality += kProbeAverage * (fold - p.quality);
        if (!best || p.quality > best->quality)
            best = &p;
    }
    if ((best->quality - kQualityFloor[1]) / (1.0f - kQualityFloor[1]) * 100.0f < kProbeTakeOver)
        return;
    // Hand over: the mixer moves to the probe's frequency, the carrier loop
    // and the decoder carry on from the probe's. The quality figure is left
    // to rise by itself, so that a probe's false lock never opens the squelch.
    const float turn = best->offset + best->rate;
    retune(freq_ + turn * mode_.baud() / (2.0 * M_PI));
    carrierPhase_ = std::remainder(best->phase - turn, float(2.0 * M_PI));
    carrierRate_ = 0.0f;
    viterbi_ = best->viterbi;
    probing_ = false;
}

void PskDemodulator::replayOpening()
{
    // Everything but the newest half symbol, which this decoder has already
    // taken as the symbol that opened the squelch.
    const int size = int(history_.size());
    const int available = historyFull_ ? size : historyPos_;
    const int n = available - sps_ / 2;
    if (n <= 0)
        return;
    PskDemodulator again(sampleRate_);
    again.replaying_ = true;
    again.setMode(mode_);
    again.setAfcLimit(0);
    again.setFrequency(freq_ + carrierRate_ * mode_.baud() / (2.0 * M_PI));
    again.setSquelch(0);
    // The ring holds the oldest audio from `start` to its end, then from 0.
    const int start = historyFull_ ? historyPos_ : 0;
    const int first = std::min(n, size - start);
    again.process(history_.data() + start, first);
    again.process(history_.data(), n - first);
    // Only what was not printed already: the text after the transmission's
    // idle preamble, or, when the squelch closed for a moment in the middle
    // of a transmission, what followed the last character printed (if that
    // lies far enough into the audio for the second decoding to have locked).
    const long long offset = samples_ - available;
    // Late QPSK text still waiting lies within the audio decoded again.
    pending_.clear();
    long long from = -1;
    if (again.idleAt_ >= 0 && offset + again.idleAt_ > lastPrinted_)
        from = offset + again.idleAt_;
    else if (lastPrinted_ >= offset + kResumeSeconds * sampleRate_)
        from = lastPrinted_ + sps_ / 2;
    if (from >= 0) {
        for (const auto& [c, at, power] : again.held_) {
            // Not what came from the noise before the carrier appeared.
            if (offset + at <= from || power < kGoneBelow * powerShort_)
                continue;
            lastPrinted_ = offset + at;
            if (onCharacter)
                onCharacter(c);
        }
    }
    // The QPSK decoder's bits come out late: what it delivers over the next
    // symbols belongs to the audio just decoded again up to its end.
    if (mode_.qpsk)
        forceOpenUntil_ = symbolCount_ + kViterbiDepth + kOpenAfter;
}

void PskDemodulator::measureImd()
{
    if (!onImd || quality() < std::max(squelch_, 10))
        return;
    const int n = kImdWindowSymbols * sps_;
    const int size = int(base_.size());
    const int start = ((basePos_ - n - sps_) % size + size) % size;
    const double fs = sampleRate_;
    const double b = mode_.baud();
    const double freqs[4] = { b / 2, -b / 2, 3 * b / 2, -3 * b / 2 };
    std::complex<double> acc[4];
    std::complex<double> rot[4], ph[4];
    for (int k = 0; k < 4; ++k) {
        rot[k] = std::polar(1.0, -2.0 * M_PI * freqs[k] / fs);
        ph[k] = 1.0;
    }
    for (int i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / n);
        const std::complex<double> s(base_[size_t((start + i) % size)]);
        for (int k = 0; k < 4; ++k) {
            acc[k] += w * s * ph[k];
            ph[k] *= rot[k];
        }
    }
    const double p1 = std::norm(acc[0]) + std::norm(acc[1]);
    const double p3 = std::norm(acc[2]) + std::norm(acc[3]);
    if (p1 <= 0.0)
        return;
    const double imd = 10.0 * std::log10(std::max(p3, 1e-30) / p1);
    imdShown_ = true;
    onImd(int(std::lround(std::max(imd, -99.0))), std::min(99, quality()));
}

void PskDemodulator::coarseAfc()
{
    std::vector<float> ordered(Spectrum::kSize);
    for (int i = 0; i < Spectrum::kSize; ++i)
        ordered[size_t(i)] = audio_[size_t((audioPos_ + i) % Spectrum::kSize)];
    spectrum_.power(ordered.data(), power_);
    // Once locked the spectrum is averaged longer and a jump needs more
    // frames in agreement: noise, and for QPSK the text's phase steps, lean
    // its centre by several hertz for a second or so, and every needless
    // jump costs a burst of errors. A real false lock still shows within a
    // few seconds.
    const bool steady = quality() >= (mode_.qpsk ? kQpskSteadyFrom : kPllAcquireBelow);
    if (avgPower_.size() != power_.size())
        avgPower_ = power_;
    else
        for (size_t k = 0; k < power_.size(); ++k)
            avgPower_[k] += (steady ? 0.1f : 0.4f) * (power_[k] - avgPower_[k]);

    // The fine loop can also settle a whole symbol-rate fraction off (a
    // false lock); the spectrum's centre shows that, locked or not.
    // QPSK text moves the spectrum's centre (unequal numbers of +90 and -90
    // degree steps): for QPSK only a large error counts (a false lock sits a
    // quarter of the baud rate off).
    const double jump = (mode_.qpsk ? 0.2 : quality() >= 10 ? 0.16 : 0.12) * mode_.baud();

    const double binHz = double(sampleRate_) / Spectrum::kSize;
    const int bins = int(avgPower_.size());
    std::vector<double> cum(size_t(bins) + 1, 0.0);
    for (int k = 0; k < bins; ++k)
        cum[size_t(k) + 1] = cum[size_t(k)] + avgPower_[size_t(k)];
    auto cumAt = [&](double f) {
        double x = f / binHz + 0.5;
        x = std::clamp(x, 0.0, double(bins) - 1e-9);
        const int i = int(x);
        return cum[size_t(i)] + (x - i) * avgPower_[size_t(i)];
    };
    const double w = 0.55 * mode_.baud();
    double best = -1.0, bestF = freq_;
    for (double f = centre_ - afcLimit_; f <= centre_ + afcLimit_; f += 0.5) {
        const double s = cumAt(f + w) - cumAt(f - w);
        if (s > best) {
            best = s;
            bestF = f;
        }
    }
    // Noise density from the median bin around the search range.
    const int lo = std::max(0, int((centre_ - afcLimit_ - 3 * w) / binHz));
    const int hi = std::min(bins - 1, int((centre_ + afcLimit_ + 3 * w) / binHz));
    if (hi <= lo)
        return;
    std::vector<float> area(avgPower_.begin() + lo, avgPower_.begin() + hi + 1);
    std::nth_element(area.begin(), area.begin() + long(area.size() / 2), area.end());
    // No receiver is quieter than 60 dB below the strongest signal in its
    // passband: in digital silence the skirts of a strong neighbour are no
    // signal of their own.
    const double strongest = *std::max_element(avgPower_.begin(), avgPower_.end());
    const double noise
        = std::max(double(area[area.size() / 2]) / 0.69, kDynamicRange * strongest) * (2.0 * w / binHz);
    // A weak carrier comes and goes from look to look: it counts as seen
    // until it has been missing for about a second.
    if (!(best > kSeenAboveNoise * noise)) {
        coarseSame_ = 0;
        if (++sinceFound_ >= kSeenLooks)
            signalSeen_ = false;
        return;
    }
    sinceFound_ = 0;
    signalSeen_ = true;
    // Refine: centre of gravity of the power above the noise around the peak.
    const double floorPerBin = noise / (2.0 * w / binHz);
    double sw = 0.0, sf = 0.0;
    for (int k = int((bestF - w) / binHz); k <= int((bestF + w) / binHz) + 1; ++k) {
        if (k < 0 || k >= bins)
            continue;
        const double p = std::max(0.0, double(avgPower_[size_t(k)]) - floorPerBin);
        sw += p;
        sf += p * k * binHz;
    }
    if (sw > 0.0)
        bestF = sf / sw;
    // Jump only to a peak that stays put over several frames.
    if (std::abs(bestF - coarseLast_) < 0.08 * mode_.baud())
        ++coarseSame_;
    else
        coarseSame_ = 0;
    coarseLast_ = bestF;
    if (coarseSame_ >= (steady ? 6 : 2) && std::abs(bestF - freq_) > jump) {
        retune(bestF);
        coarseSame_ = 0;
    }
}

} // namespace halvix::psk
