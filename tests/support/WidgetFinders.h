#pragma once
#include <QLatin1String>
#include <QPushButton>
#include <QWidget>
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
