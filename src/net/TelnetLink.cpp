/*
 * Runs a telnet session with a cluster node over a TCP socket, with libtelnet in between. Received
 * bytes go through telnet_recv() and come back as events, whose text is cut into lines and
 * searched for the login trigger; outgoing text takes the same detour and reaches the socket in
 * the send event. The socket's signals drive the connection state, and reconnecting_ and
 * closingByHand_ decide whether a drop leads to another attempt. Callsign and trigger must be set
 * before the node's prompt arrives, or no login is sent.
 */
#include "net/TelnetLink.h"

#include <QTcpSocket>
#include <libtelnet.h>
#include <netdb.h>

namespace {

// Terminal type is the one option we take; anything missing from this
// table, the node's echo among them, libtelnet refuses.
const telnet_telopt_t kOptions[] = {
    { TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT },
    { -1, 0, 0 },
};

std::optional<quint16> portFromText(const QString& text)
{
    bool ok = false;
    const uint number = text.toUInt(&ok);
    // A number out of range is refused here and not looked up as a service name: "7300" gives
    // 7300, "0" and "70000" give nothing.
    if (ok)
        return number > 0 && number <= 65535 ? std::optional<quint16>(quint16(number)) : std::nullopt;
    const QByteArray name = text.trimmed().toLower().toLatin1();
    if (name.isEmpty())
        return std::nullopt;
    // s_port is in network byte order, hence ntohs().
    if (const servent* entry = getservbyname(name.constData(), "tcp"))
        return quint16(ntohs(entry->s_port));
    // The telnet service is always there, services file or not.
    if (name == "telnet")
        return quint16(23);
    return std::nullopt;
}

} // namespace

std::optional<TelnetHost> parseTelnetHost(const QString& text)
{
    const QString trimmed = text.trimmed();
    TelnetHost result;
    QString portText;
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        // "[::1]:7300" has its bracket at 4, so the host is the three characters "::1" and the
        // rest is ":7300". With nothing after the bracket the default port stays.
        result.host = trimmed.mid(1, close - 1);
        const QString rest = trimmed.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::nullopt;
            portText = rest.mid(1);
            if (portText.isEmpty())
                return std::nullopt;
        }
    } else if (trimmed.count(u':') > 1) {
        // A bare IPv6 address carries no port.
        result.host = trimmed;
    } else {
        const qsizetype colon = trimmed.indexOf(u':');
        result.host = colon < 0 ? trimmed : trimmed.left(colon);
        if (colon >= 0) {
            portText = trimmed.mid(colon + 1);
            // "host:" is refused rather than read as the default port.
            if (portText.isEmpty())
                return std::nullopt;
        }
    }
    // Also catches empty text, "[]" and ":7300".
    if (result.host.isEmpty() || result.host.contains(u' '))
        return std::nullopt;
    if (!portText.isEmpty()) {
        const auto port = portFromText(portText);
        if (!port)
            return std::nullopt;
        result.port = *port;
    }
    return result;
}

TelnetLink::TelnetLink(QObject* parent)
    : QObject(parent)
    , socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::connected, this, &TelnetLink::onConnected);
    connect(socket_, &QTcpSocket::disconnected, this, &TelnetLink::onDisconnected);
    connect(socket_, &QTcpSocket::readyRead, this, &TelnetLink::readSocket);
    connect(socket_, &QTcpSocket::errorOccurred, this, &TelnetLink::onSocketError);
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &TelnetLink::retry);
    byeTimer_.setSingleShot(true);
    connect(&byeTimer_, &QTimer::timeout, this, [this] { socket_->disconnectFromHost(); });
    resetTelnet();
}

TelnetLink::~TelnetLink()
{
    // abort() can emit disconnected; with the signals still wired, onDisconnected() would run the
    // capture callbacks and perhaps start a retry during destruction.
    socket_->disconnect(this);
    socket_->abort();
    telnet_free(telnet_);
}

QString TelnetLink::statusText(State state)
{
    switch (state) {
    case Connecting:
        return QStringLiteral("Connecting to DXCluster");
    case LoggedIn:
        return QStringLiteral("Connected to DXCluster");
    case NotConnected:
        break;
    }
    return {};
}

void TelnetLink::setStateByHand(State state)
{
    // Changes the state only, not the socket. It still has effects: LoggedIn set by hand stops the
    // automatic login and makes a later drop count as one to reconnect.
    setState(state);
}

void TelnetLink::setAutoConnect(bool on)
{
    autoConnect_ = on;
    // Cancels the waiting retry; an attempt already under way is left to run.
    if (!on) {
        retryTimer_.stop();
        reconnecting_ = false;
    }
}

void TelnetLink::setRetryDelays(int firstRetryMs, int maxRetryMs)
{
    firstRetryMs_ = firstRetryMs;
    maxRetryMs_ = maxRetryMs;
    nextRetryMs_ = firstRetryMs;
}

