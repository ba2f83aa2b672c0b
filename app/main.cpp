// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/Reader.h"
#include "app/SceneAccess.h"
#include "app/Services.h"
#include "audio/AudioEngine.h"
#include "audio/TFrmCD.h"
#include "audio/TFrmOption.h"
#include "comm/Windows.h"
#include "config/Paths.h"
#include "config/ProgramSettings.h"
#include "config/ScreenDefs.h"
#include "config/WorkFolder.h"
#include "editor/IssueCheck.h"
#include "editor/IssueSearch.h"
#include "editor/Render.h"
#include "editor/SiteExport.h"
#include "pack/Unpacker.h"
#include "pack/Windows.h"
#include "platform/linux/HelperArchive.h"
#include "platform/linux/LazyMailer.h"
#include "platform/linux/LazySound.h"
#include "platform/linux/LazyVideoPlayer.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/TtySerialPort.h"
#include "screen/CursorNumbers.h"
#include "screen/IssueFonts.h"
#include "screen/PictureLoader.h"
#include "viewer/TFrmPic.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>

using namespace vellora;

namespace {

// A window the start does not show, made when it is first opened: making
// the options, archive, e-mail and phone windows cost a start about 25 ms.
template <class Window> class MadeOnFirstUse {
public:
    explicit MadeOnFirstUse(std::function<std::unique_ptr<Window>()> make)
        : make_(std::move(make)) {}
    Window& operator*() {
        if (!window_)
            window_ = make_();
        return *window_;
    }

private:
    std::function<std::unique_ptr<Window>()> make_;
    std::unique_ptr<Window> window_;
};

class LaterOptionsWindow final : public audio::OptionsWindow {
public:
    using Make = std::function<std::unique_ptr<audio::TFrmOption>()>;
    explicit LaterOptionsWindow(Make make) : window_(std::move(make)) {}
    void setPositions(int sound, int music) override { (*window_).setPositions(sound, music); }
    void showModal() override { (*window_).showModal(); }

private:
    MadeOnFirstUse<audio::TFrmOption> window_;
};

class LaterArchiveDialog final : public pack::ArchiveDialog {
public:
    using Make = std::function<std::unique_ptr<pack::TFrmCopy>()>;
    explicit LaterArchiveDialog(Make make) : window_(std::move(make)) {}
    void open(const QString& source, const QString& folder) override {
        (*window_).open(source, folder);
    }
    void showAgain() override { (*window_).showAgain(); }

private:
    MadeOnFirstUse<pack::TFrmCopy> window_;
};

struct CommWindowSet {
    CommWindowSet(const comm::CommContext& context, const config::ProgramSettings& settings,
                  platform::Mailer& mailer, platform::LinuxPlatform& linux,
                  platform::SerialPort& port)
        : email(context, mailer, linux.network, linux.user, settings.smtpHost, settings.smtpPort,
                settings.smtpRequireTls),
          phone(context, port, settings.comPorts) {}
    comm::TFrm_Email email;
    comm::TFrmTel phone;
    comm::CommWindows windows{email, phone};
};

class LaterCommWindows final : public comm::Comm {
public:
    using Make = std::function<std::unique_ptr<CommWindowSet>()>;
    explicit LaterCommWindows(Make make) : set_(std::move(make)) {}
    void showEmailWindow() override { (*set_).windows.showEmailWindow(); }
    void showTelephoneWindow() override { (*set_).windows.showTelephoneWindow(); }

private:
    MadeOnFirstUse<CommWindowSet> set_;
};

// Everything concrete the reader runs on, built in this one place and handed
// down. A subsystem joins with its members here and its line in services().
struct Composition {
    Composition(const config::StartOptions& options, const config::ProgramSettings& settings,
                bool reading)
        : fonts(reading ? std::async(std::launch::async, screen::warmUpFonts)
                        : std::future<void>()),
          issue(options.issueDir, options.developMode,
                config::Codepage(settings.codePage.toLatin1()), linux.preferences),
          packPassword(settings.packPassword), settings(settings), soundLibrary(settings.cdDevice) {
        // The sound library and the picture readers are loaded while the
        // reader makes its windows.
        if (reading) {
            soundLibrary.preload();
            pictureReaders = std::async(std::launch::async, screen::warmUpPictureReaders);
        }
    }

    platform::LinuxPlatform linux;
    // The font list is read beside the making of the first windows, which
    // all draw text.
    std::future<void> fonts;
    std::future<void> pictureReaders;
    config::IssueConfig issue;
    QByteArray packPassword;
    config::ProgramSettings settings;
    screen::CursorTable cursors;
    platform::LazySound soundLibrary;
    audio::TFrmCD cd{issue, soundLibrary, linux.dialogs, linux.random, cursors};
    audio::AudioEngine sound{issue, soundLibrary, linux.dialogs, linux.random, cd};
    std::unique_ptr<LaterOptionsWindow> options;
    platform::HelperArchive rar;
    platform::LazyVideoPlayer videoPlayer;
    std::unique_ptr<viewer::TFrmPic> viewer;
    platform::LazyMailer mailer;
    platform::TtySerialPort serialPort;
    std::unique_ptr<LaterCommWindows> commWindows;
    std::unique_ptr<pack::Unpacker> unpacker;
    int cursorBeforeWait = screen::cursors::crDefault;
    std::unique_ptr<pack::TFrmDekom> progress;
    std::unique_ptr<LaterArchiveDialog> archiveDialog;

