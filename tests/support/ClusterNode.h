#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A DX cluster node on 127.0.0.1 for the tests and the demo: it offers to
// echo and asks for the terminal type as a real node does, greets with a
// login prompt naming its software, and records every byte each client
// sends. Spots and any other bytes are sent on request.
class ClusterNode final : public QObject {
    Q_OBJECT
public:
    explicit ClusterNode(QObject* parent = nullptr);

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    // Stops listening; connections already made stay.
    void stopListening() { server_.close(); }
    quint16 port() const { return server_.serverPort(); }

    // What the node sends on a new connection, after its option offers.
    QByteArray greeting = "Welcome to the TEST-1 DXSpider node\r\n\r\nlogin: ";
    // Whether the option offers (WILL ECHO, DO TTYPE, DO NAWS, WILL SGA)
    // go out first.
    bool negotiate = true;

    int connectionCount() const { return connections_; }
    int clientCount() const;
    // Everything the newest client sent, byte for byte.
    QByteArray received() const;
    // Everything every client sent, in connection order.
    QByteArray receivedAll() const;

    // Bytes to every connected client.
    void send(const QByteArray& bytes);
    // `count` "DX de" lines (with colour codes when asked), in one write.
    void sendSpots(int count, bool colours = false);
    static QByteArray spotLine(int n, bool colours = false);
    // The node drops every client.
    void dropClients();

Q_SIGNALS:
    void clientConnected();
    void bytesReceived();

private:
    void accept();

    QTcpServer server_;
    QList<QPointer<QTcpSocket>> clients_;
    QList<QByteArray> received_;
    int connections_ = 0;
};
