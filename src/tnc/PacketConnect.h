#pragma once
#include <QByteArray>
#include <QString>

struct Station;
class TncDriver;

// ConnectToStation: the packet connect, through the call directory when the
// call has an entry there, and the node hops worked off after a connect.
class PacketConnect {
public:
    PacketConnect(Station& station, TncDriver& driver);

    // Connects to the station's current call ("/" in front: loopback via it).
    void ConnectToStation();
    // Loopback: connect to the own station through `via`.
    void Loopback(const QByteArray& via);

    // The connect path for a call from the directory file; sets the chain.
    QByteArray pathFor(const QByteArray& call);

    bool chainPending() const { return chainPending_; }
    const QByteArray& chain() const { return chain_; }
    // After a connect with hops pending: sends the next hop. Returns false
    // when nothing was pending.
    bool sendNextHop();
    void clearChain();

private:
    Station& station_;
    TncDriver& driver_;
    QByteArray chain_;
    bool chainPending_ = false;
};
