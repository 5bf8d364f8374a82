#pragma once
// Mouse input the way the windowing system delivers it: to the top-level window,
// which finds the widget under the point, synthesises double clicks from the
// timing and moves the focus as a real click does.
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace realinput {

inline QWindow* WindowOf(QWidget* w) { return w->window()->windowHandle(); }
// A point of w (its centre when omitted) in its window's coordinates.
inline QPoint InWindow(QWidget* w, QPoint p = QPoint(-1, -1)) {
    if (p == QPoint(-1, -1)) p = w->rect().center();
    return w->mapTo(w->window(), p);
}
inline void Click(QWidget* w, QPoint p = QPoint(-1, -1)) {
    QTest::mouseClick(WindowOf(w), Qt::LeftButton, Qt::NoModifier, InWindow(w, p));
}
inline void DoubleClick(QWidget* w, QPoint p = QPoint(-1, -1)) {
    QTest::mouseDClick(WindowOf(w), Qt::LeftButton, Qt::NoModifier, InWindow(w, p));
}
inline void Press(QWidget* w, QPoint p) { QTest::mousePress(WindowOf(w), Qt::LeftButton, Qt::NoModifier, InWindow(w, p)); }
inline void Release(QWidget* w, QPoint p) {
    QTest::mouseRelease(WindowOf(w), Qt::LeftButton, Qt::NoModifier, InWindow(w, p));
}
inline void MoveTo(QWidget* w, QPoint p) { QTest::mouseMove(WindowOf(w), InWindow(w, p)); }

} // namespace realinput
