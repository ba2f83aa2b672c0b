#include "app/Reader.h"
#include "app/Render.h"
#include "platform/linux/LinuxPlatform.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace vellora;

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
    if (options.headless())
        return app::runPageTool(options);

    platform::LinuxPlatform linux;
    app::Seams seams;
    const bool firstFrameOnly = qEnvironmentVariableIsSet("VELLORA_EXIT_AFTER_FIRST_FRAME");
    return app::runReader(options, linux.bundle(), seams, firstFrameOnly);
}
