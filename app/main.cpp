#include "app/Reader.h"
#include "app/Render.h"
#include "app/Services.h"
#include "platform/linux/LinuxPlatform.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace vellora;

namespace {

// Everything concrete the reader runs on, built in this one place and handed
// down. A subsystem joins with a member here and its line in services().
struct Composition {
    platform::LinuxPlatform linux;

    app::Services services() { return {}; }
};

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
    // The editors' tools lay pages out without a window or a display.
    if (options.headless())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mossbridge"));
    Composition root;
    if (options.headless())
        return app::runPageTool(options, root.linux.bundle(true), root.services());

    const bool firstFrameOnly = qEnvironmentVariableIsSet("VELLORA_EXIT_AFTER_FIRST_FRAME");
    return app::runReader(options, root.linux.bundle(), root.services(), firstFrameOnly);
}
