/*
 * Keeps the telnet window's lists and switches and stands between the telnet link and the spot
 * table. The link's signals enter here: state changes reach the two shared switches, and each
 * completed line is filed as a spot before it is passed on with its look. A filed spot may then
 * lead to a change of the TNC's mode through the hooks. The switches live in the station's
 * settings, and every change of them is announced through a hook as well as the changed signal.
 */
#include "station/TelnetConsole.h"

#include "core/CallCapture.h"
#include "core/Callsigns.h"
#include "core/Station.h"
#include "dx/SpotParser.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"
#include "platform/TextFile.h"
#include "station/DxCluster.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool hasRtty(TncModel m)
{
    return m == TncModel::PK232 || m == TncModel::PK900 || m == TncModel::KAM || m == TncModel::MFJ1278
        || m == TncModel::KPC3;
}

QString missingText(const QString& path)
{
    return QStringLiteral("Warning ") + path + QStringLiteral(" does not exist");
}

} // namespace

TelnetConsole::TelnetConsole(Station& station, DxCluster& dx, QObject* parent)
    : QObject(parent)
    , station_(station)
    , dx_(dx)
    , ignore_(QList<QByteArray> {})
{
    connect(&dx_.telnet(), &TelnetLink::stateChanged, this,
        [this](TelnetLink::State state) { linkStateChanged(int(state)); });
    // The line is processed while the signal's arguments are built, so receivers of lineProcessed
    // find the spot already filed.
    connect(&dx_.telnet(), &TelnetLink::lineReceived, this,
        [this](const QByteArray& line) { Q_EMIT lineProcessed(line, lineArrived(line)); });
}

TelnetConsole::~TelnetConsole() = default;

void TelnetConsole::addHost(const QString& text)
{
    // The text is cut before the comparison, so two hosts that agree in their first 20 characters
    // count as the same entry.
    const QString host = text.trimmed().left(MaxHostText);
    if (host.isEmpty() || hosts_.contains(host))
        return;
    // Room is made before the append, so the list ends at the limit at most: with a limit of 3 and
    // three hosts, one goes. A setting of 0 counts as 1.
    const int max = std::max(1, station_.settings.maxCallsInCallsignList);
    while (hosts_.size() >= max)
        hosts_.removeLast(); // the oldest
    hosts_.append(host);
    Q_EMIT changed();
}

void TelnetConsole::sortHosts()
{
    hosts_.sort(Qt::CaseInsensitive);
    Q_EMIT changed();
}

QString TelnetConsole::hostsPath() const
{
    return resolveStationFile(station_.stationDir, station_.settings.dxCluserHosts);
}

bool TelnetConsole::loadHosts(bool warn)
{
    const QString path = hostsPath();
    TextFile file;
    QString reason;
    // The file is read completely before the list is cleared, so a missing or unreadable file
    // leaves the present hosts in place.
    if (!QFileInfo::exists(path) || !file.load(path, &reason)) {
        if (warn)
            station_.prompter.warning(missingText(path));
        return false;
    }
    hosts_.clear();
    for (const QString& line : file.text.split(u'\n')) {
        const QString host = line.trimmed().left(MaxHostText);
        if (!host.isEmpty() && !hosts_.contains(host))
            hosts_.append(host);
    }
    Q_EMIT changed();
    return true;
}

void TelnetConsole::saveHosts()
{
    if (hosts_.isEmpty())
        return;
    TextFile file;
    file.encoding = TextEncoding::Latin1;
    file.text = hosts_.join(u'\n') + u'\n';
    // Latin-1 is tried first; a single character that does not fit in it turns the whole file into
    // UTF-8.
    if (file.firstUnencodable() >= 0)
        file.encoding = TextEncoding::Utf8;
    QString reason;
    if (!file.save(hostsPath(), &reason))
        station_.prompter.warning(
            QStringLiteral("Writing to ") + hostsPath() + QStringLiteral(": ") + reason);
}

QString TelnetConsole::helpFilePath(bool warn) const
{
    const QString path = resolveStationFile(station_.stationDir, station_.settings.dxCluserHelpFile);
    if (QFileInfo::exists(path))
        return path;
    if (warn)
        station_.prompter.warning(missingText(path));
    return {};
}

bool TelnetConsole::connectTo(const QString& hostText)
{
    const QString host = hostText.trimmed().left(MaxHostText);
    if (host.isEmpty())
        return false;
    // Removing the host first moves a known one to the top instead of listing it twice. Here the
    // trimming follows the insertion, so the new host is never the one dropped.
    hosts_.removeAll(host);
    hosts_.prepend(host);
    const int max = std::max(1, station_.settings.maxCallsInCallsignList);
    while (hosts_.size() > max)
        hosts_.removeLast();
    Q_EMIT changed();
    const Settings& s = station_.settings;
    TelnetLink& link = dx_.telnet();
    // The link gets these values again on every connect from here, so edited settings count from
    // the next connection on.
    link.setCallsign(s.myCallsign);
    link.setLoginTrigger(s.autoConnectString);
    link.setAutoConnect(s.telnetAutoConnect);
    return link.connectTo(host);
}

