#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace halvix::psk {

// Rate 1/2, constraint length 5 code with generators 0x19 and 0x17, as used by
// QPSK31. A symbol is two bits: (first << 1) | second.
class ConvEncoder {
public:
    int push(int bit);
    void reset() { reg_ = 0; }
    static int outputFor(unsigned reg); // reg: the five newest input bits

private:
    unsigned reg_ = 0;
};

// Soft-decision Viterbi decoder for ConvEncoder. Soft values are positive for
// a 1 bit; their size is the confidence.
class ViterbiDecoder {
public:
    explicit ViterbiDecoder(int depth = 45);
    // Feeds one symbol; returns the bit decided `depth` symbols ago, or -1
    // while the history is still filling.
    int push(float softFirst, float softSecond);
    void reset();

private:
    int depth_;
    std::array<float, 16> metric_ {};
    std::vector<std::array<uint8_t, 16>> history_; // dropped oldest bit per state
    int pos_ = 0;
    int filled_ = 0;
};

} // namespace halvix::psk
