#include "tncsim/SocketChannel.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A member that reads nothing must not make the relay hold its frames forever.
constexpr qint64 kMaxUnsent = 1 << 20;
constexpr int kRetryMs = 100;
} // namespace

SocketChannel::SocketChannel(QString path, QObject* parent)
    : QObject(parent)
    , path_(std::move(path))
{
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &SocketChannel::tryJoin);
}

SocketChannel::~SocketChannel()
{
    for (auto& [id, m] : members_) {
        m.socket->disconnect(this);
        m.socket->abort();
    }
    if (client_) {
        client_->disconnect(this);
        client_->abort();
    }
    if (server_)
        server_->close();
    // The lock file stays: removing it could let two relays start.
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool SocketChannel::start()
{
    const QByteArray lockPath = QFile::encodeName(path_ + QStringLiteral(".lock"));
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        error_ = QStringLiteral("cannot open %1: %2")
                     .arg(QString::fromLocal8Bit(lockPath), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    tryJoin();
    return error_.isEmpty();
}

void SocketChannel::tryJoin()
{
    if (isJoined())
        return;
    // The relay replaces a stale socket file; never anything else.
    struct stat st { };
    if (::lstat(QFile::encodeName(path_).constData(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
        error_ = QStringLiteral("%1 exists and is not a socket").arg(path_);
        emit notice(error_);
        return;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        if (becomeRelay())
            return;
        ::flock(lockFd_, LOCK_UN);
    } else {
        auto* socket = new QLocalSocket(this);
        socket->connectToServer(path_);
        // A local socket connects at once or not at all.
        if (socket->waitForConnected(500)) {
            client_ = socket;
            clientReader_ = FrameReader();
            connect(client_, &QLocalSocket::readyRead, this, &SocketChannel::readRelay);
            connect(client_, &QLocalSocket::disconnected, this, &SocketChannel::relayGone);
            return;
        }
        delete socket;
    }
    // The relay is starting or has just gone; look again shortly.
    retry_.start(kRetryMs);
}

bool SocketChannel::becomeRelay()
{
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left there belongs to a relay that died.
    QLocalServer::removeServer(path_);
    if (!server->listen(path_)) {
        emit notice(QStringLiteral("cannot listen on %1: %2").arg(path_, server->errorString()));
        delete server;
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SocketChannel::acceptMembers);
    ownId_ = hub_.join([this](const AirFrame& f) { emit frameReceived(f); });
    return true;
}

void SocketChannel::acceptMembers()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        const int id = hub_.join([this, socket](const AirFrame& f) {
            if (socket->bytesToWrite() > kMaxUnsent) {
                // Dropped from the event loop: the hub is handing out frames.
                QMetaObject::invokeMethod(socket, &QLocalSocket::abort, Qt::QueuedConnection);
                return;
            }
            socket->write(encodeFrame(f));
        });
        members_[id].socket = socket;
        connect(socket, &QLocalSocket::readyRead, this, [this, id] { readMember(id); });
        connect(socket, &QLocalSocket::disconnected, this, [this, id] { dropMember(id, {}); });
    }
}

void SocketChannel::readMember(int id)
{
    auto it = members_.find(id);
    if (it == members_.end())
        return;
    it->second.reader.feed(it->second.socket->readAll());
    // Look the member up each time: handing a frame out may end a link.
    for (;;) {
        it = members_.find(id);
        if (it == members_.end())
            return;
        const auto frame = it->second.reader.next();
        if (!frame)
            break;
        hub_.transmit(id, *frame);
    }
    const QString problem = it->second.reader.takeError();
    if (it->second.reader.failed()) {
        dropMember(id, problem);
        return;
    }
    if (!problem.isEmpty())
        emit notice(QStringLiteral("a station sent %1; it was left out").arg(problem));
}

void SocketChannel::dropMember(int id, const QString& why)
{
    auto it = members_.find(id);
    if (it == members_.end())
        return;
    QLocalSocket* socket = it->second.socket;
    members_.erase(it);
    if (!why.isEmpty())
        emit notice(QStringLiteral("a station sent %1; it is cut off").arg(why));
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    hub_.leave(id);
}

void SocketChannel::readRelay()
{
    clientReader_.feed(client_->readAll());
    while (auto frame = clientReader_.next()) {
        emit frameReceived(*frame);
        if (!client_)
            return;
    }
    const QString problem = clientReader_.takeError();
    if (!problem.isEmpty())
        emit notice(QStringLiteral("the channel sent %1").arg(problem));
    if (clientReader_.failed()) {
        client_->abort();
    }
}

void SocketChannel::relayGone()
{
    if (!client_)
        return;
    client_->disconnect(this);
    client_->deleteLater();
    client_ = nullptr;
    emit notice(QStringLiteral("the channel's relay is gone; joining again"));
    emit channelLost();
    retry_.start(kRetryMs);
}

void SocketChannel::transmit(const AirFrame& frame)
{
    if (server_)
        hub_.transmit(ownId_, frame);
    else if (client_)
        client_->write(encodeFrame(frame));
    // Not joined (between relays): the frame is lost, as on a dead channel.
}
