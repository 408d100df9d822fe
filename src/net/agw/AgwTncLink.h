#pragma once
#include "platform/TncLink.h"

#include <memory>

class QTcpSocket;
class QTimer;

namespace agw {
class Tnc2Emulator;
class FrameReader;
} // namespace agw

// A soundcard TNC program over its AGW network interface, seen as a TNC2 in
// packet mode. open() connects to the settings' network host and port; a
// refused or dropped connection is tried again every 10 s (one attempt at a
// time) until close(); linkUp() says when it is back. A frame out of step
// closes the connection with linkLost().
class AgwTncLink final : public TncLink {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 10000;
    static constexpr int kConnectMs = 3000;

    explicit AgwTncLink(QObject* parent = nullptr);
    ~AgwTncLink() override;

    bool open(const Settings& settings) override;
    void close() override;
    bool isOpen() const override;
    qint64 write(const QByteArray& bytes) override;
    std::optional<bool> carrierDetect() const override { return std::nullopt; }
    QString errorString() const override { return error_; }

private:
    QString error_;
};
