// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/ReaderWindows.h"

#include "platform/Files.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace vellora::platform {

bool waylandPlatform() {
    return QGuiApplication::platformName().startsWith(u"wayland");
}

std::unique_ptr<QObject> inhibitShortcuts(QWidget* window) {
    const QString module =
        programFile("VELLORA_WAYLAND_MODULE", QStringLiteral("vellora-wayland.so"),
                    QStringLiteral("../" VELLORA_MODULE_DIR));
    const auto inhibit =
        moduleFunction<QObject* (*)(QWindow*)>(module, "vellora_inhibit_shortcuts");
    if (!inhibit || !window->windowHandle())
        return nullptr;
    return std::unique_ptr<QObject>(inhibit(window->windowHandle()));
}

namespace {

bool currentDesktopIs(QStringView name) {
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
    return std::any_of(desktops.begin(), desktops.end(), [name](const QString& d) {
        return d.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// How long a window over a full-screen one may take to get the keyboard
// before the full-screen window steps out for it.
constexpr int kKeyboardDueMs = 400;

} // namespace

bool waylandSession() {
    return waylandPlatform() || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qgetenv("XDG_SESSION_TYPE") == "wayland";
}

bool desktopAsksForShortcuts() {
    return currentDesktopIs(u"GNOME");
}

bool compositorHidesOverFullScreen() {
    return qEnvironmentVariableIsSet("SWAYSOCK") || currentDesktopIs(u"sway");
}

void setFullScreen(QWidget* w, bool fullScreen) {
    const Qt::WindowStates state = w->windowState() & ~Qt::WindowMinimized;
    w->setWindowState(fullScreen ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen);
    // The compositor's answer is taken with the window's next frame.
    w->update();
}

ReaderWindows::ReaderWindows() {
    qApp->installEventFilter(this);
    wayland_ = waylandSession();
    stepOutAtOnce_ = compositorHidesOverFullScreen();
}

bool ReaderWindows::isReaderWindow(QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w || !w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
    case Qt::Sheet:
        return true;
    default:
        return false;
    }
}

QWidget* ReaderWindows::front() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (*it && (*it)->isVisible() && !(*it)->isMinimized())
            return *it;
    return nullptr;
}

bool ReaderWindows::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        // Sent before the window is mapped: the desktop learns its parent in
        // time to stack it.
        if (isReaderWindow(watched))
            shown(static_cast<QWidget*>(watched));
        break;
    case QEvent::Hide:
        if (isReaderWindow(watched))
            hidden(static_cast<QWidget*>(watched));
        break;
    case QEvent::WindowActivate:
        // Clicked, or focused by the window manager: it is in front now.
        if (isReaderWindow(watched))
            toFront(static_cast<QWidget*>(watched));
        break;
    default:
        break;
    }
    return false;
}

void ReaderWindows::toFront(QWidget* w) {
    if (!order_.empty() && order_.back() == w)
        return;
    forget(w);
    order_.emplace_back(w);
    frontChanged();
}

void ReaderWindows::shown(QWidget* w) {
    QWidget* below = front();
    if (w != main_ && !w->parentWidget() && below && below != w && w->windowHandle() &&
        below->windowHandle())
        w->windowHandle()->setTransientParent(below->windowHandle());
    // An X window manager places a window with no position of its own as it
    // likes, at the screen's corner even: it comes up over the middle of the
    // window beneath. A Wayland compositor places windows itself.
    if (!waylandPlatform() && w != main_ && below && below != w && !w->isFullScreen() &&
        !w->testAttribute(Qt::WA_Moved))
        w->move(below->frameGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
    if (wayland_ && !w->isFullScreen()) {
        if (stepOutAtOnce_)
            stepOutBeneath(w);
        else
            QTimer::singleShot(kKeyboardDueMs, w, [this, w] {
                if (w->isVisible() && front() == w && QApplication::activeWindow() != w) {
                    stepOutBeneath(w);
                    w->activateWindow();
                }
            });
    }
    forget(w);
    order_.emplace_back(w);
    frontChanged();
}

void ReaderWindows::stepOutBeneath(QWidget* w) {
    for (const auto& other : order_)
        if (other && other != w && other->isVisible() && other->isFullScreen()) {
            steppedOut_.emplace_back(other);
            setFullScreen(other, false);
        }
}

void ReaderWindows::hidden(QWidget* w) {
    const bool hadKeyboard = QApplication::activeWindow() == w || !QApplication::activeWindow();
    forget(w);
    // The window beneath comes to the front, full screen again if it
    // stepped out for this one, and takes the keyboard the closed one had,
    // as a desktop gives it: a busy window manager may give it to none.
    frontChanged();
    if (QWidget* f = front(); f && hadKeyboard && f->isVisible())
        f->activateWindow();
}

void ReaderWindows::forget(QWidget* w) {
    std::erase_if(order_, [w](const QPointer<QWidget>& p) { return !p || p == w; });
}

void ReaderWindows::frontChanged() {
    QWidget* f = front();
    if (wayland_ && f && !f->isFullScreen()) {
        // Back in front: full screen again, once. The compositor may also
        // have given full screen to a window that came over it (the viewer).
        const auto stepped = std::find(steppedOut_.begin(), steppedOut_.end(), f);
        const bool wanted = stepped != steppedOut_.end() || (f == main_ && mainFullScreen_);
        if (stepped != steppedOut_.end())
            steppedOut_.erase(stepped);
        if (wanted && f->isVisible())
            setFullScreen(f, true);
    }
    std::erase_if(steppedOut_, [](const QPointer<QWidget>& p) { return !p; });
    if (f == lastFront_)
        return;
    lastFront_ = f;
    if (onFrontChanged)
        onFrontChanged();
}

} // namespace vellora::platform
