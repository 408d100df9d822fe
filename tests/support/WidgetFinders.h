#pragma once
#include <QApplication>
#include <QDialog>
#include <QLatin1String>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// A window's control by its objectName; a failure names it.
template <class T = QWidget> T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline void click(QWidget& w, const char* button)
{
    if (auto* b = child<QPushButton>(w, button))
        b->click();
}

// Answers the modal dialogs a test opens: each step runs on the next shown
// modal dialog of its class. What is still open after `rescueMs` is rejected
// and reported, so a failed step cannot hang the test.
class ModalAnswers {
public:
    explicit ModalAnswers(int rescueMs = 20000)
    {
        rescue_.setSingleShot(true);
        rescue_.setInterval(rescueMs);
        QObject::connect(&rescue_, &QTimer::timeout, [] {
            while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "left open: " << d->windowTitle().toStdString();
                d->reject();
            }
        });
        rescue_.start();
    }

    template <class T> void whenOpen(std::function<void(T&)> step)
    {
        auto* poll = new QTimer(&rescue_);
        QObject::connect(poll, &QTimer::timeout, [poll, step] {
            // By its kind among the windows shown: what the active modal
            // widget is depends on what earlier tests left behind.
            T* d = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && t->isModal())
                    d = t;
            if (!d)
                return;
            poll->stop();
            poll->deleteLater();
            step(*d);
        });
        poll->start(5);
    }

private:
    QTimer rescue_;
};
