/*
 * Turns an AirFrame into length-prefixed bytes and back, and checks the calls it carries. Received
 * bytes pile up in buffer_ through feed(), and next() cuts frames from its front, so a caller
 * loops until it returns nothing and then looks at takeError() and failed().
 */
#include "tncsim/AirFrame.h"

#include <QtEndian>

namespace {
constexpr int kHeaderBytes = 4;
constexpr qsizetype kMaxBody = 3 + 2 * kMaxFrameCall + kMaxFrameText;

bool validKind(quint8 k)
{
    return k >= static_cast<quint8>(AirFrame::Kind::Info) && k <= static_cast<quint8>(AirFrame::Kind::Gone);
}
} // namespace

QByteArray normalisedCall(const QByteArray& call)
{
    QByteArray c = call.trimmed().toUpper();
    // "Q1ABC-0" becomes "Q1ABC", while "Q1ABC-10" does not end in "-0" and keeps its suffix.
    if (c.endsWith("-0"))
        c.chop(2);
    return c;
}

bool isValidFrameCall(const QByteArray& call)
{
    if (call.isEmpty() || call.size() > kMaxFrameCall)
        return false;
    for (char c : call)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-'))
            return false;
    return true;
}

QByteArray encodeFrame(const AirFrame& frame)
{
    // The cuts keep each call's length within its one byte and the body within kMaxBody, past
    // which next() gives up on the whole stream.
    const QByteArray from = frame.from.left(kMaxFrameCall);
    const QByteArray to = frame.to.left(kMaxFrameCall);
    const QByteArray text = frame.text.left(kMaxFrameText);
    QByteArray body;
    body.reserve(3 + from.size() + to.size() + text.size());
    body.append(static_cast<char>(frame.kind));
    body.append(static_cast<char>(from.size()));
    body.append(from);
    body.append(static_cast<char>(to.size()));
    body.append(to);
    body.append(text);
    char length[kHeaderBytes];
    qToBigEndian(static_cast<quint32>(body.size()), length);
    return QByteArray(length, kHeaderBytes) + body;
}

void FrameReader::feed(const QByteArray& bytes)
{
    if (!failed_)
        buffer_.append(bytes);
}

QString FrameReader::takeError()
{
    QString e = error_;
    error_.clear();
    return e;
}

std::optional<AirFrame> FrameReader::next()
{
    while (!failed_ && buffer_.size() >= kHeaderBytes) {
        const quint32 length = qFromBigEndian<quint32>(buffer_.constData());
        // The least is the kind and two zero call lengths; the most is 3 + 2 * 15 + 4096 = 4129.
        if (length < 3 || length > kMaxBody) {
            failed_ = true;
            buffer_.clear();
            error_ = QStringLiteral("a frame length of %1 bytes; the stream is out of step").arg(length);
            return std::nullopt;
        }
        if (buffer_.size() < kHeaderBytes + static_cast<qsizetype>(length))
            return std::nullopt;
        const QByteArray body = buffer_.mid(kHeaderBytes, length);
        // Removed before the contents are checked, so each `continue` below moves on to the
        // following frame.
        buffer_.remove(0, kHeaderBytes + length);

        const auto kind = static_cast<quint8>(body[0]);
        const int fromLen = static_cast<quint8>(body[1]);
        // The destination's length byte sits at 2 + fromLen: with fromLen 3, a 5-byte body ends
        // just before it.
        if (!validKind(kind) || 2 + fromLen >= body.size()) {
            error_ = QStringLiteral("a frame of unknown kind %1 or with a cut call").arg(kind);
            continue;
        }
        const int toLen = static_cast<quint8>(body[2 + fromLen]);
        if (3 + fromLen + toLen > body.size()) {
            error_ = QStringLiteral("a frame whose destination call is cut");
            continue;
        }
        AirFrame f;
        f.kind = static_cast<AirFrame::Kind>(kind);
        f.from = body.mid(2, fromLen);
        f.to = body.mid(3 + fromLen, toLen);
        f.text = body.mid(3 + fromLen + toLen);
        // The length limit alone does not bound the text: two 1-byte calls in a 4129-byte body
        // leave 4124 bytes.
        if (!isValidFrameCall(f.from) || !isValidFrameCall(f.to) || f.text.size() > kMaxFrameText) {
            error_ = QStringLiteral("a frame with a bad call or too much text");
            continue;
        }
        return f;
    }
    return std::nullopt;
}
