// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/QtVideoPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace vellora::platform {

namespace {
// Time allowed after play for the sink to deliver any frame before playback ends with an error.
constexpr int kFirstFrameMs = 5000;
// Longest time open waits for the media to leave the loading state.
constexpr int kOpenMs = 10000;
} // namespace

QtVideoPlayer::QtVideoPlayer() {
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(kFirstFrameMs);
    // framed_ is set by the sink's frame handler, so a video that yields no frame within
    // kFirstFrameMs of play ends with this error.
    watchdog_.callOnTimeout(this, [this] {
        if (!framed_)
            end(QStringLiteral("Video nelze přehrát: nevznikl žádný obraz"));
    });
}

QtVideoPlayer::~QtVideoPlayer() {
    close();
    // No event loop will run to let the last player go.
    delete retired_;
}

QString QtVideoPlayer::open(const QString& path) {
    close();
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Soubor %1 nelze otevřít").arg(path);
    // The sink and audio output are children of the player, so they go when the player is deleted.
    player_ = new QMediaPlayer;
    sink_ = new QVideoSink(player_);
    player_->setVideoSink(sink_);
    // Audio is attached only when the system offers an output device.
    if (!QMediaDevices::audioOutputs().isEmpty())
        player_->setAudioOutput(new QAudioOutput(player_));
    // The loop ends on loaded, failed or any other settled status, on an error, or after kOpenMs;
    // the connections made with the loop as context go when it is destroyed at return.
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    connect(player_, &QMediaPlayer::mediaStatusChanged, &wait,
            [&wait](QMediaPlayer::MediaStatus s) {
                if (s != QMediaPlayer::LoadingMedia && s != QMediaPlayer::NoMedia)
                    wait.quit();
            });
    connect(player_, &QMediaPlayer::errorOccurred, &wait, &QEventLoop::quit);
    player_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    limit.start(kOpenMs);
    // A status already past loading would send no further change, so the loop could only end on
    // the timeout.
    if (player_->mediaStatus() == QMediaPlayer::LoadingMedia)
        wait.exec();
    QString error;
    if (player_->error() != QMediaPlayer::NoError)
        error = player_->errorString();
    else if (player_->mediaStatus() != QMediaPlayer::LoadedMedia)
        error = QStringLiteral("Video %1 nelze otevřít").arg(QFileInfo(path).fileName());
    else if (!player_->hasVideo())
        error = QStringLiteral("Soubor %1 neobsahuje video").arg(QFileInfo(path).fileName());
    if (!error.isEmpty()) {
        close();
        return error.isEmpty() ? QStringLiteral("Video nelze otevřít") : error;
    }
    // Connected only after a successful open; close disconnects these from this object.
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
        framed_ = true;
        // framed_ counts any frame, even an invalid one, while only valid frames reach onFrame.
        if (onFrame && f.isValid())
            onFrame(f.toImage());
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia)
            end({});
    });
    connect(player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& text) { end(text); });
    return {};
}

// Each play gets its own first-frame deadline.
void QtVideoPlayer::play() {
    if (!player_)
        return;
    framed_ = false;
    watchdog_.start();
    player_->play();
}

VideoPlayer::Mode QtVideoPlayer::mode() {
    if (!player_)
        return Mode::NotReady;
    // A paused player counts as Stopped.
    return player_->playbackState() == QMediaPlayer::PlayingState ? Mode::Playing : Mode::Stopped;
}

// An empty error means the video ran to its end.
void QtVideoPlayer::end(const QString& error) {
    watchdog_.stop();
    if (player_)
        player_->stop();
    // The viewer answers by closing the player: not while it is still
    // emitting the notice.
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            if (onNotify)
                onNotify(error);
        },
        Qt::QueuedConnection);
}

void QtVideoPlayer::close() {
    watchdog_.stop();
    if (!player_)
        return;
    // Disconnecting first keeps the stopping player's status and error signals from reaching end.
    player_->disconnect(this);
    sink_->disconnect(this);
    player_->stop();
    delete retired_;
    retired_ = player_;
    // Deferred so a player whose signal led to this call is not destroyed during its own emission.
    player_->deleteLater();
    player_ = nullptr;
    sink_ = nullptr;
}

} // namespace vellora::platform
