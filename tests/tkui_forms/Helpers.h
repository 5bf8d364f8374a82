#pragma once
// Small things the toolkit tests share.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include "toolkit/ui/Form.h"

namespace testutil {

// The widget's pixels as it paints them now.
inline QImage Shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Shows the form and makes it the active window, so that focus changes are real.
inline void ShowActive(tk::Form& f) {
    f.Show();
    f.activateWindow();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

} // namespace testutil
