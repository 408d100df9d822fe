#pragma once
#include "aprs/AprsTable.h"
#include "aprs/AprsTracker.h"
#include "auto/BbsZapp.h"
#include "auto/CaptureToDisk.h"
#include "auto/ElmerEngine.h"
#include "auto/LineDispatcher.h"
#include "auto/LurkMonitor.h"
#include "auto/MessageStore.h"
#include "auto/NclHost.h"
#include "auto/PictureExchange.h"
#include "auto/SarexWatch.h"
#include "auto/TimedEvents.h"
#include "auto/WatchedCalls.h"
#include "contest/ContestLogger.h"
#include "core/CallHistory.h"
#include "core/ReceivePipeline.h"
#include "core/ResponseWatch.h"
#include "core/StatusBarTexts.h"
#include "core/Transmitter.h"
#include "log/CardFile.h"
#include "log/LogSession.h"
#include "log/SecondLog.h"
#include "platform/SerialTncLink.h"
#include "radio/RigControl.h"
#include "station/AutoModes.h"
#include "station/DxCluster.h"
#include "station/FileTransfer.h"
#include "station/KeyOperations.h"
#include "station/TelnetConsole.h"
#include "tnc/ModeSwitch.h"
#include "tnc/PacketConnect.h"
#include "tnc/TncDriver.h"
#include "tnc/TncPreparation.h"

#include <QObject>

struct Station;
class TncLink;

// The headless heart of the main window: the TNC port, the receive road into
// the receive window, the send primitives and the per-second duties. The main
// window is a view over it; tests and benchmarks drive it directly.
class TerminalCore : public QObject {
    Q_OBJECT
public:
    TerminalCore(Station& station, TncLink& link, ReceiveView& receiveView, TransmitView& transmitView,
        QObject* parent = nullptr);

    // OpenTncPort: opens the configured port (closes it for port 0).
    void OpenTncPort();
    void closeTncPort();
    // The TNC line's data bits, stop bits and parity for this run (not
    // stored): an open port is opened again with them.
    void setTncLine(int dataBits, int stopBits, char parity);
    const TncLink::Settings& tncLine() const { return tncLine_; }
    bool portOpen() const;
    QString tncDevicePath() const;
    // The TNC is a soundcard TNC program over the network (AGW).
    bool networkTnc() const;
    // What the station calls its TNC port in messages: the serial port and
    // device, or the network TNC's host and port.
    QString tncPortName() const;

    // A line of the station's own in the receive window (never dispatched),
    // also on standard error while nobody may be watching.
    void notice(const QString& text);
    // Stops showing and analysing what the TNC sends (shut-down).
    void detachReceive() { receiveDetached_ = true; }

    // The per-second duties this subsystem owns (status bar, response watch).
    void perSecond();
    StatusBarTexts refreshStatusBar();
    // What the soundcard modem adds to the status bar (its status text,
    // whether it runs, its version), asked at every refresh.
    void setSoundcardStatus(std::function<void(StatusInputs&)> fill) { soundcardStatus_ = std::move(fill); }

    Station& station() { return station_; }
    TncLink& link() { return link_; }
    ReceivePipeline& receive() { return receive_; }
    LineDispatcher& dispatcher() { return dispatcher_; }
    // The two recorders of received text, fed by the dispatcher.
    CaptureToDisk& capture() { return capture_; }
    LurkMonitor& lurk() { return lurk_; }
    PacketConnect& packetConnect() { return connect_; }
    WatchedCalls& watchedCalls() { return watched_; }
    CurrentCallState& callLists() { return callLists_; }
    // SetCurrentCall: the station's current call, its histories and boxes.
    void setCurrentCall(const QByteArray& call);
    Transmitter& transmitter() { return transmitter_; }
    TncDriver& tnc() { return driver_; }
    KeyOperations& keys() { return keys_; }
    // File sending and playback, stepped by perSecond().
    FileTransfer& transfer() { return transfer_; }
    ModeSwitch& modes() { return modes_; }
    TncPreparation& preparation() { return preparation_; }
    ResponseWatch& responseWatch() { return watch_; }
    const StatusBarTexts& statusBar() const { return status_; }

    // Bytes from the TNC: the serial receive event.
    void bytesReceived(const QByteArray& bytes);

