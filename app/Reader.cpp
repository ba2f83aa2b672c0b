// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/Reader.h"

#include "app/BossKey.h"
#include "app/Splash.h"
#include "config/Paths.h"
#include "platform/AppTitle.h"
#include "screen/DisplayMode.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

namespace vellora::app {

QString issueProblem(const config::StartOptions& options) {
    if (!options.pathProblem.isEmpty())
        return options.pathProblem;
    if (!config::folderExists(options.issueDir))
        return QStringLiteral("složka neexistuje");
    const QString needed =
        options.developMode ? QStringLiteral("Sys/Engine.ini") : QStringLiteral("Engine.pak");
    if (!config::fileExists(config::findInFolder(options.issueDir, needed)))
        return QStringLiteral("chybí %1").arg(needed);
    return {};
}

QString noIssueMessage(const config::StartOptions& options, const QString& problem) {
    return QStringLiteral("Diskmag nelze spustit: %1 není číslo diskmagu (%2).")
        .arg(QDir::toNativeSeparators(options.issueDir), problem);
}

bool askForIssue(config::StartOptions& options, platform::Dialogs& dialogs,
                 const QStringList& recent) {
    const QString folder =
        dialogs.chooseFolder(QStringLiteral("Vyberte složku s číslem diskmagu"),
                             recent.isEmpty() ? QDir::homePath() : recent.front(), recent);
    if (folder.isEmpty())
        return false;
    options.issueDir = folder;
    options.issueNamed = true;
    // A folder with the unpacked data and no pack is read as it is.
    options.developMode = !config::fileExists(config::findInFolder(folder, "Engine.pak")) &&
                          config::fileExists(config::findInFolder(folder, "Sys/Engine.ini"));
    return true;
}

void scaleInterfaceToScreen(QSize screen) {
    // Boxes, tooltips and windows grow with the screen as the navigation
    // screen does, so they stand to it as they did at 800x600.
    const double scale = std::min(screen.width() / 800.0, screen.height() / 600.0);
    if (scale <= 1.0)
        return;
    platform::setInterfaceScale(scale);
    static const QFont base = QApplication::font();
    QFont f = base;
    if (f.pixelSize() > 0)
        f.setPixelSize(qRound(f.pixelSize() * scale));
    else
        f.setPointSizeF(f.pointSizeF() * scale);
    QApplication::setFont(f);
    QToolTip::setFont(f);
}

namespace {

// Ends the reader once the first full-screen picture is drawn: the
// navigation screen, or the intro above it. Drawn before the event loop
// runs, it ends the loop as soon as that starts.
class FirstFrame : public QObject {
public:
    void endLoopIfSeen() {
        if (seen_)
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && qobject_cast<screen::SceneView*>(watched)) {
            seen_ = true;
            endLoopIfSeen();
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace

int runReader(config::IssueConfig& issue, screen::CursorTable& cursors, platform::Platform platform,
              Services services, bool firstFrameOnly) {
    // Watched from the start: the intro may be drawn while the reader still
    // starts (a nested loop runs while the pack is unpacked).
    FirstFrame firstFrame;
    if (firstFrameOnly)
        QCoreApplication::instance()->installEventFilter(&firstFrame);

    auto* splash = new TFrmSplash;
    splash->show();
    QCoreApplication::processEvents();

    platform::setApplicationTitle(QStringLiteral("Vellora engine"));

    TForm1 main(platform, issue, cursors, services, splash);
    // SIGINT, SIGTERM and SIGHUP close the reader properly, so the desktop
    // and the working folder are given back, from the start on: the pack is
    // unpacked in FormCreate. A question still open must not keep the reader
    // alive: it is answered as with Esc, and the reader closes once its loop
    // has unwound.
    platform.termination->watch([&main, dialogs = platform.dialogs] {
        dialogs->dismissAll();
        QMetaObject::invokeMethod(&main, &QWidget::close, Qt::QueuedConnection);
    });
    if (!main.FormCreate()) {
        platform.termination->watch({});
        delete splash;
        return 1;
    }
    // The other windows in their order: the decoy, the CD player (which
    // starts the CD when it is the music source), the viewer (the intro).
    main.setDecoy(new TFrmCheat(*platform.random, &main));
    services.cd->StartCD();

    screen::DXZmenRozliseni(*platform.display, *platform.dialogs);
    // The intro is the one window on screen until it goes: a compositor
    // that maps windows as they first draw would otherwise put the main
    // window, drawn later, over it.
    if (services.viewer->HasIntro())
        main.hide();
    services.viewer->ShowIntro();
    if (auto* intro = dynamic_cast<QWidget*>(services.viewer); intro && intro->isVisible())
        main.showWhenUncovered(intro);
    else if (!main.isVisible())
        main.showUncovered();

    splash->hide();
    // The end of start-up runs an event loop of its own, so it comes after
    // the splash is gone, not from within its destruction: a key released
    // there (the Enter that answered a start-up question) was delivered to
    // the half-destroyed splash.
    QTimer::singleShot(0, &main, [&main, splash] {
        delete splash;
        main.EndOfStartup(nullptr);
    });

    firstFrame.endLoopIfSeen();
    const int status = QCoreApplication::exec();
    // However the loop ended, the desktop and the working folder are given
    // back (closing the main window has done so already).
    main.FormClose();
    platform.termination->watch({});
    return status;
}

} // namespace vellora::app
