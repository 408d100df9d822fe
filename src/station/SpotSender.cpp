/*
 * Picks one route for a spot and reports which one was used. A spot lacking a call or frequency
 * stops at once; a logged-in telnet link takes it when automatic sending is on, and otherwise the
 * TNC does. The TNC route depends on the packet mode, the link state and whether the model has two
 * ports. On a two-port model the port is selected before any line goes out.
 */
#include "station/SpotSender.h"

#include "core/LinkState.h"
#include "core/Station.h"
#include "core/Transmitter.h"
#include "net/TelnetLink.h"
#include "platform/Clock.h"
#include "tnc/TncDriver.h"

#include <algorithm>

namespace {

bool dualPort(TncModel m)
{
    return m == TncModel::PK900 || m == TncModel::KAM;
}

// Baudot to GTOR: the keyboard modes the TNC itself runs.
bool tncKeyboardMode(CommMode m)
{
    const int n = static_cast<int>(m);
    return n >= static_cast<int>(CommMode::Baudot) && n <= static_cast<int>(CommMode::Gtor);
}

} // namespace

SpotSender::SpotSender(Station& station, TncDriver& driver, Transmitter& transmitter, TelnetLink& telnet)
    : station_(station)
    , driver_(driver)
    , transmitter_(transmitter)
    , telnet_(telnet)
{
}

SpotSender::Route SpotSender::send(const dx::OutgoingSpot& spot, bool automaticOn)
{
    if (dx::withoutControls(spot.call).trimmed().isEmpty()
        || dx::withoutControls(spot.frequencyText).trimmed().isEmpty())
        return Route::Nothing;
    if (automaticOn && telnet_.state() == TelnetLink::LoggedIn)
        return sendByTelnet(spot);
    return sendByTnc(spot);
}

SpotSender::Route SpotSender::sendByTelnet(const dx::OutgoingSpot& spot)
{
    Settings& s = station_.settings;
    // The automatic text is added to the comment on the telnet route only; the TNC route sends the
    // operator's comment as it stands.
    const QByteArray comment
        = dx::commentWithAutoText(spot.comment, dx::autoTextFor(s.dxAlertAutoString, spot.contestReport));
    telnet_.sendLine(dx::spotCommand(spot.call, spot.frequencyText, comment));
    // Clearing waits until the command has gone out, because the comment was built from this same
    // setting.
    if (s.dxAlertAutoClear)
        s.dxAlertAutoString.clear();
    return Route::Telnet;
}

SpotSender::Route SpotSender::sendByTnc(const dx::OutgoingSpot& spot)
{
    const QTime utc = station_.clock.utcNow().toUTC().time();
    const CommMode mode = station_.commMode;
    const bool packet = IsPacketMode(mode);
    const bool linked = station_.linkState == LinkState::Connected;
    const bool twoPorts = dualPort(station_.tncModel);
    if (twoPorts) {
        driver_.run(driver_.commands().selectPort(2));
        // Without a packet link the TNC is put in command mode before "K" goes out. A linked
        // station skips this, so its line goes straight to the link.
        if ((packet && !linked) || tncKeyboardMode(mode)) {
            driver_.run(driver_.commands().cmd(driver_.context()));
            transmitter_.SendLine("K");
        }
    }

    Route route = Route::Nothing;
    if (packet && linked) {
        transmitter_.SendLine(dx::spotCommand(spot.call, spot.frequencyText, spot.comment));
        route = Route::PacketLink;
    } else if (packet) {
        const QByteArray line = dx::broadcastSpotLine(
            station_.settings.myCallsign, spot.frequencyText, spot.call, spot.comment, utc);
        // A setting of 0 or less still sends the line once; a setting of 3 sends it three times.
        for (int i = 0, n = std::max(1, station_.settings.cqLines); i < n; ++i)
            transmitter_.SendLine(line);
        route = Route::Broadcast;
    }

    // A keyboard mode runs on the first port.
    if (twoPorts && !packet)
        driver_.run(driver_.commands().selectPort(1));
    return route;
}
