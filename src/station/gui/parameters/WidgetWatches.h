#pragma once
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <functional>

// Runs an action when the watched widget is clicked (a double click ends
// in a release too), for the boxes whose click does something beyond
// focusing them. Lives as long as the widget.
class PressWatch final : public QObject {
public:
    PressWatch(QObject* watched, std::function<void()> act)
        : QObject(watched)
        , act_(std::move(act))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            act_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> act_;
};

// Takes Enter in the watched box, so that it never reaches the dialog, and
// runs `act` on it (nothing when empty).
class EnterWatch final : public QObject {
public:
    explicit EnterWatch(QObject* watched, std::function<void()> act = {})
        : QObject(watched)
        , act_(std::move(act))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (act_)
                    act_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> act_;
};
