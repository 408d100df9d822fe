#pragma once
#include "platform/TncLink.h"

#include <QTimer>

class QSerialPort;

// TncLink over Qt SerialPort. 8 data bits, no parity, 1 stop bit, no flow
// control; DTR and RTS raised. Carrier detect is polled, as Qt has no signal
// for modem line changes.
class SerialTncLink final : public TncLink {
    Q_OBJECT
public:
    explicit SerialTncLink(QObject* parent = nullptr);
    ~SerialTncLink() override;

    bool open(const Settings& settings) override;
    void close() override;
    bool isOpen() const override;
    qint64 write(const QByteArray& bytes) override;
    std::optional<bool> carrierDetect() const override;
    QString errorString() const override { return error_; }

private:
    void onReadyRead();
    void onError(int error);
    void pollCarrier();
    void fail(const QString& reason);

    QSerialPort* port_;
    QTimer carrierPoll_;
    std::optional<bool> lastCarrier_;
    QString error_;
};
