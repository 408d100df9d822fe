#pragma once
#include <QWidget>

struct Station;
class WatchedCalls;
class QComboBox;
class QToolButton;

// The alert call and buddy call boxes with their smileys ("Click to reset").
class WatchedCallsPanel final : public QWidget {
    Q_OBJECT
public:
    WatchedCallsPanel(Station& station, WatchedCalls& watched, QWidget* parent = nullptr);

    void applyAlertCall(const QString& text);
    void applyBuddyCall(const QString& text);
    // Shows the indicators as the watched calls stand.
    void refresh();

    QComboBox* alertBox() const { return alert_; }
    QComboBox* buddyBox() const { return buddy_; }
    QToolButton* alertSmiley() const { return alertSmiley_; }
    QToolButton* buddySmiley() const { return buddySmiley_; }

private:
    Station& station_;
    WatchedCalls& watched_;
    QComboBox* alert_;
    QComboBox* buddy_;
    QToolButton* alertSmiley_;
    QToolButton* buddySmiley_;
};
