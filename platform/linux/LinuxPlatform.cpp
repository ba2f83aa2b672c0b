// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/LinuxPlatform.h"

#include "platform/AppTitle.h"
#include "platform/Files.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace vellora::platform {

namespace {

struct ButtonSpec {
    const char* caption;
    MsgAnswer answer;
};

std::vector<ButtonSpec> buttonsFor(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return {{"OK", MsgAnswer::Ok}};
    case MsgButtons::OkCancel:
        return {{"OK", MsgAnswer::Ok}, {"Storno", MsgAnswer::Cancel}};
    case MsgButtons::YesNo:
        return {{"Ano", MsgAnswer::Yes}, {"Ne", MsgAnswer::No}};
    case MsgButtons::YesNoCancel:
        return {{"Ano", MsgAnswer::Yes}, {"Ne", MsgAnswer::No}, {"Storno", MsgAnswer::Cancel}};
    case MsgButtons::RetryCancel:
        return {{"Opakovat", MsgAnswer::Retry}, {"Storno", MsgAnswer::Cancel}};
    case MsgButtons::RetryIgnore:
        return {{"Opakovat", MsgAnswer::Retry}, {"Ignorovat", MsgAnswer::Ignore}};
    case MsgButtons::AbortRetryIgnore:
        return {{"Přerušit", MsgAnswer::Abort},
                {"Opakovat", MsgAnswer::Retry},
                {"Ignorovat", MsgAnswer::Ignore}};
    }
    return {{"OK", MsgAnswer::Ok}};
}

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The answer a box gives when closed without a button, as readers know it: Cancel where there is
// one, else the only or last choice.
MsgAnswer escapeAnswer(const std::vector<ButtonSpec>& specs) {
    for (const auto& s : specs)
        if (s.answer == MsgAnswer::Cancel)
            return s.answer;
    return specs.back().answer;
}

int signalPipe[2] = {-1, -1};

volatile sig_atomic_t terminationRequests = 0;

void onTerminationSignal(int sig) {
    // A second request while the reader is still ending ends it at once.
    if (terminationRequests != 0) {
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    terminationRequests = 1;
    const int saved = errno;
    const char byte = static_cast<char>(sig);
    [[maybe_unused]] auto n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

MsgAnswer LinuxDialogs::messageBox(const QString& text, const QString& caption, MsgIcon icon,
                                   MsgButtons buttons) {
    QMessageBox box(qtIcon(icon), caption.isEmpty() ? applicationTitle() : caption, text);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const auto specs = buttonsFor(buttons);
    std::vector<std::pair<QPushButton*, MsgAnswer>> made;
    for (const auto& s : specs)
        made.emplace_back(box.addButton(QString::fromUtf8(s.caption), QMessageBox::AcceptRole),
                          s.answer);
    box.setDefaultButton(made.front().first);
    // Esc gives the answer of a box closed without a button.
    const MsgAnswer onEscape = escapeAnswer(specs);
    for (const auto& [button, answer] : made)
        if (answer == onEscape)
            box.setEscapeButton(button);

    // While the reader holds the keyboard, the box in front gets it.
    exec(box);
    for (const auto& [button, answer] : made)
        if (box.clickedButton() == button)
            return answer;
    return escapeAnswer(specs);
}

QString LinuxDialogs::openFile(const QString& title, const QString& folder, const QString& filter) {
    QFileDialog dialog(nullptr, title, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setOption(QFileDialog::ReadOnly);
    return chosenFile(dialog);
}

QString LinuxDialogs::chooseFolder(const QString& title, const QString& start,
                                   const QStringList& recent) {
    QFileDialog dialog(nullptr, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    QList<QUrl> places;
    for (const QString& folder : recent)
        places << QUrl::fromLocalFile(folder);
    dialog.setSidebarUrls(places + dialog.sidebarUrls());
    return chosenFile(dialog);
}

int LinuxDialogs::exec(QDialog& dialog) {
    // A box that comes while the reader ends, e.g. from a file given up on
    // when the unpacking stopped, would hold the ending.
    if (ending_)
        return QDialog::Rejected;
    // Kept while it runs, so dismissAll can end it.
    open_.emplace_back(&dialog);
    const int result = dialog.exec();
    std::erase_if(open_, [&dialog](const QPointer<QDialog>& d) { return !d || d == &dialog; });
    return result;
}

QString LinuxDialogs::chosenFile(QFileDialog& dialog) {
    const bool chosen = exec(dialog) == QDialog::Accepted;
    return chosen && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front() : QString();
}

void LinuxDialogs::dismissAll() {
    ending_ = true;
    for (const auto& box : open_)
        if (box)
            box->reject();
}

MsgAnswer ConsoleDialogs::messageBox(const QString& text, const QString& caption, MsgIcon,
                                     MsgButtons buttons) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption.isEmpty() ? applicationTitle() : caption),
                 qPrintable(text));
    return buttonsFor(buttons).front().answer;
}

// Watches the reader's own thread from another one by a heartbeat: while a
// grab is held, the reader's thread is asked to answer a queued call four
// times a second. A thread that has not answered within a quarter of a
// second cannot take a key either, whatever holds it (a long handler, a
// timer's, a queued call's, an X event's, or work outside any loop): the
// grab is let go from the watching thread (the X connection may be used
// from any thread), and the holder takes it back at the next answer.
class KeyboardHolder::BusyWatch {
public:
    using Ungrab = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_timestamp_t);
    using Flush = int (*)(xcb_connection_t*);

    // Null where Qt's X11 plugin has not loaded the xcb library.
    static std::unique_ptr<BusyWatch> make(xcb_connection_t* connection, QObject* owner,
                                           std::function<void()> regained) {
        void* xcb = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!xcb)
            return nullptr;
        const auto ungrab = reinterpret_cast<Ungrab>(::dlsym(xcb, "xcb_ungrab_keyboard"));
        const auto flush = reinterpret_cast<Flush>(::dlsym(xcb, "xcb_flush"));
        ::dlclose(xcb);
        if (!ungrab || !flush || !connection)
            return nullptr;
        return std::make_unique<BusyWatch>(connection, owner, std::move(regained), ungrab, flush);
    }

    BusyWatch(xcb_connection_t* connection, QObject* owner, std::function<void()> regained,
              Ungrab ungrab, Flush flush)
        : connection_(connection), owner_(owner), regained_(std::move(regained)), ungrab_(ungrab),
          flush_(flush) {
        thread_ = std::thread([this] { run(); });
    }
    ~BusyWatch() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    // Whether a grab is held that the watch is to let go.
    void arm(bool armed) {
        const std::lock_guard lock(mutex_);
        armed_ = armed;
        wake_.notify_one();
    }

