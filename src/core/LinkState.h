#pragma once
#include <QByteArray>
#include <QString>

// What the station is doing on the link: one value shared by every automatic
// feature. It stays a plain unsigned number (the debug spin edit may set any
// value), so these are named constants rather than an enum class.
namespace LinkState {
inline constexpr unsigned Monitoring = 0;
inline constexpr unsigned Connected = 1;
inline constexpr unsigned Connecting = 2;
inline constexpr unsigned Disconnecting = 3;
inline constexpr unsigned SendingMailFile = 4;
inline constexpr unsigned AmtorCalling = 5;
inline constexpr unsigned ConnectedOther = 6;
inline constexpr unsigned AutoCqPacket = 7;
inline constexpr unsigned TransmittingCqFile = 8;
inline constexpr unsigned WaitingForReply = 9;
inline constexpr unsigned AutoCq = 10;
inline constexpr unsigned QrvForReply = 11;
inline constexpr unsigned SelcalActive = 12;
inline constexpr unsigned SelcalCapturing = 13;
inline constexpr unsigned SendingBragtape = 14;
inline constexpr unsigned AutoReceive = 15;
inline constexpr unsigned RequestingCallsign = 16;
inline constexpr unsigned AwaitingSignoff = 17;
inline constexpr unsigned AwaitingSignoff2 = 19;
inline constexpr unsigned ReadingMail = 20;
inline constexpr unsigned CallingStation = 22;
inline constexpr unsigned NclResponse = 25;
inline constexpr unsigned QruMode = 26;
inline constexpr unsigned CallingCq = 28;
inline constexpr unsigned PictureUploadOffered = 31;
inline constexpr unsigned PictureRequestReceived = 32;
inline constexpr unsigned PictureSending = 33;
inline constexpr unsigned PictureReceiving = 34;
inline constexpr unsigned PictureClosing = 35;
} // namespace LinkState

// The packet-cluster zapp's steps (Station::clusterZappState).
namespace ClusterZapp {
inline constexpr int Idle = 0;
inline constexpr int Initiating = 35;
inline constexpr int FirstCommand = 36;
inline constexpr int SecondCommand = 37;
} // namespace ClusterZapp

// Extra values some link-state texts show.
struct LinkStateDetails {
    QByteArray call; // the current call
    QByteArray mailboxCalls;
    int cqCount = 0;
    int secondsLeft = 0;
};

// The status text of a link state, as the status bar shows it.
QString linkStateText(unsigned state, const LinkStateDetails& details);
