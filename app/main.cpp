#include "app/Reader.h"
#include "app/Render.h"
#include "platform/linux/LinuxPlatform.h"

#include <QApplication>
#include <cstdio>

using namespace vellora;

int main(int argc, char** argv) {
    // The editors' tools lay pages out without a window or a display.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--render") == 0 || qstrcmp(argv[i], "--page-info") == 0)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mossbridge"));

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const app::StartOptions options =
        app::parseOptions(args, QCoreApplication::applicationDirPath());
    if (options.help) {
        std::fputs(qPrintable(app::usageText()), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "vellora: %s\n%s", qPrintable(options.error),
                     qPrintable(app::usageText()));
        return 2;
    }

    if (options.headless())
        return app::runPageTool(options);

    platform::LinuxPlatform linux;
    app::Seams seams;
    const bool firstFrameOnly = qEnvironmentVariableIsSet("VELLORA_EXIT_AFTER_FIRST_FRAME");
    return app::runReader(options, linux.bundle(), seams, firstFrameOnly);
}
