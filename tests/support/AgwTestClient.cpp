/*
 * Talks to an AGW engine over one TCP socket and keeps a timed log of what comes back. The sending
 * helpers build on frame(), which stamps the registered call, and go out through send(). Incoming
 * bytes pass from readyRead through readSome() into the frame reader, then into frames_ and the
 * optional handler. waitFor() and shown() work from that log, so open() has to come first, and
 * frames arrive only while Qt events are handled.
 */
#include "support/AgwTestClient.h"

#include "support/TestSupport.h"

#include <QHostAddress>
#include <chrono>

namespace {

constexpr quint8 kTextPid = 0xF0;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Printable text of a frame's data for a failure message.
QString printable(const QByteArray& data)
{
    QString out;
    for (char c : data) {
        // A plain char may be signed, so byte 0xF0 could compare as negative; as unsigned it is
        // 240 and prints as \xf0, while 0x41 stays A.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace

AgwTestClient::AgwTestClient()
{
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { readSome(); });
}

agw::Frame AgwTestClient::frame(char kind, const QByteArray& to) const
{
    agw::Frame f;
    f.kind = kind;
    f.callFrom = call_;
    f.callTo = to;
    return f;
}

bool AgwTestClient::open(quint16 port, const QByteArray& call, bool rawFrames, int ms)
{
    close();
    call_ = call;
    // A new reader and an empty log keep half a frame, or an earlier 'X' answer, of the last
    // connection from being taken for this one's.
    reader_ = agw::FrameReader();
    frames_.clear();
    socket_.connectToHost(QHostAddress::LocalHost, port);
    if (!socket_.waitForConnected(ms)) {
        failure_ = QStringLiteral("no AGW port at 127.0.0.1:%1: %2").arg(port).arg(socket_.errorString());
        return false;
    }
    send(frame('X'));
    const std::optional<Received> answer = waitFor('X', {}, ms);
    if (!answer || answer->frame.data != QByteArray(1, '\1')) {
        failure_ = QStringLiteral("the engine did not take the call %1: %2")
                       .arg(QString::fromLatin1(call),
                           answer ? printable(answer->frame.data) : QStringLiteral("no answer"));
        return false;
    }
    // No answer is awaited from here on: true means that the call was registered and the
    // monitoring requests were handed to the socket.
    send(frame('m'));
    if (rawFrames)
        send(frame('k'));
    return true;
}

void AgwTestClient::close()
{
    socket_.abort();
}

bool AgwTestClient::isOpen() const
{
    return socket_.state() == QAbstractSocket::ConnectedState;
}

void AgwTestClient::send(const agw::Frame& f)
{
    socket_.write(agw::encode(f));
    socket_.flush();
}

void AgwTestClient::sendUnproto(const QByteArray& to, const QByteArray& text)
{
    agw::Frame f = frame('M', to);
    f.pid = kTextPid;
    f.data = text;
    send(f);
}

void AgwTestClient::connectTo(const QByteArray& to)
{
    send(frame('C', to));
}

void AgwTestClient::sendData(const QByteArray& to, const QByteArray& text)
{
    agw::Frame f = frame('D', to);
    f.pid = kTextPid;
    f.data = text;
    send(f);
}

void AgwTestClient::disconnectFrom(const QByteArray& to)
{
    send(frame('d', to));
}

void AgwTestClient::readSome()
{
    reader_.feed(socket_.readAll());
    // One read may carry several frames or end inside one, so the reader is emptied until next()
    // has no whole frame left.
    while (std::optional<agw::Frame> f = reader_.next()) {
        frames_.append({ *f, nowNs() });
        if (onFrame_)
            onFrame_(frames_.back());
    }
    if (reader_.failed()) {
        failure_ = QStringLiteral("the engine's frames are out of step: ") + reader_.error();
        socket_.abort();
    }
}

std::optional<AgwTestClient::Received> AgwTestClient::waitFor(char kind, const QByteArray& contains, int ms)
{
    std::optional<Received> found;
    waitUntil(
        [&] {
            // The scan starts at the oldest entry, so a frame logged before the call counts too;
            // clear() first to wait for a new one.
            for (const Received& r : frames_)
                if (r.frame.kind == kind && r.frame.data.contains(contains)) {
                    found = r;
                    return true;
                }
            return false;
        },
        ms);
    return found;
}

QString AgwTestClient::shown() const
{
    QString out;
    for (const Received& r : frames_)
        out += QStringLiteral("%1 %2>%3 %4\n")
                   .arg(QLatin1Char(r.frame.kind))
                   .arg(QString::fromLatin1(r.frame.callFrom), QString::fromLatin1(r.frame.callTo),
                       printable(r.frame.data));
    return out;
}
