/*
 * Maps bytes to variable-length bit codes and back, and cuts a received bit stream into such
 * codes. One pair of tables, built on first use, serves both directions. VaricodeDecoder collects
 * bits until two zeros in a row and then looks the code up through Varicode::decode, so it has to
 * see the received bits in order and without gaps.
 */
#include "psk/engine/Varicode.h"

#include <array>
#include <unordered_map>

namespace halvix::psk {
namespace {

    const char* const kClassic[128] = { "1010101011", "1011011011", "1011101101", "1101110111", "1011101011",
        "1101011111", "1011101111", "1011111101", "1011111111", "11101111", "11101", "1101101111",
        "1011011101", "11111", "1101110101", "1110101011", "1011110111", "1011110101", "1110101101",
        "1110101111", "1101011011", "1101101011", "1101101101", "1101010111", "1101111011", "1101111101",
        "1110110111", "1101010101", "1101011101", "1110111011", "1011111011", "1101111111", "1", "111111111",
        "101011111", "111110101", "111011011", "1011010101", "1010111011", "101111111", "11111011",
        "11110111", "101101111", "111011111", "1110101", "110101", "1010111", "110101111", "10110111",
        "10111101", "11101101", "11111111", "101110111", "101011011", "101101011", "110101101", "110101011",
        "110110111", "11110101", "110111101", "111101101", "1010101", "111010111", "1010101111", "1010111101",
        "1111101", "11101011", "10101101", "10110101", "1110111", "11011011", "11111101", "101010101",
        "1111111", "111111101", "101111101", "11010111", "10111011", "11011101", "10101011", "11010101",
        "111011101", "10101111", "1101111", "1101101", "101010111", "110110101", "101011101", "101110101",
        "101111011", "1010101101", "111110111", "111101111", "111111011", "1010111111", "101101101",
        "1011011111", "1011", "1011111", "101111", "101101", "11", "111101", "1011011", "101011", "1101",
        "111101011", "10111111", "11011", "111011", "1111", "111", "111111", "110111111", "10101", "10111",
        "101", "110111", "1111011", "1101011", "11011111", "1011101", "111010101", "1010110111", "110111011",
        "1010110101", "1011010111", "1110110101" };

    struct Tables {
        std::array<std::string, 256> codes;
        std::unordered_map<uint32_t, int> byKey; // key: length << 16 | bits

        // The length is in the key because the bits alone do not tell "1" from "01". The code "11"
        // has the key 2 << 16 | 3; the bits must stay below 1 << 16, which 12-bit codes do.
        static uint32_t key(uint32_t bits, int length) { return uint32_t(length) << 16 | bits; }

        Tables()
        {
            // The classic codes go in first, because the search below skips a code that byKey
            // already holds.
            for (int i = 0; i < 128; ++i)
                codes[i] = kClassic[i];
            for (int i = 0; i < 128; ++i)
                byKey[key(toBits(codes[i]), int(codes[i].size()))] = i;
            // Extended codes: shortest first, then by value; start and end with 1, no "00".
            int next = 128;
            // There are 143 such codes of up to 10 bits, and the classic table takes 128. The 15
            // left, all 89 of 11 bits and 24 of 12 bits fill bytes 128-255. Both ends of a link
            // must count in this same order, or these bytes decode as others.
            for (int len = 2; len <= Varicode::kMaxLength && next < 256; ++len) {
                for (uint32_t v = 1u << (len - 1); v < (1u << len) && next < 256; ++v) {
                    if (!(v & 1u))
                        continue;
                    bool ok = true;
                    // Looks at each pair of neighbouring bits: 1001 fails at b = 1, where the pair
                    // is 00.
                    for (int b = 0; b + 1 < len; ++b)
                        if (!((v >> b) & 3u)) {
                            ok = false;
                            break;
                        }
                    if (!ok || byKey.count(key(v, len)))
                        continue;
                    std::string s;
                    for (int b = len - 1; b >= 0; --b)
                        s.push_back(((v >> b) & 1u) ? '1' : '0');
                    codes[next] = s;
                    byKey[key(v, len)] = next;
                    ++next;
                }
            }
        }

        static uint32_t toBits(const std::string& s)
        {
            uint32_t v = 0;
            for (char c : s)
                v = v << 1 | uint32_t(c == '1');
            return v;
        }
    };

    const Tables& tables()
    {
        // Built once, even when several threads come first together, and kept to the end of the
        // program, so the references encode() returns stay valid.
        static const Tables t;
        return t;
    }

} // namespace

const std::string& Varicode::encode(uint8_t byte)
{
    return tables().codes[byte];
}

int Varicode::decode(uint32_t bits, int length)
{
    const auto& m = tables().byKey;
    auto it = m.find(Tables::key(bits, length));
    return it == m.end() ? -1 : it->second;
}

// The bits 1 1 0 0 leave 110 in bits_ after the third; the fourth completes the gap, the trailing
// 0 is shifted out and 11 is decoded with length 2.
int VaricodeDecoder::push(int bit)
{
    if (bit) {
        // The limit is 13 bits: the longest code plus the first 0 of its gap. After an overflow
        // everything up to the next "00" is discarded.
        if (length_ >= Varicode::kMaxLength + 1) {
            overflow_ = true; // far too long: a steady carrier or noise
        } else {
            bits_ = bits_ << 1 | 1u;
            ++length_;
        }
        lastZero_ = false;
        return -1;
    }
    if (lastZero_) {
        // "00": the character (if any) ended one bit ago.
        int result = -1;
        if (length_ > 0 && !overflow_) {
            // The previous bit was the first 0 of the gap and is part of bits_.
            uint32_t code = bits_ >> 1;
            result = Varicode::decode(code, length_ - 1);
        }
        // lastZero_ stays true, so more zeros in a long gap come back here with length_ 0 and give
        // -1.
        bits_ = 0;
        length_ = 0;
        overflow_ = false;
        return result;
    }
    lastZero_ = true;
    if (length_ > 0) {
        if (length_ < Varicode::kMaxLength + 1) {
            // This 0 may belong to the code or open the gap; it is kept until the next bit
            // decides.
            bits_ = bits_ << 1;
            ++length_;
        } else {
            overflow_ = true;
        }
    }
    return -1;
}

void VaricodeDecoder::reset()
{
    // Starts as if just after a gap, so leading zeros are ignored and the first 1 begins a
    // character.
    bits_ = 0;
    length_ = 0;
    lastZero_ = true;
    overflow_ = false;
}

} // namespace halvix::psk
