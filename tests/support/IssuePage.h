// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/ArticleEngine.h"
#include "platform/fake/FakePlatform.h"
#include "support/FakeServices.h"
#include "support/TempIssue.h"

#include <QDir>
#include <QImage>
#include <vector>

namespace vellora::test {

// An issue whose articles a test writes on the spot, and an article engine
// reading it in development mode. What following links asks for lands in
// the fakes' call log; the screen around the page records what the engine
// asks of it.
struct IssuePage {
    struct Host : article::PageHost {
        std::vector<int> screenCursors; // in the order asked for
        int pageCursor = 0;
        int scrolls = 0;
        QPoint pointer; // where the test puts the pointer
        void setScreenCursor(int n) override { screenCursors.push_back(n); }
        void setPageCursor(int c) override { pageCursor = c; }
        void scrolled() override { ++scrolls; }
        QPoint pointerOnScreen() override { return pointer; }
    };

    TempIssue issue;
    platform::FakePlatform fake;
    FakeServices services{fake.log, issue.path()};
    config::IssueConfig cfg{issue.path(), true, config::Codepage("windows-1250"), fake.preferences};
    article::ArticleEngine engine{
        cfg, fake.dialogs, {&fake.shell, &services.sound, &services.viewer, &services.archives}};
    Host host;

    explicit IssuePage(int width = 581, int panelHeight = 480) {
        engine.setTextArea(QRect(200, 88, 577, panelHeight), width);
        engine.setHost(&host);
    }
    void write(const QString& name, const QStringList& lines) {
        issue.write("Texts/" + name, lines.join("\r\n").toLatin1() + "\r\n");
    }
    const QImage& open(const QStringList& lines, const QString& name = "a.txt") {
        write(name, lines);
        engine.Otevri_Clanek(name, true, true);
        return engine.pageImage();
    }
    void picture(const QString& name, const QImage& image) {
        QDir().mkpath(issue.file("Pictures"));
        image.save(issue.file("Pictures/" + name));
    }
    void click(int x, int y) { engine.TxtImageMouseDown(Qt::LeftButton, x, y); }
    // A page exactly the given height: one picture of it ("#600" gives 600),
    // in a text area of the given height.
    void openTall(int height, int panelHeight = 480) {
        engine.setTextArea(QRect(200, 88, 577, panelHeight), 581);
        if (height == 600) {
            open({"#600"});
            return;
        }
        QImage pic(10, height, QImage::Format_RGB32);
        pic.fill(Qt::blue);
        picture("tall.bmp", pic);
        open({"#PIC tall.bmp"});
    }
};

} // namespace vellora::test
