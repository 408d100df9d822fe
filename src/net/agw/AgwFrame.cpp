#include "net/agw/AgwFrame.h"

#include <QtEndian>

namespace agw {

namespace {
    constexpr int kCallField = 10;
    constexpr int kLengthOffset = 28;
    constexpr int kUserOffset = 32;
    constexpr int kAddressSize = 7;
    constexpr int kMaxAddresses = 10; // destination, source and eight digipeaters
    constexpr quint8 kTextPid = 0xF0; // no layer 3: plain text

    void putCall(char* field, const QByteArray& call)
    {
        const qsizetype n = std::min<qsizetype>(call.size(), kCallField);
        std::copy_n(call.constData(), n, field);
    }

    QByteArray takeCall(const char* field)
    {
        int n = 0;
        while (n < kCallField && field[n] != '\0')
            ++n;
        return QByteArray(field, n);
    }

    // A kind is one ASCII letter; anything else in its place is no header.
    bool isKind(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }

    // One 7-byte address: six shifted characters, space padded, then the SSID byte.
    std::optional<QByteArray> decodeAddress(const char* bytes)
    {
        QByteArray call;
        bool padding = false;
        for (int i = 0; i < 6; ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b & 0x01)
                return std::nullopt; // an end-of-address bit inside the call
            const char c = static_cast<char>(b >> 1);
            if (c == ' ') {
                padding = true;
                continue;
            }
            if (padding || !((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return std::nullopt;
            call.append(c);
        }
        if (call.isEmpty())
            return std::nullopt;
        const int ssid = (static_cast<unsigned char>(bytes[6]) >> 1) & 0x0F;
        if (ssid != 0)
            call += '-' + QByteArray::number(ssid);
        return call;
    }
} // namespace

QByteArray encode(const Frame& frame)
{
    QByteArray out(kHeaderSize, '\0');
    char* h = out.data();
    h[0] = static_cast<char>(frame.port);
    h[4] = frame.kind;
    h[6] = static_cast<char>(frame.pid);
    putCall(h + 8, frame.callFrom);
    putCall(h + 18, frame.callTo);
    qToLittleEndian<quint32>(static_cast<quint32>(frame.data.size()), h + kLengthOffset);
    qToLittleEndian<quint32>(frame.user, h + kUserOffset);
    out += frame.data;
    return out;
}

void FrameReader::feed(const QByteArray& bytes)
{
    if (failed_)
        return;
    buffer_ += bytes;
}

std::optional<Frame> FrameReader::next()
{
    if (failed_ || buffer_.size() < kHeaderSize)
        return std::nullopt;
    const char* h = buffer_.constData();
    const quint32 length = qFromLittleEndian<quint32>(h + kLengthOffset);
    QString problem;
    if (length > kMaxDataLength)
        problem = QStringLiteral("AGW frame header claims %1 data bytes, more than the %2 a frame may carry")
                      .arg(length)
                      .arg(kMaxDataLength);
    else if (!isKind(h[4]))
        problem = QStringLiteral("AGW frame header with no frame kind (byte 0x%1)")
                      .arg(static_cast<unsigned char>(h[4]), 2, 16, QLatin1Char('0'));
    if (!problem.isEmpty()) {
        // Out of step: nothing after this can be trusted to start a frame.
        failed_ = true;
        error_ = problem + QStringLiteral("; the data from the engine is out of step");
        buffer_.clear();
        buffer_.squeeze();
        return std::nullopt;
    }
    if (buffer_.size() < kHeaderSize + qsizetype(length))
        return std::nullopt;
    Frame f;
    f.port = static_cast<quint8>(h[0]);
    f.kind = h[4];
    f.pid = static_cast<quint8>(h[6]);
    f.callFrom = takeCall(h + 8);
    f.callTo = takeCall(h + 18);
    f.user = qFromLittleEndian<quint32>(h + kUserOffset);
    f.data = buffer_.mid(kHeaderSize, length);
    buffer_.remove(0, kHeaderSize + length);
    return f;
}

std::optional<Ax25Frame> decodeAx25(const QByteArray& bytes)
{
    Ax25Frame f;
    qsizetype pos = 0;
    bool last = false;
    for (int n = 0; n < kMaxAddresses && !last; ++n) {
        if (bytes.size() - pos < kAddressSize)
            return std::nullopt;
        const char* a = bytes.constData() + pos;
        const auto call = decodeAddress(a);
        if (!call)
            return std::nullopt;
        const auto ssidByte = static_cast<unsigned char>(a[6]);
        last = (ssidByte & 0x01) != 0;
        if (n == 0) {
            if (last)
                return std::nullopt; // a destination and no source
            f.destination = *call;
        } else if (n == 1) {
            f.source = *call;
        } else {
            f.digipeaters.append(*call);
            f.repeated.append((ssidByte & 0x80) != 0);
        }
        pos += kAddressSize;
    }
    if (!last || pos >= bytes.size())
        return std::nullopt;
    f.control = static_cast<quint8>(bytes[pos++]);
    if (f.isInfo() || f.isUi()) {
        // A link set up with SABME numbers its frames modulo 128: an I frame
        // then has a second control byte before the PID. The frame does not
        // say which; a byte that is not the text PID followed by one that is
        // tells it.
        if (f.isInfo() && bytes.size() - pos >= 2 && static_cast<quint8>(bytes[pos]) != kTextPid
            && static_cast<quint8>(bytes[pos + 1]) == kTextPid)
            ++pos;
        if (pos >= bytes.size())
            return std::nullopt;
        f.pid = static_cast<quint8>(bytes[pos++]);
    }
    f.info = bytes.mid(pos);
    return f;
}

} // namespace agw
