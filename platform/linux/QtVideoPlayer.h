// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/VideoPlayer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

namespace vellora::platform {

// Videos through Qt Multimedia: frames from a video sink, sound on the
// system's output when it has one.
class QtVideoPlayer : public QObject, public VideoPlayer {
public:
    QtVideoPlayer();
    ~QtVideoPlayer() override;

    QString open(const QString& path) override;
    void play() override;
    Mode mode() override;
    void close() override;

private:
    void end(const QString& error);

    // The sink and the audio output belong to the player; a player is let go
    // through the event loop, never inside one of its own notifications.
    QMediaPlayer* player_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QPointer<QMediaPlayer> retired_;
    // A decoder that is missing plays on without a picture: a video that
    // shows no frame for this long has failed.
    QTimer watchdog_;
    bool framed_ = false;
};

} // namespace vellora::platform
