/*
 * Builds the station's subsystems and joins them with hooks, so that they work together without
 * knowing one another. Received bytes go from the link to the receive view, which hands each
 * completed line to one handler; that handler notes whether the line is our own echo and gives it
 * to the dispatcher's consumers and analysers. Lines, sounds, calls and status texts come back
 * through lambdas that capture this object. The constructor installs the basic hook sets before
 * the wire functions add to them. perSecond() moves everything that depends on time, and
 * settingsChanged() passes edited settings on.
 */
#include "station/TerminalCore.h"

#include "aprs/AprsBeacon.h"
#include "core/LinkState.h"
#include "core/SerialDevices.h"
#include "core/Station.h"
#include "media/EventSounds.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"
#include "platform/TncLink.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <utility>

// Members are initialised in the order the class declares them, whatever the order of this list,
// and many of them are given references to others. makeLogHooks() runs while later members do not
// exist yet; that works because it only builds lambdas and calls none of them.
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
    , mail_(station, transmitter_, driver_, capture_)
    , ncl_(station, transmitter_, driver_, mail_, capture_)
    , autoModes_(station, transmitter_, driver_, keys_, transfer_, connect_, capture_)
    , elmer_(station)
    , rig_(station, radioPort_)
    , log_(station.prompter, station.clock, station.stationDir, makeLogHooks())
    , dx_(station, log_, driver_, transmitter_)
    , telnetConsole_(station, dx_)
    , contest_(station, log_)
    , secondLog_(station)
    , cardFile_(station)
    , aprsTable_(station.prompter)
    , aprsTracker_(station, aprsTable_)
    , timedEvents_(station)
    , pictures_(station)
    , bbsZapp_(station)
    , sarex_(station)
{
    LineDispatcher::Hooks hooks;
    hooks.logQso = [this] { autoLogQso(); };
    hooks.carrierDetect = [this] { return link_.carrierDetect(); };
    hooks.setCurrentCall = [this](const QByteArray& call) { setCurrentCall(call); };
    hooks.watchedCallsChanged = [this] { Q_EMIT watchedCallsChanged(); };
    hooks.startCapture = [this](const QByteArray& line) { capture_.automaticStart(line); };
    hooks.stopCapture = [this] { capture_.automaticStop(); };
    // The set is installed before the wire functions run, because they add further entries to it
    // through dispatcher_.hooks().
    dispatcher_.setHooks(hooks);
    dispatcher_.addConsumer(
        LineDispatcher::Consumer::Capture, [this](const QByteArray& line) { capture_.CaptureLine(line); });
    dispatcher_.addConsumer(
        LineDispatcher::Consumer::Lurk, [this](const QByteArray& line) { lurk_.LurkLine(line); });
    dispatcher_.addConsumer(LineDispatcher::Consumer::DxSpot,
        [this](const QByteArray& line) { dx_.packetLine(line, dispatcher_.lineOrigin(), receive_); });
    DxCluster::Hooks dxHooks;
    // The sound hook is looked up at the moment of playing, not copied. It may therefore be filled
    // in or replaced after construction, and while it is empty the sound is skipped.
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
    // A mode change reaches the radio and the log through these hooks, so the mode switch needs
    // neither of them. The log's mode name depends on the PSK speed too, which is read when the
    // hook runs.
    modeHooks.radioMode = [this](CommMode mode) { rig_.SetRadioMode(mode); };
    modeHooks.resetLogReports = [this](CommMode mode) {
        log_.operations().resetModeAndReports(::logModeName(int(mode), station_.pskSpeed));
        log_.updated();
    };
    modes_.setHooks(modeHooks);
    // Applies the settings as they stand at construction. Nothing outside can be connected to this
    // object yet, so settingsApplied has no outside listener this time.
    settingsChanged();
    FileTransfer::Hooks transferHooks;
    transferHooks.playEventSound = [this](int index) {
        if (dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(index);
    };
    // This has to precede wirePictures(), which adds its two entries to the set installed here.
    transfer_.setHooks(transferHooks);
    wireMailbox();
    wireElmer();
    wireRadio();
    wireContest();
    wireSecondLog();
    wireAprs();
    wireTimedEvents();
    wirePictures();
    wireZapps();
    receive_.setLineHandler([this](const QByteArray& line) {
        // Both flags describe the line in hand and are set before the dispatch, because the
        // consumers and analysers read them. A flag left over from the previous line would make
        // them skip or misread this one.
        lineWasMail_ = false;
        // The transmitter is asked about an echo only when the line's origin is Received; the test
        // of the origin stands first for that reason.
        lineIsOwnEcho_
            = receive_.completedLineOrigin() == LineOrigin::Received && transmitter_.takeEcho(line);
        // The state is remembered so that the status bar is refreshed only after a line that
        // changed it; otherwise the bar waits for the next second.
        const unsigned stateBefore = station_.linkState;
        dispatcher_.DispatchReceivedLine(line, receive_.completedLineOrigin());
        // A line that changed the link state shows on the status bar at once.
        if (station_.linkState != stateBefore)
            refreshStatusBar();
        Q_EMIT lineDispatched(line);
    });
    // Every panel starts with its design text, since refreshStatusBar() hands the previous texts
    // to each new computation.
    for (int i = 0; i < StatusBarTexts::PanelCount; ++i)
        status_.text[i] = QString::fromLatin1(StatusBarTexts::kDesignTexts[i]);
    connect(&link_, &TncLink::bytesReceived, this, &TerminalCore::bytesReceived);
    connect(&link_, &TncLink::carrierChanged, this, &TerminalCore::carrierChanged);
    connect(&link_, &TncLink::linkLost, this, &TerminalCore::linkLost);
    connect(&link_, &TncLink::linkUp, this, [this] {
        notice(QStringLiteral("The link to ") + tncPortName() + QStringLiteral(" is up"));
        // An empty text tells listeners that an earlier port problem is over.
        Q_EMIT portProblem(QString());
        Q_EMIT portStateChanged(true);
        // A link that was not there at the start gets the TNC's preparation
        // now; one that came back keeps what it was given.
        if (std::exchange(prepareWhenUp_, false))
            preparation_.prepareAtStartUp();
        refreshStatusBar();
    });
}

QString TerminalCore::tncDevicePath() const
{
    return serialDevicePath(station_, station_.settings.comPort);
}

bool TerminalCore::networkTnc() const
{
    // The model is read at each call, so a changed TNC model takes effect without any state to
    // update here.
    return station_.tncModel == TncModel::Agw;
}

QString TerminalCore::tncPortName() const
{
    if (networkTnc())
        return QStringLiteral("AGW (%1:%2)")
            .arg(QString::fromLatin1(station_.settings.agwHost.trimmed()))
            .arg(station_.settings.agwPort);
    return QStringLiteral("Serial Port to ") + QString::fromLatin1(station_.settings.tncName)
        + QStringLiteral(" (") + tncDevicePath() + QLatin1Char(')');
}

// Opens the link with the line parameters kept in tncLine_, completed with either the network
// address or the serial device. It serves for the first opening and for reopening after a change.
// A failure is reported as a notice and through portProblem; a serial failure also brings a
// warning box. portStateChanged follows in both cases.
void TerminalCore::OpenTncPort()
{
    TncLink::Settings s = tncLine_;
    if (networkTnc()) {
        // A soundcard TNC program: no serial port, its network interface.
        s.networkHost = QString::fromLatin1(station_.settings.agwHost.trimmed());
        // The clamp precedes the narrowing to 16 bits: 70000 becomes 65535, where a bare cast
        // would wrap it to 4464.
        s.networkPort = quint16(std::clamp(station_.settings.agwPort, 0, 65535));
        s.myCall = station_.settings.myCallsign.trimmed().toUpper();
    } else {
        const int n = station_.settings.comPort;
        // No port, or one outside 1 to 8, means the TNC has no serial line: the link is closed and
        // no problem is reported.
        if (n <= 0 || n > 8) {
            closeTncPort();
            return;
        }
        s.device = tncDevicePath();
        // In spite of its name, comDataBits supplies the bit rate. The number of data bits is
        // already in the copy of tncLine_.
        s.bitRate = station_.settings.comDataBits;
    }
    // Reception is attached again before the open, so that bytes arriving as soon as the link is
    // up are not dropped by bytesReceived().
    receiveDetached_ = false;
    if (!link_.open(s)) {
        // The reason is copied before the link is closed further down, so it still belongs to the
        // failed open.
        const QString reason = link_.errorString();
        const QString problem = networkTnc()
            ? QStringLiteral("The AGW link did not open: ") + reason
                + QStringLiteral(". The station is off line and tries again every 10 s.")
            : QStringLiteral("Serial port ") + s.device + QStringLiteral(" for the ")
                + QString::fromLatin1(station_.settings.tncName) + QStringLiteral(" did not open: ") + reason;
        // The network link keeps trying by itself, and the TNC's preparation
        // waits for it; a serial port is closed.
        if (networkTnc())
            prepareWhenUp_ = true;
        else
            link_.close();
        notice(problem);
        Q_EMIT portProblem(problem);
        // The network link comes up by itself (a soundcard TNC program
        // started after the station): its one warning is the line and the
        // status bar, never a box an unattended station would wait on.
        if (!networkTnc())
            station_.prompter.warning(QStringLiteral("Warning, Error opening Serial Port to ")
                + QString::fromLatin1(station_.settings.tncName));
    } else {
        Q_EMIT portProblem(QString());
    }
    Q_EMIT portStateChanged(link_.isOpen());
}

void TerminalCore::setTncLine(int dataBits, int stopBits, char parity)
{
    // Values outside the offered ones fall back to 8 data bits, 1 stop bit and no parity: 7 stays
    // 7, while 5 becomes 8. An open link is reopened to use them; a closed one gets them at its
    // next opening.
    tncLine_.dataBits = dataBits == 7 ? 7 : 8;
    tncLine_.stopBits = stopBits == 2 ? 2 : 1;
    tncLine_.parity = QByteArrayView("NOEMS").contains(parity) ? parity : 'N';
    if (link_.isOpen())
        OpenTncPort();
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
    // While reception is detached the bytes are dropped entirely: they are not shown, and the
    // time-out watch does not hear of them either.
    if (receiveDetached_)
        return;
    // This is the watch that perSecond() asks about a time-out, so it is told of every arrival,
    // even of bytes that complete no line.
    watch_.received();
    receive_.appendReceived(bytes);
}

void TerminalCore::linkLost(const QString& reason)
{
    // What the watch was waiting for cannot arrive over a lost link, so it is cleared before the
    // loss is reported.
    watch_.clear();
    Q_EMIT portStateChanged(false);
    // The port may go at any time, with nobody at the station: a line, not a box.
    const QString text = tncPortName() + QStringLiteral(" was lost: ") + reason
        + (networkTnc()
                ? QStringLiteral(". The station is off line and tries again every 10 s.")
                : QStringLiteral(". The station is off line; open the port again from the settings."));
    notice(text);
    Q_EMIT portProblem(text);
}

void TerminalCore::notice(const QString& text)
{
    // The notice goes to standard error as well as to the receive view. The view takes Latin-1, so
    // characters outside that set are lost there but not necessarily in the first output.
    std::fprintf(stderr, "Halvix: %s\n", qPrintable(text));
    receive_.appendNotice(text.toLatin1());
}

void TerminalCore::setCurrentCall(const QByteArray& call)
{
    // The call list returns the call to use, and that result, not the argument, is what the
    // station, the log and the signal get. The station is set first because the log's currentCall
    // hook reads it from there.
    station_.currentCall = callLists_.SetCurrentCall(call, station_.settings.maxCallsInCallsignList);
    log_.followCurrentCall(station_.currentCall);
    Q_EMIT currentCallChanged(station_.currentCall);
}

// Gathers the inputs from the subsystems, computes all panels, keeps the result and announces it.
// It is called every second and also directly after changes that should show at once, so it must
// stay cheap and must not start anything.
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
        // The text of the BBS zapp or QTC zapp shows only while the cluster zapp is in none of the
        // three states above, so a running cluster zapp hides it without erasing it.
        in.bbsClusterText = bbsStatus_;
        break;
    }
    // -1 stands for no running script, since 0 is a real state: the one a script starts in.
    in.elmerState = elmer_.active() ? elmer_.state() : -1;
    in.clusterZappRunning = station_.clusterZappState != ClusterZapp::Idle;
    in.portOpen = link_.isOpen();
    in.autoQsy = station_.settings.automaticQsyOnDxAlert;
    in.telnetClusterState = dx_.statusText();
    in.contestMode = station_.settings.contestActive;
    in.sarexMode = sarex_.statusText();
    // The optional soundcard callback runs after the inputs above are filled, so it can add to
    // them or replace them.
    if (soundcardStatus_)
        soundcardStatus_(in);
    in.linkStateText = linkStateText(station_.linkState,
        { station_.currentCall, modes_.mailboxCalls(), autoModes_.cqCount(), autoModes_.secondsLeft() });
    // The previous texts go in as an argument and are then replaced by the result, so panels can
    // build on what they showed before.
    status_ = computeStatusBar(station_, in, status_);
    Q_EMIT statusBarChanged(status_);
    return status_;
}

