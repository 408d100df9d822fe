/*
 * Encodes bits into two-bit symbols and recovers them from received symbols. The decoder calls the
 * encoder's own output and phase tables for every possible transition, so both sides must keep
 * using the same ones. Each push() extends the best path into every state, records its
 * predecessor, then walks back through that history for one old bit.
 */
#include "psk/engine/Convolutional.h"

#include <bit>
#include <cstddef>
#include <limits>

namespace halvix::psk {

int ConvEncoder::outputFor(unsigned reg)
{
    // The lowest bit of the count is the parity of the tapped bits. A register of 0 gives symbol
    // 00, a half turn, so a run of zeros sends reversals.
    const int a = std::popcount(reg & 0x19u) & 1;
    const int b = std::popcount(reg & 0x17u) & 1;
    return a << 1 | b;
}

int ConvEncoder::quarterTurnsFor(int symbol)
{
    static constexpr int kTurns[4] = { 2, 1, 3, 0 }; // 00, 01, 10, 11
    return kTurns[symbol & 3];
}

int ConvEncoder::push(int bit)
{
    reg_ = ((reg_ << 1) | unsigned(bit & 1)) & 0x1Fu;
    return outputFor(reg_);
}

ViterbiDecoder::ViterbiDecoder(int depth)
    : depth_(depth)
    , history_(std::size_t(depth))
{
    reset();
}

void ViterbiDecoder::reset()
{
    // Equal metrics favour no state, so decoding can begin at any code state or carrier phase.
    metric_.fill(0.0f);
    for (auto& h : history_)
        h.fill(0);
    pos_ = 0;
    filled_ = 0;
    spread_ = 0.0f;
}

// A state is (code state << 2) | carrier phase in quarter turns; the code
// state holds the four newest input bits, the newest lowest.
int ViterbiDecoder::push(std::complex<float> symbol)
{
    // The metric of a symbol at each of the four phases.
    const float at[4] = { symbol.real(), symbol.imag(), -symbol.real(), -symbol.imag() };
    std::array<float, kStates> next;
    next.fill(-std::numeric_limits<float>::infinity());
    auto& from = history_[std::size_t(pos_)];
    for (unsigned s = 0; s < 16; ++s) {
        for (unsigned u = 0; u < 2; ++u) {
            const unsigned reg = (s << 1) | u;
            const unsigned ns = reg & 0xFu;
            const int turns = ConvEncoder::quarterTurnsFor(ConvEncoder::outputFor(reg));
            for (unsigned p = 0; p < 4; ++p) {
                const unsigned np = (p + unsigned(turns)) & 3u;
                // A path gains the symbol's projection on the phase it predicts. Two paths enter
                // each state and the larger sum survives.
                const float m = metric_[s << 2 | p] + at[np];
                const unsigned to = ns << 2 | np;
                if (m > next[to]) {
                    next[to] = m;
                    from[to] = uint8_t(s << 2 | p);
                }
            }
        }
    }
    // Keep the metrics bounded: the best path sits at 0.
    float best = next[0];
    unsigned bestState = 0;
    for (unsigned s = 1; s < kStates; ++s)
        if (next[s] > best) {
            best = next[s];
            bestState = s;
        }
    float lag = 0.0f;
    for (unsigned s = 0; s < kStates; ++s) {
        metric_[s] = next[s] - best;
        lag -= metric_[s];
    }
    // The best state adds nothing to the sum, so it is shared among the other 63.
    spread_ = lag / float(kStates - 1);

    int result = -1;
    // At depth 45 the first 44 calls return -1; the 45th walks back 44 steps and returns the first
    // bit.
    if (filled_ >= depth_ - 1) {
        unsigned state = bestState;
        int p = pos_;
        for (int i = 0; i < depth_ - 1; ++i) {
            state = history_[std::size_t(p)][state];
            p = (p + depth_ - 1) % depth_;
        }
        result = int((state >> 2) & 1u);
    } else {
        ++filled_;
    }
    pos_ = (pos_ + 1) % depth_;
    return result;
}

} // namespace halvix::psk
