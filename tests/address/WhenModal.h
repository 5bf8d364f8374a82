#pragma once
// Drives a modal window from the event loop it runs in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs step once a visible modal window of type T is up (polled from the event
// loop). After timeoutMs the test fails and every modal window is closed, so
// that no loop is left waiting.
template <class T>
inline void WhenModal(std::function<void(T&)> step, int timeoutMs = 5000) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, step, timeoutMs] {
        auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            step(*w);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no modal window came up";
            while (QWidget* m = QApplication::activeModalWidget()) m->close();
        }
    });
    timer->start(10);
}

