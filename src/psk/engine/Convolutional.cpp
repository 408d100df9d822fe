/*
 * Turns each input bit into two coded bits and recovers the input from noisy soft values. Encoder
 * and decoder share one output function, so they agree on the bit order, newest bit lowest. The
 * decoder keeps the best path into each of 16 states and traces back once its history has filled.
 */
#include "psk/engine/Convolutional.h"

#include <bit>
#include <cstddef>
#include <limits>

namespace halvix::psk {

int ConvEncoder::outputFor(unsigned reg)
{
    const int a = std::popcount(reg & 0x19u) & 1;
    const int b = std::popcount(reg & 0x17u) & 1;
    return a << 1 | b;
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
    metric_.fill(0.0f);
    for (auto& h : history_)
        h.fill(0);
    pos_ = 0;
    filled_ = 0;
}

int ViterbiDecoder::push(float softFirst, float softSecond)
{
    std::array<float, 16> next;
    next.fill(-std::numeric_limits<float>::infinity());
    auto& decisions = history_[std::size_t(pos_)];
    for (unsigned s = 0; s < 16; ++s) {
        for (unsigned u = 0; u < 2; ++u) {
            const unsigned reg = (s << 1) | u;
            const unsigned ns = reg & 0xFu;
            const int out = ConvEncoder::outputFor(reg);
            const float m
                = metric_[s] + ((out & 2) ? softFirst : -softFirst) + ((out & 1) ? softSecond : -softSecond);
            if (m > next[ns]) {
                next[ns] = m;
                // The bit that ns no longer holds; the traceback needs it to rebuild s.
                decisions[ns] = uint8_t((s >> 3) & 1u);
            }
        }
    }
    // Keep the metrics bounded.
    float best = next[0];
    unsigned bestState = 0;
    for (unsigned s = 1; s < 16; ++s)
        if (next[s] > best) {
            best = next[s];
            bestState = s;
        }
    // Only differences between metrics count, so the best one can become 0.
    for (unsigned s = 0; s < 16; ++s)
        metric_[s] = next[s] - best;

    int result = -1;
    if (filled_ >= depth_ - 1) {
        unsigned state = bestState;
        int p = pos_;
        // With depth 45, 44 steps back reach the state whose lowest bit was pushed 44 symbols ago;
        // the first 44 pushes return -1.
        for (int i = 0; i < depth_ - 1; ++i) {
            const unsigned dropped = history_[std::size_t(p)][state];
            state = (state >> 1) | (dropped << 3);
            p = (p + depth_ - 1) % depth_;
        }
        result = int(state & 1u);
    } else {
        ++filled_;
    }
    pos_ = (pos_ + 1) % depth_;
    return result;
}

} // namespace halvix::psk
