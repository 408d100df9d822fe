/*
 * Talks to rigctld over a TCP socket, one text line per command. Answers carry no mark of the
 * command they belong to, so send() queues each command in waiting_ and handleLine() matches every
 * incoming line to the oldest entry. Whatever ends or replaces a connection must therefore empty
 * that queue, or later answers would be paired with the wrong commands.
 */
#include "radio/RigctldClient.h"

#include <QTcpSocket>

namespace {

// A daemon that never ends its line must not grow our memory.
constexpr qsizetype kMaxLine = 256;

} // namespace

// Writes `out` only on success. Blank text gives the defaults, and "[::1]:4533" gives host "::1"
// with port 4533.
bool RigctldClient::parseAddress(const QString& text, Address& out)
{
    Address a;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = a;
        return true;
    }
    QString portText;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close < 0)
            return false;
        a.host = t.mid(1, close - 1);
        const QString rest = t.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return false;
            portText = rest.mid(1);
        }
    } else if (t.count(u':') == 1) {
        a.host = t.section(u':', 0, 0);
        portText = t.section(u':', 1);
    } else {
        // No colon, or several, as in a bare IPv6 address like "::1": the whole text is the host.
        a.host = t;
    }
    if (a.host.isEmpty() || a.host.contains(u' '))
        return false;
    // A null portText means no port was written, so the default stays.
    if (!portText.isNull()) {
        bool ok = false;
        const uint port = portText.toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
            return false;
        a.port = quint16(port);
    }
    out = a;
    return true;
}

RigctldClient::RigctldClient(QObject* parent)
    : QObject(parent)
    , socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::connected, this, &RigctldClient::connected);
    connect(socket_, &QTcpSocket::readyRead, this, &RigctldClient::readLines);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        waiting_.clear();
        pending_.clear();
        Q_EMIT disconnected(QStringLiteral("rigctld closed the connection"));
    });
    // A failed connection attempt brings no disconnected signal from the socket, so it is reported
    // here.
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            waiting_.clear();
            Q_EMIT disconnected(socket_->errorString());
        }
    });
}

RigctldClient::~RigctldClient()
{
    // Cut off first, so that abort() can't call back into an object being destroyed.
    socket_->disconnect(this);
    socket_->abort();
}

void RigctldClient::connectTo(const Address& address)
{
    socket_->abort();
    waiting_.clear();
    pending_.clear();
    socket_->connectToHost(address.host, address.port);
}

void RigctldClient::close()
{
    waiting_.clear();
    pending_.clear();
    socket_->abort();
}

bool RigctldClient::isConnected() const
{
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void RigctldClient::send(const QByteArray& line, Expect expect)
{
    if (!isConnected())
        return;
    // The queue entry must follow each write one for one; the stored line lets refused() name its
    // command.
    socket_->write(line + '\n');
    waiting_.push_back({ line, expect });
    Q_EMIT sent(line);
}

void RigctldClient::setFrequency(qint64 hz)
{
    send("F " + QByteArray::number(hz), Expect::Report);
}

void RigctldClient::requestFrequency()
{
    send("f", Expect::Frequency);
}

void RigctldClient::setMode(const QByteArray& mode)
{
    send("M " + mode + " 0", Expect::Report);
}

void RigctldClient::selectVfo(char vfo)
{
    // Any character but 'B' selects VFO A.
    send(vfo == 'B' ? QByteArray("V VFOB") : QByteArray("V VFOA"), Expect::Report);
}

void RigctldClient::memoryMode()
{
    send("V MEM", Expect::Report);
}

void RigctldClient::scan(bool on)
{
    send(on ? QByteArray("g VFO 0") : QByteArray("g STOP 0"), Expect::Report);
}

void RigctldClient::readLines()
{
    // TCP may split or join lines: after "RPRT 0\n1407" the report is handled and "1407" waits for
    // its rest.
    pending_ += socket_->readAll();
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(end).trimmed();
        pending_.remove(0, end + 1);
        handleLine(line);
    }
    // Only the unfinished remainder is measured here, as complete lines are already gone.
    if (pending_.size() > kMaxLine)
        pending_.clear();
}

void RigctldClient::handleLine(const QByteArray& line)
{
    if (waiting_.empty())
        return; // nothing asked: not ours to act on
    const Waiting w = waiting_.front();
    waiting_.pop_front();
    // Tested before the expectation, because a refused frequency read is also answered by a
    // report: "RPRT -1" gives code -1.
    if (line.startsWith("RPRT ")) {
        bool ok = false;
        const int code = line.mid(5).toInt(&ok);
        if (ok && code != 0)
            Q_EMIT refused(w.command, code);
        return;
    }
    if (w.expect == Expect::Frequency) {
        bool ok = false;
        // Hamlib may write "14070000.000000" on some rigs.
        const double value = line.toDouble(&ok);
        // The bounds also reject NaN and keep the cast in range; adding 0.5 rounds to the nearest
        // hertz.
        if (ok && value >= 0 && value < 1e11)
            Q_EMIT frequencyRead(qint64(value + 0.5));
        return;
    }
    // A value where a report was expected: the answers are out of step,
    // which only a new connection would set right; take nothing from it.
}
