// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/VideoPlayer.h"

#include <QString>
#include <memory>

namespace vellora::platform {

// The video player, loaded from the module vellora-video when the first
// video is opened, so a start does not load Qt Multimedia and its twenty
// libraries. Without the module a video does not open, and the viewer says
// why as it does for any video that does not.
class LazyVideoPlayer : public VideoPlayer {
public:
    // VELLORA_VIDEO_MODULE when set, else vellora-video.so beside the
    // program, else in the package's module folder beside the program's.
    static QString defaultModule();

    explicit LazyVideoPlayer(QString module = defaultModule()) : module_(std::move(module)) {}
    ~LazyVideoPlayer() override;

    QString open(const QString& path) override;
    void play() override;
    Mode mode() override;
    void close() override;

private:
    QString module_;
    bool tried_ = false;
    std::unique_ptr<VideoPlayer> player_;
};

} // namespace vellora::platform
