#pragma once
#include <array>
#include <complex>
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
    // The phase change that sends `symbol`, in quarter turns counter-clockwise
    // (Gray mapping: 11 none, 01 +90, 00 180, 10 -90 degrees).
    static int quarterTurnsFor(int symbol);

private:
    unsigned reg_ = 0;
};

// Soft-decision Viterbi decoder for QPSK31. It takes the received symbols as
// they lie against the recovered carrier, not their phase changes: the trellis
// follows the code's state and the carrier phase together (64 states), so one
// symbol read wrong costs only its own metric instead of spoiling the phase
// change to the next symbol as well. Which of the four phases the carrier
// reference happens to sit at does not matter.
class ViterbiDecoder {
public:
    explicit ViterbiDecoder(int depth = 45);
    // Feeds one symbol, scaled to about unit size (the mirror image for the
    // lower sideband); returns the bit decided `depth - 1` symbols ago, or -1
    // while the history is still filling.
    int push(std::complex<float> symbol);
    // How far the other paths lag behind the best one after the last symbol,
    // on average: about 5.7 for a clean signal, 2.4 for noise (for symbols
    // of unit size); it falls to nothing in silence.
    float spread() const { return spread_; }
    void reset();

    static constexpr int kStates = 64; // code state (4 bits) times 4 carrier phases

private:
    int depth_;
    std::array<float, kStates> metric_ {};
    std::vector<std::array<uint8_t, kStates>> history_; // the best predecessor of each state
    int pos_ = 0;
    int filled_ = 0;
    float spread_ = 0.0f;
};

} // namespace halvix::psk
