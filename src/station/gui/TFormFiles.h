#pragma once
#include "station/FileTransfer.h"

#include <QDialog>

class QProgressBar;
class QPushButton;
class QSpinBox;

// The transfer window: progress of the file being sent or played back, with
// Abort, Pause and the lines per second. It shows itself when a transfer
// starts and hides when it ends.
class TFormFiles final : public QDialog {
    Q_OBJECT
public:
    explicit TFormFiles(FileTransfer& transfer, QWidget* parent = nullptr);

    QProgressBar* gauge() const { return gauge_; }
    QPushButton* pauseButton() const { return pause_; }
    QPushButton* abortButton() const { return abort_; }
    QSpinBox* linesPerSecond() const { return lps_; }

private:
    void shown(FileTransfer::Kind kind, const QString& caption, qint64 size);
    void progressed(qint64 done);
    void pausedChanged(bool paused);

    FileTransfer& transfer_;
    QProgressBar* gauge_ = nullptr;
    QPushButton* abort_ = nullptr;
    QPushButton* pause_ = nullptr;
    QSpinBox* lps_ = nullptr;
    // The gauge counts in units that fit its int range.
    int shift_ = 0;
    FileTransfer::Kind kind_ = FileTransfer::Kind::None;
};
