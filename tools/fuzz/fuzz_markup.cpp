// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: an article laid out as the reader lays it out, both
// passes and every handler, on an issue with a picture to name.
#include "article/ArticleEngine.h"
#include "platform/fake/FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>

using namespace vellora;

namespace {
// Members are built in declaration order, so dir exists before cfg reads its path, and fake is
// built before cfg and engine take its preferences and dialogs; reordering them would hand those a
// path or objects not yet constructed.
struct Issue {
    QTemporaryDir dir;
    platform::FakePlatform fake;
    config::IssueConfig cfg{dir.path(), true, config::Codepage(), fake.preferences};
    article::ArticleEngine engine{cfg, fake.dialogs};
    Issue() {
        QDir().mkpath(dir.path() + "/Texts");
        QDir().mkpath(dir.path() + "/Pictures");
        QImage pic(12, 8, QImage::Format_RGB32);
        pic.fill(Qt::red);
        // Both files are the 12x8 red picture, so markup that names p.bmp or g.gif finds a file.
        pic.save(dir.path() + "/Pictures/p.bmp");
        pic.save(dir.path() + "/Pictures/g.gif");
        engine.setTextArea(QRect(200, 88, 577, 120), 581);
    }
};
// Built once in LLVMFuzzerInitialize and never freed, so every input shares one issue directory
// and one engine.
Issue* issue = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    issue = new Issue;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QFile f(issue->dir.path() + "/Texts/a.txt");
    // Truncate keeps a shorter input from leaving the tail of the previous one in a.txt.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    issue->engine.Otevri_Clanek("a.txt", false, false);
    // Cleared after each run so the fake's records do not grow across inputs.
    issue->fake.dialogs.shown.clear();
    issue->fake.log.calls.clear();
    return 0;
}
