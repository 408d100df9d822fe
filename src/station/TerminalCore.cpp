#include "station/TerminalCore.h"

#include "core/LinkState.h"
#include "core/Station.h"
#include "core/UtcTexts.h"
#include "media/EventSounds.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/TncLink.h"

#include <QDir>
#include <QFileInfo>

TerminalCore::TerminalCore(Station& station, TncLink& link, ReceiveView& receiveView,
                           TransmitView& transmitView, QObject* parent)
    : QObject(parent)
    , station_(station)
    , link_(link)
    , receive_(station, receiveView)
    , transmitter_(station, link, watch_, transmitView)
    , driver_(station, link, transmitter_)
    , keys_(station, transmitter_, driver_, receive_)
    , modes_(station, driver_)
    , preparation_(station, driver_, modes_)
    , connect_(station, driver_)
    , dispatcher_(station, receive_, transmitter_, connect_, watched_)
    , logBook_(station.prompter, station.clock, station.stationDir)
    , logOps_(logBook_, makeLogHooks())
{
    LineDispatcher::Hooks hooks;
    hooks.logQso = [this] { autoLogQso(); };
    hooks.carrierDetect = [this] { return link_.carrierDetect(); };
    hooks.setCurrentCall = [this](const QByteArray& call) { setCurrentCall(call); };
    hooks.watchedCallsChanged = [this] { Q_EMIT watchedCallsChanged(); };
    dispatcher_.setHooks(hooks);
    // Open log refreshes the entry line as showing the window would.
    logBook_.entryLineRefresh = [this] {
        logOps_.showWindow(logModeName());
        Q_EMIT logOpened();
    };
    ModeSwitch::Hooks modeHooks;
    modeHooks.openDefaultLog = [this] { openDefaultLog(); };
    modeHooks.resetLogReports = [this](CommMode mode) {
        logOps_.resetModeAndReports(::logModeName(int(mode), station_.pskSpeed));
        Q_EMIT logChanged();
    };
    modes_.setHooks(modeHooks);
    receive_.setLineHandler([this](const QByteArray& line) { dispatcher_.DispatchReceivedLine(line); });
    for (int i = 0; i < StatusBarTexts::PanelCount; ++i)
        status_.text[i] = QString::fromLatin1(StatusBarTexts::kDesignTexts[i]);
    connect(&link_, &TncLink::bytesReceived, this, &TerminalCore::bytesReceived);
    connect(&link_, &TncLink::carrierChanged, this, &TerminalCore::carrierChanged);
    connect(&link_, &TncLink::linkLost, this, &TerminalCore::linkLost);
}

QString TerminalCore::tncDevicePath() const
{
    const int n = station_.settings.comPort;
    if (n < 1 || n >= static_cast<int>(station_.settings.serialDevices.size()))
        return {};
    const QString device = station_.settings.serialDevices[n];
    // A relative device path (the simulator's link) lives in the station directory.
    if (!device.isEmpty() && !QDir::isAbsolutePath(device) && !station_.stationDir.isEmpty())
        return QDir(station_.stationDir).filePath(device);
    return device;
}

void TerminalCore::OpenTncPort()
{
    const int n = station_.settings.comPort;
    if (n <= 0 || n > 8) {
        closeTncPort();
        return;
    }
    TncLink::Settings s;
    s.device = tncDevicePath();
    s.bitRate = station_.settings.comDataBits;
    receiveDetached_ = false;
    if (!link_.open(s)) {
        link_.close();
        station_.prompter.warning(QStringLiteral("Warning, Error opening Serial Port to ")
                                  + QString::fromLatin1(station_.settings.tncName));
    }
    Q_EMIT portStateChanged(link_.isOpen());
}

void TerminalCore::closeTncPort()
{
    link_.close();
    Q_EMIT portStateChanged(false);
}

bool TerminalCore::portOpen() const
{
    return link_.isOpen();
}

void TerminalCore::bytesReceived(const QByteArray& bytes)
{
    if (receiveDetached_)
        return;
    watch_.received();
    receive_.appendReceived(bytes);
}

void TerminalCore::linkLost(const QString& reason)
{
    watch_.clear();
    Q_EMIT portStateChanged(false);
    station_.prompter.warning(QStringLiteral("Serial Port to ")
                              + QString::fromLatin1(station_.settings.tncName) + QStringLiteral(" (")
                              + tncDevicePath() + QStringLiteral(") was lost: ") + reason
                              + QStringLiteral(". The station is off line; open the port again from the settings."));
}

void TerminalCore::setCurrentCall(const QByteArray& call)
{
    station_.currentCall = callLists_.SetCurrentCall(call, station_.settings.maxCallsInCallsignList);
    Q_EMIT currentCallChanged(station_.currentCall);
}

StatusBarTexts TerminalCore::refreshStatusBar()
{
    StatusInputs in;
    switch (station_.clusterZappState) {
    case 35: in.bbsClusterText = QStringLiteral("Initiating Cluster Zapp"); break;
    case 36: in.bbsClusterText = QStringLiteral("First Cluster Cmd"); break;
    case 37: in.bbsClusterText = QStringLiteral("Second Cluster Cmd"); break;
    default: break;
    }
    in.clusterZappRunning = station_.clusterZappState != 0;
    in.portOpen = link_.isOpen();
    in.linkStateText = linkStateText(station_.linkState, {station_.currentCall, modes_.mailboxCalls(), 0, 0});
    status_ = computeStatusBar(station_, in, status_);
    Q_EMIT statusBarChanged(status_);
    return status_;
}

