/*
 * Drives a small non-modal window from a FileTransfer. Its three controls call straight into the
 * transfer, while the transfer's signals come back to set the title, gauge, colours and
 * visibility. The window keeps no transfer state beyond the kind and a scale factor, both taken in
 * shown() before progress is displayed.
 */
#include "station/gui/TFormFiles.h"

#include "core/gui/HelpWindow.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

TFormFiles::TFormFiles(FileTransfer& transfer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , transfer_(transfer)
{
    setObjectName(QStringLiteral("TFormFiles"));
    setWindowTitle(QStringLiteral("File tranfer"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->setToolTip(QStringLiteral("Progress"));
    gauge_->setMinimum(0);
    // Minimum and maximum both 0 make QProgressBar a busy indicator; shown() gives it a real range
    // once the size is known.
    gauge_->setMaximum(0);
    gauge_->setMinimumWidth(260);
    layout->addWidget(gauge_);
    auto* row = new QHBoxLayout;
    abort_ = new QPushButton(
        style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abort"), this);
    abort_->setObjectName(QStringLiteral("BitBtnAbort"));
    abort_->setToolTip(QStringLiteral("Abort file transfer"));
    pause_ = new QPushButton(QStringLiteral("Pause"), this);
    pause_->setObjectName(QStringLiteral("BitBtnpause"));
    pause_->setToolTip(QStringLiteral("Pause playback"));
    lps_ = new QSpinBox(this);
    lps_->setObjectName(QStringLiteral("SpinEditLPS"));
    lps_->setToolTip(QStringLiteral("Lines per second"));
    lps_->setRange(1, 50);
    // Set before valueChanged is connected, so filling in the start value does not write it back
    // to the transfer.
    lps_->setValue(transfer_.linesPerSecond());
    row->addWidget(abort_);
    row->addWidget(pause_);
    row->addWidget(lps_);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setHelpKey(this, QStringLiteral("file-transfer.html"));

    connect(abort_, &QPushButton::clicked, this, [this] { transfer_.Abort(); });
    connect(pause_, &QPushButton::clicked, this, [this] { transfer_.Pause(); });
    connect(lps_, &QSpinBox::valueChanged, this, [this](int lines) { transfer_.setLinesPerSecond(lines); });
    connect(&transfer_, &FileTransfer::shown, this, &TFormFiles::shown);
    connect(&transfer_, &FileTransfer::progressed, this, &TFormFiles::progressed);
    connect(&transfer_, &FileTransfer::pausedChanged, this, &TFormFiles::pausedChanged);
    connect(&transfer_, &FileTransfer::hidden, this, &QWidget::hide);
}

void TFormFiles::shown(FileTransfer::Kind kind, const QString& caption, qint64 size)
{
    // Stored first because pausedChanged(false) below picks the bar colour from it.
    kind_ = kind;
    setWindowTitle(caption);
    shift_ = 0;
    // Halves the size until it fits an int. With 5,000,000,000 bytes, one shift leaves
    // 2,500,000,000, still above 2,147,483,647; the second leaves 1,250,000,000, so shift_ is 2.
    while ((size >> shift_) > std::numeric_limits<int>::max())
        ++shift_;
    gauge_->setMinimum(0);
    gauge_->setMaximum(int(size >> shift_));
    gauge_->setValue(0);
    pausedChanged(false);
    show();
    raise();
}

void TFormFiles::progressed(qint64 done)
{
    // Uses the shift chosen in shown(), so value and maximum share one unit. The clamp keeps the
    // value in range when more is reported done than the announced size.
    gauge_->setValue(int(std::min(done >> shift_, qint64(gauge_->maximum()))));
}

void TFormFiles::pausedChanged(bool paused)
{
    pause_->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    pause_->setToolTip(paused ? QStringLiteral("Resume playback") : QStringLiteral("Pause playback"));
    QPalette pal = gauge_->palette();
    const QColor bar = kind_ == FileTransfer::Kind::Playback ? QColor(Qt::red) : QColor(Qt::blue);
    pal.setColor(QPalette::Highlight, bar);
    // Paused, the whole gauge takes the bar's colour.
    pal.setColor(QPalette::Base, paused ? bar : QColor(Qt::white));
    pal.setColor(QPalette::Window, paused ? bar : QColor(Qt::white));
    gauge_->setPalette(pal);
}