bool TelnetLink::connectTo(const QString& hostText)
{
    const auto host = parseTelnetHost(hostText);
    // Unusable text leaves the present connection alone.
    if (!host)
        return false;
    host_ = *host;
    retryTimer_.stop();
    // Makes this a fresh attempt: if it is refused, onSocketError() does not retry it.
    reconnecting_ = false;
    nextRetryMs_ = firstRetryMs_;
    startConnection();
    return true;
}

void TelnetLink::startConnection()
{
    // A goodbye still waiting for its delay would otherwise close the new connection.
    byeTimer_.stop();
    // Dropping an old connection here is ours, not the node's.
    closingByHand_ = true;
    socket_->abort();
    // onDisconnected() clears the flag only if abort() had a connection to drop, so it is cleared
    // here for the other case.
    closingByHand_ = false;
    socket_->connectToHost(host_.host, host_.port);
}

void TelnetLink::disconnectFromNode()
{
    retryTimer_.stop();
    reconnecting_ = false;
    closingByHand_ = true;
    if (socket_->state() == QAbstractSocket::ConnectedState) {
        sendText("Bye\n");
        // closingByHand_ stays set through the delay, so that onDisconnected() does not reconnect.
        byeTimer_.start(byeDelayMs_);
    } else {
        socket_->abort();
        // A socket that was not connected sends no disconnected signal, so the state is set
        // directly.
        setState(NotConnected);
    }
    // onDisconnected() returns early for a close by hand, so the capture has to be stopped here.
    if (captureStop)
        captureStop();
}

void TelnetLink::sendText(const QByteArray& text)
{
    if (socket_->state() != QAbstractSocket::ConnectedState || text.isEmpty())
        return;
    // libtelnet doubles any 0xFF byte, then hands the result to handleTelnetEvent() to be written.
    telnet_send(telnet_, text.constData(), size_t(text.size()));
}

void TelnetLink::sendKey(char key)
{
    sendText(key == '\r' ? QByteArray("\r\n") : QByteArray(1, key));
}

void TelnetLink::sendLine(const QByteArray& text)
{
    QByteArray line;
    line.reserve(text.size() + 1);
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up are kept. Line ends inside the text are dropped, so
        // "A\nB" leaves as the single line "AB".
        const auto byte = uchar(c);
        if (byte >= 0x20 && byte != 0x7f)
            line.append(c);
    }
    sendText(line + '\n');
}

void TelnetLink::onTelnetEvent(telnet_t*, telnet_event_t* event, void* self)
{
    static_cast<TelnetLink*>(self)->handleTelnetEvent(event);
}

void TelnetLink::handleTelnetEvent(telnet_event_t* event)
{
    switch (event->type) {
    case TELNET_EV_DATA:
        receiveText(event->data.buffer, event->data.size);
        break;
    case TELNET_EV_SEND:
        socket_->write(event->data.buffer, qint64(event->data.size));
        break;
    case TELNET_EV_TTYPE:
        if (event->ttype.cmd == TELNET_TTYPE_SEND)
            telnet_ttype_is(telnet_, "VT100");
        break;
    case TELNET_EV_WARNING:
    case TELNET_EV_ERROR:
        // A garbled command sequence from the node is skipped; the text
        // around it still arrives.
        qInfo("Telnet: %s", event->error.msg);
        break;
    default:
        break;
    }
}

void TelnetLink::resetTelnet()
{
    if (telnet_)
        telnet_free(telnet_);
    // Option negotiation and half-read commands belong to one connection, so each starts with a
    // new telnet state.
    telnet_ = telnet_init(kOptions, &TelnetLink::onTelnetEvent, 0, this);
}

void TelnetLink::readSocket()
{
    // A node may send faster than the station files its spots: one slice a
    // pass of the event loop keeps the windows responsive, and what waits is
    // read on the next pass (the socket signals no new data for it).
    const QByteArray block = socket_->read(kReadSlice);
    if (block.isEmpty())
        return;
    telnet_recv(telnet_, block.constData(), size_t(block.size()));
    Q_EMIT textArrived();
    // readPending_ keeps a single follow-up queued even if readyRead fires meanwhile. With 5000
    // bytes waiting, the passes read 2048, 2048 and 904.
    if (socket_->bytesAvailable() > 0 && !readPending_) {
        readPending_ = true;
        QTimer::singleShot(0, this, [this] {
            readPending_ = false;
            readSocket();
        });
    }
}

