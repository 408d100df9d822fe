/*
 * Builds a full set of panel texts from the station, the caller's inputs and the previous result.
 * Every panel but the cluster one is rewritten on each call, so the caller must pass back the last
 * result for that panel to persist.
 */
#include "core/StatusBarTexts.h"

#include "core/LinkState.h"
#include "core/Station.h"
#include "core/UtcTexts.h"
#include "platform/Clock.h"

StatusBarTexts computeStatusBar(
    const Station& station, const StatusInputs& in, const StatusBarTexts& previous)
{
    StatusBarTexts out = previous;
    const bool psk = station.commMode == CommMode::Psk;
    const bool packet = IsPacketMode(station.commMode);

    out.text[StatusBarTexts::Time] = QString::fromLatin1(UtcTexts::statusTime(station.clock.utcNow()));
    const bool online = in.portOpen || (psk && in.pskEnabled);
    out.text[StatusBarTexts::Comport] = online ? QStringLiteral("ON LINE") : QStringLiteral("OFF LINE");
    out.text[StatusBarTexts::ModeString] = modeDisplayName(station.commMode, station.pskSpeed);
    // In PSK mode the link state still shows until the engine's version text is known.
    out.text[StatusBarTexts::ConnectState]
        = psk && !in.pskVersion.isEmpty() ? in.pskVersion : in.linkStateText;

    if (station.settings.dxCheck) {
        // While DX checking is on, an empty telnet state leaves the earlier text standing, even in
        // PSK mode.
        if (!in.telnetClusterState.isEmpty())
            out.text[StatusBarTexts::BbsCluster] = in.telnetClusterState;
    } else if (psk) {
        out.text[StatusBarTexts::BbsCluster] = in.pskStatus;
    } else {
        out.text[StatusBarTexts::BbsCluster] = in.bbsClusterText;
    }

    // Letters join in a fixed order: storing messages, Elmer state 2, DX check and auto QSY in
    // packet mode give "R2DQ". Outside packet only Q and C can appear.
    QString elm;
    if (packet) {
        if (station.settings.storeMessages)
            elm += QLatin1Char('R');
        if (in.elmerState >= 0)
            elm += QString::number(in.elmerState);
        if (station.settings.aprsActive)
            elm += QLatin1Char('A');
        if (station.settings.dxCheck)
            elm += QLatin1Char('D');
    }
    if (in.autoQsy)
        elm += QLatin1Char('Q');
    if (in.contestMode)
        elm += QLatin1Char('C');
    out.text[StatusBarTexts::Elm] = elm;
    out.text[StatusBarTexts::Rsx] = packet ? in.sarexMode : QString();
    out.connectedIndicator = station.linkState == LinkState::Connected;
    return out;
}