void TerminalCore::perSecond()
{
    refreshStatusBar();
    const QDateTime now = station_.clock.utcNow();
    logOps_.entry.date = UtcTexts::date(now);
    logOps_.entry.time = UtcTexts::time(now);
    Q_EMIT logClock();
    if (watch_.tick(station_.settings.tncTimeoutDelay)) {
        // Flushing the TNC output for a time-out sends no command.
        station_.prompter.information(QString::fromLatin1(station_.settings.tncName)
                                      + QStringLiteral(" not found"));
    }
}

LogOperations::Hooks TerminalCore::makeLogHooks()
{
    // The window's hooks are looked up at each call: the windows come later.
    LogOperations::Hooks h;
    h.currentCall = [this] { return station_.currentCall; };
    h.setCurrentCall = [this](const QByteArray& call) { setCurrentCall(call); };
    h.playSound = [this](const QString& name) {
        const int index = name == QLatin1String("dupe") ? SoundDupe : name == QLatin1String("newone") ? SoundDxNew : -1;
        if (index >= 0 && dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(index);
    };
    h.publishMacroValues = [this](const QByteArray& reportSent, const QByteArray& power) {
        publishLogMacroValues(reportSent, power);
    };
    h.addQslLabel = [this](const TQsoRecord& q) {
        if (logWindowHooks_.addQslLabel)
            logWindowHooks_.addQslLabel(q);
    };
    h.afterWrite = [this] {
        if (logWindowHooks_.afterWrite)
            logWindowHooks_.afterWrite();
    };
    h.hideWindow = [this] {
        if (logWindowHooks_.hideWindow)
            logWindowHooks_.hideWindow();
    };
    h.closeWindow = [this] {
        if (logWindowHooks_.closeWindow)
            logWindowHooks_.closeWindow();
    };
    h.clearEntry = [this] {
        if (logWindowHooks_.clearEntry)
            logWindowHooks_.clearEntry();
    };
    return h;
}

void TerminalCore::applyLogSettings()
{
    const Settings& s = station_.settings;
    LogSettings& l = logBook_.settings();
    l.hfLog = s.hfLog;
    l.vhfLog = s.vhfLogFile;
    l.contestLog = s.contestLog;
    l.internetLog = s.internetLog;
    l.contestActive = s.contestActive;
    l.writeLogToDisk = s.writeLogToDisk;
    l.announceNew = s.announceNew;
    logOps_.options.logAndHide = s.logandhideoption;
    logOps_.options.autoClear = s.autoclearLogEntry;
}

void TerminalCore::createMissingLogs()
{
    applyLogSettings();
    const LogSettings& l = logBook_.settings();
    for (const QString& stored : {l.hfLog, l.vhfLog, l.contestLog, l.internetLog}) {
        if (stored.trimmed().isEmpty())
            continue;
        const QFileInfo file(logBook_.logPath(stored));
        if (!file.exists() && file.dir().exists())
            logtable::createLogTable(file.absolutePath() + QLatin1Char('/') + file.completeBaseName());
    }
}

bool TerminalCore::openLogAtStartUp()
{
    logBook_.setVhfFlag(station_.settings.vhfLog);
    return openDefaultLog();
}

bool TerminalCore::openDefaultLog()
{
    applyLogSettings();
    const bool ok = logBook_.openDefaultLog();
    logUpdated();
    return ok;
}

void TerminalCore::logUpdated()
{
    station_.settings.vhfLog = logBook_.vhfFlag();
    Q_EMIT logChanged();
}

QByteArray TerminalCore::logModeName() const
{
    return ::logModeName(int(station_.commMode), station_.pskSpeed);
}

void TerminalCore::publishLogMacroValues(const QByteArray& reportSent, const QByteArray& power)
{
    logReportSent_ = reportSent.left(3);
    logPower_ = power.left(6);
}

void TerminalCore::logMacroValues(MacroValues& values) const
{
    values.reportSent = logReportSent_;
    values.power = logPower_;
}

bool TerminalCore::autoLogQso()
{
    const QByteArray call = station_.currentCall.trimmed().toUpper();
    // A connect line without a call (or a test call) is the other side's
    // doing: nothing is logged and no box is raised.
    if (call.isEmpty() || call == "TEST")
        return false;
    applyLogSettings();
    LogEntryLine& e = logOps_.entry;
    const QByteArray comments = e.comments;
    QByteArray note;
    if (station_.bbsZappRunning)
        note = "BBS Zapp";
    else if (station_.clusterZappState != 0)
        note = "Cluster Zapp";
    e.call = call;
    e.mode = logModeName();
    e.comments = (comments + ' ' + note).trimmed().left(20);
    // Neither hide the window nor clear the call that just connected.
    const LogOperations::Options options = logOps_.options;
    logOps_.options = {};
    const bool ok = logOps_.logQso();
    logOps_.options = options;
    e.comments = comments;
    logUpdated();
    return ok;
}
