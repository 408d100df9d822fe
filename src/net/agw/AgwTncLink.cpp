/*
 * Runs a TNC2 emulator over a TCP connection to a packet engine and reconnects when that
 * connection fails. Station bytes pass through write() to the emulator and leave as encoded
 * frames; socket bytes pass through the frame reader to the emulator, whose text goes out as
 * bytesReceived(). A session begins in startSession(), reached from open() or from a retry, and
 * ends in close() or fail(). The handlers check started_, and session_ changes at both ends of a
 * session, so queued or interrupted work can tell that its own is over.
 */
#include "net/agw/AgwTncLink.h"

#include "net/agw/AgwFrame.h"
#include "net/agw/Tnc2Emulator.h"

#include <QTcpSocket>
#include <algorithm>

AgwTncLink::AgwTncLink(QObject* parent)
    : TncLink(parent)
    , socket_(new QTcpSocket(this))
{
    retry_.setSingleShot(true);
    attemptTimeout_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &AgwTncLink::startAttempt);
    seconds_.setTimerType(Qt::PreciseTimer);
    connect(&seconds_, &QTimer::timeout, this, &AgwTncLink::onSecond);
    connect(&attemptTimeout_, &QTimer::timeout, this, [this] {
        if (!started_ && socket_->state() != QAbstractSocket::ConnectedState)
            attemptFailed(QStringLiteral("No answer within %1 s").arg(kConnectMs / 1000));
    });
    connect(socket_, &QTcpSocket::connected, this, &AgwTncLink::onConnected);
    connect(socket_, &QTcpSocket::readyRead, this, &AgwTncLink::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &AgwTncLink::onSocketLost);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (blocking_)
            return; // open() reports its own failure
        // One loss can arrive both here and through disconnected(): fail() clears started_ on the
        // first, so the second does nothing.
        if (started_)
            onSocketLost();
        else if (wanted_)
            attemptFailed(socket_->errorString());
    });
}

AgwTncLink::~AgwTncLink()
{
    // The socket is a child object and outlives the members its handlers use, so it is shut down
    // while they still exist.
    close();
}

bool AgwTncLink::open(const Settings& settings)
{
    close();
    settings_ = settings;
    wanted_ = true;
    error_.clear();
    emulator_ = std::make_unique<agw::Tnc2Emulator>(settings_.myCall);
    // The station waits for the answer here, so it can warn once when there is none.
    blocking_ = true;
    // connected() fires inside the wait below; blocking_ makes onConnected() ignore it, so open()
    // starts the session itself and linkUp() stays reserved for retries.
    socket_->connectToHost(settings_.networkHost, settings_.networkPort);
    const bool connected = socket_->waitForConnected(kConnectMs);
    blocking_ = false;
    if (connected) {
        startSession();
        return true;
    }
    error_ = describe(socket_->errorString());
    socket_->abort();
    scheduleRetry();
    return false;
}

// The flags are cleared before abort(), whose disconnected() signal then finds no session and
// reports nothing.
void AgwTncLink::close()
{
    wanted_ = false;
    started_ = false;
    ++session_;
    retry_.stop();
    attemptTimeout_.stop();
    seconds_.stop();
    socket_->abort();
}

bool AgwTncLink::isOpen() const
{
    return started_ && socket_->state() == QAbstractSocket::ConnectedState;
}

qint64 AgwTncLink::write(const QByteArray& bytes)
{
    if (!isOpen())
        return 0;
    const agw::Tnc2Emulator::Output out = emulator_->fromStation(bytes);
    sendFrames(out.frames);
    if (!out.text.isEmpty()) {
        // The station may write again from its receive handler: not from in here.
        const quint64 session = session_;
        QMetaObject::invokeMethod(
            this,
            [this, session, text = out.text] {
                // A close() or reconnect before this runs has changed session_, and the old
                // session's reply is dropped.
                if (session == session_)
                    Q_EMIT bytesReceived(text);
            },
            Qt::QueuedConnection);
    }
    return bytes.size();
}

void AgwTncLink::setRetryIntervalMs(int ms)
{
    retryMs_ = std::max(1, ms);
}

void AgwTncLink::setSecondMs(int ms)
{
    // At least 1, because onSecond() divides by it.
    secondMs_ = std::max(1, ms);
    if (seconds_.isActive())
        seconds_.start(secondMs_);
}

bool AgwTncLink::retrying() const
{
    return wanted_ && !started_;
}

