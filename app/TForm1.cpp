#include "app/TForm1.h"

#include "app/IssueFonts.h"
#include "app/Splash.h"
#include "app/TextArea.h"
#include "config/Paths.h"
#include "config/Text.h"
#include "config/WorkFolder.h"
#include "platform/AppTitle.h"
#include "screen/Cursors.h"
#include "screen/PictureLoader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vellora::app {

namespace {

const QString kBuiltInTitle = QStringLiteral("Vellora engine");

template <typename F> void call(const F& f) {
    if (f)
        f();
}

} // namespace

bool isFriday13(const QString& text) {
    if (text == u"13-pátek")
        return true;
    return config::asciiUpper(text) == u"13-FRIDAY";
}

TForm1::TForm1(platform::Platform platform, config::IssueConfig& issue,
               screen::CursorTable& cursors, Seams seams, TFrmSplash* splash)
    : QWidget(nullptr), platform_(platform), issue_(issue), cursors_(cursors),
      seams_(std::move(seams)), splash_(splash), engine_(issue, *platform.dialogs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kBuiltInTitle);
    setWindowFlag(Qt::FramelessWindowHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::gray);
    setPalette(pal);
    setAutoFillBackground(true);

    view_ = new screen::SceneView(scene_, cursors_, this);
    view_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    // The article panel; its place comes from the issue, its page from the
    // article engine.
    screen::SceneControl panel;
    panel.name = QStringLiteral("Panel1");
    panel.rect = QRect(200, 88, 577, 480);
    panel.visible = false;
    // The page picture sits 4 pixels left of the panel and scrolls inside it.
    panel.paint = [this](QPainter& p, const QRect& r) {
        p.save();
        p.setClipRect(r);
        p.fillRect(r, Qt::black);
        p.drawImage(r.left() - 4, r.top() + scrollOffset, engine_.canvas.image());
        p.restore();
    };
    panel_ = &scene_.add(std::move(panel));

    engine_.setScreenCursor = [this](int number) { cursors_.setScreenCursor(number); };
    engine_.pageChanged = [this] {
        scrollOffset = 0;
        view_->update();
    };
}

bool TForm1::FormCreate() {
    panel_->visible = false;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    QCoreApplication::processEvents();

    if (!issue_.developMode()) {
        const QString work = issue_.TempDir();
        if (const QString why = config::prepareWorkFolder(work); !why.isEmpty()) {
            platform_.dialogs->messageBox(
                QStringLiteral("Pracovní složku diskmagu nelze bezpečně použít: %1.\n\n"
                               "Diskmag se ukončí.")
                    .arg(why),
                QStringLiteral("Chyba"), platform::MsgIcon::Error, platform::MsgButtons::Ok);
            return false;
        }
        if (config::folderExists(work))
            config::DelDirTree(work);
        ExtractMode = 0;
        QString exeDir = issue_.issueDir();
        if (exeDir.endsWith(u'/'))
            exeDir.chop(1);
        if (seams_.ExtractArchive && !seams_.ExtractArchive(exeDir + "/Engine.pak", work))
            return false;
    }
    if (splash_)
        splash_->Gauge1->setProgress(100);

    warnOnFriday13();
    call(seams_.Bass_Inicializace);
    registerIssueFonts(issue_);

    const QString title = issue_.ini(QStringLiteral("Main"), QStringLiteral("Title"));
    if (!title.isEmpty()) {
        setWindowTitle(title);
        platform::setApplicationTitle(title);
    }
    loadBackground();

    LocateTextArea();
    call(seams_.ZobrazNazvyRubrik);
    call(seams_.PridejItems);
    call(seams_.Hrat_Midi);

    cursors_.setScreenCursor(screen::cursors::crDefault);
    platform_.desktop->takeOver(this);
    return true;
}

void TForm1::warnOnFriday13() {
    const QDate today = platform_.clock->today();
    const QString text =
        QString::number(today.day()) + u'-' + platform_.clock->longDayName(today.dayOfWeek());
    if (isFriday13(text))
        platform_.dialogs->messageBox(
            QStringLiteral("POZOR !!!  Dneska je pátek 13.\r\n\r\n"
                           "Doporučuji co nejdříve zkontrolovat systém proti virům"),
            QStringLiteral("Pátek 13."), platform::MsgIcon::Information, platform::MsgButtons::Ok);
}

void TForm1::loadBackground() {
    const QString name = issue_.ini(QStringLiteral("Main"), QStringLiteral("PozadiPic"));
    if (name.isEmpty())
        return;
    const QString path = issue_.dataFile(QStringLiteral("Pictures"), name);
    if (!config::fileExists(path))
        return;
    // A picture that does not decode is reported like any loader error.
    const screen::Picture pic = screen::loadPicture(path);
    if (!pic.ok()) {
        platform_.dialogs->messageBox(pic.error, QString(), platform::MsgIcon::Error,
                                      platform::MsgButtons::Ok);
        return;
    }
    scene_.background = pic.image;
    view_->update();
}

void TForm1::LocateTextArea() {
    const TextArea area = readTextArea(issue_);
    if (!area.fromIssue)
        return;
    panel_->rect = area.rect;
    engine_.TxtImageWidth = area.pageWidth();
    engine_.Panel1Height = area.rect.height();
}

void TForm1::EndOfStartup(QWidget* viewer) {
    const QSize screen = platform_.pointer->screenSize();
    platform_.pointer->setPos(QPoint(screen.width() / 2, screen.height() / 2));
    screen::ZmenKurzory(cursors_, issue_, this, &scene_);
    screen::ZmenKurzory(cursors_, issue_, viewer);
    if (seams_.OpenFirstRubric) {
        seams_.OpenFirstRubric();
    } else {
        // Until the rubric bar is built, the first rubric's article opens
        // directly.
        const QString first = issue_.iniParam(QStringLiteral("Rubrics"), QStringLiteral("1"), 1);
        if (!issue_.ini(QStringLiteral("Rubrics"), QStringLiteral("1")).isEmpty())
            engine_.Otevri_Clanek(first, true, true);
    }
    QCoreApplication::processEvents();
    panel_->visible = true;
    view_->update();
}

void TForm1::FormKeyPress(QChar key) {
    if (key.unicode() != 27)
        return;
    if (platform_.dialogs->askYesNo(QStringLiteral("Opravdu chcete ukončit tento diskmag?"),
                                    QStringLiteral("Ukončení diskmagu")))
        close();
}

void TForm1::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    call(seams_.ShutdownAudio);
    if (!issue_.developMode() && config::folderExists(issue_.TempDir()))
        config::DelDirTree(issue_.TempDir());
    platform_.desktop->giveBack();
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        FormKeyPress(QChar(27));
        return;
    }
    QWidget::keyPressEvent(e);
}

void TForm1::closeEvent(QCloseEvent* e) {
    FormClose();
    e->accept();
    QCoreApplication::quit();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        QMetaObject::invokeMethod(this, &TForm1::firstFramePainted, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vellora::app
