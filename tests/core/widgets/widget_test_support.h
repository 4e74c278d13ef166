#pragma once
// Helpers for the kit's widget tests: a shown top-level window and event senders that do not
// depend on the window manager giving it focus.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include "support/wait_until.h"

#include <functional>

// A 480 × 640 top-level window, shown and (as far as the platform allows) active.
class TestWindow : public QWidget {
public:
    TestWindow() { resize(480, 640); }

    void showActive()
    {
        show();
        activateWindow();
        QApplication::setActiveWindow(this);
        (void)QTest::qWaitForWindowExposed(this);
    }
};

// Sends a key press and release to the widget that has the window's focus.
inline void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}
