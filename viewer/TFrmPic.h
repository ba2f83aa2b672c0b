// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "audio/Sound.h"
#include "config/IssueConfig.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/VideoPlayer.h"
#include "screen/CursorTable.h"
#include "screen/Scene.h"
#include "viewer/Viewer.h"

#include <QTimer>
#include <QWidget>
#include <array>

namespace vellora::viewer {

// The full-screen viewer: picture shows stepped with the mouse, the intro
// picture, and videos, on a black 800x600 screen scaled like the main one.
class TFrmPic : public QWidget, public Viewer {
    Q_OBJECT
public:
    TFrmPic(config::IssueConfig& issue, audio::Sound& sound, screen::CursorTable& cursors,
            platform::VideoPlayer& player, platform::Dialogs& dialogs, platform::Desktop& desktop,
            QWidget* parent = nullptr);
    ~TFrmPic() override;

    // Viewer.
    void setPicList(const QStringList& pictures) override;
    void showViewer() override;
    void ShowVideo(const QString& path) override;
    void ShowIntro() override;
    bool HasIntro() const override;

    void FormCreate();
    void NextPic();
    void Img_PrevClick();
    void UpdateArrows();
    void FormClose();
    void Tmr_AviTimer();
    // The video played to its end: said, and the viewer closes.
    void videoEnded();
    bool introMode() const;

    std::array<QString, 51> PicList{};
    int PicPos = 0;
    quint32 SavedMusic = 0;
    QTimer Tmr_Avi;
    QString Lbl_Popis;       // the caption on show
    QImage picture;          // the picture on show
    bool videoShown = false; // Lst_Dsp covers the window

    screen::Scene& scene() { return scene_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void step(int delta);
    bool pictureExists(int index) const;
    void showWindow();
    void Img_PicMouseUp(Qt::MouseButton button);

    config::IssueConfig& issue_;
    audio::Sound& sound_;
    screen::CursorTable& cursors_;
    platform::VideoPlayer& player_;
    platform::Dialogs& dialogs_;
    platform::Desktop& desktop_;
    screen::Scene scene_;
    screen::SceneView* view_ = nullptr;
    screen::SceneControl* next_ = nullptr;
    screen::SceneControl* prev_ = nullptr;
    QImage frame_;
    bool open_ = false;
    // A video is being opened: the player waits for it in a loop of its own.
    bool openingVideo_ = false;
    // The music and the CD were let go for the video on show.
    bool audioReleased_ = false;
};

} // namespace vellora::viewer
