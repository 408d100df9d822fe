#pragma once
#include "platform/TncLink.h"

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

class QTcpSocket;

namespace agw {
class Tnc2Emulator;
class FrameReader;
struct Frame;
} // namespace agw

// A soundcard TNC program over its AGW network interface, seen as a TNC2 in
// packet mode. open() connects to the settings' network host and port; a
// refused or dropped connection is tried again every 10 s (one attempt at a
// time) until close(); linkUp() says when it is back. A frame out of step
// closes the connection with linkLost().
//
// Failures while open come out in this order: the TNC's own
// "*** DISCONNECTED" (bytesReceived) when a station was linked, then
// linkLost(); the link is already closed by then and the retries run.
// The TNC keeps what the station set (MYCALL, UNPROTO, BTEXT, BEACON...)
// across reconnects: only open() starts a fresh one.
class AgwTncLink final : public TncLink {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 10000;
    static constexpr int kConnectMs = 3000;

    explicit AgwTncLink(QObject* parent = nullptr);
    ~AgwTncLink() override;

    // Waits up to kConnectMs. False (errorString() says why, with the host
    // and port) leaves the retries running; they end with linkUp().
    bool open(const Settings& settings) override;
    // Stops the retries too; emits nothing.
    void close() override;
    bool isOpen() const override;
    // Hands the bytes to the TNC; its own replies ("cmd:") come out of
    // bytesReceived later, never inside write().
    qint64 write(const QByteArray& bytes) override;
    std::optional<bool> carrierDetect() const override { return std::nullopt; }
    QString errorString() const override { return error_; }

    // The wait between attempts; kRetryMs unless a test wants it shorter.
    void setRetryIntervalMs(int ms);
    // True while the link is down and the next attempt is waiting or running.
    bool retrying() const;
    // How long a second of the beacon clock lasts; tests shorten it.
    void setSecondMs(int ms);

private:
    void startAttempt();
    void attemptFailed(const QString& reason);
    void startSession();
    void onConnected();
    void onReadyRead();
    void onSocketLost();
    void fail(const QString& reason);
    void scheduleRetry();
    void onSecond();
    void sendFrames(const QList<agw::Frame>& frames);
    QString describe(const QString& reason) const;

    QTcpSocket* socket_;
    QTimer retry_; // the wait before the next attempt
    QTimer attemptTimeout_; // an attempt that neither connects nor fails
    QTimer seconds_; // the TNC's beacon clock, while a session runs
    QElapsedTimer sessionClock_;
    qint64 secondsTicked_ = 0;
    int secondMs_ = 1000;
    std::unique_ptr<agw::Tnc2Emulator> emulator_;
    std::unique_ptr<agw::FrameReader> reader_;
    Settings settings_;
    QString error_;
    int retryMs_ = kRetryMs;
    bool wanted_ = false; // open() called and no close() since
    bool blocking_ = false; // inside open()'s wait: it reports for itself
    bool started_ = false; // connected and the start frames sent
    // Counts sessions, so work queued for one is dropped once it has ended.
    quint64 session_ = 0;
};
