// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/LinuxPlatform.h"

#include "platform/AppTitle.h"
#include "platform/Files.h"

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

void KeyboardHolder::hold() {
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
    if (grabbed_)
        grabbed_->setKeyboardGrabEnabled(false);
    grabbed_ = nullptr;
}

namespace {

// Windows that take part in the hold; popups and tooltips carry their own.
bool isReaderWindow(QObject* object) {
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

} // namespace

QWidget* KeyboardHolder::front() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (*it && (*it)->isVisible() && !(*it)->isMinimized())
            return *it;
    return nullptr;
}

bool KeyboardHolder::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
        if (isReaderWindow(watched)) {
            toFront(static_cast<QWidget*>(watched));
            if (holding_ && event->type() == QEvent::Show)
                schedule();
        }
        break;
    case QEvent::MouseButtonPress:
        // A click on one of the reader's windows gives it the keyboard, as a
        // desktop gives it to the window clicked.
        if (auto* w = qobject_cast<QWidget*>(watched);
            w && holding_ && !QApplication::activeModalWidget() && isReaderWindow(w->window()) &&
            w->window() != front()) {
            toFront(w->window());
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

void KeyboardHolder::toFront(QWidget* w) {
    std::erase_if(order_, [w](const QPointer<QWidget>& p) { return !p || p == w; });
    order_.emplace_back(w);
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
    // An open drop-down list holds the keyboard itself until it closes.
    if (!holding_ || QApplication::activePopupWidget())
        return;
    QWidget* w = front();
    if (!w)
        return;
    w->activateWindow();
    QWindow* window = w->windowHandle();
    if (window && window->setKeyboardGrabEnabled(true)) {
        grabbed_ = window;
        retries_ = 0;
        return;
    }
    // A window just shown is not on screen yet, and the window system grabs
    // only for one that is: try again shortly.
    if (++retries_ <= 40)
        schedule(25);
}

void LinuxDesktop::takeOver(QObject* mainObject) {
    auto* mainWindow = qobject_cast<QWidget*>(mainObject);
    if (window_ != mainWindow) {
        if (window_)
            window_->removeEventFilter(this);
        window_ = mainWindow;
        if (window_)
            window_->installEventFilter(this);
    }
    if (!window_)
        return;
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Without a window manager nothing would resize a full-screen window.
    if (QScreen* screen = window_->screen())
        window_->setGeometry(screen->geometry());
    window_->showFullScreen();
    window_->raise();
    taken_ = true;
    keyboard_.hold();
}

void LinuxDesktop::giveBack() {
    if (!taken_ || !window_)
        return;
    taken_ = false;
    keyboard_.release();
    window_->hide();
}

void LinuxDesktop::bringToFront() {
    if (!window_)
        return;
    if (window_->isMinimized())
        window_->showFullScreen();
    window_->raise();
    if (taken_)
        keyboard_.hold();
}

void LinuxDesktop::minimise() {
    if (!window_)
        return;
    keyboard_.release();
    window_->showMinimized();
}

bool LinuxDesktop::eventFilter(QObject* watched, QEvent* event) {
    // Brought back from the task bar: full screen and the keyboard again.
    if (watched == window_ && taken_ && event->type() == QEvent::WindowStateChange &&
        !window_->isMinimized() && !window_->isFullScreen())
        QTimer::singleShot(0, window_, [this] {
            if (taken_ && window_) {
                window_->showFullScreen();
                keyboard_.hold();
            }
        });
    // Activated again after another program had the screen.
    if (watched == window_ && taken_ && event->type() == QEvent::WindowActivate &&
        !keyboard_.holding())
        keyboard_.hold();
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
