#pragma once
// The test's own station on a soundcard TNC program's AGW port: registers a
// call, turns monitoring on, sends unproto text, connects, sends data and
// disconnects, and keeps every frame the engine reports with the time it
// came (steady clock), for the tests and the benchmark to look through.
#include "net/agw/AgwFrame.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpSocket>
#include <functional>
#include <optional>

class AgwTestClient {
public:
    struct Received {
        agw::Frame frame;
        qint64 atNs = 0; // std::chrono::steady_clock, when it was read
    };

    AgwTestClient();
    AgwTestClient(const AgwTestClient&) = delete;
    AgwTestClient& operator=(const AgwTestClient&) = delete;

    // Connects to 127.0.0.1:port and registers `call` (waits for the engine's
    // yes); then monitoring on ('m') and, with rawFrames, raw frames ('k').
    // False with failure() saying why.
    bool open(quint16 port, const QByteArray& call, bool rawFrames = false, int ms = 5000);
    void close();
    bool isOpen() const;
    QByteArray call() const { return call_; }
    QString failure() const { return failure_; }

    void send(const agw::Frame& frame);
    void sendUnproto(const QByteArray& to, const QByteArray& text); // 'M'
    void connectTo(const QByteArray& to); // 'C'
    void sendData(const QByteArray& to, const QByteArray& text); // 'D'
    void disconnectFrom(const QByteArray& to); // 'd'

    // Every frame since open() or clear(), in order.
    const QList<Received>& frames() const { return frames_; }
    void clear() { frames_.clear(); }
    // The first frame so far, or within ms, of `kind` whose data contains
    // `contains`; nullopt when none came.
    std::optional<Received> waitFor(char kind, const QByteArray& contains = {}, int ms = 10000);
    // Called for each frame as it is read (the benchmark times them).
    void onFrame(std::function<void(const Received&)> handler) { onFrame_ = std::move(handler); }

    // The frames as text, one a line, for failure messages.
    QString shown() const;

private:
    void readSome();
    agw::Frame frame(char kind, const QByteArray& to = {}) const;

    QTcpSocket socket_;
    agw::FrameReader reader_;
    QByteArray call_;
    QString failure_;
    QList<Received> frames_;
    std::function<void(const Received&)> onFrame_;
};