    app::Services reader(std::unique_ptr<platform::HelperArchive> packHelper) {
        options = std::make_unique<LaterOptionsWindow>(
            [this] { return std::make_unique<audio::TFrmOption>(issue, sound, cursors); });
        sound.setOptionsWindow(options.get());
        unpacker = std::make_unique<pack::Unpacker>(rar, linux.dialogs, linux.shell, linux.desktop,
                                                    packPassword);
        // The data pack comes out while the reader reads, through a helper
        // of its own beside the archive dialog's.
        unpacker->setPackReader(std::move(packHelper));
        unpacker->startNeeds = [this] {
            QStringList files = config::firstScreenFiles(issue);
            if (const QString music = sound.firstMusicFile(); !music.isEmpty())
                files << music;
            return files;
        };
        unpacker->onWaiting = [this](bool waiting) {
            if (waiting)
                cursorBeforeWait = cursors.screenCursor();
            cursors.setScreenCursor(waiting ? screen::cursors::crHourGlass : cursorBeforeWait);
        };
        if (!issue.developMode()) {
            issue.setIncoming(unpacker.get());
            // Shipped from systems that ignore letter case, it may be ENGINE.PAK.
            unpacker->prepare(config::findInFolder(issue.issueDir(), QStringLiteral("Engine.pak")));
        }
        progress = std::make_unique<pack::TFrmDekom>();
        archiveDialog = std::make_unique<LaterArchiveDialog>([this] {
            return std::make_unique<pack::TFrmCopy>(*unpacker, *progress, issue, sound,
                                                    linux.dialogs, cursors);
        });
        unpacker->setProgressList(progress.get());
        unpacker->setDialog(archiveDialog.get());
        viewer = std::make_unique<viewer::TFrmPic>(issue, sound, cursors, videoPlayer,
                                                   linux.dialogs, linux.desktop);
        commWindows = std::make_unique<LaterCommWindows>([this] {
            const comm::CommContext context{issue, sound, linux.dialogs, cursors};
            return std::make_unique<CommWindowSet>(context, settings, mailer, linux, serialPort);
        });
        app::Services s;
        s.comm = commWindows.get();
        s.sound = &sound;
        s.cd = &cd;
        s.archives = unpacker.get();
        s.viewer = viewer.get();
        s.indexIssue = [this](const std::atomic<bool>* stop) {
            return editor::indexIssue(issue, stop);
        };
        return s;
    }
};

QtMessageHandler qtMessages = nullptr;

// Qt warns about a missing runtime folder that the reader does not need.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"))
        return;
    // A display that is named but does not answer: Qt would abort. The
    // reader says so and ends as it does without a display.
    if (type == QtFatalMsg && text.contains(u"Qt platform plugin")) {
        const QByteArray display = qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                                       ? qgetenv("WAYLAND_DISPLAY")
                                       : qgetenv("DISPLAY");
        std::fprintf(stderr, "vellora: Diskmag nelze zobrazit: obrazovka %s neodpovídá.\n",
                     display.constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (qtMessages)
        qtMessages(type, context, text);
}

bool haveDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qgetenv("QT_QPA_PLATFORM") == "offscreen";
}

} // namespace

