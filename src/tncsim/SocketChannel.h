#pragma once
#include "tncsim/AirFrame.h"
#include "tncsim/ChannelHub.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <map>

class QLocalServer;
class QLocalSocket;

// The radio channel shared by simulators in separate processes, over a Unix
// domain socket at `path`. The first to start holds a lock on path + ".lock"
// and relays every frame to the others; the rest connect to it. When the
// relay goes away, the others lose their links and one of them takes over.
// A member that sends bytes out of step is dropped; it never stops the relay.
class SocketChannel : public QObject {
    Q_OBJECT
public:
    explicit SocketChannel(QString path, QObject* parent = nullptr);
    ~SocketChannel() override;

    // Joins the channel (relay or member); false with errorString() when the
    // lock file cannot be opened at all.
    bool start();
    QString errorString() const { return error_; }
    bool isRelay() const { return server_ != nullptr; }
    bool isJoined() const { return server_ != nullptr || client_ != nullptr; }

    // A frame from this process's own TNC.
    void transmit(const AirFrame& frame);

signals:
    void frameReceived(const AirFrame& frame);
    // The connection to the relay broke: every other station is out of reach.
    void channelLost();
    // Something worth a line on standard error.
    void notice(const QString& text);

private:
    struct Member {
        QLocalSocket* socket = nullptr;
        FrameReader reader;
    };
    void tryJoin();
    bool becomeRelay();
    void acceptMembers();
    void readMember(int id);
    void dropMember(int id, const QString& why);
    void readRelay();
    void relayGone();

    QString path_;
    QString error_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
    QLocalSocket* client_ = nullptr;
    FrameReader clientReader_;
    ChannelHub hub_;
    int ownId_ = 0;
    std::map<int, Member> members_;
    QTimer retry_;
};
