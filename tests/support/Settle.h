#pragma once

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Runs the event loop until the window is shown and its outer rectangle has not changed for a
// while, as it is once a window manager is done with it; under a window manager the window
// must have its frame by then.
inline void Settle(QWidget* window)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const bool framed = QGuiApplication::platformName() == QStringLiteral("xcb");
    QElapsedTimer waited;
    waited.start();
    QRect last = window->frameGeometry();
    QElapsedTimer still;
    still.start();
    while (waited.elapsed() < 10000) {
        QTest::qWait(20);
        const QRect now = window->frameGeometry();
        if (now != last) {
            last = now;
            still.restart();
        } else if ((!framed || now != window->geometry()) && still.elapsed() >= 250) {
            return;
        }
    }
}
