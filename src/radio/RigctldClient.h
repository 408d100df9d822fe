#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <deque>

class QTcpSocket;

// A transceiver behind Hamlib's rig daemon, rigctld, over its text
// protocol on TCP: one command a line, each answered by a value line or by
// "RPRT n". Every rig Hamlib knows works through it, and other programs can
// share the rig.
class RigctldClient final : public QObject {
    Q_OBJECT
public:
    // "host", "host:port" or "[ipv6]:port"; the port defaults to rigctld's 4532.
    struct Address {
        QString host = QStringLiteral("localhost");
        quint16 port = 4532;
    };
    static bool parseAddress(const QString& text, Address& out);

    explicit RigctldClient(QObject* parent = nullptr);
    ~RigctldClient() override;

    void connectTo(const Address& address);
    void close();
    bool isConnected() const;

    void setFrequency(qint64 hz);
    void requestFrequency();
    // Hamlib's mode names: "LSB", "USB", "CW", "FM", "RTTY"; passband 0 is the rig's default.
    void setMode(const QByteArray& mode);
    void selectVfo(char vfo); // 'A' or 'B'
    void memoryMode();
    void scan(bool on);

Q_SIGNALS:
    void connected();
    void disconnected(const QString& reason);
    // An answer to requestFrequency.
    void frequencyRead(qint64 hz);
    // The daemon refused a command ("RPRT -n").
    void refused(const QByteArray& command, int code);
    // Every command as it is sent, for the radio dialogue.
    void sent(const QByteArray& line);

private:
    enum class Expect { Report, Frequency };
    void send(const QByteArray& line, Expect expect);
    void readLines();
    void handleLine(const QByteArray& line);

    QTcpSocket* socket_;
    QByteArray pending_; // the unfinished answer line
    struct Waiting {
        QByteArray command;
        Expect expect;
    };
    std::deque<Waiting> waiting_;
};
