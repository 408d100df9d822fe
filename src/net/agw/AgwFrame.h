#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The AGW packet engine protocol (TCP, port 8000 by default) as a soundcard
// TNC program offers it: frames of a 36-byte header and their data, and the
// raw AX.25 frames it reports with monitoring of raw frames on ("K").
namespace agw {

constexpr int kHeaderSize = 36;
// No frame of the protocol carries more: an AX.25 frame is a few hundred
// bytes, a monitor text not much more. A header claiming more is out of step.
constexpr quint32 kMaxDataLength = 8192;

struct Frame {
    quint8 port = 0; // the engine's radio port, from 0
    char kind = 0; // 'X' register, 'm' monitor, 'k' raw frames, 'C', 'D', 'd', 'M', 'V', 'U', 'K'...
    quint8 pid = 0;
    QByteArray callFrom; // at most 10 characters on the wire
    QByteArray callTo;
    QByteArray data;
    quint32 user = 0;
    bool operator==(const Frame&) const = default;
};

// The frame on the wire: header (calls NUL-padded to 10, length little-endian) and data.
QByteArray encode(const Frame& frame);

// Takes a connection's bytes in any pieces and hands out whole frames. A
// header whose length no frame can have means the stream is out of step: the
// reader stops for good (failed(), error() says why) and the link is closed.
class FrameReader {
public:
    void feed(const QByteArray& bytes);
    std::optional<Frame> next();
    bool failed() const { return failed_; }
    QString error() const { return error_; }

private:
    QByteArray buffer_;
    bool failed_ = false;
    QString error_;
};

// A raw AX.25 frame (the data of a 'K' frame after its port byte).
struct Ax25Frame {
    QByteArray source; // "Q1ABC" or "Q1ABC-7"
    QByteArray destination;
    QList<QByteArray> digipeaters;
    QList<bool> repeated; // the H bit of each digipeater
    quint8 control = 0;
    std::optional<quint8> pid; // I and UI frames only
    QByteArray info;
    bool isUi() const { return (control & 0xEF) == 0x03; }
    bool isInfo() const { return (control & 0x01) == 0; }
};
// Nullopt for bytes that are no AX.25 frame (too short, a bad address field).
std::optional<Ax25Frame> decodeAx25(const QByteArray& bytes);

} // namespace agw
