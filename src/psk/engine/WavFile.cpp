/*
 * Reads WAV files into mono float samples and writes 16-bit mono ones. readWav() loads the whole
 * file and passes it to parseWav(), which walks the chunks, keeps the format from "fmt " and
 * converts the first "data" chunk it meets. writeWav() builds the complete file in memory before
 * it opens the target. Failures return false with a text in error; after one, out may be partly
 * filled and must not be used.
 */
#include "psk/engine/WavFile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace halvix::psk {
namespace {

    uint32_t le32(const char* p)
    {
        // Each byte passes through uint8_t because char may be signed: 0xFF would otherwise widen
        // to 0xFFFFFFFF and overwrite the higher bytes. Joining single bytes also works on any
        // host byte order and at unaligned positions.
        return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16
            | uint32_t(uint8_t(p[3])) << 24;
    }
    uint16_t le16(const char* p)
    {
        return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
    }
    void put32(QByteArray& b, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    }
    void put16(QByteArray& b, uint16_t v)
    {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    }

    constexpr qint64 kMaxFile = qint64(1) << 31;

} // namespace

bool parseWav(const QByteArray& bytes, WavAudio& out, QString& error)
{
    out = WavAudio {};
    const char* d = bytes.constData();
    const qint64 size = bytes.size();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
        error = QStringLiteral("not a WAV file (no RIFF/WAVE header)");
        return false;
    }
    bool haveFmt = false;
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    qint64 pos = 12;
    // A chunk header takes 8 bytes, so a shorter rest ends the walk. The 32-bit length is held in
    // 64 bits, so adding it to the position cannot overflow.
    while (pos + 8 <= size) {
        const char* id = d + pos;
        const qint64 len = le32(d + pos + 4);
        const qint64 body = pos + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (len < 16 || body + 16 > size) {
                error = QStringLiteral("damaged WAV file: short format chunk");
                return false;
            }
            format = le16(d + body);
            channels = le16(d + body + 2);
            rate = le32(d + body + 4);
            bits = le16(d + body + 14);
            // 0xFFFE marks the extensible header, which keeps the real code in its extension. If
            // the chunk is too short for that, 0xFFFE stays and is refused as unsupported at the
            // data chunk.
            if (format == 0xFFFE && len >= 40 && body + 40 <= size)
                format = le16(d + body + 24); // sub-format GUID starts with the format code
            haveFmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFmt) {
                error = QStringLiteral("damaged WAV file: audio data before the format chunk");
                return false;
            }
            const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool flt = format == 3 && (bits == 32 || bits == 64);
            if (!pcm && !flt) {
                error = QStringLiteral("unsupported WAV encoding (format %1, %2 bits); "
                                       "PCM 8/16/24/32 bit or float 32/64 is needed")
                            .arg(format)
                            .arg(bits);
                return false;
            }
            // At least one channel also keeps the frame size, a divisor below, above zero.
            if (channels < 1 || channels > 16 || rate < 1000 || rate > 768000) {
                error = QStringLiteral("unsupported WAV file: %1 channels at %2 Hz").arg(channels).arg(rate);
                return false;
            }
            // A data chunk that claims more than the file holds is read as far as it goes. With
            // 16-bit stereo a frame is 4 bytes, so 10 bytes give 2 frames and set truncated.
            qint64 avail = std::min(len, size - body);
            out.truncated = avail < len;
            const int bytesPer = bits / 8;
            const qint64 frame = qint64(bytesPer) * channels;
            const qint64 frames = avail / frame;
            if (frames * frame != avail)
                out.truncated = true;
            out.sampleRate = int(rate);
            out.samples.resize(size_t(frames));
            for (qint64 f = 0; f < frames; ++f) {
                double sum = 0.0;
                for (int c = 0; c < channels; ++c) {
                    const char* p = d + body + f * frame + qint64(c) * bytesPer;
                    double v = 0.0;
                    if (pcm) {
                        switch (bits) {
                        case 8:
                            // 8-bit samples are unsigned with silence at 128: 0 becomes -1.0 and
                            // 255 becomes 0.992.
                            v = (double(uint8_t(p[0])) - 128.0) / 128.0;
                            break;
                        case 16:
                            v = double(int16_t(le16(p))) / 32768.0;
                            break;
                        case 24: {
                            // The three bytes go into the top of the 32-bit word, so the sign bit
                            // lands in bit 31 and the 32-bit divisor fits: 00 00 80 gives -1.0.
                            int32_t x = int32_t(uint32_t(uint8_t(p[0])) << 8 | uint32_t(uint8_t(p[1])) << 16
                                | uint32_t(uint8_t(p[2])) << 24);
                            v = double(x) / 2147483648.0;
                            break;
                        }
                        default:
                            v = double(int32_t(le32(p))) / 2147483648.0;
                            break;
                        }
                    } else if (bits == 32) {
                        float x;
                        uint32_t u = le32(p);
                        // Copies the bit pattern; a pointer cast would break the aliasing rules.
                        std::memcpy(&x, &u, 4);
                        v = x;
                    } else {
                        double x;
                        uint64_t u = uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
                        std::memcpy(&x, &u, 8);
                        v = x;
                    }
                    // NaN would pass through the clamp and spoil the whole frame's average;
                    // infinity is silenced here too instead of becoming full scale.
                    if (!std::isfinite(v))
                        v = 0.0;
                    sum += std::clamp(v, -1.0, 1.0);
                }
                out.samples[size_t(f)] = float(sum / channels);
            }
            if (frames == 0) {
                error = QStringLiteral("the WAV file holds no audio");
                return false;
            }
            return true;
        }
        // Chunks are padded to an even length that len does not count: a 5-byte chunk moves pos by
        // 6 past its header. Unknown chunks are skipped this way.
        pos = body + len + (len & 1);
    }
    error = haveFmt ? QStringLiteral("the WAV file holds no audio")
                    : QStringLiteral("damaged WAV file: no format chunk");
    return false;
}

bool readWav(const QString& path, WavAudio& out, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    // Checked before readAll(), which takes the whole file into memory.
    if (f.size() > kMaxFile) {
        error = QStringLiteral("%1 is too large").arg(path);
        return false;
    }
    return parseWav(f.readAll(), out, error);
}

bool writeWav(const QString& path, const std::vector<int16_t>& samples, int sampleRate, QString& error)
{
    QByteArray b;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    b.append("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    put32(b, 36 + dataBytes);
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, uint32_t(sampleRate));
    // Bytes per second, then bytes per frame and bits per sample; 8000 Hz mono gives 16000, 2 and
    // 16.
    put32(b, uint32_t(sampleRate) * 2);
    put16(b, 2);
    put16(b, 16);
    b.append("data");
    put32(b, dataBytes);
    for (int16_t s : samples)
        put16(b, uint16_t(s));
    // QSaveFile replaces the target only on commit(), so a failed write leaves an existing file as
    // it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size() || !f.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace halvix::psk
