// SPDX-License-Identifier: GPL-2.0-or-later
// The floor for start-up measurements: a bare Qt window shown full screen,
// ending at its first paint.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {
class Bare : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::black);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Bare w;
    // As the reader does: without a window manager (Xvfb) nothing would
    // size a full-screen window, and it would stay small.
    if (QScreen* screen = w.screen())
        w.setGeometry(screen->geometry());
    w.showFullScreen();
    return QApplication::exec();
}
