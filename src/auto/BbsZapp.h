#pragma once
#include "config/Settings.h"
#include "platform/TextLineReader.h"

#include <QByteArray>
#include <QObject>
#include <QSaveFile>
#include <QString>
#include <functional>
#include <memory>

struct Station;

// The zapp's steps (the status bar's BBS panel shows them).
namespace BbsZappState {
inline constexpr int Idle = 0;
inline constexpr int Connecting = 1;
inline constexpr int Scanning = 2;
inline constexpr int ListingMine = 3;
inline constexpr int OpeningFile = 4;
inline constexpr int Reading = 5;
inline constexpr int QtcZapp = 6; // an NC/L ":QTC:" zapp
inline constexpr int CustomCommand = 7;
inline constexpr int OpeningCommandFile = 10;
inline constexpr int OneLineCommand = 11;
inline constexpr int AwaitingMessagePrompt = 12;
inline constexpr int SendingMessage = 13;
inline constexpr int AwaitingFinalPrompt = 15;
inline constexpr int Failed = 99;
inline constexpr int CannotAppend = 100;
} // namespace BbsZappState

// The BBS zapp: connects to a packet BBS, lists its bulletins, picks those
// whose list lines hold a scan word, reads them and the operator's own mail,
// runs the prepared command file ("CALL.BBS" in the station directory) and
// signs off. A completed command file is kept as "CALL.000" .. "CALL.999",
// never over an older one.
//
// The list lines come from the BBS: only a numeric first word becomes a read
// command, and the BBS call is reduced to call characters before it names a
// file, so nothing it sends can reach a file outside the station directory.
class BbsZapp {
public:
    struct Hooks {
        std::function<void(const QByteArray& line)> sendLine;
        // SetCurrentCall with its histories and boxes.
        std::function<void(const QByteArray& call)> setCurrentCall;
        std::function<void()> connectToStation;
        std::function<void(int soundIndex)> playSound;
        // A note in the capture as a zapp started from a beacon writes it:
        // into a running capture, else a short one with "Auto Capture to Disk".
        std::function<void(const QByteArray& note)> captureNote;
        // The line just received in one colour (a selected bulletin).
        std::function<void(ColourValue colour)> colourLine;
        // The line just received coloured by its columns.
        std::function<void()> colourColumns;
        // The BBS panel's text changed (see statusText()).
        std::function<void(const QString& text)> statusChanged;
        // A failure of a running zapp (it may run with nobody at the
        // station: started by a beacon or an event); a box later when empty.
        std::function<void(const QString& text)> notice;
    };

    explicit BbsZapp(Station& station);
    ~BbsZapp();
    BbsZapp(const BbsZapp&) = delete;
    BbsZapp& operator=(const BbsZapp&) = delete;
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // "&Zapp BBS": by the link state, asks for the BBS and connects, asks
    // "Upload or Download" on a link, or says to wait while connecting.
    void start();
    // A timed event: "BBS_callsign" without asking, only with no link up.
    // False when nothing started.
    bool startFromEvent();

    // Link state 1: the BBS's lines drive the zapp.
    void linkedLine(const QByteArray& line);
    // Link state 0: a mail beacon of the BBS may start a zapp.
    void beaconLine(const QByteArray& line);
    // The link is gone: the zapp ends and its file is closed.
    void linkDropped();

    // "Zapp BBS on beacon" (main window menu): every mail beacon of the
    // configured BBS starts a zapp, whoever it names.
    void setZappOnBeacon(bool on) { zappOnBeacon_ = on; }
    bool zappOnBeacon() const { return zappOnBeacon_; }

    int state() const { return state_; }
    // Also for the NC/L zapp, which shows itself as state 6.
    void setState(int state);
    int selectedCount() const { return counter_; }
    const QByteArray& bbsCall() const { return bbsCall_; }
    // The text of the state; null for the steps that leave the panel as it was.
    QString statusText() const;
    static QString statusText(int state, int counter);

    // The command file of a BBS call ("CALL.BBS", any case, in the station
    // directory); empty when the call cannot name a file.
    QString commandFilePath(const QByteArray& call) const;
    // "CALL.nnn": the first of 000 to 999 that no file in the folder uses
    // (in any case); empty when all are used.
    static QString firstFreeNumberedName(const QString& commandFile);

private:
    bool beginConnect(const QByteArray& answer);
    QByteArray effectiveCall() const;
    void refuseEmptyCall();
    void uploadOrDownload();
    bool openForAppend();
    void closeAppend();
    bool openForReading(bool reportMissing);
    void sendNextCommand();
    void sendMessageBody();
    void finish();
    void numberCommandFile();
    void scanLine(const QByteArray& line);
    void send(const QByteArray& line);
    void play(int index);
    void failLater(const QString& text);
    bool isPrompt(const QByteArray& line) const;
    void setCounter(int counter);

    Station& station_;
    Hooks hooks_;
    // Owns the warnings queued for the event loop: they go with the zapp.
    QObject context_;
    int state_ = BbsZappState::Idle;
    int counter_ = 0;
    bool zappOnBeacon_ = false;
    QByteArray bbsCall_;
    QString filePath_; // the command file in use
    std::unique_ptr<QSaveFile> append_;
    QByteArray appendLineEnd_ = "\r\n";
    TextLineReader reader_;
};
