// SPDX-License-Identifier: GPL-2.0-or-later
// The viewer: one step of a picture show (load an 800x600 JPEG and draw the
// screen), and a 640x480 video's frames against its frame rate.
#include "platform/fake/FakePlatform.h"
#include "platform/linux/QtVideoPlayer.h"
#include "screen/PictureLoader.h"
#include "viewer/TFrmPic.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace vellora;

namespace {

struct Silence : audio::NullSound {};
struct NoVideo : platform::VideoPlayer {
    QString open(const QString&) override { return QStringLiteral("none"); }
    void play() override {}
    Mode mode() override { return Mode::NotReady; }
    void close() override {}
};

void pictureStep(const QTemporaryDir& dir) {
    QDir().mkpath(dir.filePath("Pictures"));
    QDir().mkpath(dir.filePath("Sys"));
    QStringList names;
    for (int i = 0; i < 20; ++i) {
        QImage img(800, 600, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 800, 600);
        g.setColorAt(0, QColor::fromHsv(i * 17, 200, 220));
        g.setColorAt(1, Qt::black);
        p.fillRect(img.rect(), g);
        p.end();
        names << QStringLiteral("p%1.jpg").arg(i);
        img.save(dir.filePath("Pictures/" + names.back()), "JPG", 90);
    }
    platform::FakePlatform fake;
    config::IssueConfig cfg(dir.path(), true, config::Codepage(), fake.preferences);
    Silence sound;
    NoVideo video;
    screen::CursorTable cursors;
    viewer::TFrmPic pic(cfg, sound, cursors, video, fake.dialogs, fake.desktop);
    pic.resize(1920, 1080);
    QImage frame(1920, 1080, QImage::Format_RGB32);
    // A running reader has its JPEG reader loaded before any show opens (the
    // issue's own pictures are loaded at start): one picture is loaded
    // first, outside the measured steps.
    screen::loadPicture(dir.filePath("Pictures/" + names.front()));
    // The frame stands for the window's backing store, which a running
    // reader has drawn into before any show opens.
    frame.fill(Qt::black);
    std::vector<double> ms;
    for (int round = 0; round < 3; ++round) {
        pic.setPicList(names);
        pic.PicPos = 0;
        for (int i = 0; i < names.size(); ++i) {
            QElapsedTimer t;
            t.start();
            pic.NextPic();
            QPainter p(&frame);
            pic.render(&p);
            p.end();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    // The floor: decoding the pictures alone, which any step must.
    std::vector<double> decode;
    for (const QString& name : names) {
        QElapsedTimer t;
        t.start();
        screen::loadPicture(dir.filePath("Pictures/" + name));
        decode.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(decode.begin(), decode.end());
    std::printf("picture step (800x600 JPEG, drawn at 1920x1080): median %.1f ms, p99 %.1f ms "
                "(floor: decoding the picture, median %.1f ms; goal p99 < 30 ms)\n",
                ms[ms.size() / 2], ms[ms.size() * 99 / 100], decode[decode.size() / 2]);
}

void videoFrames(const QTemporaryDir& dir) {
    const QString avi = dir.filePath("v.avi");
    QProcess gst;
    gst.start("gst-launch-1.0", {"-q", "videotestsrc", "num-buffers=100", "!",
                                 "video/x-raw,width=640,height=480,framerate=25/1", "!", "jpegenc",
                                 "!", "avimux", "!", "filesink", "location=" + avi});
    if (!gst.waitForFinished(120000) || gst.exitCode() != 0) {
        std::printf("video frames: no gst-launch-1.0 to make the test video\n");
        return;
    }
    platform::QtVideoPlayer player;
    int frames = 0;
    bool ended = false;
    player.onFrame = [&](const QImage&) { ++frames; };
    player.onNotify = [&](const QString&) { ended = true; };
    if (!player.open(avi).isEmpty()) {
        std::printf("video frames: the player cannot open the test video\n");
        return;
    }
    QElapsedTimer t;
    t.start();
    player.play();
    while (!ended && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double dropped = 100.0 * std::max(0, 100 - frames) / 100;
    std::printf("video 640x480 at 25 fps, 4 s: %d of 100 frames presented in %.1f s, %.1f%% "
                "dropped (goal < 1%%)\n",
                frames, t.elapsed() / 1000.0, dropped);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    pictureStep(dir);
    videoFrames(dir);
    return 0;
}
