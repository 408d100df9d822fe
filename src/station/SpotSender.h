#pragma once
#include "dx/SpotAnnouncement.h"

struct Station;
class TncDriver;
class Transmitter;
class TelnetLink;

// Sends a spot of this station: to the node over the telnet link while it is
// logged in, else through the TNC (a packet link to a node, or an
// unconnected "DX de" broadcast).
class SpotSender {
public:
    enum class Route { Nothing, Telnet, PacketLink, Broadcast };

    SpotSender(Station& station, TncDriver& driver, Transmitter& transmitter, TelnetLink& telnet);

    // `automaticOn`: "Automatic DX Alert on Logging", or forced on by the
    // manual buttons. Only then does a logged-in telnet link take the spot.
    // A spot without a call or a frequency goes nowhere.
    Route send(const dx::OutgoingSpot& spot, bool automaticOn);

private:
    Route sendByTelnet(const dx::OutgoingSpot& spot);
    Route sendByTnc(const dx::OutgoingSpot& spot);

    Station& station_;
    TncDriver& driver_;
    Transmitter& transmitter_;
    TelnetLink& telnet_;
};
