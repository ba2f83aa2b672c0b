// SPDX-License-Identifier: GPL-2.0-or-later
// The module vellora-wayland: asks a Wayland compositor to send the
// desktop's shortcuts to the reader's full-screen window, as the X server's
// keyboard grab does on X11. Loaded only on Wayland, where Qt's Wayland
// client library is there anyway.
#include "qwayland-keyboard-shortcuts-inhibit-unstable-v1.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QtWaylandClient/QWaylandClientExtensionTemplate>
#include <qpa/qplatformnativeinterface.h>

namespace {

class InhibitManager : public QWaylandClientExtensionTemplate<InhibitManager>,
                       public QtWayland::zwp_keyboard_shortcuts_inhibit_manager_v1 {
public:
    InhibitManager() : QWaylandClientExtensionTemplate<InhibitManager>(1) { initialize(); }
    ~InhibitManager() override {
        if (isActive())
            destroy();
    }
};

// Lives as long as the reader holds the desktop; the compositor gives the
// shortcuts back when it is destroyed.
class Inhibitor : public QObject, public QtWayland::zwp_keyboard_shortcuts_inhibitor_v1 {
public:
    explicit Inhibitor(QWindow* window) : window_(window) {
        // The window's surface exists once it is shown, and a window shown
        // again has a new one: asked for when it is first exposed.
        connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible && object())
                destroy();
        });
        window->installEventFilter(this);
        connect(&manager_, &QWaylandClientExtension::activeChanged, this, [this] { request(); });
        request();
    }
    ~Inhibitor() override {
        if (object())
            destroy();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose)
            request();
        return false;
    }

private:
    void request() {
        if (object() || !manager_.isActive() || !window_ || !window_->isVisible())
            return;
        auto* native = QGuiApplication::platformNativeInterface();
        auto* surface =
            static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window_));
        auto* seat = static_cast<wl_seat*>(native->nativeResourceForIntegration("wl_seat"));
        if (surface && seat)
            init(manager_.inhibit_shortcuts(surface, seat));
    }

    InhibitManager manager_;
    QWindow* window_;
};

} // namespace

extern "C" Q_DECL_EXPORT QObject* vellora_inhibit_shortcuts(QWindow* window) {
    return window ? new Inhibitor(window) : nullptr;
}