void TelnetConsole::disconnectFromNode()
{
    dx_.telnet().disconnectFromNode();
    setDxActive(false);
}

bool TelnetConsole::command(Command c)
{
    TelnetLink& link = dx_.telnet();
    if (link.state() != TelnetLink::LoggedIn) {
        station_.prompter.information(QStringLiteral("You are not connected"));
        return false;
    }
    switch (c) {
    case Command::ShowDx:
        link.sendText(station_.settings.showDxCommand + '\n');
        break;
    case Command::ShowUsers:
        link.sendText("SH/U\n");
        break;
    case Command::ShowConnected:
        link.sendText("SH/CON\n");
        break;
    case Command::ShowConditions:
        link.sendText("SH/WWV\n");
        break;
    }
    return true;
}

void TelnetConsole::sendMyCall()
{
    dx_.telnet().sendLine(station_.settings.myCallsign);
}

void TelnetConsole::typeKey(char key)
{
    dx_.telnet().sendKey(key);
}

void TelnetConsole::addIgnoreText(const QByteArray& text)
{
    if (ignore_.add(text, station_.settings.maxCallsInCallsignList))
        Q_EMIT changed();
}

TelnetConsole::LineLook TelnetConsole::lineArrived(const QByteArray& line)
{
    LineLook look;
    const qsizetype at = line.indexOf("DX de");
    if (at < 0 || (!ignoreText.isEmpty() && line.contains(ignoreText)))
        return look;
    look.spotAt = int(at);
    const QByteArray spotLine = dx::packetSpotLine(line);
    const dx::SpotResult result = dx_.nodeLine(spotLine);
    dx::ParsedSpot parsed;
    const QByteArray alertCall = station_.settings.dxAlertCall.trimmed();
    // The alert does not depend on whether the table filed the spot. The line is parsed a second
    // time only when an alert call is set, and the calls must match exactly, including case.
    look.alert = !alertCall.isEmpty() && dx::parseSpotLine(spotLine, parsed) == dx::ParseResult::Spot
        && parsed.call == alertCall;
    // Only after a filed result does lastSpot() stand for this line; otherwise it could hold the
    // comment of an earlier spot.
    if (result == dx::SpotResult::Filed)
        followUpMode(dx_.capture().lastSpot().comment);
    return look;
}

void TelnetConsole::followUpMode(const QByteArray& comment)
{
    const Settings& s = station_.settings;
    // All of these must hold before a spot may touch the TNC: a rig under control, both switches
    // on, and a mode change marked by the spot capture.
    if (!hooks.rigControlActive || !hooks.rigControlActive() || !s.flagAutoQsyDigitalModes
        || !s.automaticQsyOnDxAlert || !dx_.capture().modeChangeMarked())
        return;
    // Only the spot's comment names the mode: a call or spotter holding
    // "RTTY" must not switch the TNC.
    const QByteArray mode = dx::digitalModeInComment(comment);
    if (mode == "RTTY") {
        if (station_.commMode != CommMode::Baudot && hasRtty(station_.tncModel) && hooks.selectBaudotLsb)
            hooks.selectBaudotLsb();
    } else if (mode == "PSK31" || mode == "PSK63") {
        // A station already in PSK is left alone, even when the spot names the other rate.
        if (station_.commMode != CommMode::Psk && hooks.selectPsk)
            hooks.selectPsk(mode == "PSK31" ? 31 : 63);
    }
}

void TelnetConsole::displayClicked(const QByteArray& line, int column, bool leftButton)
{
    // This precedes the button test because a click of any button has to stop the automatic
    // tuning.
    setAutoQsy(false);
    if (!leftButton)
        return;
    const QByteArray call = Callsigns::CleanCapturedCall(wordAtColumn(line, column));
    if (call.isEmpty())
        return;
    if (hooks.setCurrentCall)
        hooks.setCurrentCall(call);
    if (station_.settings.autoDupCheck && hooks.dupeCheck)
        hooks.dupeCheck(call);
}

void TelnetConsole::setDxActive(bool on)
{
    if (station_.settings.dxCheck == on)
        return;
    // The setting is stored before the hook runs, so a window that answers by calling this again
    // with the same value returns at the comparison above. setAutoQsy() works the same way.
    station_.settings.dxCheck = on;
    if (hooks.dxActiveChanged)
        hooks.dxActiveChanged(on);
    Q_EMIT changed();
}

void TelnetConsole::setAutoQsy(bool on)
{
    if (station_.settings.automaticQsyOnDxAlert == on)
        return;
    station_.settings.automaticQsyOnDxAlert = on;
    if (hooks.autoQsyChanged)
        hooks.autoQsyChanged(on);
    Q_EMIT changed();
}

void TelnetConsole::linkStateChanged(int state)
{
    // Connecting switches "DX Active" on. The other states leave the switch alone; it goes off in
    // disconnectFromNode().
    if (state == TelnetLink::Connecting) {
        setDxActive(true);
        if (hooks.showSpotWindow)
            hooks.showSpotWindow();
    }
    Q_EMIT changed();
}