private:
    // On the reader's thread: it answers, and takes back a grab let go.
    void answer(quint64 beat) {
        bool regain = false;
        {
            const std::lock_guard lock(mutex_);
            answered_ = std::max(answered_, beat);
            regain = std::exchange(grabLetGo_, false);
        }
        wake_.notify_one();
        if (regain)
            regained_();
    }

    void run() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            wake_.wait(lock, [this] { return stop_ || armed_; });
            if (stop_)
                break;
            const quint64 beat = ++sent_;
            lock.unlock();
            QMetaObject::invokeMethod(
                owner_, [this, beat] { answer(beat); }, Qt::QueuedConnection);
            lock.lock();
            const bool answered =
                wake_.wait_for(lock, kBusy, [&] { return stop_ || !armed_ || answered_ >= beat; });
            if (stop_)
                break;
            if (!answered) {
                ungrab_(connection_, XCB_CURRENT_TIME);
                flush_(connection_);
                armed_ = false;
                grabLetGo_ = true;
                continue;
            }
            // The next beat after a pause, so an idle reader is asked only
            // a few times a second.
            wake_.wait_for(lock, kBusy, [this] { return stop_ || !armed_; });
        }
    }

    static constexpr std::chrono::milliseconds kBusy{250};
    xcb_connection_t* connection_;
    QObject* owner_;
    std::function<void()> regained_;
    Ungrab ungrab_;
    Flush flush_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool armed_ = false;
    // The watch let the grab go; the reader's next answer takes it back.
    bool grabLetGo_ = false;
    quint64 sent_ = 0, answered_ = 0;
};

KeyboardHolder::KeyboardHolder(ReaderWindows& windows) : windows_(windows) {
    windows_.onFrontChanged = [this] {
        if (holding_)
            schedule();
    };
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        busy_ = BusyWatch::make(x11->connection(), this, [this] {
            grabbed_ = nullptr;
            if (holding_)
                schedule();
        });
}

KeyboardHolder::~KeyboardHolder() {
    windows_.onFrontChanged = nullptr;
}

void KeyboardHolder::hold() {
    // A compositor grants no grabs: the keyboard follows focus there.
    if (waylandPlatform())
        return;
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    holding_ = true;
    retries_ = 0;
    grabFront();
}

void KeyboardHolder::release() {
    holding_ = false;
    letGo();
}

void KeyboardHolder::letGo() {
    if (busy_)
        busy_->arm(false);
    if (grabbed_)
        grabbed_->setKeyboardGrabEnabled(false);
    grabbed_ = nullptr;
}

