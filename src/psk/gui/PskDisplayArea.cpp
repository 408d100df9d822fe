/*
 * Passes painting and mouse input between two small widgets and the window that owns them. The
 * display area calls a stored function to draw itself and turns presses, releases and resizes into
 * signals, so it keeps no picture of its own. The meter panel is put together from child widgets;
 * releases on the bar come in through an event filter, the rest through the panel's own handler,
 * and both end in one signal carrying an x in panel coordinates.
 */
#include "psk/gui/PskDisplayArea.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <algorithm>

PskDisplayArea::PskDisplayArea(QWidget* parent)
    : QWidget(parent)
{
    // The picture covers the whole area: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 60);
    setCursor(Qt::CrossCursor);
}

void PskDisplayArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With WA_OpaquePaintEvent set Qt clears nothing, so without a function the area must still be
    // filled.
    if (paint_)
        paint_(painter, rect());
    else
        painter.fillRect(rect(), Qt::black);
}

void PskDisplayArea::mousePressEvent(QMouseEvent* e)
{
    Q_EMIT pressed(e->position().toPoint(), e->button());
}

void PskDisplayArea::mouseReleaseEvent(QMouseEvent* e)
{
    Q_EMIT released(e->position().toPoint(), e->button());
}

void PskDisplayArea::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Q_EMIT resized(size());
}

// --- the meter ---

namespace {

// One pixel a level step, so that the x of a click is the squelch level.
constexpr int kBarWidth = 101;
constexpr int kBarHeight = 12;
constexpr int kPanelWidth = 130;

} // namespace

PskMeterPanel::PskMeterPanel(QWidget* parent)
    : QWidget(parent)
{
    const int text = fontMetrics().height();
    // Three rows: captions, bar, marker. With a font 15 high the panel is 2 * 15 + 12 + 2 = 44.
    setFixedSize(kPanelWidth, 2 * text + kBarHeight + 2);

    const std::pair<const char*, int> marks[] = { { "1", 10 }, { "5", 50 }, { "9", 90 } };
    for (const auto& [caption, x] : marks) {
        auto* mark = new QLabel(QString::fromLatin1(caption), this);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->adjustSize();
        mark->move(x - mark->width() / 2, 0);
    }

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("SMeter"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setGeometry(0, text, kBarWidth, kBarHeight);
    // Segments, as a meter of lamps.
    bar_->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid gray; background: black; }"
                                       "QProgressBar::chunk { background: lime; width: 3px; margin: 1px; }"));
    bar_->installEventFilter(this);

    marker_ = new QLabel(QStringLiteral("^"), this);
    marker_->setObjectName(QStringLiteral("SquelchMarker"));
    marker_->setAttribute(Qt::WA_TransparentForMouseEvents);
    marker_->adjustSize();
    // Needs the bar's geometry and the marker's width, both set above.
    setSquelchMarker(0);
}

void PskMeterPanel::setLevel(int level)
{
    // QProgressBar ignores a value outside its range, so 120 would leave the old level standing;
    // clamped, it shows 100.
    bar_->setValue(std::clamp(level, 0, 100));
}

int PskMeterPanel::level() const
{
    return bar_->value();
}

void PskMeterPanel::setSquelchMarker(int squelch)
{
    squelch_ = squelch;
    marker_->move(squelch - marker_->width() / 2, bar_->geometry().bottom() + 1);
}

bool PskMeterPanel::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == bar_ && e->type() == QEvent::MouseButtonRelease) {
        // The bar sits at the panel's left edge: its x is the panel's.
        Q_EMIT releasedAt(bar_->mapToParent(static_cast<QMouseEvent*>(e)->position().toPoint()).x());
        // Ends the event here: passed on, an unhandled release would reach the panel and be
        // reported twice.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void PskMeterPanel::mouseReleaseEvent(QMouseEvent* e)
{
    Q_EMIT releasedAt(e->position().toPoint().x());
}
