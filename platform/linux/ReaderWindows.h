// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace vellora::platform {

// Whether the reader runs in a Wayland session, natively or through the
// session's X server.
bool waylandSession();
// Whether the reader speaks Wayland itself (no grabs, no pointer warps).
bool waylandPlatform();

// Asks the compositor to send the desktop's shortcuts to the window while
// the returned object lives (the module vellora-wayland); null where the
// module or the compositor's protocol is missing.
std::unique_ptr<QObject> inhibitShortcuts(QWidget* window);
// Whether the desktop asks its user before it lets a window have its
// shortcuts (GNOME does, over the window, each time the window is made).
bool desktopAsksForShortcuts();
// Whether the compositor is known to give no keyboard to a window that
// opens over a full-screen one (sway).
bool compositorHidesOverFullScreen();

// A window's full-screen state, committed at once: some compositors take
// a change only with the window's next frame.
void setFullScreen(QWidget* w, bool fullScreen);

// The reader's windows in the order they came to the front. Each window
// shown stands above the window in front as its transient, so that every
// window manager and compositor stacks it above and gives it the keyboard;
// a modal one blocks the windows beneath it.
//
// A Wayland compositor may give no keyboard to a window that opens over a
// full-screen one, X windows of its X server included (sway marks it urgent
// and leaves the keys where they were). There the full-screen window steps
// out of full screen while a smaller window stands over it, and is full
// screen again once that window has gone: at once where the compositor is
// known to need it, elsewhere only when the window over it did not get the
// keyboard (GNOME and KDE give it: the magazine stays as it is).
class ReaderWindows : public QObject {
public:
    ReaderWindows();

    // The main window; it is nobody's transient.
    void setMain(QWidget* main) { main_ = main; }
    // Whether the main window is to be full screen when in front (it is
    // taken over and not shown in a window of its own).
    void setMainFullScreen(bool wanted) { mainFullScreen_ = wanted; }

    // The reader's window in front: a modal one, else the last shown that
    // is still on screen.
    QWidget* front() const;
    // A window the reader clicked comes to the front.
    void toFront(QWidget* w);
    // Told whenever another window comes to the front.
    std::function<void()> onFrontChanged;

    // Windows that take part: popups, tooltips and the like carry their own.
    static bool isReaderWindow(QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void shown(QWidget* w);
    void hidden(QWidget* w);
    void frontChanged();
    void forget(QWidget* w);
    void stepOutBeneath(QWidget* w);

    QPointer<QWidget> main_;
    bool mainFullScreen_ = false;
    std::vector<QPointer<QWidget>> order_; // front last
    // Full-screen windows that stepped out for a smaller one above them.
    std::vector<QPointer<QWidget>> steppedOut_;
    QPointer<QWidget> lastFront_;
    bool wayland_ = false;
    bool stepOutAtOnce_ = false;
};

} // namespace vellora::platform
