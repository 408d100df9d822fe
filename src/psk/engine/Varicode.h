#pragma once
#include <cstdint>
#include <string>

namespace halvix::psk {

// Varicode: every byte value has a code that starts and ends with 1 and holds
// no "00"; characters are separated by "00" on the air. Bytes 0-127 use the
// classic PSK31 table; 128-255 take the next unused codes in length order.
class Varicode {
public:
    // The code of a byte as a string of '0'/'1' characters, first bit first.
    static const std::string& encode(uint8_t byte);
    // The byte of a code given as bits (first bit in the most significant
    // position of `bits`, `length` bits long); -1 when no byte has it.
    static int decode(uint32_t bits, int length);
    static constexpr int kMaxLength = 12;
};

// Turns a received bit stream into bytes: a character ends at "00".
class VaricodeDecoder {
public:
    // Feeds one bit; returns a byte when a character completed, else -1.
    int push(int bit);
    void reset();

private:
    uint32_t bits_ = 0;
    int length_ = 0;
    bool lastZero_ = true;
    bool overflow_ = false;
};

} // namespace halvix::psk
