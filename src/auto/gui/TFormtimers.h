#pragma once
#include "auto/TimedEvents.h"

#include <QWidget>
#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "Events and Timers": the event to fire, the count-down and the UTC alarm.
// A view over TimedEvents, which keeps the state and does the counting.
class TFormtimers final : public QWidget {
    Q_OBJECT
public:
    explicit TFormtimers(TimedEvents& events, QWidget* parent = nullptr);

    // What "Sound" opens (the settings' sound page); the button is disabled
    // while there is none.
    void setSoundHandler(std::function<void()> handler);

    QRadioButton* eventButton(TimedEvents::Event event) const;

public Q_SLOTS:
    // The controls as the events are now, without running their handlers.
    void refresh();
    // "&Close": hides the window unless a timer is on with no event.
    void closeWindow();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildEvents();
    QWidget* buildCountdown();
    QWidget* buildAlarm();
    QWidget* buildButtons();
    QSpinBox* addSpin(const char* name, int maximum);
    void setStayOnTop(bool on);

    TimedEvents& events_;
    std::function<void()> soundHandler_;
    QButtonGroup* eventGroup_ = nullptr;
    std::array<QRadioButton*, TimedEvents::kEventCount> eventButtons_ = {};
    QSpinBox* countHours_ = nullptr;
    QSpinBox* countMinutes_ = nullptr;
    QSpinBox* countSeconds_ = nullptr;
    QCheckBox* countdownEnabled_ = nullptr;
    QSpinBox* alarmHours_ = nullptr;
    QSpinBox* alarmMinutes_ = nullptr;
    QCheckBox* alarmEnabled_ = nullptr;
    QPushButton* sound_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    bool reshowing_ = false; // shown again after "Stay on Top"
};
