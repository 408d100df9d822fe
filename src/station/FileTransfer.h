#pragma once
#include "platform/TextLineReader.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

struct Station;
class KeyOperations;
class Transmitter;
class ReceivePipeline;

// Sending a text file over the air and playing a recorded file back into the
// receive window, line by line from the one-second tick. One transfer at a
// time; the transfer window shows it through the signals.
class FileTransfer : public QObject {
    Q_OBJECT
public:
    enum class Kind { None = 0, Playback = 1, Send = 2 };
    enum class Start { Started, PlayedAsSound, Missing, Busy, OpenFailed };

    struct Hooks {
        std::function<void(int soundIndex)> playEventSound;
        // ".WAV" and ".MP3" files chosen for sending: played as the operator asked.
        std::function<void(const QString& path)> playSoundOrWarn;
        // A message file sent with the mark-delivered flag set; by default
        // its ".OUT" becomes ".OLD".
        std::function<void(const QString& path)> markDelivered;
        // A picture file's last line went out (link state 33): the picture
        // exchange ends it. Without a hook ":EOF: " is sent as a line.
        std::function<void()> pictureSendEnded;
        // The operator stopped a send.
        std::function<void()> sendAborted;
    };

    // A sent line is cut to this before its codes are expanded, a played
    // line to the receive pipeline's cap; the rest of a longer line is
    // passed over as it is read.
    static constexpr qsizetype kMaxSentLineBytes = 4096;

    FileTransfer(Station& station, KeyOperations& keys, Transmitter& transmitter, ReceivePipeline& receive);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    Hooks& hooks() { return hooks_; }

    // Who asked for a send. What a remote station asked for (a message, a
    // file download) never opens a box: its failures go to the receive window.
    enum class Caller { Operator, Remote };

    // Relative names are taken in the station directory, in any case.
    Start StartFileSend(const QString& name, Caller caller = Caller::Operator);
    Start StartPlayback(const QString& name);
    // L + 1 steps of the running transfer; it stops as soon as it ends.
    void TransferTick();
    void FinishTransfer();
    // BitBtnAbort: nothing more is sent, not even the over.
    void Abort();
    // BitBtnpause: toggles.
    void Pause();

    Kind kind() const { return kind_; }
    bool paused() const { return paused_; }
    int linesPerSecond() const { return linesPerSecond_; }
    void setLinesPerSecond(int lines);
    qint64 fileSize() const { return size_; }
    qint64 charactersDone() const { return done_; }
    QString sendFile() const { return sendFile_; }
    QString playbackFile() const { return playbackFile_; }
    // The running transfer in words ("sending File1.txt"), empty when none.
    QString runningText() const;

    // Whether the last mail send went out: set at creation and by Abort,
    // cleared when a send has opened its file.
    bool sendNotStarted() const { return sendNotStarted_; }
    // Set before sending a waiting message file: it is marked delivered when
    // the send finishes.
    void setMarkDelivered(bool on) { markDelivered_ = on; }
    // Set before a send: the hand-over and Over follow its last line,
    // whatever "RX after File Xmit" says (an Elmer reply that ends the over).
    void setHandOverAfter(bool on) { handOverAfter_ = on; }
    // Set before a send: its macro codes are left as they are (a message
    // another station wrote). Back on when the send ends.
    void setExpandCodes(bool on) { expandCodes_ = on; }
    bool markDelivered() const { return markDelivered_; }

Q_SIGNALS:
    // The transfer window: shown for a kind with the file's name and size.
    void shown(FileTransfer::Kind kind, const QString& caption, qint64 size);
    void progressed(qint64 charactersDone);
    void pausedChanged(bool paused);
    void hidden();

private:
    QString resolve(const QString& name) const;
    bool refuseWhileRunning(const QString& what, Caller caller = Caller::Operator);
    void report(Caller caller, const QString& text);
    void show(Kind kind, const QString& path);
    // Reads the line after the one being handed out, so that the end of the
    // file is known before a paused step.
    void readAhead();
    void sendStep();
    void playbackStep();
    void endOfSend();
    void appendStamped(const char* what);

    Station& station_;
    KeyOperations& keys_;
    Transmitter& transmitter_;
    ReceivePipeline& receive_;
    Hooks hooks_;
    TextLineReader reader_;
    Kind kind_ = Kind::None;
    // The next line, read ahead; empty at the end of the file.
    std::optional<QString> next_;
    bool readFailed_ = false;
    bool ticking_ = false;
    bool handOverAfter_ = false;
    bool expandCodes_ = true;
    // Counts the transfers begun and ended, so a tick knows its own.
    quint64 generation_ = 0;
    int droppedControls_ = 0;
    bool paused_ = false;
    bool sendNotStarted_ = true;
    bool markDelivered_ = false;
    int linesPerSecond_ = 1;
    qint64 size_ = 0;
    qint64 done_ = 0;
    QString sendFile_;
    QString playbackFile_;
};
