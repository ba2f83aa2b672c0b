/*
 * Makes named, captioned top-level windows that only hide when closed, so each one survives to be
 * shown again.
 */
#include "app/Windows.h"

#include <QCloseEvent>

namespace vellora::app {

SecondaryWindow::SecondaryWindow(const char* name, const QString& caption, QWidget* owner)
    : QWidget(owner, Qt::Window) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
}

void SecondaryWindow::closeEvent(QCloseEvent* e) {
    hide();
    // Ignoring the event stops Qt from closing the widget itself.
    e->ignore();
}

TFrmCD::TFrmCD(QWidget* owner) : SecondaryWindow("FrmCD", QString(), owner) {}

} // namespace vellora::app