void AgwTncLink::scheduleRetry()
{
    if (wanted_)
        retry_.start(retryMs_);
}

void AgwTncLink::startAttempt()
{
    // One attempt at a time: a socket still busy with one is left alone.
    if (!wanted_ || started_ || socket_->state() != QAbstractSocket::UnconnectedState)
        return;
    // Armed first: connectToHost may report a failure before it returns.
    attemptTimeout_.start(kConnectMs);
    socket_->connectToHost(settings_.networkHost, settings_.networkPort);
}

void AgwTncLink::attemptFailed(const QString& reason)
{
    attemptTimeout_.stop();
    error_ = describe(reason);
    // Back to the unconnected state, without which startAttempt() would refuse the next try.
    socket_->abort();
    scheduleRetry();
}

void AgwTncLink::onConnected()
{
    if (blocking_ || started_ || !wanted_)
        return;
    attemptTimeout_.stop();
    startSession();
    Q_EMIT linkUp();
}

void AgwTncLink::startSession()
{
    // The engine may have been restarted: every session registers and asks for
    // monitoring again. A new stream gets a new reader; the TNC stays as set.
    reader_ = std::make_unique<agw::FrameReader>();
    started_ = true;
    ++session_;
    error_.clear();
    sendFrames(emulator_->startFrames());
    sessionClock_.start();
    secondsTicked_ = 0;
    seconds_.start(secondMs_);
    // Bytes that came before started_ was set were left unread by onReadyRead(), and no new signal
    // is due for them. Queued, so open() returns or linkUp() goes out first.
    if (socket_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &AgwTncLink::onReadyRead, Qt::QueuedConnection);
}

void AgwTncLink::onReadyRead()
{
    if (!started_)
        return;
    reader_->feed(socket_->readAll());
    QByteArray text;
    const quint64 session = session_;
    while (const std::optional<agw::Frame> frame = reader_->next()) {
        if (session != session_)
            return; // the link went while answering the engine
        const agw::Tnc2Emulator::Output out = emulator_->fromEngine(*frame);
        sendFrames(out.frames);
        text += out.text;
    }
    // Copied before the signal: a receiver may call open(), which replaces the reader.
    const bool outOfStep = reader_->failed();
    const QString why = reader_->error();
    if (!text.isEmpty())
        Q_EMIT bytesReceived(text);
    // The text before the bad header is the engine's and shown; then the link goes.
    if (outOfStep && session == session_)
        fail(why);
}

void AgwTncLink::onSocketLost()
{
    if (!started_)
        return;
    fail(socket_->error() == QAbstractSocket::UnknownSocketError
            ? QStringLiteral("The engine closed the connection")
            : socket_->errorString());
}

// The state is settled and the retry armed before either signal goes out, so a receiver sees a
// closed link and may call open() or close() itself.
void AgwTncLink::fail(const QString& reason)
{
    if (!started_)
        return;
    started_ = false;
    ++session_;
    seconds_.stop();
    const QByteArray dropped = emulator_->linkDropped();
    socket_->abort();
    error_ = reason;
    scheduleRetry();
    if (!dropped.isEmpty())
        Q_EMIT bytesReceived(dropped);
    Q_EMIT linkLost(reason);
}

void AgwTncLink::onSecond()
{
    if (!started_)
        return;
    // Counted from the session's start, so a late timer loses no time.
    const qint64 whole = sessionClock_.elapsed() / secondMs_;
    // With 1000 ms seconds and 1 counted, a timer firing at 3200 ms gives whole = 3 and ticks 2.
    // One firing early, at 2990 ms with 2 counted, ticks nothing; the next makes it up.
    if (whole <= secondsTicked_)
        return;
    const agw::Tnc2Emulator::Output out = emulator_->tick(int(whole - secondsTicked_));
    secondsTicked_ = whole;
    sendFrames(out.frames);
    if (!out.text.isEmpty())
        Q_EMIT bytesReceived(out.text);
}

void AgwTncLink::sendFrames(const QList<agw::Frame>& frames)
{
    if (socket_->state() != QAbstractSocket::ConnectedState)
        return;
    for (const agw::Frame& frame : frames)
        socket_->write(agw::encode(frame));
}

// Adds the configured host and port, as in "No answer within 3 s (host:8000)".
QString AgwTncLink::describe(const QString& reason) const
{
    return QStringLiteral("%1 (%2:%3)").arg(reason, settings_.networkHost).arg(settings_.networkPort);
}
