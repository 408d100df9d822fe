/*
 * Watches received packet lines for frames sent by one configured call and reacts to them. line()
 * decides once whether a frame is that station's, passes the line to the disk capture and, outside
 * the quiescent mode, may send a beacon and start a connect attempt. Both then stay pending until
 * enough further frames are counted, which spaces the transmissions. connected() and busy() take
 * the outcome of an attempt. Radio, sound and display work goes through hooks, skipped when unset,
 * while the mode and the capture switch live in the station's settings.
 */
#include "auto/SarexWatch.h"

#include "auto/RecorderFiles.h"
#include "core/Callsigns.h"
#include "core/CommMode.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "media/EventSounds.h"
#include "platform/StationDir.h"

#include <QDir>
#include <algorithm>

namespace {

// What the model prints between sender and destination in a monitor header.
QByteArray headerMarker(TncModel model)
{
    switch (model) {
    case TncModel::PK88:
    case TncModel::PK232:
    case TncModel::PK900:
        return "*>";
    default:
        return ">";
    }
}

bool isCallChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-';
}

// The call in front of the first marker, back to a blank or a port prefix
// ("p1:"); empty when what stands there is no call.
QByteArray senderBeforeMarker(const QByteArray& line, const QByteArray& marker)
{
    // With "*>" as marker, "p1:N0CALL-1*>CQ" has it at 11 and the walk back stops after the colon,
    // giving "N0CALL-1". With ">" the cut text is "N0CALL-1*", so the star is removed below.
    const qsizetype at = line.indexOf(marker);
    if (at <= 0)
        return {};
    qsizetype start = at;
    while (start > 0 && line.at(start - 1) != ' ' && line.at(start - 1) != ':')
        --start;
    QByteArray call = line.mid(start, at - start);
    call.replace('*', QByteArray());
    call = call.toUpper();
    if (call.isEmpty() || call.size() > 10 || !std::all_of(call.begin(), call.end(), isCallChar))
        return {};
    return call;
}

} // namespace

SarexWatch::SarexWatch(Station& station)
    : station_(station)
{
}

SarexWatch::~SarexWatch()
{
    capture_.close();
}

