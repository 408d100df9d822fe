// The AGW link's reader and its TNC2 under any bytes from the network, cut
// into random reads (byte 0 seeds the cutting). After each input: the reader
// either failed for good or holds less than one whole frame; feeding the same
// bytes one at a time gives the same frames; and no text for the terminal
// holds a control byte but CR, LF and TAB (the station would take it for a
// command or a key).
#include "net/agw/AgwFrame.h"
#include "net/agw/Tnc2Emulator.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::vector<QByteArrayView> cut(QByteArrayView data, std::uint32_t seed)
{
    std::vector<QByteArrayView> reads;
    std::uint32_t x = seed * 2654435761u + 1;
    for (qsizetype at = 0; at < data.size();) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const qsizetype length = qMin<qsizetype>(1 + x % 64, data.size() - at);
        reads.push_back(data.sliced(at, length));
        at += length;
    }
    return reads;
}

bool shownSafely(const QByteArray& text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\r' && c != '\n' && c != '\t')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArrayView data(reinterpret_cast<const char*>(bytes) + 1, qsizetype(size - 1));
    agw::FrameReader whole;
    agw::FrameReader single;
    agw::Tnc2Emulator tnc("Q1ABC");
    QList<agw::Frame> frames;
    QList<agw::Frame> singleFrames;
    for (const QByteArrayView read : cut(data, bytes[0])) {
        whole.feed(read.toByteArray());
        while (std::optional<agw::Frame> f = whole.next()) {
            check(quint32(f->data.size()) <= agw::kMaxDataLength);
            frames << *f;
            check(shownSafely(tnc.fromEngine(*f).text));
            (void)agw::decodeAx25(f->data);
        }
        for (const char c : read) {
            single.feed(QByteArray(1, c));
            while (std::optional<agw::Frame> f = single.next())
                singleFrames << *f;
        }
    }
    check(whole.failed() == single.failed());
    check(frames == singleFrames);
    check(shownSafely(tnc.linkDropped()));
    return 0;
}
