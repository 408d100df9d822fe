#pragma once
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

struct Station;

// Capture to disk: every received line, while it runs, in the day's file
// "CaptureFiles/yyyymmdd.RUN" of the station directory. The file stays open
// while the capture runs (a capture across midnight keeps the file it
// opened) and is flushed after every line, so a crash loses nothing.
//
// A failing file stops the capture with one warning, shown from the event
// loop; the line being received goes on to the window and the analysers.
class CaptureToDisk final : public QObject {
    Q_OBJECT
public:
    explicit CaptureToDisk(Station& station, QObject* parent = nullptr);
    // A capture still running at the end gets its stop marker.
    ~CaptureToDisk() override;

    bool running() const { return running_; }
    // The file of the running capture, else the one it would open now.
    QString fileName() const;

    // Opens the day's file (appending) with the start marker; true when the
    // capture runs, also when it already did.
    bool CaptureStart();
    // The stop marker and an empty line, then the file is closed.
    void CaptureStop();
    // The "CTD" button.
    void CaptureToggle();
    // One received line, written only while the capture runs.
    void CaptureLine(const QByteArray& line);
    // Another feature's note in a running capture: "*** " + stamp + text.
    void note(const QByteArray& text);

    // The automatic triggers (a connect, a selcal, a message, the telnet
    // link), each only with "Auto Capture to Disk" on. A start writes
    // `firstLine` (the connect line) after the marker unless the capture was
    // already running, when the dispatcher has written that line already.
    void automaticStart(const QByteArray& firstLine = {});
    void automaticStop();
    // Starts a capture when needed and writes the note into it (a message
    // received or aborted).
    void automaticNote(const QByteArray& text);

    // A picture reception keeps its encoded lines out of the capture: a
    // running capture stops and starts again when the picture is done.
    void pause();
    void resume();
    bool paused() const { return paused_; }

Q_SIGNALS:
    void stateChanged(bool running);

private:
    bool write(const QByteArray& bytes);
    void fail(const QString& what);
    void setRunning(bool on);

    Station& station_;
    QFile file_;
    bool running_ = false;
    bool paused_ = false;
};
