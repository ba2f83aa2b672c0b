// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/Platform.h"
#include "platform/linux/ReaderWindows.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class QDialog;
class QFileDialog;
class QSocketNotifier;
class QWindow;

namespace vellora::platform {

class LinuxDialogs : public Dialogs {
public:
    MsgAnswer messageBox(const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    void dismissAll() override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& start,
                         const QStringList& recent) override;

private:
    int exec(QDialog& dialog);
    QString chosenFile(QFileDialog& dialog);
    std::vector<QPointer<QDialog>> open_;
    bool ending_ = false; // dismissAll was called
};

// Message boxes for the command-line tools: the text goes to standard error
// and the first button answers.
class ConsoleDialogs : public Dialogs {
public:
    MsgAnswer messageBox(const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons) override;
};

// While the reader holds the desktop on X11, the keyboard is held for the
// reader's window in front: the main window, or whatever window of the
// reader's stands above it (a box, the e-mail window, the viewer). The hold
// is the X server's grab on that window, so the desktop's task-switching
// keys reach the reader; Qt then hands each key to that window's focused
// control, as in any window. Whenever the reader cannot take input (its own
// thread busy, or a nested loop that lets no key through) the keyboard is
// let go, so the desktop is never left without one. On Wayland nothing is
// grabbed: a compositor grants no grabs, and the full-screen window has the
// keyboard by focus.
class KeyboardHolder : public QObject {
public:
    explicit KeyboardHolder(ReaderWindows& windows);
    ~KeyboardHolder() override;
    // Starts holding (again) for the window in front.
    void hold();
    // Lets the keyboard go: the desktop is given back or another program
    // is in front.
    void release();
    bool holding() const { return holding_; }
    // While paused the keyboard is let go; it is held again afterwards.
    void pause(bool paused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule(int delayMs = 0);
    void grabFront();
    void letGo();

    ReaderWindows& windows_;
    class BusyWatch;
    std::unique_ptr<BusyWatch> busy_;
    QPointer<QWindow> grabbed_;
    bool holding_ = false;
    bool filtering_ = false;
    bool scheduled_ = false;
    int paused_ = 0;
    int retries_ = 0;
};

// A modern desktop has no work area or task bar to take away: the reader's
// main window goes full screen above everything and, on X11, holds the
// keyboard, so the desktop's task-switching keys reach the reader instead.
// Shown in a window of its own, the reader takes nothing.
class LinuxDesktop : public QObject, public Desktop {
public:
    LinuxDesktop();
    ~LinuxDesktop() override;
    void takeOver(QObject* mainWindow) override;
    void giveBack() override;
    void minimise() override;
    void bringToFront() override;
    void setWindowed(bool windowed) override;
    bool windowed() const override { return windowed_; }
    void inputPaused(bool paused) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMain();
    ReaderWindows& windows();
    KeyboardHolder& keyboard();

    QPointer<QWidget> window_;
    // Made with the first window: the platform exists before the
    // application does.
    std::unique_ptr<ReaderWindows> windows_;
    std::unique_ptr<KeyboardHolder> keyboard_;
    std::unique_ptr<QObject> shortcuts_;
    bool taken_ = false;
    bool windowed_ = false;
    // Where the window stood when it last left window mode.
    QRect windowedGeometry_;
};

// Changing the real resolution would rearrange the reader's other windows and
// stay changed if the reader were killed. Instead the 800x600 scene is scaled
// to fill the screen, so the one mode on offer is 800x600 at the desktop's
// colour depth.
class LinuxDisplay : public Display {
public:
    std::vector<DisplayMode> modes() override;
    bool setMode(const DisplayMode& mode) override;
};

class LinuxPointer : public Pointer {
public:
    QSize screenSize() override;
    QPoint pos() override;
    void setPos(QPoint p) override;
};

class LinuxClock : public Clock {
public:
    QDate today() override;
    QString longDayName(int dayOfWeek) override;
};

class LinuxShell : public Shell {
public:
    bool open(const QUrl& target, bool maximised) override;
};

// Asks the module vellora-network, loaded on the first question.
class LinuxNetwork : public Network {
public:
    // VELLORA_NETWORK_MODULE when set, else vellora-network.so beside the
    // program, else in the package's module folder beside the program's.
    static QString defaultModule();

    explicit LinuxNetwork(QString module = defaultModule()) : module_(std::move(module)) {}
    bool connected() override;

private:
    QString module_;
};

class LinuxRandom : public Random {
public:
    int below(int bound) override;
};

class LinuxUserInfo : public UserInfo {
public:
    QString userName() override;
};

// QSettings under organisation "Mossbridge", application "RuzoRav Uzerov".
class SettingsPreferences : public Preferences {
public:
    std::optional<QString> read(const QString& name) override;
    void write(const QString& name, const QString& value) override;
};

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal on the GUI thread, so the
// reader can close properly and give the desktop back.
class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

signals:
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
};

class LinuxTermination : public Termination {
public:
    void watch(std::function<void()> handler) override;

private:
    std::unique_ptr<TerminationWatcher> watcher_;
};

// The whole Linux platform. The command-line tools take their message boxes
// on standard error.
struct LinuxPlatform {
    LinuxDialogs dialogs;
    ConsoleDialogs consoleDialogs;
    LinuxDesktop desktop;
    LinuxDisplay display;
    LinuxPointer pointer;
    LinuxClock clock;
    LinuxRandom random;
    LinuxUserInfo user;
    SettingsPreferences preferences;
    LinuxShell shell;
    LinuxNetwork network;
    LinuxTermination termination;

    Platform bundle(bool console = false) {
        return {console ? static_cast<Dialogs*>(&consoleDialogs) : &dialogs,
                &desktop,
                &display,
                &pointer,
                &clock,
                &random,
                &user,
                &preferences,
                &shell,
                &network,
                &termination};
    }
};

} // namespace vellora::platform
