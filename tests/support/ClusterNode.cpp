/*
 * Plays the node's side of a telnet session for several clients at once. accept() gives each new
 * socket a slot in received_ and a guarded pointer in clients_, then sends the option offers and
 * the greeting. From then on each read is appended to the slot and may trigger a reply before
 * bytesReceived() is emitted. The slots are never removed, while sending and counting pass over
 * sockets that have closed.
 */
#include "ClusterNode.h"

namespace {
constexpr char IAC = char(255), WILL = char(251), DO = char(253), SB = char(250), SE = char(240);
constexpr char ECHO = char(1), SGA = char(3), TTYPE = char(24), NAWS = char(31);
}

ClusterNode::ClusterNode(QObject* parent)
    : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &ClusterNode::accept);
}

bool ClusterNode::listen(quint16 port)
{
    return server_.listen(QHostAddress::LocalHost, port);
}

int ClusterNode::clientCount() const
{
    int count = 0;
    for (const auto& client : clients_)
        count += client && client->state() == QAbstractSocket::ConnectedState;
    return count;
}

QByteArray ClusterNode::received() const
{
    return received_.isEmpty() ? QByteArray() : received_.last();
}

QByteArray ClusterNode::receivedAll() const
{
    return received_.join();
}

void ClusterNode::accept()
{
    while (QTcpSocket* client = server_.nextPendingConnection()) {
        // The handler captures the slot's number, not a reference: the list may move as it grows,
        // but it never shrinks, so the number stays right.
        const auto index = received_.size();
        received_.append(QByteArray());
        clients_.append(client);
        ++connections_;
        connect(client, &QTcpSocket::readyRead, this, [this, client, index] {
            const QByteArray bytes = client->readAll();
            received_[index] += bytes;
            // The first line a client sends is its call: greet it as a node does.
            const QByteArray& all = received_[index];
            if (all.count('\n') == 1 && bytes.contains('\n')) {
                QByteArray call = all.left(all.indexOf('\n'));
                // Telnet replies may precede the call: what follows the last 240 (SE) byte is
                // kept, and with none, -1 + 1 = 0 keeps the whole line.
                call = call.mid(call.lastIndexOf(char(240)) + 1).trimmed();
                client->write(
                    "Hello " + call + ", this is TEST-1 running DXSpider\r\n" + call + " de TEST-1 >\r\n");
            }
            // A client that agrees to send its terminal type is asked for it.
            const QByteArray willTtype = QByteArray() + IAC + WILL + TTYPE;
            if (bytes.contains(willTtype))
                client->write(QByteArray() + IAC + SB + TTYPE + char(1) + IAC + SE);
            Q_EMIT bytesReceived();
        });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        if (negotiate) {
            // The empty QByteArray makes each + append a byte; without it the chars would be added
            // up as integers.
            client->write(
                QByteArray() + IAC + WILL + ECHO + IAC + DO + TTYPE + IAC + DO + NAWS + IAC + WILL + SGA);
        }
        client->write(greeting);
        Q_EMIT clientConnected();
    }
}

void ClusterNode::send(const QByteArray& bytes)
{
    for (const auto& client : clients_) {
        if (client && client->state() == QAbstractSocket::ConnectedState)
            client->write(bytes);
    }
}

QByteArray ClusterNode::spotLine(int n, bool colours)
{
    // For n = 27 the call is DL7XB and the frequency 14002.7; five spaces of padding make the
    // frequency end at column 24.
    const QByteArray call = "DL" + QByteArray::number(n % 10) + "X" + QByteArray(1, char('A' + n % 26));
    const QByteArray freq = QByteArray::number(14000.0 + (n % 350) / 10.0, 'f', 1);
    QByteArray line = "DX de G4ABC:" + QByteArray(24 - 12 - freq.size(), ' ') + freq + "  "
        + call.leftJustified(13) + QByteArray("CQ CQ spot ") + QByteArray::number(n).leftJustified(20)
        + "1234Z\a\a\r\n";
    // The insert at 5, right after "DX de", is done before the prefix goes on, which would shift
    // that offset.
    if (colours)
        line = "\x1b[0m" + line.insert(5, "\x1b[1;33m");
    return line;
}

void ClusterNode::sendSpots(int count, bool colours)
{
    QByteArray burst;
    for (int n = 0; n < count; ++n)
        burst += spotLine(n, colours);
    send(burst);
}

void ClusterNode::dropClients()
{
    for (const auto& client : clients_) {
        if (client)
            client->disconnectFromHost();
    }
}
