#pragma once
#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QTcpSocket;
struct telnet_t;
union telnet_event_t;

// Host box text: "host", "host:port", "[ipv6]" or "[ipv6]:port". The port
// is a number or a service name; without one it is the telnet port.
struct TelnetHost {
    QString host;
    quint16 port = 23;
};
std::optional<TelnetHost> parseTelnetHost(const QString& text);

// The telnet link to a DX cluster node. Options: terminal type "VT100" is
// offered; the node's echo is refused (we echo typed keys ourselves) and so
// is every other option. What reaches the lines is text only: no telnet
// commands, no NUL or control characters, no ANSI colour sequences.
class TelnetLink final : public QObject {
    Q_OBJECT
public:
    // The connection state shown on the status bar and read by the spot
    // sending.
    enum State { NotConnected = 0, Connecting = 1, LoggedIn = 2 };

    // A node line longer than this is handed on in pieces, so a node that
    // never ends its line cannot grow our memory.
    static constexpr int MaxLineLength = 4096;
    // What one pass of the event loop reads from the node.
    static constexpr qint64 kReadSlice = 2048;

    explicit TelnetLink(QObject* parent = nullptr);
    ~TelnetLink() override;

    State state() const { return state_; }
    // The fifth panel's text for the state; empty leaves the panel as it is.
    static QString statusText(State state);
    // "Set Connected" / "Set Disconnected".
    void setStateByHand(State state);

    // Login: the station callsign is sent once per connection, when the
    // trigger text arrives (any case) while not yet logged in.
    void setCallsign(const QByteArray& call) { callsign_ = call; }
    void setLoginTrigger(const QByteArray& text) { loginTrigger_ = text.toUpper(); }

    // "Auto connect": a logged-in connection that the node drops is made
    // again, after `firstRetryMs`, doubling up to `maxRetryMs`.
    void setAutoConnect(bool on);
    bool autoConnect() const { return autoConnect_; }
    void setRetryDelays(int firstRetryMs, int maxRetryMs);
    bool reconnectPending() const { return retryTimer_.isActive(); }
    // The wait between "Bye" and closing the connection.
    void setByeDelay(int ms) { byeDelayMs_ = ms; }

    // Connects to the host text; false when the text names no host.
    bool connectTo(const QString& hostText);
    // "Bye", a short wait for it to leave, then the connection is closed.
    // Stops a pending reconnect.
    void disconnectFromNode();

    // Text as typed or commanded: sent unchanged (telnet-escaped).
    void sendText(const QByteArray& text);
    // One typed key; a carriage return is followed by a line feed.
    void sendKey(char key);
    // A line made by the station (a spot, the callsign): CR, LF and control
    // characters are stripped and "\n" ends it.
    void sendLine(const QByteArray& text);

    // The text received since the last line end (a prompt, say).
    const QByteArray& pendingText() const { return pending_; }

    // Capture to disk, wired by the station: every completed line, a start
    // when a connection comes up, a stop when the link ends for good.
    std::function<void(const QByteArray&)> captureLine;
    std::function<void()> captureStart;
    std::function<void()> captureStop;

Q_SIGNALS:
    void stateChanged(TelnetLink::State state);
    // A completed node line.
    void lineReceived(const QByteArray& line);
    // Text arrived; pendingText() holds the unfinished line.
    void textArrived();
    void reconnectScheduled(int delayMs);

private:
    static void onTelnetEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void handleTelnetEvent(telnet_event_t* event);
    void readSocket();
    void receiveText(const char* data, size_t size);
    void completeLine();
    void checkLogin(const QByteArray& text);
    void onConnected();
    void onDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void scheduleReconnect();
    void retry();
    void setState(State state);
    void startConnection();
    void resetTelnet();

    QTcpSocket* socket_;
    telnet_t* telnet_ = nullptr;
    State state_ = NotConnected;
    TelnetHost host_;
    QByteArray callsign_;
    QByteArray loginTrigger_ = "DXSPIDER";
    QByteArray loginTail_;
    bool loginSent_ = false;
    QByteArray pending_;
    enum class Escape { None, Start, Csi } escape_ = Escape::None;

    bool autoConnect_ = false;
    bool reconnecting_ = false;
    bool closingByHand_ = false;
    bool readPending_ = false;
    int firstRetryMs_ = 5000;
    int maxRetryMs_ = 300000;
    int nextRetryMs_ = 5000;
    int byeDelayMs_ = 500;
    QTimer retryTimer_;
    QTimer byeTimer_;
};
