// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/Modal.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace vellora::screen {

int execAboveReader(QDialog& dialog) {
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dialog.move(screen->geometry().center() - dialog.rect().center());
    return dialog.exec();
}

} // namespace vellora::screen