void KeyboardHolder::pause(bool paused) {
    paused_ += paused ? 1 : -1;
    if (paused_ > 0)
        letGo();
    else if (holding_)
        schedule();
}

bool KeyboardHolder::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A click on one of the reader's windows gives it the keyboard, as a
        // desktop gives it to the window clicked.
        if (auto* w = qobject_cast<QWidget*>(watched);
            w && holding_ && !QApplication::activeModalWidget() &&
            ReaderWindows::isReaderWindow(w->window()) && w->window() != windows_.front()) {
            windows_.toFront(w->window());
            schedule();
        }
        break;
    case QEvent::Hide:
        // A closing popup takes Qt's grab away with it: the window in front
        // gets the keyboard back once the popup is gone.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && holding_)
            schedule();
        break;
    default:
        break;
    }
    return false;
}

void KeyboardHolder::schedule(int delayMs) {
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(delayMs, this, [this] {
        scheduled_ = false;
        grabFront();
    });
}

void KeyboardHolder::grabFront() {
    // An open drop-down list holds the keyboard itself until it closes. A
    // screen reader listens for its own keys: they stay its.
    if (!holding_ || paused_ > 0 || QApplication::activePopupWidget())
        return;
    if (QAccessible::isActive()) {
        letGo();
        return;
    }
    QWidget* w = windows_.front();
    if (!w)
        return;
    w->activateWindow();
    QWindow* window = w->windowHandle();
    if (window && window->setKeyboardGrabEnabled(true)) {
        grabbed_ = window;
        retries_ = 0;
        if (busy_)
            busy_->arm(true);
        return;
    }
    // A window just shown is not on screen yet, and the X server grabs
    // only for one that is: try again shortly.
    if (++retries_ <= 40)
        schedule(25);
}

LinuxDesktop::LinuxDesktop() = default;
LinuxDesktop::~LinuxDesktop() = default;

ReaderWindows& LinuxDesktop::windows() {
    if (!windows_)
        windows_ = std::make_unique<ReaderWindows>();
    return *windows_;
}

KeyboardHolder& LinuxDesktop::keyboard() {
    if (!keyboard_)
        keyboard_ = std::make_unique<KeyboardHolder>(windows());
    return *keyboard_;
}

void LinuxDesktop::takeOver(QObject* mainObject) {
    auto* mainWindow = qobject_cast<QWidget*>(mainObject);
    if (window_ != mainWindow) {
        if (window_)
            window_->removeEventFilter(this);
        window_ = mainWindow;
        if (window_)
            window_->installEventFilter(this);
        windows().setMain(window_);
    }
    if (!window_)
        return;
    taken_ = true;
    showMain();
}

void LinuxDesktop::showMain() {
    windows().setMainFullScreen(!windowed_);
    if (windowed_) {
        if (keyboard_)
            keyboard_->release();
        shortcuts_.reset();
        // A window like any other: framed, resizable, among the others.
        window_->setWindowFlags((window_->windowFlags() | Qt::Window) &
                                ~(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint));
        window_->setWindowState(window_->windowState() & ~Qt::WindowFullScreen);
        // Where it stood before, else three quarters of the work area in its
        // middle; never past the work area (the panels stay clear).
        if (QScreen* screen = window_->screen()) {
            const QRect area = screen->availableGeometry();
            QRect placed = windowedGeometry_;
            if (!placed.isValid()) {
                const QSize size = area.size() * 3 / 4;
                placed = QRect(area.center() - QPoint(size.width(), size.height()) / 2, size);
            }
            placed.setSize(placed.size().boundedTo(area.size() * 9 / 10));
            placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - placed.width()));
            placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() - placed.height()));
            window_->setGeometry(placed);
        }
        window_->show();
        // The window is made anew with its new frame: it asks for the
        // keyboard as a window just opened does, as a busy desktop may
        // leave the old one's focus nowhere.
        window_->raise();
        window_->activateWindow();
        return;
    }
    window_->setWindowFlags(window_->windowFlags() | Qt::WindowStaysOnTopHint |
                            Qt::FramelessWindowHint);
    // Without a window manager nothing would resize a full-screen window.
    if (QScreen* screen = window_->screen(); screen && !window_->isVisible())
        window_->setGeometry(screen->geometry());
    window_->showFullScreen();
    window_->raise();
    keyboard().hold();
    if (!shortcuts_ && waylandPlatform() && !desktopAsksForShortcuts())
        shortcuts_ = inhibitShortcuts(window_);
}

