// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/AppTitle.h"

#include <QStyle>
#include <QWidget>

class QAbstractButton;
class QDialog;

namespace vellora::screen {

// Places a control of a window by its geometry at 800x600, grown with the
// screen as the navigation screen is.
template <typename W> W* placed(W* w, int left, int top, int width, int height) {
    const double s = platform::interfaceScale();
    w->setGeometry(qRound(left * s), qRound(top * s), qRound(width * s), qRound(height * s));
    return w;
}

// A window laid out by pixels as at 800x600: its fixed client size, and the
// small sans-serif dialog font its controls were measured for, both grown
// likewise.
inline void classicWindow(QWidget* w, int width, int height) {
    const double s = platform::interfaceScale();
    w->setFixedSize(qRound(width * s), qRound(height * s));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(qRound(11 * s));
    w->setFont(f);
}

// Gives a button the style's standard icon when it is first shown: looking
// icons up in the desktop's theme costs tens of milliseconds, which a start
// need not pay for windows it does not show.
void standardIconOnShow(QAbstractButton* button, QStyle::StandardPixmap icon);

// Shows a dialog modally above the full-screen reader: centred on the
// screen and on top; while the reader holds the keyboard, the dialog in
// front gets it.
int execAboveReader(QDialog& dialog);

} // namespace vellora::screen
