#include "station/TerminalCore.h"

#include "core/LinkState.h"
#include "core/Station.h"
#include "media/EventSounds.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/TncLink.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

TerminalCore::TerminalCore(
    Station& station, TncLink& link, ReceiveView& receiveView, TransmitView& transmitView, QObject* parent)
    : QObject(parent)
    , station_(station)
    , link_(link)
    , receive_(station, receiveView)
    , transmitter_(station, link, watch_, transmitView)
    , driver_(station, link, transmitter_)
    , keys_(station, transmitter_, driver_, receive_)
    , transfer_(station, keys_, transmitter_, receive_)
    , modes_(station, driver_)
    , preparation_(station, driver_, modes_)
    , connect_(station, driver_)
    , dispatcher_(station, receive_, transmitter_, connect_, watched_)
    , capture_(station)
    , lurk_(station)
    , log_(station.prompter, station.clock, station.stationDir, makeLogHooks())
    , dx_(station, log_, driver_, transmitter_)
    , telnetConsole_(station, dx_)
{
    LineDispatcher::Hooks hooks;
    hooks.logQso = [this] { autoLogQso(); };
    hooks.carrierDetect = [this] { return link_.carrierDetect(); };
    hooks.setCurrentCall = [this](const QByteArray& call) { setCurrentCall(call); };
    hooks.watchedCallsChanged = [this] { Q_EMIT watchedCallsChanged(); };
    hooks.startCapture = [this](const QByteArray& line) { capture_.automaticStart(line); };
    hooks.stopCapture = [this] { capture_.automaticStop(); };
    dispatcher_.setHooks(hooks);
    dispatcher_.addConsumer(
        LineDispatcher::Consumer::Capture, [this](const QByteArray& line) { capture_.CaptureLine(line); });
    dispatcher_.addConsumer(
        LineDispatcher::Consumer::Lurk, [this](const QByteArray& line) { lurk_.LurkLine(line); });
    dispatcher_.addConsumer(LineDispatcher::Consumer::DxSpot,
        [this](const QByteArray& line) { dx_.packetLine(line, dispatcher_.lineOrigin(), receive_); });
    DxCluster::Hooks dxHooks;
    dxHooks.playSound = [this](int index) {
        if (dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(index);
    };
    dxHooks.setCurrentCall = [this](const QByteArray& call) { setCurrentCall(call); };
    dxHooks.captureLine = [this](const QByteArray& line) { capture_.CaptureLine(line); };
    dxHooks.captureStart = [this] { capture_.automaticStart(); };
    dxHooks.captureStop = [this] { capture_.automaticStop(); };
    dx_.setHooks(dxHooks);
    connect(&dx_.telnet(), &TelnetLink::stateChanged, this, [this] { refreshStatusBar(); });
    connect(&log_, &LogSession::vhfFlagChanged, this, [this](bool vhf) { station_.settings.vhfLog = vhf; });
    connect(&log_, &LogSession::settingsEdited, this, &TerminalCore::settingsChanged);
    ModeSwitch::Hooks modeHooks;
    modeHooks.openDefaultLog = [this] { log_.openDefaultLog(); };
    modeHooks.resetLogReports = [this](CommMode mode) {
        log_.operations().resetModeAndReports(::logModeName(int(mode), station_.pskSpeed));
        log_.updated();
    };
    modes_.setHooks(modeHooks);
    settingsChanged();
    FileTransfer::Hooks transferHooks;
    transferHooks.playEventSound = [this](int index) {
        if (dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(index);
    };
    transfer_.setHooks(transferHooks);
    receive_.setLineHandler([this](const QByteArray& line) {
        dispatcher_.DispatchReceivedLine(line, receive_.completedLineOrigin());
        Q_EMIT lineDispatched(line);
    });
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
        const QString reason = link_.errorString();
        link_.close();
        const QString problem = QStringLiteral("Serial port ") + s.device + QStringLiteral(" for the ")
            + QString::fromLatin1(station_.settings.tncName) + QStringLiteral(" did not open: ") + reason;
        notice(problem);
        Q_EMIT portProblem(problem);
        station_.prompter.warning(QStringLiteral("Warning, Error opening Serial Port to ")
            + QString::fromLatin1(station_.settings.tncName));
    } else {
        Q_EMIT portProblem(QString());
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
    // The port may go at any time, with nobody at the station: a line, not a box.
    const QString text = QStringLiteral("Serial Port to ") + QString::fromLatin1(station_.settings.tncName)
        + QStringLiteral(" (") + tncDevicePath() + QStringLiteral(") was lost: ") + reason
        + QStringLiteral(". The station is off line; open the port again from the settings.");
    notice(text);
    Q_EMIT portProblem(text);
}

void TerminalCore::notice(const QString& text)
{
    std::fprintf(stderr, "Halvix: %s\n", qPrintable(text));
    receive_.appendNotice(text.toLatin1());
}

void TerminalCore::setCurrentCall(const QByteArray& call)
{
    station_.currentCall = callLists_.SetCurrentCall(call, station_.settings.maxCallsInCallsignList);
    log_.followCurrentCall(station_.currentCall);
    Q_EMIT currentCallChanged(station_.currentCall);
}

StatusBarTexts TerminalCore::refreshStatusBar()
{
    StatusInputs in;
    switch (station_.clusterZappState) {
    case ClusterZapp::Initiating:
        in.bbsClusterText = QStringLiteral("Initiating Cluster Zapp");
        break;
    case ClusterZapp::FirstCommand:
        in.bbsClusterText = QStringLiteral("First Cluster Cmd");
        break;
    case ClusterZapp::SecondCommand:
        in.bbsClusterText = QStringLiteral("Second Cluster Cmd");
        break;
    default:
        break;
    }
    in.clusterZappRunning = station_.clusterZappState != ClusterZapp::Idle;
    in.portOpen = link_.isOpen();
    in.autoQsy = station_.settings.automaticQsyOnDxAlert;
    in.telnetClusterState = dx_.statusText();
    in.contestMode = station_.settings.contestActive;
    in.linkStateText
        = linkStateText(station_.linkState, { station_.currentCall, modes_.mailboxCalls(), 0, 0 });
    status_ = computeStatusBar(station_, in, status_);
    Q_EMIT statusBarChanged(status_);
    return status_;
}

void TerminalCore::perSecond()
{
    transfer_.TransferTick();
    dx_.perSecond();
    refreshStatusBar();
    log_.clockTick(station_.clock.utcNow());
    if (watch_.tick(station_.settings.tncTimeoutDelay)) {
        // Flushing the TNC output for a time-out sends no command.
        station_.prompter.information(
            QString::fromLatin1(station_.settings.tncName) + QStringLiteral(" not found"));
    }
}

LogSession::StationHooks TerminalCore::makeLogHooks()
{
    LogSession::StationHooks h;
    h.currentCall = [this] { return station_.currentCall; };
    h.setCurrentCall = [this](const QByteArray& call) { setCurrentCall(call); };
    h.playSound = [this](const QString& name) {
        const int index = name == QLatin1String("dupe") ? SoundDupe
            : name == QLatin1String("newone")           ? SoundDxNew
                                                        : -1;
        if (index >= 0 && dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(index);
    };
    h.logModeName = [this] { return ::logModeName(int(station_.commMode), station_.pskSpeed); };
    return h;
}

void TerminalCore::settingsChanged()
{
    log_.applySettings(station_.settings);
    driver_.applySettings();
    Q_EMIT settingsApplied();
}

void TerminalCore::logMacroValues(MacroValues& values) const
{
    values.reportSent = log_.reportSent();
    values.power = log_.power();
}

void TerminalCore::autoLogQso()
{
    QByteArray note;
    if (station_.bbsZappRunning)
        note = "BBS Zapp";
    else if (station_.clusterZappState != ClusterZapp::Idle)
        note = "Cluster Zapp";
    log_.autoLogQso(station_.currentCall, note);
}
