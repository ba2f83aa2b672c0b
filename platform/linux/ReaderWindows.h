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
// session's X server: the compositor's rules for stacking and focus hold
// for both.
bool waylandSession();
// Whether the reader speaks Wayland itself (no grabs, no pointer warps).
bool waylandPlatform();

// Asks the compositor to send the desktop's shortcuts to the window while
// the returned object lives (the module vellora-wayland); null where the
// module or the compositor's protocol is missing.
std::unique_ptr<QObject> inhibitShortcuts(QWidget* window);

// The reader's windows in the order they came to the front. Each window
// shown stands above the window in front as its transient, so that every
// window manager and compositor stacks it above and gives it the keyboard;
// a modal one blocks the windows beneath it.
//
// A compositor gives no keyboard to a window that opens over a full-screen
// one (sway marks it urgent and leaves the keys where they were). In a
// Wayland session a full-screen window therefore steps out of full screen
// while a smaller window stands over it, and is full screen again once that
// window has gone.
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

    QPointer<QWidget> main_;
    bool mainFullScreen_ = false;
    std::vector<QPointer<QWidget>> order_; // front last
    // Full-screen windows that stepped out for a smaller one above them.
    std::vector<QPointer<QWidget>> steppedOut_;
    QPointer<QWidget> lastFront_;
    bool wayland_ = false;
};

} // namespace vellora::platform