QString SarexWatch::indicatorText(Indicator which)
{
    switch (which) {
    case Indicator::Heard:
        return QStringLiteral("Heard SAREX call");
    case Indicator::Connected:
        return QStringLiteral("SAREXl connected");
    case Indicator::Busy:
        return QStringLiteral(" SAREX sent busy");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString SarexWatch::modeName(int mode)
{
    switch (mode) {
    case Quiescent:
        return QStringLiteral("Quiescent");
    case CqBeacon:
        return QStringLiteral("CQ [Beacon]");
    case ConnectAttempt:
        return QStringLiteral("Connect attempt");
    case CqAndConnect:
        // The doubled ampersand shows as a single one where Qt reads "&" as a shortcut mark.
        return QStringLiteral("CQ && Connect attempt");
    default:
        return {};
    }
}

int SarexWatch::mode() const
{
    // A stored number outside the known modes counts as quiescent, so a damaged setting cannot
    // start transmissions.
    const int m = station_.settings.sarexMode;
    return m >= Quiescent && m <= CqAndConnect ? m : Quiescent;
}

QString SarexWatch::statusText() const
{
    switch (mode()) {
    case CqBeacon:
        return QStringLiteral("B");
    case ConnectAttempt:
        return QStringLiteral("C");
    case CqAndConnect:
        return QStringLiteral("BC");
    default:
        return {};
    }
}

QString SarexWatch::captureFilePath() const
{
    // One name in the station directory, whatever folder it was written with.
    QString name = station_.settings.sarexCaptureFile.trimmed();
    // With neither separator present both searches give -1 and the whole name stays; "a\b/c.txt"
    // becomes "c.txt", and a name ending in a separator becomes empty.
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return resolveStationFile(station_.stationDir, name);
}

void SarexWatch::show(Indicator which, bool shown)
{
    // Remembered even without a hook, because busy() depends on it.
    if (which == Indicator::Connected)
        connectedShown_ = shown;
    if (hooks_.showIndicator)
        hooks_.showIndicator(which, shown);
}

void SarexWatch::play(int index)
{
    if (hooks_.playSound)
        hooks_.playSound(index);
}

bool SarexWatch::heard(const QByteArray& line) const
{
    const QByteArray sarex = station_.settings.sarexCall.trimmed().toUpper();
    if (station_.linkState != LinkState::Monitoring || sarex.isEmpty())
        return false;
    const QByteArray marker = headerMarker(station_.tncModel);
    // A cheap first test: the call may still stand as destination or in the text, so the sender is
    // compared below.
    if (!line.contains(marker) || !line.toUpper().contains(sarex))
        return false;
    const QByteArray sender = senderBeforeMarker(line, marker);
    // The configured call without SSID hears every SSID of it.
    return sender == sarex || (!sarex.contains('-') && Callsigns::BaseCallsign(sender) == sarex);
}

void SarexWatch::line(const QByteArray& line)
{
    if (!IsPacketMode(station_.commMode)
        || (station_.linkState != LinkState::Monitoring && station_.linkState != LinkState::Connecting))
        return;
    const bool heardNow = heard(line);
    // Comes before the mode test, so capture also works in the quiescent mode. While connecting,
    // heardNow is false: an open capture goes on, but none is started.
    capture(line, heardNow);
    if (mode() == Quiescent || !heardNow)
        return;
    show(Indicator::Heard, true);
    // Each frame heard counts twice towards the wait.
    count();
    // With a wait count of 10, the fifth frame after a beacon reaches 10, clears the wait and
    // sends the next beacon itself.
    count();
    if (!beaconPending_)
        sendBeacon();
    if (mode() != CqBeacon && !connectPending_)
        attemptConnect();
}

void SarexWatch::capture(const QByteArray& line, bool heardNow)
{
    if (!station_.settings.sarexAutoCaptureToDisk) {
        stopCapture();
        return;
    }
    if (capture_.isOpen()) {
        const QByteArray marker = headerMarker(station_.tncModel);
        const bool header
            = Callsigns::IsHeaderLine(line, station_.tncModel) || !senderBeforeMarker(line, marker).isEmpty();
        const QByteArray base = Callsigns::BaseCallsign(station_.settings.sarexCall.trimmed().toUpper());
        // Only a header that doesn't mention the base call ends the capture. Lines without a
        // header are taken as text of the frame before and are written, as are frames addressed to
        // the station.
        if (header && !line.toUpper().contains(base))
            stopCapture();
        else if (!writeCapture(line))
            return;
    }
    if (!heardNow)
        return;
    show(Indicator::Heard, true);
    play(SoundSarex);
    // The open file already received this line above; going on would write it twice.
    if (capture_.isOpen())
        return;
    const QString path = captureFilePath();
    capture_.setFileName(path);
    if (path.isEmpty() || !capture_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Gives the warning a name to show when the configured one yielded no usable path.
        capture_.setFileName(path.isEmpty() ? station_.settings.sarexCaptureFile : path);
        station_.settings.sarexAutoCaptureToDisk = false;
        RecorderFiles::warnLater(&context_, station_.prompter,
            QStringLiteral("Writing to ") + QDir::toNativeSeparators(capture_.fileName()));
        return;
    }
    writeCapture(line);
}

bool SarexWatch::writeCapture(const QByteArray& line)
{
    const QByteArray bytes = RecorderFiles::lineBytes(line);
    // Flushed line by line, so a failure is noticed at the line that met it and not at closing.
    if (capture_.write(bytes) == bytes.size() && capture_.flush())
        return true;
    // Off before the warning is queued: the lines after it find it off.
    const QString name = QDir::toNativeSeparators(capture_.fileName());
    capture_.close();
    station_.settings.sarexAutoCaptureToDisk = false;
    RecorderFiles::warnLater(&context_, station_.prompter, QStringLiteral("Writing to ") + name);
    return false;
}

void SarexWatch::stopCapture()
{
    capture_.close();
}

void SarexWatch::count()
{
    // Frames count only while something is pending, and one counter serves both waits.
    if (!beaconPending_ && !connectPending_)
        return;
    ++headerCount_;
    if (headerCount_ >= station_.settings.sarexHeaderWaitCount) {
        headerCount_ = 0;
        beaconPending_ = false;
        // With goForIt_ off the connect stays pending, which keeps line() from trying again.
        connectPending_ = !goForIt_;
    }
}

void SarexWatch::sendBeacon()
{
    if (hooks_.commandMode)
        hooks_.commandMode();
    if (hooks_.selectPort)
        hooks_.selectPort(3);
    if (hooks_.converseMode)
        hooks_.converseMode();
    if (hooks_.sendLine)
        hooks_.sendLine(station_.settings.cqTextLine);
    // Set whether or not the hooks exist; otherwise every heard frame would come back here.
    beaconPending_ = true;
    headerCount_ = 0;
    if (hooks_.selectPort)
        hooks_.selectPort(2);
    play(SoundSarex);
}

void SarexWatch::attemptConnect()
{
    if (hooks_.selectPort)
        hooks_.selectPort(2);
    const QByteArray call = Callsigns::keepCallCharacters(station_.settings.sarexCall);
    if (hooks_.retryCall)
        hooks_.retryCall(call);
    // The station goes on watching the channel while the connect is tried.
    station_.linkState = LinkState::Monitoring;
    connectPending_ = true;
    play(SoundSarex);
}

void SarexWatch::connected(const QByteArray& call)
{
    const QByteArray sarex = Callsigns::keepCallCharacters(station_.settings.sarexCall);
    if (sarex.isEmpty() || Callsigns::keepCallCharacters(call) != sarex)
        return;
    show(Indicator::Connected, true);
    // The connect goal is reached, so only the beacon part stays on; setMode() also clears the
    // waits and the busy hits.
    if (mode() == CqAndConnect)
        setMode(CqBeacon);
}

void SarexWatch::busy()
{
    const QByteArray sarex = Callsigns::keepCallCharacters(station_.settings.sarexCall);
    // A busy answer counts only while an attempt is pending and the current call is the watched
    // one.
    if (!connectPending_ || sarex.isEmpty() || Callsigns::keepCallCharacters(station_.currentCall) != sarex)
        return;
    ++busyHits_;
    if (hooks_.hitsText)
        hooks_.hitsText(QStringLiteral("Hits: ") + QString::number(busyHits_));
    if (!connectedShown_)
        show(Indicator::Busy, true);
}

void SarexWatch::setMode(int m)
{
    m = std::clamp(m, int(Quiescent), int(CqAndConnect));
    // Set before the early return, so choosing the current mode again rearms goForIt_ without
    // resetting counters or calling hooks.
    goForIt_ = m == ConnectAttempt || m == CqAndConnect;
    if (m == station_.settings.sarexMode)
        return;
    station_.settings.sarexMode = m;
    // Old waits are dropped before the hooks run, so the next frame heard can act at once in the
    // new mode.
    beaconPending_ = false;
    connectPending_ = false;
    headerCount_ = 0;
    busyHits_ = 0;
    if (hooks_.monitorConnected)
        hooks_.monitorConnected(goForIt_);
    if (hooks_.showIndicators)
        hooks_.showIndicators(m != Quiescent);
    if (hooks_.setMaxUsers)
        hooks_.setMaxUsers(goForIt_ ? station_.settings.maxUsers : station_.settings.defaultUsers);
    if (hooks_.modeChanged)
        hooks_.modeChanged(m);
}

void SarexWatch::resetIndicators()
{
    show(Indicator::Heard, false);
    // Also clears connectedShown_, so a later busy answer can show its indicator again. Pending
    // waits are left alone.
    show(Indicator::Connected, false);
    show(Indicator::Busy, false);
    busyHits_ = 0;
    if (hooks_.hitsText)
        hooks_.hitsText(QStringLiteral("Hits: 0"));
}
