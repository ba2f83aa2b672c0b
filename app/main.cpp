#include "app/Reader.h"
#include "platform/linux/LinuxPlatform.h"

#include <QApplication>
#include <cstdio>

using namespace vellora;

int main(int argc, char** argv) {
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

    platform::LinuxPlatform linux;
    app::Seams seams;
    const bool firstFrameOnly = qEnvironmentVariableIsSet("VELLORA_EXIT_AFTER_FIRST_FRAME");
    return app::runReader(options, linux.bundle(), seams, firstFrameOnly);
}
