#include "app/Reader.h"

#include "app/Splash.h"
#include "app/Windows.h"
#include "config/ProgramSettings.h"
#include "platform/AppTitle.h"
#include "screen/DisplayMode.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace vellora::app {

int runReader(const StartOptions& options, platform::Platform platform, Services services,
              bool firstFrameOnly) {
    auto* splash = new TFrmSplash;
    splash->show();
    QCoreApplication::processEvents();

    platform::setApplicationTitle(QStringLiteral("Vellora engine"));

    const config::ProgramSettings settings = config::ProgramSettings::load();
    config::IssueConfig issue(options.issueDir, options.developMode,
                              config::Codepage(settings.codePage.toLatin1()),
                              *platform.preferences);
    screen::CursorTable cursors;

    TForm1 main(platform, issue, cursors, services, splash);
    if (!main.FormCreate()) {
        delete splash;
        return 1;
    }
    // The other windows, in their fixed order, owned by the main window.
    new TFrmCopy(&main);
    new TFrmDekom(&main);
    new TFrmCheat(&main);
    new TFrmOption(&main);
    new TFrmCD(&main);
    services.cd->StartCD();
    auto* viewer = new TFrmPic(&main);
    screen::DXZmenRozliseni(*platform.display, *platform.dialogs);
    services.viewer->ShowIntro();
    new TFrm_Email(&main);
    new TFrmTel(&main);

    if (!main.isVisible()) {
        if (QScreen* screen = main.screen())
            main.setGeometry(screen->geometry());
        main.showFullScreen();
    }

    splash->hide();
    QObject::connect(splash, &QObject::destroyed, &main,
                     [&main, viewer] { main.EndOfStartup(viewer); });
    splash->deleteLater();

    if (firstFrameOnly)
        QObject::connect(&main, &TForm1::firstFramePainted, &main,
                         [] { QCoreApplication::exit(0); });

    // SIGINT, SIGTERM and SIGHUP close the reader properly, so the desktop
    // and the working folder are given back.
    platform.termination->watch([&main] { main.close(); });
    const int status = QCoreApplication::exec();
    platform.termination->watch({});
    return status;
}

} // namespace vellora::app
