/*
 * Produces transmit audio, either phase-shift keyed text or a Morse identifier. start() or
 * startCwId() arms a state, and repeated generate() calls carry it forward: at each symbol
 * boundary nextSymbol() supplies a phase change, taking bits from bits_ and refilling that queue
 * from the character source when it runs dry. A text transmission passes through preamble, data,
 * flush, postamble and ramp-down before the state returns to Off. The position within a symbol or
 * Morse unit and the carrier phase live in members, so the audio is continuous whatever block size
 * the caller asks for.
 */
#include "psk/engine/PskModulator.h"

#include "psk/engine/Varicode.h"

#include <cctype>
#include <cmath>

namespace halvix::psk {
namespace {

    // Counted in symbols at 31.25 baud, where 40 last 1.28 s. Both counts are shifted left by the
    // speed, so 125 baud sends 160 symbols in the same 1.28 s.
    constexpr int kPreambleSymbols31 = 40; // time for a squelch to open
    constexpr int kPostambleSymbols31 = 32;

    const char* morse(char c)
    {
        static const char* letters[26] = { ".-", "-...", "-.-.", "-..", ".", "..-.", "--.", "....", "..",
            ".---", "-.-", ".-..", "--", "-.", "---", ".--.", "--.-", ".-.", "...", "-", "..-", "...-", ".--",
            "-..-", "-.--", "--.." };
        static const char* digits[10]
            = { "-----", ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----." };
        const unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
        if (u >= 'A' && u <= 'Z')
            return letters[u - 'A'];
        if (u >= '0' && u <= '9')
            return digits[u - '0'];
        switch (u) {
        case '/':
            return "-..-.";
        case '?':
            return "..--..";
        case '.':
            return ".-.-.-";
        case ',':
            return "--..--";
        case '=':
            return "-...-";
        case '-':
            return "-....-";
        case '+':
            return ".-.-.";
        default:
            return nullptr;
        }
    }

} // namespace

PskModulator::PskModulator(int sampleRate)
    : sampleRate_(sampleRate)
{
}

void PskModulator::start(PskMode mode)
{
    if (state_ != State::Off)
        return;
    mode_ = mode;
    sps_ = mode.samplesPerSymbol() * sampleRate_ / 8000;
    shape_.resize(size_t(sps_));
    // Half a cosine falling from 1 towards 0, with weight 0.5 halfway. generate() gives the new
    // symbol the remainder, so a reversal passes through zero in mid-symbol while an unchanged
    // phase keeps its amplitude.
    for (int i = 0; i < sps_; ++i)
        shape_[size_t(i)] = float(0.5 + 0.5 * std::cos(M_PI * i / sps_));
    state_ = State::Preamble;
    counter_ = kPreambleSymbols31 << mode.speed;
    stopRequested_ = false;
    bits_.clear();
    encoder_.reset();
    prev_ = cur_ = { 0.0f, 0.0f };
    sampleInSymbol_ = 0;
    cur_ = { 1.0f, 0.0f }; // the first symbol rises from silence
}

void PskModulator::startCwId(const std::string& text, double wpm)
{
    if (state_ != State::Off)
        return;
    cwUnits_.clear();
    cwUnits_.insert(cwUnits_.end(), 2, 0);
    for (char c : text) {
        if (c == ' ') {
            cwUnits_.insert(cwUnits_.end(), 4, 0); // with the letter gap: 7 units
            continue;
        }
        const char* m = morse(c);
        if (!m)
            continue;
        // Each dot or dash brings one silent unit after it and two more follow the letter, which
        // makes the letter gap of 3: "A" becomes 1 0 1 1 1 0 0 0.
        for (const char* p = m; *p; ++p) {
            cwUnits_.insert(cwUnits_.end(), *p == '-' ? 3 : 1, 1);
            cwUnits_.push_back(0);
        }
        cwUnits_.insert(cwUnits_.end(), 2, 0);
    }
    cwUnits_.insert(cwUnits_.end(), 2, 0);
    cwIndex_ = 0;
    cwSampleInUnit_ = 0;
    // A dot lasts 1.2 / wpm seconds: 18.75 wpm gives 64 ms, or 512 samples at 8000 Hz. wpm must be
    // above zero.
    cwSamplesPerUnit_ = int(std::lround(1.2 / wpm * sampleRate_));
    cwEnvelope_ = 0.0;
    state_ = State::Cw;
}

// Cuts the output without a ramp. Bits already taken from the source are lost, but what the source
// itself still holds is untouched.
void PskModulator::abort()
{
    state_ = State::Off;
    bits_.clear();
    stopRequested_ = false;
}

void PskModulator::queueCharacter(int c)
{
    // Two zeros end each character, because no Varicode pattern contains two in a row: 'e' goes
    // out as 1 1 0 0.
    for (char b : Varicode::encode(uint8_t(c)))
        bits_.push_back(b == '1');
    bits_.push_back(0);
    bits_.push_back(0);
}

std::complex<float> PskModulator::nextSymbol()
{
    // Returns the phase change of the next symbol (a unit phasor), or 0 for
    // the final fall to silence.
    auto fromBit = [this](int bit) -> std::complex<float> {
        if (!mode_.qpsk)
            return bit ? std::complex<float>(1, 0) : std::complex<float>(-1, 0);
        // The encoder carries memory from bit to bit, so it is pushed exactly once per QPSK
        // symbol, preamble and tail included.
        const int sym = encoder_.push(bit);
        // Gray mapping: 11 no change, 01 +90, 00 180, 10 -90 (mirrored for LSB).
        std::complex<float> shift;
        switch (sym) {
        case 3:
            shift = { 1, 0 };
            break;
        case 1:
            shift = { 0, 1 };
            break;
        case 0:
            shift = { -1, 0 };
            break;
        default:
            shift = { 0, -1 };
            break;
        }
        return mode_.lsb ? std::conj(shift) : shift;
    };

    for (;;) {
        switch (state_) {
        case State::Preamble:
            if (counter_-- > 0)
                return fromBit(0);
            state_ = State::Data;
            continue;
        case State::Data:
            // The source is asked only once the bits of the previous character are gone, so a stop
            // falls between characters. requestStop() takes effect when the source has no byte to
            // give, whereas kEnd sets the stop at its own place in the text.
            if (!bits_.empty()) {
                const int b = bits_.front();
                bits_.pop_front();
                return fromBit(b);
            }
            if (source_) {
                const int c = source_();
                if (c >= 0 && c <= 255) {
                    queueCharacter(c);
                    continue;
                }
                if (c == kEnd)
                    stopRequested_ = true;
            }
            if (stopRequested_) {
                // Zeros flush the code's memory before the steady carrier.
                counter_ = mode_.qpsk ? 8 : 0;
                state_ = State::Flush;
                continue;
            }
            return fromBit(0); // idle: reversals
        case State::Flush:
            if (counter_-- > 0)
                return fromBit(0);
            state_ = State::Postamble;
            counter_ = kPostambleSymbols31 << mode_.speed;
            continue;
        case State::Postamble:
            // BPSK ends on a steady carrier; QPSK keeps sending coded zeros
            // (reversals), which its decoder turns into no characters.
            if (counter_-- > 0)
                return mode_.qpsk ? fromBit(0) : std::complex<float>(1, 0);
            // The zero phasor makes cur_ zero, so this last symbol fades from prev_ to silence.
            // generate() switches to Off only after it has been written in full.
            state_ = State::RampDown;
            return { 0, 0 };
        default:
            return { 0, 0 };
        }
    }
}

int PskModulator::generate(float* out, int n)
{
    if (state_ == State::Cw)
        return generateCw(out, n);
    int written = 0;
    const double step = 2.0 * M_PI * frequency_ / sampleRate_;
    while (written < n && state_ != State::Off) {
        if (sampleInSymbol_ == sps_) {
            if (state_ == State::RampDown) {
                state_ = State::Off;
                break;
            }
            prev_ = cur_;
            // Keying is differential: the change multiplies the last phasor, so two reversals in a
            // row give 1, -1, 1.
            cur_ = cur_ * nextSymbol();
            sampleInSymbol_ = 0;
        }
        const float w = shape_[size_t(sampleInSymbol_)];
        const std::complex<float> b = w * prev_ + (1.0f - w) * cur_;
        out[written++]
            = float(amplitude_ * (b.real() * std::cos(carrierPhase_) - b.imag() * std::sin(carrierPhase_)));
        carrierPhase_ += step;
        if (carrierPhase_ > 2.0 * M_PI)
            carrierPhase_ -= 2.0 * M_PI;
        ++sampleInSymbol_;
    }
    return written;
}

int PskModulator::generateCw(float* out, int n)
{
    int written = 0;
    const double step = 2.0 * M_PI * frequency_ / sampleRate_;
    const double edge = 1.0 / (0.005 * sampleRate_); // 5 ms rise and fall
    while (written < n) {
        if (cwSampleInUnit_ >= cwSamplesPerUnit_) {
            cwSampleInUnit_ = 0;
            ++cwIndex_;
        }
        // The envelope must also have fallen to zero, so a tone is never chopped at the end. Empty
        // text still sends four silent units.
        if (cwIndex_ >= cwUnits_.size() && cwEnvelope_ <= 0.0) {
            state_ = State::Off;
            break;
        }
        const double target = cwIndex_ < cwUnits_.size() ? cwUnits_[cwIndex_] : 0.0;
        if (cwEnvelope_ < target)
            cwEnvelope_ = std::min(target, cwEnvelope_ + edge);
        else if (cwEnvelope_ > target)
            cwEnvelope_ = std::max(target, cwEnvelope_ - edge);
        const double shaped = 0.5 - 0.5 * std::cos(M_PI * cwEnvelope_);
        out[written++] = float(amplitude_ * shaped * std::cos(carrierPhase_));
        carrierPhase_ += step;
        if (carrierPhase_ > 2.0 * M_PI)
            carrierPhase_ -= 2.0 * M_PI;
        ++cwSampleInUnit_;
    }
    return written;
}

} // namespace halvix::psk
