#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

// A serial connection (the TNC's, or the radio's) as the rest of the
// station sees it.
// Tests talk to a real pseudo-terminal behind SerialTncLink, or to a fake.
class TncLink : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QString device; // e.g. /dev/ttyUSB0 or a pseudo-terminal
        int bitRate = 1200; // 1200, 2400, 4800 or 9600
        // 8N1 unless the operator sets the line otherwise for this run.
        int dataBits = 8; // 7 or 8
        int stopBits = 1; // 1 or 2
        char parity = 'N'; // 'N', 'O', 'E', 'M' (mark) or 'S' (space)
        // A soundcard TNC program over the network instead of a device: its
        // host and port, and the call the station registers with it.
        QString networkHost {};
        quint16 networkPort = 0;
        QByteArray myCall {};
    };

    using QObject::QObject;
    ~TncLink() override = default;

    virtual bool open(const Settings& settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes bytes as they are; nothing when closed. Returns bytes accepted.
    virtual qint64 write(const QByteArray& bytes) = 0;
    // Carrier detect, or nullopt when the device cannot report modem lines.
    virtual std::optional<bool> carrierDetect() const = 0;
    virtual QString errorString() const = 0;

Q_SIGNALS:
    void bytesReceived(const QByteArray& bytes);
    void carrierChanged(bool active);
    // The device failed while open (pulled out, peer gone). The link is
    // already closed when this is emitted; it is emitted once per failure.
    void linkLost(const QString& reason);
    // A link that came up by itself after open() (a network TNC reached
    // again after it had gone or refused).
    void linkUp();
};

// Any bit rate other than the four the TNCs use is taken as 1200.
int normaliseBitRate(int stored);