int main(int argc, char** argv) {
    // The command line is read before any window system is touched, so help
    // and usage errors work without a display.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString executableDir = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
    const config::StartOptions parsed = config::parseOptions(args, executableDir);
    if (parsed.help) {
        std::fputs(qPrintable(config::usageText()), stdout);
        return 0;
    }
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "vellora: %s\n%s", qPrintable(parsed.error),
                     qPrintable(config::shortUsage()));
        return 2;
    }
    const config::ProgramSettings settings = config::ProgramSettings::load();
    // The pack's password, once read, reaches no program the reader starts:
    // neither the unpacking helper nor whatever the desktop opens.
    qunsetenv("VELLORA_PACKPASSWORD");
    if (const QString problem = settings.problem(); !problem.isEmpty()) {
        std::fprintf(stderr, "vellora: %s\n", qPrintable(problem));
        return 2;
    }
    qtMessages = qInstallMessageHandler(quietMessages);
    config::StartOptions options = parsed;
    // The editors' tools lay pages out without a window or a display.
    if (options.headless())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString issueProblem =
        options.headless() && !options.issueTool() ? QString() : app::issueProblem(options);
    if (options.issueTool() && !issueProblem.isEmpty()) {
        std::fprintf(stderr, "vellora: %s\n",
                     qPrintable(app::noIssueMessage(options, issueProblem)));
        return 2;
    }
    // Started with no issue named and none beside it (from the desktop's
    // menu): the reader asks for the issue's folder.
    const bool askIssue = !issueProblem.isEmpty() && !options.issueNamed && haveDisplay();
    const auto noIssue = [&options](const QString& problem) {
        std::fprintf(stderr, "vellora: %s\n", qPrintable(app::noIssueMessage(options, problem)));
    };
    if (!issueProblem.isEmpty() && !askIssue) {
        noIssue(issueProblem);
        if (!haveDisplay())
            return 1;
    }
    // Without a display Qt would abort with a message of its own; the
    // editors' tools need none.
    if (!options.headless() && !haveDisplay()) {
        std::fputs("vellora: Diskmag nelze zobrazit: není k dispozici žádná obrazovka "
                   "(chybí DISPLAY i WAYLAND_DISPLAY).\n",
                   stderr);
        return 1;
    }

    // The data pack's helper starts on the pack while Qt starts: its headers
    // are listed, and the password's key made, by the time the start judges
    // the pack.
    auto packHelper = std::make_unique<platform::HelperArchive>();
    if (!options.developMode && !askIssue && !options.issueTool() && !options.headless() &&
        issueProblem.isEmpty())
        if (packHelper->launch(config::findInFolder(options.issueDir, QStringLiteral("Engine.pak")),
                               true))
            packHelper->prepareToUnpack(settings.packPassword);

    // Every window draws in software. Qt Multimedia would otherwise set up a
    // GL context for converting the first video frame, which on a slow
    // machine holds the GUI so long that the player (which hands each frame
    // over through the GUI) gives the stream up as broken.
    QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    // Without a session bus, D-Bus would start one of its own for the X
    // display (dbus-launch and a daemon), which outlives the reader. The
    // reader needs none: it goes without.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication application(argc, argv);
    app::installSceneAccessibility();
    QCoreApplication::setOrganizationName(QStringLiteral("Mossbridge"));
    // The reader speaks Czech: so do the standard buttons of Qt's own boxes
    // and file dialogs.
    QTranslator qtCzech;
    if (qtCzech.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtCzech);
    // Every window is made at the screen's scale, the CD player (made with
    // the sound) and the folder question included.
    if (!options.headless())
        if (QScreen* screen = QGuiApplication::primaryScreen())
            app::scaleInterfaceToScreen(screen->size());
    if (askIssue) {
        platform::LinuxDialogs dialogs;
        if (!app::askForIssue(options, dialogs, config::ProgramSettings::recentIssues())) {
            std::fputs("vellora: no issue was chosen\n", stderr);
            return 1;
        }
        issueProblem = app::issueProblem(options);
        if (!issueProblem.isEmpty())
            noIssue(issueProblem);
    }
    Composition root(options, settings,
                     !options.issueTool() && !options.headless() && issueProblem.isEmpty());
    if (options.issueTool()) {
        if (!options.search.isEmpty())
            return editor::runSearch(options, root.packPassword, root.rar, root.linux.preferences,
                                     root.issue.codepage(), stdout);
        return options.check
                   ? editor::runIssueCheck(options, root.packPassword, root.rar, root.soundLibrary,
                                           root.linux.preferences, root.issue.codepage(), stdout)
                   : editor::runSiteExport(options, root.packPassword, root.rar,
                                           root.linux.preferences, root.issue.codepage());
    }
    if (options.headless())
        return editor::runPageTool(options, root.packPassword, root.rar, root.linux.preferences,
                                   root.issue.codepage(), root.linux.bundle(true));
    if (!issueProblem.isEmpty()) {
        root.linux.dialogs.messageBox(app::noIssueMessage(options, issueProblem),
                                      QStringLiteral("Chyba"), platform::MsgIcon::Error,
                                      platform::MsgButtons::Ok);
        return 1;
    }
    // Written beside the start: nothing reads the list again in this run.
    const auto remembered =
        std::async(std::launch::async, config::ProgramSettings::rememberIssue, options.issueDir);
    config::ReaderLock lock;
    if (!lock.acquire()) {
        root.linux.dialogs.messageBox(QStringLiteral("Diskmag je již spuštěn."), QString(),
                                      platform::MsgIcon::Error, platform::MsgButtons::Ok);
        return 1;
    }

    // A window asked for on the command line is the reader's choice from now
    // on, as F11 is.
    if (options.window)
        root.issue.WriteSRD(app::kWindowedPreference, QStringLiteral("1"));
    root.linux.desktop.setWindowed(root.issue.ReadSRD(app::kWindowedPreference, {}) == u"1");
    const bool firstFrameOnly = qEnvironmentVariableIsSet("VELLORA_EXIT_AFTER_FIRST_FRAME");
    return app::runReader(root.issue, root.cursors, root.linux.bundle(),
                          root.reader(std::move(packHelper)), firstFrameOnly);
}