void TelnetLink::receiveText(const char* data, size_t size)
{
    // pending_ is emptied at each line end, while this keeps the whole block's text, so
    // checkLogin() sees a trigger even in a line already completed.
    QByteArray shown;
    shown.reserve(qsizetype(size));
    for (size_t i = 0; i < size; ++i) {
        const auto c = uchar(data[i]);
        // ANSI colour and cursor sequences: ESC '[' parameters final, or ESC
        // and one character. They may be split across blocks.
        // A control character ends a broken sequence and then counts as
        // itself: a line end after a stray escape must still end the line.
        if (escape_ == Escape::Start) {
            // For ESC "[31m" the bracket leads to Csi, "3" and "1" are skipped as parameters and
            // "m" ends the sequence, so none of it reaches the line.
            escape_ = c == '[' ? Escape::Csi : Escape::None;
            if (c >= 0x20)
                continue;
        } else if (escape_ == Escape::Csi) {
            if (c >= 0x40 && c <= 0x7e) {
                escape_ = Escape::None;
                continue;
            }
            if (c >= 0x20 && c <= 0x7e)
                continue;
            escape_ = Escape::None; // not a sequence after all
            if (c > 0x7e)
                continue;
        }
        if (c == 27) {
            escape_ = Escape::Start;
            continue;
        }
        if (c == '\r') {
            // The carriage return alone ends a line; a line feed after it is dropped below as a
            // control character, so CR LF gives one line, not two. The space added to shown keeps
            // a trigger from matching across two lines.
            completeLine();
            shown.append(' ');
            continue;
        }
        if (c < 0x20 || c == 0x7f)
            continue;
        pending_.append(char(c));
        shown.append(char(c));
        if (pending_.size() >= MaxLineLength)
            completeLine();
    }
    checkLogin(shown);
}

void TelnetLink::completeLine()
{
    // Copied and cleared first, so handlers already see an empty pendingText().
    const QByteArray line = pending_;
    pending_.clear();
    if (captureLine)
        captureLine(line);
    Q_EMIT lineReceived(line);
}

void TelnetLink::checkLogin(const QByteArray& text)
{
    if (state_ != Connecting || loginSent_ || loginTrigger_.isEmpty() || callsign_.isEmpty())
        return;
    // The trigger may arrive split over two blocks.
    const QByteArray window = loginTail_ + text.toUpper();
    if (window.contains(loginTrigger_)) {
        // Stays set until the next connection, so the callsign is not sent twice even if the state
        // is put back to Connecting by hand.
        loginSent_ = true;
        loginTail_.clear();
        sendLine(callsign_);
        setState(LoggedIn);
        return;
    }
    // One byte less than the trigger is the most an unfinished match can hold. For "DXSPIDER" that
    // is 7: a block ending in "DXSP" followed by "IDER" still matches.
    loginTail_ = window.right(loginTrigger_.size() - 1);
}

void TelnetLink::onConnected()
{
    // Sends small writes such as single typed keys without waiting to gather more.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    loginSent_ = false;
    loginTail_.clear();
    pending_.clear();
    escape_ = Escape::None;
    // Connecting means the TCP connection is up and the login is outstanding; while the socket is
    // still trying, the state remains NotConnected.
    setState(Connecting);
    if (captureStart)
        captureStart();
}

void TelnetLink::onDisconnected()
{
    // Read before setState() overwrites it, since the choice to reconnect depends on it.
    const State was = state_;
    // What the node sent before it closed still counts.
    while (socket_->bytesAvailable() > 0) {
        const QByteArray block = socket_->read(kReadSlice);
        telnet_recv(telnet_, block.constData(), size_t(block.size()));
    }
    if (!pending_.isEmpty())
        completeLine();
    escape_ = Escape::None;
    resetTelnet();
    setState(NotConnected);
    if (closingByHand_) {
        closingByHand_ = false;
        return;
    }
    // A first connection dropped before login is not retried, but one dropped during a run of
    // retries is, and its delay goes on growing. The capture stays open while a retry is due.
    if (autoConnect_ && (was == LoggedIn || reconnecting_)) {
        if (was == LoggedIn && !reconnecting_)
            nextRetryMs_ = firstRetryMs_;
        scheduleReconnect();
    } else if (captureStop) {
        captureStop();
    }
}

void TelnetLink::onSocketError(QAbstractSocket::SocketError)
{
    // A refused or failed attempt never came up: no disconnected signal.
    if (socket_->state() == QAbstractSocket::ConnectedState || state_ != NotConnected)
        return;
    // A close by the node also raises an error, but state_ is then not yet NotConnected and
    // onDisconnected() deals with it. The timer test keeps one failure from doubling the delay
    // twice.
    if (reconnecting_ && !closingByHand_ && !retryTimer_.isActive())
        scheduleReconnect();
}

void TelnetLink::scheduleReconnect()
{
    reconnecting_ = true;
    const int delay = nextRetryMs_;
    // With the default delays the waits are 5, 10, 20, 40, 80 and 160 seconds, then 300, because
    // 320 is over the limit.
    nextRetryMs_ = std::min(nextRetryMs_ * 2, maxRetryMs_);
    retryTimer_.start(delay);
    Q_EMIT reconnectScheduled(delay);
}

void TelnetLink::retry()
{
    if (!reconnecting_)
        return;
    // reconnecting_ stays set, so if this attempt fails the next one is scheduled.
    startConnection();
}

void TelnetLink::setState(State state)
{
    // Comes before the test for an unchanged state, so the run of retries ends even if LoggedIn
    // was already set.
    if (state == LoggedIn && reconnecting_) {
        // Back in: the next drop starts the delays afresh.
        reconnecting_ = false;
        nextRetryMs_ = firstRetryMs_;
    }
    if (state_ == state)
        return;
    state_ = state;
    Q_EMIT stateChanged(state);
}
