// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <vector>

namespace vellora::platform {

// The reader owns the desktop while it runs: no task switching, nothing on
// top of it. Giving it back must be safe to call more than once.
class Desktop {
public:
    virtual ~Desktop() = default;
    // The main window is a widget; the interface keeps to Qt Core.
    virtual void takeOver(QObject* mainWindow) = 0;
    virtual void giveBack() = 0;
    // Steps aside for another program; the reader takes the desktop again
    // when it is brought back.
    virtual void minimise() = 0;
    // Brings the reader's main window back in front of any other window.
    virtual void bringToFront() = 0;
    // The reader in a window of its own instead of the whole screen: it then
    // holds no keyboard and takes nothing of the desktop.
    virtual void setWindowed(bool /*windowed*/) {}
    virtual bool windowed() const { return false; }
    // The reader cannot take input for a while (a nested loop that lets no
    // key through): the desktop's keyboard is not held meanwhile.
    virtual void inputPaused(bool /*paused*/) {}
};

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    bool operator==(const DisplayMode&) const = default;
};

class Display {
public:
    virtual ~Display() = default;
    virtual std::vector<DisplayMode> modes() = 0;
    virtual bool setMode(const DisplayMode& mode) = 0;
};

// The mouse pointer on the physical screen.
class Pointer {
public:
    virtual ~Pointer() = default;
    virtual QSize screenSize() = 0;
    virtual QPoint pos() = 0;
    virtual void setPos(QPoint p) = 0;
};

} // namespace vellora::platform
