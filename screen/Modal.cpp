#include "screen/Modal.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace vellora::screen {

int execAboveReader(QDialog& dialog) {
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dialog.move(screen->geometry().center() - dialog.rect().center());
    QWidget* grabber = QWidget::keyboardGrabber();
    dialog.show();
    if (grabber)
        dialog.grabKeyboard();
    const int result = dialog.exec();
    if (grabber) {
        dialog.releaseKeyboard();
        grabber->grabKeyboard();
    }
    return result;
}

} // namespace vellora::screen
