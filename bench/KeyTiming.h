#pragma once

#include "Timing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <functional>

// A key pressed in a widget, as the window would deliver it.
inline void press(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&w, &event);
}

// CPU time of one action with the events and the paint it causes.
inline double timed(const std::function<void()>& action) {
    const double start = cpuSeconds();
    action();
    QApplication::processEvents();
    return cpuSeconds() - start;
}
