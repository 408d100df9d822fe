#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct Station;
class QSaveFile;

// The ":QUU:" picture exchange: one station offers a ".UUE" file, the other
// stores it in the station's "Pictures" folder, decodes it and shows the
// picture.
//
//   offering station            receiving station
//   ":QUU: NAME"          ->    (packet) ":QRV: NAME" or ":QNO: ..."
//   the file's lines      ->    appended to "Pictures/NAME"
//   ":EOF: "              ->    decoded, shown, ":QSL:"
//
// In the keyboard modes the offering station sends the offer and the file
// in one over, without waiting for an answer.
//
// Everything the other station sends is untrusted: the offered name keeps
// only its last path component, an existing file is never replaced, and a
// transfer stops at kMaxTransferBytes. The received file is written through
// a temporary file, so an aborted transfer leaves nothing behind.
class PictureExchange {
public:
    struct Hooks {
        // A text sent as a message, exactly as given: no macro codes are
        // expanded (a name in it is another station's), followed by the
        // hand-over the mode needs.
        std::function<void(const QByteArray& text)> sendMessage;
        // One line to the TNC as it is, in the over that is running.
        std::function<void(const QByteArray& line)> sendLine;
        // Starts the file sender on the file; false when it did not start.
        // When it has sent the last line it calls fileSendEnded().
        std::function<bool(const QString& path)> sendFile;
        // The file sender stops at once (the other station refused).
        std::function<void()> abortFileSend;
        // The picture just decoded.
        std::function<void(const QString& path)> showPicture;
        // A running capture stops for the reception; true when one ran.
        std::function<bool()> pauseCapture;
        std::function<void()> resumeCapture;
        // A problem to show; the station's prompter when empty.
        std::function<void(const QString& text)> warning;
    };

    // The most a received file may hold, and the most a decoded one may.
    static constexpr qint64 kMaxTransferBytes = 2 * 1024 * 1024;

    explicit PictureExchange(Station& station);
    ~PictureExchange();
    PictureExchange(const PictureExchange&) = delete;
    PictureExchange& operator=(const PictureExchange&) = delete;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    Hooks& hooks() { return hooks_; }

    // The station's "Pictures" folder (made when missing).
    QString picturesFolder() const;

    // "Send" and "QUU Upload Picture": prepares the file (a file without
    // ".UUE" in its name is encoded first) and offers it. False, with a
    // message, when nothing was offered.
    bool send(const QString& path);
    // The ".UUE" file of the last send.
    QString preparedFile() const { return prepared_; }

    // A received line, routed by the link state: the offering side in
    // states 31 and 33, the reception in 34, else an offer.
    void dispatch(const QByteArray& line);
    void senderLine(const QByteArray& line);
    // A line that may hold ":QUU: NAME"; taken only where the mode allows.
    void offerLine(const QByteArray& line);
    void receiveLine(const QByteArray& line);

    // The file sender has sent the last line of the prepared file.
    void fileSendEnded();
    // The file sender stopped before the end (the operator's abort).
    void fileSendAborted();
    // The link is gone: an open file is closed, a partial one removed.
    void linkDropped();

    bool receiving() const { return file_ != nullptr || discarding_; }
    // The link state an exchange returns to.
    unsigned returnState() const { return returnState_; }

private:
    void enterExchange(unsigned state);
    void endExchange();
    void finishReception();
    void dropReception();
    void answer(const QByteArray& text);
    void warn(const QString& text);
    std::optional<QString> prepare(const QString& path);

    Station& station_;
    Hooks hooks_;
    QString prepared_;
    unsigned returnState_ = 0;
    // The reception: the file being written, its shown name and size.
    std::unique_ptr<QSaveFile> file_;
    QString receivedPath_;
    qint64 received_ = 0;
    // A write failed: the rest of the transfer is passed over up to ":EOF:".
    bool discarding_ = false;
    bool capturePaused_ = false;
    // The file sender has the prepared file.
    bool fileSending_ = false;
};