    // The open log, its operations and automatic logging.
    LogSession& log() { return log_; }
    // DX spots from the packet stream and the telnet link, the spot table.
    DxCluster& dx() { return dx_; }
    // What the telnet window does; the link's lines reach the spot table
    // through it whether or not the window is open.
    TelnetConsole& telnetConsole() { return telnetConsole_; }
    // The mailbox and the NC/L words.
    MessageStore& mail() { return mail_; }
    NclHost& ncl() { return ncl_; }
    // The transceiver on its own serial port (or through rigctld).
    RigControl& rig() { return rig_; }
    // The QSO machine.
    ElmerEngine& elmer() { return elmer_; }
    // CQ, automatic CQ, calling, QRZ.
    AutoModes& autoModes() { return autoModes_; }
    // The contest window's logic: counters, dupe check, contest mode.
    ContestLogger& contest() { return contest_; }
    // The second log (look-ups beside the open log) and the card file.
    SecondLog& secondLog() { return secondLog_; }
    CardFile& cardFile() { return cardFile_; }
    // APRS: the station table and the tracker the idle-state lines feed.
    aprs::AprsTable& aprsTable() { return aprsTable_; }
    aprs::AprsTracker& aprsTracker() { return aprsTracker_; }
    // Opens "aprs.dbf" (made when missing) unless it is open; false after a message.
    bool openAprsTable();
    // The settings' "APRS Frequency" (MHz as typed) to the radio; false when
    // it is empty or not a number.
    bool tuneToAprsFrequency();
    // The BBS zapp and SAREX watching.
    BbsZapp& bbsZapp() { return bbsZapp_; }
    SarexWatch& sarex() { return sarex_; }
    // The ":QUU:" picture exchange and the prepared picture.
    PictureExchange& pictures() { return pictures_; }
    // The events window's logic: a count-down or an alarm, stepped by perSecond().
    TimedEvents& timedEvents() { return timedEvents_; }
    // The parts that copy settings follow them: call once after the settings
    // changed (configuration read, a settings dialog, another callsign).
    void settingsChanged();
    // "#R" and "#P" as the log entry line (or the contest window) last
    // published them, and the incoming contest number for "#H".
    void logMacroValues(MacroValues& values) const;

Q_SIGNALS:
    void statusBarChanged(const StatusBarTexts& texts);
    void carrierChanged(bool active);
    void portStateChanged(bool open);
    // Why the port is not open (empty once it is): the status bar shows it.
    void portProblem(const QString& text);
    void currentCallChanged(const QByteArray& call);
    void watchedCallsChanged();
    // A completed received line, after every analyser has seen it.
    void lineDispatched(const QByteArray& line);
    // settingsChanged() has run: what shows settings follows them.
    void settingsApplied();
    // Elmer's state, table or active flag changed.
    void elmerChanged();
    // A timed event asks the program to close.
    void exitRequested();
    // A received picture was decoded: the viewer shows it.
    void pictureReceived(const QString& path);

private:
    void linkLost(const QString& reason);
    // Automatic QSO logging on a connect, with the zapp that made the link.
    void autoLogQso();
    void wireMailbox();
    void wireElmer();
    void wireRadio();
    void wireContest();
    void wireSecondLog();
    void wireAprs();
    void wireTimedEvents();
    void wirePictures();
    void wireZapps();
    // A file a remote station asked for: no box when it cannot go out.
    bool sendForRemote(const QString& path, bool markDelivered);
    LogSession::StationHooks makeLogHooks();

    Station& station_;
    TncLink& link_;
    ReceivePipeline receive_;
    ResponseWatch watch_;
    Transmitter transmitter_;
    TncDriver driver_;
    KeyOperations keys_;
    FileTransfer transfer_;
    ModeSwitch modes_;
    TncPreparation preparation_;
    PacketConnect connect_;
    WatchedCalls watched_;
    CurrentCallState callLists_;
    LineDispatcher dispatcher_;
    CaptureToDisk capture_;
    LurkMonitor lurk_;
    MessageStore mail_;
    NclHost ncl_;
    AutoModes autoModes_;
    ElmerEngine elmer_;
    SerialTncLink radioPort_;
    RigControl rig_;
    // The line being dispatched went into a message being received: its
    // words are text, not commands.
    bool lineWasMail_ = false;
    // The line being dispatched is the TNC's echo of a line we sent.
    bool lineIsOwnEcho_ = false;
    QString bbsStatus_; // what an NC/L zapp shows in the BBS panel
    int beaconCountdown_ = 0;
    StatusBarTexts status_;
    std::function<void(StatusInputs&)> soundcardStatus_;
    bool receiveDetached_ = false;
    LogSession log_;
    DxCluster dx_;
    TncLink::Settings tncLine_; // data bits, stop bits and parity of the TNC line
    bool prepareWhenUp_ = false; // the network TNC was not reached when it opened
    TelnetConsole telnetConsole_;
    ContestLogger contest_;
    SecondLog secondLog_;
    CardFile cardFile_;
    aprs::AprsTable aprsTable_;
    aprs::AprsTracker aprsTracker_;
    TimedEvents timedEvents_;
    PictureExchange pictures_;
    BbsZapp bbsZapp_;
    SarexWatch sarex_;
};