void LinuxDesktop::setWindowed(bool windowed) {
    if (windowed_ == windowed)
        return;
    if (!windowed && window_ && window_->isVisible() && !window_->isFullScreen())
        windowedGeometry_ = window_->geometry();
    windowed_ = windowed;
    if (!taken_ || !window_)
        return;
    if (QScreen* screen = window_->screen(); !windowed_ && screen)
        window_->setGeometry(screen->geometry());
    showMain();
}

void LinuxDesktop::giveBack() {
    if (!taken_ || !window_)
        return;
    taken_ = false;
    shortcuts_.reset();
    keyboard().release();
    window_->hide();
}

void LinuxDesktop::bringToFront() {
    if (!window_)
        return;
    if (window_->isMinimized()) {
        if (windowed_)
            window_->showNormal();
        else
            window_->showFullScreen();
    }
    window_->raise();
    if (taken_ && !windowed_)
        keyboard().hold();
}

void LinuxDesktop::minimise() {
    if (!window_)
        return;
    keyboard().release();
    window_->showMinimized();
}

void LinuxDesktop::inputPaused(bool paused) {
    if (keyboard_)
        keyboard_->pause(paused);
}

bool LinuxDesktop::eventFilter(QObject* watched, QEvent* event) {
    // Brought back from the task bar: full screen and the keyboard again,
    // once. Any other answer of the window manager or compositor stands.
    if (watched == window_ && taken_ && !windowed_ && event->type() == QEvent::WindowStateChange &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) &&
        !window_->isMinimized())
        QTimer::singleShot(0, window_, [this] {
            if (taken_ && window_ && !windowed_) {
                window_->showFullScreen();
                keyboard().hold();
            }
        });
    // Activated again after another program had the screen.
    if (watched == window_ && taken_ && !windowed_ && event->type() == QEvent::WindowActivate &&
        !keyboard().holding())
        keyboard().hold();
    return false;
}

bool LinuxShell::open(const QUrl& target, bool) {
    // The desktop's opener starts its program directly, not through a shell.
    return QDesktopServices::openUrl(target);
}

QString LinuxNetwork::defaultModule() {
    return programFile("VELLORA_NETWORK_MODULE", QStringLiteral("vellora-network.so"),
                       QStringLiteral("../" VELLORA_MODULE_DIR));
}

bool LinuxNetwork::connected() {
    // Without the module the state is unknown, and unknown is not off line:
    // the link or the letter is tried and fails on its own if it must.
    const auto query = moduleFunction<bool (*)()>(module_, "vellora_network_connected");
    return !query || query();
}

std::vector<DisplayMode> LinuxDisplay::modes() {
    int depth = 24;
    if (auto* screen = QGuiApplication::primaryScreen())
        depth = screen->depth();
    // A 32-bit desktop is 24-bit colour with an alpha channel.
    if (depth > 24)
        depth = 24;
    return {{800, 600, depth}};
}

bool LinuxDisplay::setMode(const DisplayMode&) {
    return true;
}

QSize LinuxPointer::screenSize() {
    auto* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(800, 600);
}

QPoint LinuxPointer::pos() {
    return QCursor::pos();
}

void LinuxPointer::setPos(QPoint p) {
    // A Wayland client cannot move the pointer.
    if (!waylandPlatform())
        QCursor::setPos(p);
}

QDate LinuxClock::today() {
    return QDate::currentDate();
}

QString LinuxClock::longDayName(int dayOfWeek) {
    return QLocale::system().dayName(dayOfWeek, QLocale::LongFormat);
}

int LinuxRandom::below(int bound) {
    return bound <= 0 ? 0 : static_cast<int>(QRandomGenerator::global()->bounded(bound));
}

QString LinuxUserInfo::userName() {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

std::optional<QString> SettingsPreferences::read(const QString& name) {
    QSettings store(QStringLiteral("Mossbridge"), QStringLiteral("RuzoRav Uzerov"));
    const QVariant v = store.value(name);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void SettingsPreferences::write(const QString& name, const QString& value) {
    QSettings store(QStringLiteral("Mossbridge"), QStringLiteral("RuzoRav Uzerov"));
    store.setValue(name, value);
}

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    terminationRequests = 0;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (::read(signalPipe[0], &byte, 1) == 1)
            emit terminationRequested(byte);
    });
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

TerminationWatcher::~TerminationWatcher() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::signal(sig, SIG_DFL);
}

void LinuxTermination::watch(std::function<void()> handler) {
    watcher_.reset();
    if (!handler)
        return;
    watcher_ = std::make_unique<TerminationWatcher>();
    QObject::connect(watcher_.get(), &TerminationWatcher::terminationRequested, watcher_.get(),
                     [h = std::move(handler)](int) { h(); });
}

} // namespace vellora::platform
