#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// One frame on the simulated radio channel. Calls are upper case, A-Z, 0-9,
// "/" and "-", at most 15 characters; the text is what the frame carries.
struct AirFrame {
    enum class Kind : quint8 {
        Info = 1, // connected text
        Ui = 2, // unconnected text: beacons, CQ, UNPROTO
        ConnectRequest = 3,
        ConnectAck = 4,
        Busy = 5, // the called station is connected to someone else
        Disconnect = 6,
        Gone = 7, // sent by the relay only: the station `from` left the channel
    };
    Kind kind = Kind::Ui;
    QByteArray from;
    QByteArray to;
    QByteArray text;

    bool operator==(const AirFrame&) const = default;
};

constexpr int kMaxFrameText = 4096;
constexpr int kMaxFrameCall = 15;

// "Q1ABC-0" and "q1abc" are the same station.
QByteArray normalisedCall(const QByteArray& call);
bool isValidFrameCall(const QByteArray& call);

// On the wire: a 4-byte big-endian length of the rest, the kind byte, the
// length byte and bytes of each call, then the text.
QByteArray encodeFrame(const AirFrame& frame);

// Takes the bytes of one connection in any pieces and hands out whole frames.
// A length that no frame can have means the stream is out of step: the reader
// stops for good (failed()), and the connection should be dropped. A frame of
// the right length with bad contents is skipped, and error() says why.
class FrameReader {
public:
    void feed(const QByteArray& bytes);
    // The next whole, valid frame, if any; skips bad ones.
    std::optional<AirFrame> next();
    bool failed() const { return failed_; }
    // The last problem seen; cleared by takeError().
    QString takeError();

private:
    QByteArray buffer_;
    bool failed_ = false;
    QString error_;
};