// Connects the message store, the command host and the automatic modes with the transmitter, the
// file transfer and the dispatcher. For a received line, the store's consumer comes first and
// records whether the line was mail; the analyser for linked lines depends on that record.
void TerminalCore::wireMailbox()
{
    MessageStore::Hooks mailHooks;
    mailHooks.sendFile = [this](const QString& path, bool mark) {
        // A stored message is another station's text: sent verbatim. The
        // answer file is the operator's and keeps its codes.
        const bool mail = QFileInfo(path).fileName().compare(
                              QLatin1String(MessageStore::kAnswerFile), Qt::CaseInsensitive)
            != 0;
        // The flag is touched only while no transfer runs, because a change during a send would
        // affect the file already going out. If the start is refused and the transfer is still
        // idle, expanding is switched on again below.
        if (transfer_.kind() == FileTransfer::Kind::None)
            transfer_.setExpandCodes(!mail);
        const bool started = sendForRemote(path, mark);
        if (!started && transfer_.kind() == FileTransfer::Kind::None)
            transfer_.setExpandCodes(true);
        return started;
    };
    mailHooks.handOver = [this] { keys_.HandOver(); };
    // The contest's text goes out with its codes put in, as a macro would.
    mailHooks.contestText = [this]() -> std::optional<QByteArray> {
        // No text to send stays distinct from an empty one: the missing value is passed on and
        // nothing is expanded.
        const std::optional<QByteArray> text = contest_.transmitText();
        if (!text)
            return std::nullopt;
        return keys_.expand(*text);
    };
    mailHooks.notice = [this](const QString& text) { notice(text); };
    mailHooks.aprsBeacon = [this] { return aprs::beaconText(station_.settings); };
    mail_.setHooks(mailHooks);

    NclHost::Hooks nclHooks;
    nclHooks.handOver = [this] { keys_.HandOver(); };
    nclHooks.sendFile = [this](const QString& path) { return sendForRemote(path, false); };
    nclHooks.sendMessage = [this](const QByteArray& text) { keys_.SendMacroText(text); };
    nclHooks.playSound = [this](int index) {
        if (dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(index);
    };
    nclHooks.colourLine = [this] { receive_.colourLastLine(station_.settings.colours.emphasis); };
    nclHooks.setCurrentCall = [this](const QByteArray& call) { setCurrentCall(call); };
    nclHooks.connectToStation = [this] { connect_.ConnectToStation(); };
    nclHooks.sarexOff = [this] { sarex_.setGoForIt(false); };
    // ":QUU: name" on the link is the other station's offer.
    nclHooks.startPictureSend = [this] { pictures_.offerLine(dispatcher_.lastLine()); };
    nclHooks.zappStatus = [this](const QString& text) {
        bbsStatus_ = text;
        refreshStatusBar();
    };
    ncl_.setHooks(nclHooks);

    dispatcher_.addConsumer(LineDispatcher::Consumer::MessageStore, [this](const QByteArray& line) {
        // The TNC's own disconnect report ends the message; it is not part
        // of it, and neither is the TNC's echo of what we sent.
        if (lineIsOwnEcho_
            || (station_.linkState == LinkState::Connected && line.contains("*** DISCONNECTED")))
            return;
        // Asked before the line is stored, because storing it could end the message, and the
        // linked analyser still has to know that this line belonged to it.
        lineWasMail_ = mail_.takesLines();
        if (lineWasMail_)
            mail_.StoreMessageLine(line);
    });
    dispatcher_.addAnalyser(LineDispatcher::Slot::PacketLinked, [this](const QByteArray& line) {
        // The heard list is fed before the tests below and without them, so a list being collected
        // also gets lines that the command host would not be shown.
        if (ncl_.collectingHeardList())
            ncl_.heardListLine(line);
        // Inside a message only its end marker counts; our own words, as the
        // TNC echoes them, are not the other station's.
        if (!lineWasMail_ && !lineIsOwnEcho_ && station_.linkState == LinkState::Connected)
            ncl_.connectedLine(line);
    });
    dispatcher_.addAnalyser(LineDispatcher::Slot::PacketMonitoring, [this](const QByteArray& line) {
        if (station_.settings.qtcZapp && station_.linkState == LinkState::Monitoring && !lineIsOwnEcho_)
            ncl_.unconnectedLine(line);
    });
    // The entries are added to the installed set through a reference, which keeps the hooks the
    // constructor put there.
    LineDispatcher::Hooks& h = dispatcher_.hooks();
    h.offerMail = [this](const QByteArray& call) { mail_.OfferWaitingMail(call); };
    h.linkEnding = [this] {
        // Everything that lives only as long as the link is ended here: the message being stored,
        // the command host's state, a picture exchange and the BBS zapp.
        mail_.AbortMessage();
        ncl_.linkDropped();
        pictures_.linkDropped();
        bbsZapp_.linkDropped();
        // Every new QSO starts the script in state 0.
        if (elmer_.active())
            elmer_.load(ElmerEngine::Asker::Station);
        // The rest of a file would reach the TNC in command mode; a message
        // cut short stays waiting.
        if (transfer_.kind() == FileTransfer::Kind::Send) {
            // The mark has to go before FinishTransfer(); the other way round, the finish could
            // count the broken-off file as delivered.
            transfer_.setMarkDelivered(false);
            transfer_.FinishTransfer();
        }
    };
    h.linkEnded = [this] {
        bbsStatus_.clear();
        // The countdown starts afresh because a beacon goes out right now. With a setting of 600
        // the next one follows 600 seconds later, not whenever the old count would have run out.
        beaconCountdown_ = station_.settings.packetBeaconTime;
        mail_.SendMessageBeacon();
    };
    beaconCountdown_ = station_.settings.packetBeaconTime;

    AutoModes::Hooks autoHooks;
    autoHooks.playSound = nclHooks.playSound;
    autoHooks.setCurrentCall = [this](const QByteArray& call) { setCurrentCall(call); };
    autoModes_.setHooks(autoHooks);
}

void TerminalCore::wireRadio()
{
    RigControl::Hooks h;
    h.notice = [this](const QString& text) { notice(text); };
    h.warning = [this](const QString& text) { station_.prompter.warning(text); };
    rig_.setHooks(h);
    // Spots tune the radio (it does nothing while it is not under control).
    dx::SpotHooks& spots = dx_.capture().hooks;
    spots.tuneRadio = [this](double kHz) { rig_.TuneRadio(kHz); };
    spots.tuneRadioToMemory = [this](double kHz) { rig_.TuneRadioToMemory(kHz); };
    // With this hook the telnet console can follow a spot's digital mode, but only while the rig
    // is under control at that moment.
    telnetConsole_.hooks.rigControlActive = [this] { return rig_.active(); };
}

void TerminalCore::wireContest()
{
    ContestLogger::Hooks& h = contest_.hooks;
    h.stopAutoCq = [this] { autoModes_.resetBeforeOperation(); };
    h.callStation = [this] { autoModes_.AttemptQso(); };
    h.sendMacroText = [this](const QByteArray& text) { keys_.SendMacroText(text); };
    // lastFormattedNumber() gives a reference, so this assignment changes the number that the key
    // operations hold for later macros.
    h.publishSerial = [this](const QByteArray& serial) { keys_.lastFormattedNumber() = serial; };
    h.playSound = [this](int index) {
        if (dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(index);
    };
    // The PX check's "Band" mode reads the contest band.
    h.bandChanged = [this](const QByteArray& band) { dx_.capture().contestBand = band; };
    // The hook reports later changes of the band only, so the band valid now is copied once by
    // hand.
    dx_.capture().contestBand = contest_.band().trimmed();
    telnetConsole_.hooks.dupeCheck = [this](const QByteArray& call) { contest_.dupeCheck(call); };
    // "#R", "#P" and "#H" reach every macro text, with or without the windows.
    KeyOperations::Hooks keyHooks;
    // The values are fetched each time a macro asks for them, so a report or number changed in the
    // log counts for the next macro.
    keyHooks.macroValues = [this](MacroValues& v) { logMacroValues(v); };
    keys_.setHooks(keyHooks);
}

void TerminalCore::wireSecondLog()
{
    SecondLog::Hooks& h = secondLog_.hooks;
    h.setCurrentCall = [this](const QByteArray& call) { setCurrentCall(call); };
    h.playSound = [this](const QString& name) {
        // Only the name "dupe" has a sound here; other names stay silent.
        if (name == QLatin1String("dupe") && dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(SoundDupe);
    };
    h.setSelectedDate = [this](const QByteArray& date) { log_.operations().setSelectedDate(date); };
    cardFile_.hooks.setCurrentCall = h.setCurrentCall;
    // Spots are looked up quietly; the contest window and its mode switch show it.
    dx_.capture().hooks.secondLogHas = [this](const QByteArray& call) { return secondLog_.contains(call); };
    // Unlike the quiet contains() used for spots, this search is made for the contest window and
    // goes through findCall().
    contest_.hooks.searchSecondLog = [this](const QByteArray& call) { secondLog_.findCall(call, true); };
    contest_.hooks.openSecondLog = [this](bool vhf) {
        const Settings& s = station_.settings;
        // The file is chosen and its path resolved on each call, so a changed log name or station
        // directory counts at the next switch.
        secondLog_.open(resolveStationFile(station_.stationDir, vhf ? s.vhfLogFile : s.hfLog));
    };
}

void TerminalCore::wireAprs()
{
    aprs::TrackerHooks& h = aprsTracker_.hooks();
    h.colourLine = [this](aprs::LineColour colour) {
        const Settings& s = station_.settings;
        // The line is coloured after it was shown. Indirect and specific-call lines have colours
        // of their own, and everything else takes the direct colour.
        receive_.colourLastLine(colour == aprs::LineColour::Indirect ? s.aprsIndirect
                : colour == aprs::LineColour::SpecificCall           ? s.aprsSpecificCall
                                                                     : s.aprsDirect);
    };
    h.playSpecificCallSound = [this] {
        if (dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(SoundAprsCall);
    };
    // Idle-state lines while "APRS Active" is on; the header of the frame
    // the line belongs to names the station heard.
    dispatcher_.addAnalyser(LineDispatcher::Slot::PacketPositions, [this](const QByteArray& line) {
        // Positions are ignored until the table is open; settingsChanged() opens it when "APRS
        // Active" is on and a station directory is known.
        if (!aprsTable_.isOpen())
            return;
        // The header goes in before the line, because the tracker takes the station's name from
        // it; the other order would credit the position to the previous frame's station.
        aprsTracker_.setHeaderLine(station_.lastHeader);
        aprsTracker_.receiveLine(line);
    });
}

bool TerminalCore::openAprsTable()
{
    // May be called repeatedly: an open table is kept and counts as success, and only a closed one
    // is opened from the station directory.
    return aprsTable_.isOpen()
        || aprsTable_.open(QDir(station_.stationDir).filePath(aprs::AprsTable::fileName()));
}

bool TerminalCore::tuneToAprsFrequency()
{
    bool ok = false;
    // The setting is text in MHz while the radio is tuned in kHz: "144.8" becomes 144800. Blank
    // text, text that is no number, and values of 0 or less return false without touching the
    // radio. True means only that the tuning was requested.
    const double mhz = station_.settings.aprsFrequency.trimmed().toDouble(&ok);
    if (!ok || mhz <= 0)
        return false;
    rig_.TuneRadio(mhz * 1000);
    return true;
}

void TerminalCore::wireElmer()
{
    ElmerEngine::Hooks h;
    h.sendFile = [this](const QString& path) { return sendForRemote(path, false); };
    h.sendFileThenOver = [this](const QString& path) {
        // A send already running keeps its own ending (this one is refused).
        if (transfer_.kind() != FileTransfer::Kind::None)
            return sendForRemote(path, false);
        // The wish to hand over is set before the start, so it already holds if the file is very
        // short. A refused start takes it back, or the next unrelated send would end with a
        // hand-over.
        transfer_.setHandOverAfter(true);
        const bool started = sendForRemote(path, false);
        if (!started)
            transfer_.setHandOverAfter(false);
        return started;
    };
    h.transmit = [this] { driver_.run(driver_.commands().transmit(driver_.context())); };
    h.notice = [this](const QString& text) {
        // A notice of several lines is shown line by line, and empty lines are left out.
        for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
            notice(line);
    };
    h.changed = [this] {
        // A script's step changes the state shown on the status bar, so the bar is refreshed
        // before the signal tells the windows.
        refreshStatusBar();
        Q_EMIT elmerChanged();
    };
    elmer_.setHooks(h);
    // A script answering its own words as the TNC echoes them would talk to itself.
    dispatcher_.addConsumer(LineDispatcher::Consumer::Elmer, [this](const QByteArray& line) {
        if (elmer_.active() && !lineIsOwnEcho_)
            elmer_.match(line);
    });
}

// The common way to send a file for a subsystem rather than for the operator at the keys. The mark
// for delivered mail is set before the start, so it is in place when the send begins. Every result
// other than Started is reported as false.
bool TerminalCore::sendForRemote(const QString& path, bool markDelivered)
{
    transfer_.setMarkDelivered(markDelivered);
    if (transfer_.StartFileSend(path, FileTransfer::Caller::Remote) == FileTransfer::Start::Started)
        return true;
    transfer_.setMarkDelivered(false);
    return false;
}

// Runs the duties of one second. The file transfer, the automatic CQ, the rig and the spot system
// go before the status bar, so the bar shows their state of this second; the timed events follow
// it and refresh the bar themselves where needed.
void TerminalCore::perSecond()
{
    transfer_.TransferTick();
    autoModes_.CqTick();
    rig_.perSecond();
    // The packet beacon announces waiting mail while no link is up; during a
    // link its commands would leave the TNC in command mode.
    if (station_.settings.packetBeaconTime > 0 && --beaconCountdown_ <= 0) {
        // The count is restarted before the conditions are tested, so a beacon that falls due
        // during a link is left out, not postponed. With a setting of 600 the next chance comes
        // 600 seconds later.
        beaconCountdown_ = station_.settings.packetBeaconTime;
        if (IsPacketMode(station_.commMode) && station_.linkState == LinkState::Monitoring && link_.isOpen())
            mail_.SendMessageBeacon();
    }
    dx_.perSecond();
    refreshStatusBar();
    log_.clockTick(station_.clock.utcNow());
    // tick() finds what is due and act() carries it out through the hooks set in
    // wireTimedEvents().
    timedEvents_.act(timedEvents_.tick());
    if (watch_.tick(station_.settings.tncTimeoutDelay)) {
        // Flushing the TNC output for a time-out sends no command.
        station_.prompter.information(
            QString::fromLatin1(station_.settings.tncName) + QStringLiteral(" not found"));
    }
}

void TerminalCore::wireZapps()
{
    // One lambda serves both zapps; each gets a copy, and the dispatcher's hook is still looked up
    // at every sound.
    auto playSound = [this](int index) {
        if (dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(index);
    };
    BbsZapp::Hooks b;
    b.sendLine = [this](const QByteArray& line) { transmitter_.SendLine(line); };
    b.setCurrentCall = [this](const QByteArray& call) { setCurrentCall(call); };
    b.connectToStation = [this] { connect_.ConnectToStation(); };
    b.playSound = playSound;
    // As the QTC zapp notes its start: in the running capture, or in a short
    // automatic one.
    b.captureNote = [this](const QByteArray& note) {
        // A capture already running takes the note as one more line and goes on. Otherwise, with
        // automatic capture on, a capture is started with the note and stopped at once, so no
        // later lines get into it.
        if (capture_.running()) {
            capture_.CaptureLine(note);
        } else if (station_.settings.autoCaptureToDisk) {
            capture_.automaticStart(note);
            capture_.automaticStop();
        }
    };
    b.colourLine = [this](ColourValue colour) { receive_.colourLastLine(colour); };
    b.colourColumns = [this] { receive_.colourBbsLine(); };
    b.statusChanged = [this](const QString& text) {
        // This text shares its place with the command host's zapp status: the last one written
        // shows, and the end of the link clears it.
        bbsStatus_ = text;
        refreshStatusBar();
    };
    b.notice = [this](const QString& text) { notice(text); };
    bbsZapp_.setHooks(b);

    SarexWatch::Hooks x;
    x.playSound = playSound;
    x.sendLine = [this](const QByteArray& line) { transmitter_.SendLine(line); };
    // The driver's context is fetched at each call, so the command fits the mode and port valid at
    // that moment, not those at construction.
    x.commandMode = [this] { driver_.run(driver_.commands().cmd(driver_.context())); };
    x.converseMode = [this] { driver_.run(driver_.commands().conv(driver_.context())); };
    x.selectPort = [this](int port) { driver_.run(driver_.commands().selectPort(port)); };
    x.setMaxUsers = [this](int users) { driver_.run(driver_.commands().maxUsers(driver_.context(), users)); };
    x.retryCall = [this](const QByteArray& call) { autoModes_.PlaceCall(call); };
    sarex_.setHooks(x);

    // The TNC's echo of a line we sent is no prompt of the board's.
    dispatcher_.addAnalyser(LineDispatcher::Slot::PacketLinkedLast, [this](const QByteArray& line) {
        // The state is read when the line gets here, so a line whose earlier handling ended the
        // link is not taken for a prompt.
        if (!lineIsOwnEcho_ && station_.linkState == LinkState::Connected)
            bbsZapp_.linkedLine(line);
    });
    dispatcher_.addAnalyser(LineDispatcher::Slot::PacketMonitoring, [this](const QByteArray& line) {
        if (lineIsOwnEcho_)
            return;
        // The TNC's own reports ("*** CONNECTED to ...") are no frames.
        if (station_.settings.bbsZapp && !line.startsWith("***"))
            bbsZapp_.beaconLine(line);
        // The SAREX watch also gets the TNC's "***" reports, which only the BBS zapp leaves out.
        sarex_.line(line);
    });
    // Connecting is a state of its own in the dispatcher, so the SAREX watch needs a second entry
    // to go on hearing lines during an attempt.
    dispatcher_.addAnalyser(LineDispatcher::Slot::PacketConnecting, [this](const QByteArray& line) {
        if (!lineIsOwnEcho_)
            sarex_.line(line);
    });
    LineDispatcher::Hooks& h = dispatcher_.hooks();
    h.connected = [this](const QByteArray& call) { sarex_.connected(call); };
    h.busy = [this] { sarex_.busy(); };
}

void TerminalCore::wirePictures()
{
    PictureExchange::Hooks h;
    h.sendMessage = [this](const QByteArray& text) { keys_.SendMessageText(text); };
    h.sendLine = [this](const QByteArray& line) { transmitter_.SendLine(line); };
    h.sendFile = [this](const QString& path) { return sendForRemote(path, false); };
    h.abortFileSend = [this] { transfer_.Abort(); };
    h.showPicture = [this](const QString& path) { Q_EMIT pictureReceived(path); };
    h.pauseCapture = [this] {
        // The result tells the picture exchange whether there was a capture to pause, so it can
        // know if one has to be resumed.
        if (!capture_.running())
            return false;
        capture_.pause();
        return true;
    };
    h.resumeCapture = [this] { capture_.resume(); };
    // What goes wrong with another station's file is a line in the receive
    // window, not a box: nobody may be at the station.
    h.warning = [this](const QString& text) { notice(text); };
    pictures_.setHooks(h);
    // The exchange starts its files through the common transfer, so it learns of their end or
    // abort only through these two entries.
    transfer_.hooks().pictureSendEnded = [this] { pictures_.fileSendEnded(); };
    transfer_.hooks().sendAborted = [this] { pictures_.fileSendAborted(); };

    // What the TNC echoes of our own answers is no part of a received file.
    auto picturesLine = [this](const QByteArray& line) {
        // Echoes are held back only while a picture is being received, when they would end up in
        // the file. In other states they are passed on.
        if (station_.linkState == LinkState::PictureReceiving && lineIsOwnEcho_)
            return;
        pictures_.dispatch(line);
    };
    dispatcher_.addAnalyser(LineDispatcher::Slot::PacketPictures, picturesLine);
    dispatcher_.addAnalyser(LineDispatcher::Slot::KeyboardPictures, picturesLine);
}

void TerminalCore::wireTimedEvents()
{
    TimedEvents::Hooks& h = timedEvents_.hooks;
    h.soundAlarm = [this] {
        if (dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(SoundEventAlarm);
    };
    h.zappCluster = [this] {
        // The call is tidied before the test, so a setting of nothing but spaces counts as missing
        // and the event ends with a notice instead of a connect.
        const QByteArray call = station_.settings.packetClusterCall.trimmed().toUpper();
        if (call.isEmpty()) {
            notice(QStringLiteral("Timed event: no PacketCluster call is set"));
            return;
        }
        dispatcher_.startClusterZapp(call);
        refreshStatusBar();
    };
    // The event's argument is not used; the zapp starts with what it has in its own settings.
    h.zappBbs = [this](const QByteArray&) { bbsZapp_.startFromEvent(); };
    h.toggleAutoCq = [this] { autoModes_.ToggleAutoCq(); };
    h.toggleContest = [this] { contest_.toggleContestMode(); };
    h.retry = [this] { autoModes_.RetryCall(); };
    // Nothing is shut down here: the signal leaves the orderly end to its receiver.
    h.exitProgram = [this] { Q_EMIT exitRequested(); };
}

LogSession::StationHooks TerminalCore::makeLogHooks()
{
    LogSession::StationHooks h;
    h.currentCall = [this] { return station_.currentCall; };
    h.setCurrentCall = [this](const QByteArray& call) { setCurrentCall(call); };
    h.playSound = [this](const QString& name) {
        // Two names have a sound; any other gives -1 and stays silent.
        const int index = name == QLatin1String("dupe") ? SoundDupe
            : name == QLatin1String("newone")           ? SoundDxNew
                                                        : -1;
        if (index >= 0 && dispatcher_.hooks().playSound)
            dispatcher_.hooks().playSound(index);
    };
    h.logModeName = [this] {
        // A mode name set for PSK logging takes precedence. When it is empty, or in another mode,
        // the name follows from the mode and the PSK speed.
        if (station_.commMode == CommMode::Psk && !station_.pskLogMode.isEmpty())
            return station_.pskLogMode;
        return ::logModeName(int(station_.commMode), station_.pskSpeed);
    };
    return h;
}

// Passes the settings on to the parts that keep values of their own; it runs at construction and
// after edits in the log. settingsApplied comes last, so its receivers find everything updated.
// Without a station directory the APRS table is not opened, because its path would have no base.
void TerminalCore::settingsChanged()
{
    log_.applySettings(station_.settings);
    // Tracking files positions from the first line on.
    if (station_.settings.aprsActive && !station_.stationDir.isEmpty())
        openAprsTable();
    driver_.applySettings();
    // The band limits and flags the spot capture tunes by, as read or edited.
    dx_.capture().bands().load(station_.settings);
    // The PSK rate as stored; the PSK window's rate group changes both.
    const int rate = station_.settings.pskDataRate;
    // Only 63 and 125 are taken from the setting; everything else, such as 0 in fresh settings,
    // gives 31.
    station_.pskSpeed = rate == 63 || rate == 125 ? rate : 31;
    Q_EMIT settingsApplied();
}

void TerminalCore::logMacroValues(MacroValues& values) const
{
    // Only these three values are filled in; the others in the structure keep what the caller put
    // there.
    values.reportSent = log_.reportSent();
    values.power = log_.power();
    values.incomingNumber = contest_.incomingCounter();
}

void TerminalCore::autoLogQso()
{
    // The note names the zapp that made the contact. The BBS zapp is tested first, so it wins if
    // both are marked, and an ordinary contact is logged with an empty note.
    QByteArray note;
    if (station_.bbsZappRunning)
        note = "BBS Zapp";
    else if (station_.clusterZappState != ClusterZapp::Idle)
        note = "Cluster Zapp";
    log_.autoLogQso(station_.currentCall, note);
}
