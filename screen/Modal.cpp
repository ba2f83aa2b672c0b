// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/Modal.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace vellora::screen {

namespace {

// The filter is a child of the button, so it goes with a button that is never shown; on the first
// Show it sets the icon, takes itself off and is deleted later, so the theme is asked only once.
class IconOnShow : public QObject {
public:
    IconOnShow(QAbstractButton* button, QStyle::StandardPixmap icon)
        : QObject(button), button_(button), icon_(icon) {
        button->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ && event->type() == QEvent::Show) {
            button_->removeEventFilter(this);
            button_->setIcon(button_->style()->standardIcon(icon_));
            deleteLater();
        }
        // Returning false lets the Show event reach the button as usual.
        return false;
    }

private:
    QAbstractButton* button_;
    QStyle::StandardPixmap icon_;
};

} // namespace

void standardIconOnShow(QAbstractButton* button, QStyle::StandardPixmap icon) {
    new IconOnShow(button, icon);
}

int execAboveReader(QDialog& dialog) {
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dialog.move(screen->geometry().center() - dialog.rect().center());
    return dialog.exec();
}

} // namespace vellora::screen
