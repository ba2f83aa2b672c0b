// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace vellora::bench {

// A black window shown full screen that ends the program's loop at its
// first paint: the floor the reader's start-up is measured against.
class BareWindow : public QWidget {
public:
    // Shows it and runs the loop to its first frame.
    int run() {
        // As the reader does: without a window manager (Xvfb) nothing would
        // size a full-screen window, and it would stay small.
        if (QScreen* s = screen())
            setGeometry(s->geometry());
        showFullScreen();
        return QApplication::exec();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::black);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
};

} // namespace vellora::bench
