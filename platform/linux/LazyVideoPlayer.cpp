// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/LazyVideoPlayer.h"

#include "platform/Files.h"

#include <QFileInfo>

namespace vellora::platform {

QString LazyVideoPlayer::defaultModule() {
    return programFile("VELLORA_VIDEO_MODULE", QStringLiteral("vellora-video.so"),
                       QStringLiteral("../" VELLORA_MODULE_DIR));
}

LazyVideoPlayer::~LazyVideoPlayer() = default;

QString LazyVideoPlayer::open(const QString& path) {
    // The module is tried once only. Without it, each open returns the message below.
    if (!tried_) {
        tried_ = true;
        if (auto create =
                moduleFunction<VideoPlayer* (*)()>(module_, "vellora_create_video_player"))
            player_.reset(create());
        if (player_) {
            // The forwarders read this object's callbacks at call time, so callbacks set after the
            // first open still get frames and notices.
            player_->onFrame = [this](const QImage& frame) {
                if (onFrame)
                    onFrame(frame);
            };
            player_->onNotify = [this](const QString& error) {
                if (onNotify)
                    onNotify(error);
            };
        }
    }
    if (!player_)
        return QStringLiteral("Video nelze přehrát: chybí modul %1")
            .arg(QFileInfo(module_).fileName());
    return player_->open(path);
}

void LazyVideoPlayer::play() {
    if (player_)
        player_->play();
}

VideoPlayer::Mode LazyVideoPlayer::mode() {
    // NotReady until a module player exists.
    return player_ ? player_->mode() : Mode::NotReady;
}

void LazyVideoPlayer::close() {
    if (player_)
        player_->close();
}

} // namespace vellora::platform
