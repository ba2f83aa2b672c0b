#include "app/Reader.h"
#include "app/Render.h"
#include "app/Services.h"
#include "config/ProgramSettings.h"
#include "config/WorkFolder.h"
#include "platform/linux/LinuxPlatform.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <cstdio>

using namespace vellora;

namespace {

// Everything concrete the reader runs on, built in this one place and handed
// down. A subsystem joins with a member here and its line in services().
struct Composition {
    platform::LinuxPlatform linux;

    app::Services services() { return {}; }
};

QtMessageHandler qtMessages = nullptr;

// Qt warns about a missing runtime folder that the reader does not need.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"))
        return;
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
    const app::StartOptions options = app::parseOptions(args, executableDir);
    if (options.help) {
        std::fputs(qPrintable(app::usageText()), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "vellora: %s\n%s", qPrintable(options.error),
                     qPrintable(app::usageText()));
        return 2;
    }
    if (const QString problem = config::ProgramSettings::load().problem(); !problem.isEmpty()) {
        std::fprintf(stderr, "vellora: %s\n", qPrintable(problem));
        return 2;
    }
    qtMessages = qInstallMessageHandler(quietMessages);
    // The editors' tools lay pages out without a window or a display.
    if (options.headless())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString issueProblem = options.headless() ? QString() : app::issueProblem(options);
    if (!issueProblem.isEmpty()) {
        std::fprintf(stderr, "vellora: no issue to read in %s: %s\n", qPrintable(options.issueDir),
                     qPrintable(issueProblem));
        if (!haveDisplay())
            return 1;
    }

    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mossbridge"));
    Composition root;
    if (options.headless())
        return app::runPageTool(options, root.linux.bundle(true), root.services());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        app::scaleInterfaceToScreen(screen->size());
    if (!issueProblem.isEmpty()) {
        root.linux.dialogs.messageBox(
            QStringLiteral("Diskmag nelze spustit: ve složce %1 není vydání diskmagu (%2).")
                .arg(options.issueDir, issueProblem),
            QStringLiteral("Chyba"), platform::MsgIcon::Error, platform::MsgButtons::Ok);
        return 1;
    }
    config::ReaderLock lock;
    if (!lock.acquire()) {
        root.linux.dialogs.messageBox(QStringLiteral("Diskmag je již spuštěn."), QString(),
                                      platform::MsgIcon::Error, platform::MsgButtons::Ok);
        return 1;
    }

    const bool firstFrameOnly = qEnvironmentVariableIsSet("VELLORA_EXIT_AFTER_FIRST_FRAME");
    return app::runReader(options, root.linux.bundle(), root.services(), firstFrameOnly);
}
