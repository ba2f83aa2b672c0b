// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/TFrmPic.h"

#include "screen/Announce.h"

#include "config/Paths.h"
#include "config/Text.h"
#include "screen/Announce.h"
#include "screen/Cursors.h"
#include "screen/PictureLoader.h"
#include "platform/GuiWait.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace vellora::viewer {

namespace {

const QString kPictures = QStringLiteral("Pictures");
const QRect kWholeScene(0, 0, screen::Scene::kWidth, screen::Scene::kHeight);

// The picture is centred at its own size, a pixel right and down.
QPoint pictureTopLeft(const QRect& place, const QImage& picture) {
    return place.center() - QPoint(picture.width() / 2, picture.height() / 2) + QPoint(1, 1);
}

} // namespace

TFrmPic::TFrmPic(config::IssueConfig& issue, audio::Sound& sound, screen::CursorTable& cursors,
                 platform::VideoPlayer& player, platform::Dialogs& dialogs,
                 platform::Desktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      issue_(issue), sound_(sound), cursors_(cursors), player_(player), dialogs_(dialogs),
      desktop_(desktop) {
    setObjectName(QStringLiteral("FrmPic"));
    setWindowTitle(QStringLiteral("Vellora Multimedia Player"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    // The picture, centred at its own size, with its caption in the corner.
    screen::SceneControl pic;
    pic.name = QStringLiteral("Img_Pic");
    pic.rect = kWholeScene;
    pic.paint = [this](QPainter& p, const QRect& r) {
        if (videoShown)
            return;
        view_->drawPicture(p, pictureTopLeft(r, picture), picture);
        if (!Lbl_Popis.isEmpty()) {
            QFont f(QStringLiteral("Arial"));
            f.setPixelSize(15);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::yellow);
            p.drawText(QPoint(0, QFontMetrics(f).ascent()), Lbl_Popis);
        }
    };
    pic.onMouseUp = [this](QPoint, Qt::MouseButton b) { Img_PicMouseUp(b); };
    scene_.add(std::move(pic));

    screen::SceneControl strip;
    strip.name = QStringLiteral("Img_Prev");
    strip.rect = QRect(0, 0, 50, 600);
    strip.cursor = screen::cursors::crHandPoint;
    strip.onClick = [this] { Img_PrevClick(); };
    prev_ = &scene_.add(strip);
    strip.name = QStringLiteral("Img_Next");
    strip.rect = QRect(750, 0, 50, 600);
    strip.onClick = [this] { NextPic(); };
    next_ = &scene_.add(strip);

    // The video surface covers everything while a video runs.
    screen::SceneControl dsp;
    dsp.name = QStringLiteral("Lst_Dsp");
    dsp.rect = QRect(0, 0, screen::Scene::kWidth, screen::Scene::kHeight);
    dsp.visible = false;
    dsp.windowed = true;
    dsp.paint = [this](QPainter& p, const QRect& r) {
        p.fillRect(r, Qt::black);
        if (frame_.isNull())
            return;
        const QSize size = frame_.size().scaled(r.size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(r.center() - QPoint(size.width() / 2, size.height() / 2), size), frame_);
    };
    dsp.onMouseUp = [this](QPoint, Qt::MouseButton b) {
        if (b == Qt::RightButton)
            close();
    };
    scene_.add(std::move(dsp));

    view_ = new screen::SceneView(scene_, cursors_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    Tmr_Avi.setInterval(1000);
    Tmr_Avi.callOnTimeout(platform::outsideGuiWait(this, [this] { Tmr_AviTimer(); }));
    player_.onFrame = [this](const QImage& f) {
        frame_ = f;
        view_->update();
    };
    player_.onNotify = [this](const QString& error) {
        if (!error.isEmpty())
            dialogs_.messageBox(error, QString(), platform::MsgIcon::Error,
                                platform::MsgButtons::Ok);
        if (player_.mode() != platform::VideoPlayer::Mode::Playing)
            videoEnded();
    };
}

TFrmPic::~TFrmPic() {
    player_.onFrame = nullptr;
    player_.onNotify = nullptr;
}

void TFrmPic::FormCreate() {
    screen::ZmenKurzory(cursors_, issue_, this, &scene_);
    auto load = [this](const char* key, int slot, screen::SceneControl* strip) {
        const QString name = issue_.ini(QStringLiteral("Cursors"), QString::fromLatin1(key));
        const QString path = issue_.dataFile(QStringLiteral("Sys"), name);
        if (!name.isEmpty() && config::fileExists(path) && cursors_.loadFile(slot, path))
            strip->cursor = slot;
    };
    load("dmRight", screen::cursors::crViewerNext, next_);
    load("dmLeft", screen::cursors::crViewerPrev, prev_);
}

bool TFrmPic::HasIntro() const {
    const QString intro = issue_.ini(QStringLiteral("Main"), QStringLiteral("UvodPic"));
    return !intro.isEmpty() && config::fileExists(issue_.dataFile(kPictures, intro));
}

void TFrmPic::ShowIntro() {
    FormCreate();
    if (!HasIntro())
        return;
    PicList[1] = issue_.ini(QStringLiteral("Main"), QStringLiteral("UvodPic"));
    PicPos = 0;
    NextPic();
    view_->setAccessibleDescription(
        QStringLiteral("Úvodní obrázek čísla. Klepnutí, Enter, mezerník nebo Esc pokračuje."));
    showWindow();
}

void TFrmPic::setPicList(const QStringList& pictures) {
    for (int i = 0; i < pictures.size() && i + 1 < int(PicList.size()); ++i)
        PicList[std::size_t(i) + 1] = pictures[i];
}

void TFrmPic::showViewer() {
    PicPos = 0;
    NextPic();
    showWindow();
}

void TFrmPic::showWindow() {
    open_ = true;
    // Without a window manager nothing would size a full-screen window.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    raise();
    activateWindow();
    // The picture on show has the focus: a screen reader says each new
    // caption as the show steps.
    view_->setFocus();
    view_->update();
    // Shown while the reader starts, the main window may come up over it
    // once the event loop runs: the viewer stays in front.
    QTimer::singleShot(0, this, [this] {
        if (open_) {
            raise();
            activateWindow();
        }
    });
}

bool TFrmPic::introMode() const {
    const QString intro = issue_.ini(QStringLiteral("Main"), QStringLiteral("UvodPic"));
    return !intro.isEmpty() && config::asciiUpper(PicList[1]) == config::asciiUpper(intro);
}

bool TFrmPic::pictureExists(int index) const {
    if (index < 0 || index >= int(PicList.size()))
        return false;
    const QString name = config::namePart(PicList[std::size_t(index)]);
    return !name.isEmpty() && config::fileExists(issue_.dataFile(kPictures, name));
}

void TFrmPic::step(int delta) {
    if (introMode())
        close();
    videoShown = false;
    scene_.find(QStringLiteral("Lst_Dsp"))->visible = false;
    const int to = PicPos + delta;
    if (pictureExists(to)) {
        PicPos = to;
        const QString name = config::namePart(PicList[std::size_t(to)]);
        const screen::Picture pic = screen::loadPicture(issue_.dataFile(kPictures, name));
        if (pic.ok()) {
            picture = pic.image;
            view_->expectPicture(pictureTopLeft(kWholeScene, picture), picture);
        } else {
            picture = QImage();
            dialogs_.messageBox(pic.error, QString(), platform::MsgIcon::Error,
                                platform::MsgButtons::Ok);
        }
        Lbl_Popis = issue_.ini(QStringLiteral("Pictures"), name);
        // What a screen reader says of the picture on show, as it steps.
        view_->setAccessibleName(Lbl_Popis.isEmpty() ? name : Lbl_Popis);
        if (open_)
            screen::announce(this, view_->accessibleName());
    }
    UpdateArrows();
    scene_.changed();
}

void TFrmPic::NextPic() {
    step(+1);
}

void TFrmPic::Img_PrevClick() {
    step(-1);
}

void TFrmPic::UpdateArrows() {
    auto ani = [this](const char* name) {
        return config::fileExists(
            issue_.dataFile(QStringLiteral("Sys"), QString::fromLatin1(name)));
    };
    // Where no step is possible, the window's own pointer (the issue's).
    const int none = scene_.backgroundCursor;
    next_->cursor =
        pictureExists(PicPos + 1) && ani("NextPic.ani") ? screen::cursors::crViewerNext : none;
    prev_->cursor = PicPos > 1 && pictureExists(PicPos - 1) && ani("PrevPic.ani")
                        ? screen::cursors::crViewerPrev
                        : none;
    // The pointer has not moved, and its cursor is chosen again.
    if (view_)
        view_->judgePointer();
}

void TFrmPic::Img_PicMouseUp(Qt::MouseButton button) {
    if (videoShown) {
        if (button == Qt::RightButton)
            close();
        return;
    }
    if (button == Qt::LeftButton) {
        if (introMode())
            close();
        NextPic();
    } else if (button == Qt::RightButton) {
        close();
    }
}

void TFrmPic::ShowVideo(const QString& path) {
    // A video already opening or on show keeps the screen: a second click
    // (or a double-click on its link) changes nothing.
    if (openingVideo_ || (open_ && videoShown))
        return;
    openingVideo_ = true;
    const QString error = player_.open(path);
    openingVideo_ = false;
    // A file the player cannot open is reported; nothing else happens.
    if (!error.isEmpty()) {
        dialogs_.messageBox(error, QString(), platform::MsgIcon::Error, platform::MsgButtons::Ok);
        return;
    }
    picture = QImage();
    Lbl_Popis.clear();
    frame_ = QImage();
    videoShown = true;
    view_->setAccessibleName(QStringLiteral("Video %1").arg(QFileInfo(path).fileName()));
    screen::announce(this, view_->accessibleName());
    scene_.find(QStringLiteral("Lst_Dsp"))->visible = true;
    showWindow();
    SavedMusic = sound_.ReleaseAudioForVideo();
    audioReleased_ = true;
    player_.play();
    Tmr_Avi.start();
}

void TFrmPic::Tmr_AviTimer() {
    if (player_.mode() == platform::VideoPlayer::Mode::Stopped) {
        Tmr_Avi.stop();
        videoEnded();
    }
}

void TFrmPic::videoEnded() {
    // A listener hears that the video ended before the magazine returns.
    if (open_ && videoShown)
        screen::announce(this, view_->accessibleName() + QStringLiteral(" skončilo"));
    close();
}

void TFrmPic::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (introMode())
            close();
        break;
    // The picture show without a pointer; a video or the intro has no
    // pictures to step through.
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        if (introMode() && e->key() == Qt::Key_Space)
            close();
        else if (!videoShown && !introMode())
            NextPic();
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        if (!videoShown && !introMode() && PicPos > 1)
            Img_PrevClick();
        break;
    default:
        QWidget::keyPressEvent(e);
    }
}

void TFrmPic::closeEvent(QCloseEvent* e) {
    FormClose();
    e->accept();
}

void TFrmPic::FormClose() {
    view_->setAccessibleDescription(QString());
    const auto mode = player_.mode();
    if (mode == platform::VideoPlayer::Mode::Stopped ||
        mode == platform::VideoPlayer::Mode::Playing)
        player_.close();
    Tmr_Avi.stop();
    // Only a video took the music away: a picture show or the intro leaves
    // it playing where it was, and the music comes back once per video.
    if (audioReleased_) {
        audioReleased_ = false;
        sound_.RestoreAudioAfterVideo(SavedMusic);
    }
    PicPos = 0;
    videoShown = false;
    scene_.find(QStringLiteral("Lst_Dsp"))->visible = false;
    if (open_) {
        open_ = false;
        hide();
        desktop_.bringToFront();
    }
}

} // namespace vellora::viewer
