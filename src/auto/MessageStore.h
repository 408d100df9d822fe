#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <functional>
#include <optional>

struct Station;
class Transmitter;
class TncDriver;
class CaptureToDisk;

// The outcome of opening a message file, as the host answers it.
enum class StoreStatus {
    Ok = 0,
    ShortCall = 3,
    CreateError = 4,
    WriteError = 5,
    NameInUse = 14,
    NotMailbox = 16
};
// The ":QNO:" answer of a status; empty for Ok.
QByteArray storeReply(StoreStatus status);

// The station as a small store-and-forward mailbox: messages that another
// station leaves for a third call are kept in "CALL.OUT" files in the
// station directory, announced in the beacon text and handed over when that
// call connects; a delivered file becomes "CALL.OLD".
//
// Everything here is driven by what another station sends, so nothing opens
// a box: failures are answered on the link and reported through `notice`.
class MessageStore {
public:
    struct Hooks {
        // Sends a file through the file sender, the link turning over to
        // receive after it; `markDelivered` makes its ".OUT" an ".OLD" when
        // the send completes. False when the send did not start.
        std::function<bool(const QString& path, bool markDelivered)> sendFile;
        std::function<void()> handOver;
        // In contest mode a connecting station gets the contest's text.
        std::function<std::optional<QByteArray>()> contestText;
        // The APRS beacon text, for "Beacon in APRS".
        std::function<QByteArray()> aprsBeacon;
        // A failure a remote station caused: the status bar and the receive window.
        std::function<void(const QString& text)> notice;
    };

    // One message, and all ".OUT" and ".OLD" files together, at most.
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;
    static constexpr qint64 kMaxMailboxBytes = 10 * 1024 * 1024;
    // The answer file sent to callers with no mail of their own.
    static constexpr const char* kAnswerFile = "HALVIX.OUT";

    MessageStore(Station& station, Transmitter& transmitter, TncDriver& driver, CaptureToDisk& capture);
    ~MessageStore();
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // The destination of a ":QSP: " request from the text after the word:
    // at most 10 characters, cut at a space or line end and before "+?",
    // "." and ",", upper case, call characters only, no SSID.
    static QByteArray parseDestination(QByteArrayView text);
    // The mail call of a station: call characters, upper case, no SSID.
    static QByteArray mailCall(const QByteArray& call);
    // A call's message file name: "/" becomes "_".
    static QString fileNameFor(const QByteArray& call, const char* extension = ".OUT");

    // OpenMessageFile: creates or appends the destination's file and writes
    // the "R:" header naming `sender`. Receiving starts on Ok.
    StoreStatus OpenMessageFile(const QByteArray& destination, const QByteArray& sender);
    bool receiving() const { return file_.isOpen(); }
    // Received lines belong to a message: one being stored, or the rest of
    // one that failed, which is passed over up to its end marker.
    bool takesLines() const { return receiving() || discarding_; }
    StoreStatus status() const { return status_; }
    // StoreMessageLine: one received line while receiving; ":EOF:" or
    // Ctrl-Z ends the message and is answered.
    void StoreMessageLine(const QByteArray& line);
    // The link dropped while receiving: "*** ABORTED" ends the file.
    void AbortMessage();
    // A station connected to us: its own waiting file, or the answer file.
    void OfferWaitingMail(const QByteArray& call);
    // ":QSM:": the caller's ".OLD" again; false (answered on the link) when
    // there is none.
    bool SendDeliveredAgain(const QByteArray& call);
    // SendMessageBeacon: the TNC's beacon commands with the waiting calls.
    void SendMessageBeacon();

    // CR, "HAL-VIX 4.01", " :QTC:" and the waiting calls; and their count.
    void rebuildBeacon();
    const QByteArray& beaconText() const { return beacon_; }
    int waitingCount() const { return waiting_; }

    // ".OUT" becomes ".OLD" (an older ".OLD" goes first); false with the
    // reason when the rename failed.
    static bool markDelivered(const QString& outPath, QString* reason = nullptr);

private:
    QString path(const QString& fileName) const;
    qint64 mailboxBytes() const;
    bool writeLine(const QByteArray& line);
    // A failure of a message being received: the partial message goes.
    void failReceiving(StoreStatus status);
    void answer(const QByteArray& text);
    void notice(const QString& text);

    Station& station_;
    Transmitter& transmitter_;
    TncDriver& driver_;
    CaptureToDisk& capture_;
    Hooks hooks_;
    QFile file_;
    QString fileName_; // of the message being received
    qint64 messageStart_ = 0; // where it began in its file
    qint64 messageBytes_ = 0;
    qint64 mailboxAtStart_ = 0;
    bool createdFile_ = false;
    bool discarding_ = false;
    StoreStatus status_ = StoreStatus::Ok;
    QByteArray beacon_;
    int waiting_ = 0;
};
