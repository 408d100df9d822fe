#pragma once
#include <QPoint>
#include <QWidget>
#include <functional>

class QLabel;
class QPainter;
class QProgressBar;

// A paint area of the PSK window: the picture comes from a paint function,
// mouse presses and releases and the new size are reported to the window.
class PskDisplayArea final : public QWidget {
    Q_OBJECT
public:
    using PaintFunction = std::function<void(QPainter& painter, const QRect& area)>;

    explicit PskDisplayArea(QWidget* parent = nullptr);
    void setPaintFunction(PaintFunction paint) { paint_ = std::move(paint); }

Q_SIGNALS:
    void pressed(QPoint at, Qt::MouseButton button);
    void released(QPoint at, Qt::MouseButton button);
    void resized(QSize size);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    PaintFunction paint_;
};

// The S-meter: a segmented bar of the signal level (0..100, one pixel a
// step) over the squelch marker "^", with the marks "1", "5" and "9" above.
// A mouse release on the bar or around it reports its x, which is the
// squelch level asked for.
class PskMeterPanel final : public QWidget {
    Q_OBJECT
public:
    explicit PskMeterPanel(QWidget* parent = nullptr);
    void setLevel(int level);
    int level() const;
    void setSquelchMarker(int squelch);
    int squelchMarker() const { return squelch_; }

Q_SIGNALS:
    void releasedAt(int x);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QProgressBar* bar_ = nullptr;
    QLabel* marker_ = nullptr;
    int squelch_ = 0;
};
