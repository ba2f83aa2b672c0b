// SPDX-License-Identifier: GPL-2.0-or-later
// The reading experience's hot paths: one hover-scroll tick with its repaint
// of the scene scaled to 1920x1080 and 3840x2160, one pointer move over a page of 30 links,
// and the CPU an idle reader uses.
#include "article/ArticleEngine.h"
#include "article/PageBands.h"
#include "platform/fake/FakePlatform.h"
#include "screen/Scene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using namespace vellora;

namespace {

// The pointer resting in the lower scroll band, and a cursor to set.
struct BenchHost : article::PageHost {
    // Holds the last cursor the engine set; the pointer benchmark passes it to DoNotOptimize so
    // its moves keep an observable effect.
    int cursor = 0;
    // Empty by default, so a scroll notice costs nothing; idleAtTheEdge sets it to repaint the
    // whole scene on every notice.
    std::function<void()> onScroll;
    // Fixed, so every time the engine asks, it finds the pointer at the same spot.
    QPoint pointerOnScreen() override { return {400, 560}; }
    void setPageCursor(int c) override { cursor = c; }
    void scrolled() override {
        if (onScroll)
            onScroll();
    }
};

// A temporary issue with one article, a.txt, open in an engine and shown in a scene of a
// background, ten items and the text panel. Members are destroyed in reverse order, so view goes
// before the scene and cursors it was built from, and engine before cfg, fake and host.
struct Reader {
    BenchHost host;
    QTemporaryDir dir;
    platform::FakePlatform fake;
    std::unique_ptr<config::IssueConfig> cfg;
    std::unique_ptr<article::ArticleEngine> engine;
    screen::Scene scene;
    screen::CursorTable cursors;
    std::unique_ptr<screen::SceneView> view;
    QImage frame;
    article::PageBands pageBands;

    // The article's lines are joined with CRLF and written as Latin-1, so any character outside
    // Latin-1 is stored as '?'.
    explicit Reader(const QStringList& article, QSize screen = {1920, 1080})
        : frame(screen, QImage::Format_RGB32) {
        QDir().mkpath(dir.path() + "/Texts");
        QFile f(dir.path() + "/Texts/a.txt");
        f.open(QIODevice::WriteOnly);
        f.write(article.join("\r\n").toLatin1());
        f.close();
        cfg = std::make_unique<config::IssueConfig>(dir.path(), true, config::Codepage(),
                                                    fake.preferences);
        engine = std::make_unique<article::ArticleEngine>(*cfg, fake.dialogs);
        engine->setHost(&host);
        // Opened before the panel below takes its rect from engine->page().
        engine->Otevri_Clanek("a.txt", true, true);
        // The scene is 800x600; view->resize below scales it to the chosen screen size.
        QImage background(800, 600, QImage::Format_RGB32);
        background.fill(QColor(20, 30, 70));
        scene.background = background;
        for (int i = 0; i < 10; ++i) {
            screen::SceneControl c;
            c.name = QStringLiteral("Item_%1").arg(i);
            // Ten items stacked 40 px apart from y=100, the last one at 460 to 490.
            c.rect = QRect(20, 100 + 40 * i, 160, 30);
            c.image = QImage(160, 30, QImage::Format_RGB32);
            c.image.fill(Qt::darkCyan);
            scene.add(c);
        }
        screen::SceneControl panel;
        panel.name = "Panel1";
        panel.rect = engine->page().Panel1;
        panel.windowed = true;
        panel.opaque = true;
        // Captures this, so it paints from the engine's current page list, shifted down by
        // TxtImageTop, which makes the bands follow the scroll.
        panel.paint = [this](QPainter& p, const QRect& r) {
            pageBands.draw(p, r, engine->pageList(),
                           QPoint(r.left() - 4, r.top() + engine->scroll().TxtImageTop));
        };
        scene.add(panel);
        view = std::make_unique<screen::SceneView>(scene, cursors);
        view->resize(screen);
    }
};

// 300 lines, far taller than the panel, so the page has room to scroll.
QStringList tallArticle() {
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("Line %1 of a tall page that scrolls under the pointer.").arg(i);
    return lines;
}

void hoverScrollTicks(QSize screen) {
    Reader r(tallArticle(), screen);
    const QRect panel = r.engine->page().Panel1;
    // Three pixels a tick toward the end.
    r.engine->TxtImageMouseMove(300, 300, panel.bottom() + 1 - 37);
    // From here on, each tick is driven by calling Tmr_ScrollTimer directly and timed together
    // with its repaint.
    r.engine->stopHoverScroll();
    std::vector<double> us;
    for (int i = 0; i < 600; ++i) {
        // Once TxtImageTop has reached its lowest value (panel height minus page height, negative
        // for this tall page), a large scrollBy sends the page back, so later ticks still move it.
        if (r.engine->scroll().TxtImageTop <= panel.height() - r.engine->page().PageHeight)
            r.engine->scrollBy(INT_MAX / 2);
        QElapsedTimer t;
        t.start();
        r.engine->Tmr_ScrollTimer();
        // What the repaint after a tick draws: the panel's part of the screen.
        QPainter p(&r.frame);
        // Maps the panel's scene rect to widget pixels at this screen size; only that region is
        // rendered, as a real repaint would be.
        const QRect area = r.view->toWidget(panel);
        r.view->render(&p, area.topLeft(), QRegion(area));
        p.end();
        us.push_back(t.nsecsElapsed() / 1000.0);
    }
    // The floor: one copy of the text area's pixels, which any repaint of a
    // moved page makes.
    const QImage shown(r.view->toWidget(panel).size(), QImage::Format_RGB32);
    std::vector<double> copies;
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer t;
        t.start();
        QPainter p(&r.frame);
        p.drawImage(0, 0, shown);
        p.end();
        copies.push_back(t.nsecsElapsed() / 1000.0);
    }
    // With 600 samples the median is us[300] and p99 is us[594]; with 100 copies the median is
    // copies[50].
    std::sort(us.begin(), us.end());
    std::sort(copies.begin(), copies.end());
    std::printf("hover-scroll tick with repaint at %dx%d: median %.0f us, p99 %.0f us "
                "(floor: a copy of the text area, median %.0f us; goal p99 < 4000 us)\n",
                screen.width(), screen.height(), us[us.size() / 2], us[us.size() * 99 / 100],
                copies[copies.size() / 2]);
}

void BM_PointerMoveOver30Links(benchmark::State& state) {
    QStringList article;
    for (int i = 0; i < 30; ++i)
        article << QStringLiteral("#LNKT link %1 over the page,CLANEK,a.txt").arg(i);
    Reader r(article);
    int y = 0;
    for (auto _ : state) {
        // y runs 7, 14, …, 455, then 462 % 460 = 2, and so on, sweeping across the link lines.
        y = (y + 7) % 460;
        r.engine->TxtImageMouseMove(40, y, 88 + 200);
    }
    benchmark::DoNotOptimize(r.host.cursor);
}
BENCHMARK(BM_PointerMoveOver30Links)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// Fields 14 and 15 of /proc/<pid>/stat are user and system time in clock ticks; dividing by
// _SC_CLK_TCK gives seconds. If the file cannot be read, the result is 0.
double cpuSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    long ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stol(field);
    return double(ticks) / sysconf(_SC_CLK_TCK);
}

void idleReader() {
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    reader.setProcessEnvironment(env);
    reader.start(VELLORA_READER, {"--issue", VELLORA_DEMO_DIR, "/develope"});
    if (!reader.waitForStarted()) {
        std::printf("idle reader: could not start\n");
        return;
    }
    // Only the 5 s after start-up are counted, so the reader's loading does not add to the idle
    // figure.
    QThread::sleep(3); // start-up done
    const double before = cpuSeconds(reader.processId());
    QThread::sleep(5);
    const double used = cpuSeconds(reader.processId()) - before;
    reader.terminate();
    reader.waitForFinished(5000);
    // For example, 0.05 s of CPU in the 5 s window prints as 1.0%.
    std::printf("idle reader: %.2f s of CPU in 5 s (%.1f%%)\n", used, used / 5 * 100);
}

// The pointer resting in the lower scroll band of a page that cannot move:
// the scroll timer runs, and each tick must cost next to nothing.
void idleAtTheEdge() {
    // Two lines fit inside the panel, so the scroll has nowhere to go.
    Reader r({"A short page.", "Nothing to scroll."});
    QImage frame(1920, 1080, QImage::Format_RGB32);
    r.host.onScroll = [&] {
        QPainter p(&frame);
        r.view->render(&p);
    };
    const QRect panel = r.engine->page().Panel1;
    // 5 px above the panel's bottom edge, inside the lower scroll band, which starts the scroll
    // timer.
    r.engine->TxtImageMouseMove(300, 300, panel.bottom() - 5);
    rusage before{}, after{};
    // RUSAGE_SELF counts this whole process, so the figure includes the scroll timer's ticks and
    // any repaint done through onScroll.
    getrusage(RUSAGE_SELF, &before);
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    // The event loop must run for the engine's timer to fire at all; it quits after 3 s.
    loop.exec();
    getrusage(RUSAGE_SELF, &after);
    // User plus system time; each timeval is split into seconds and microseconds.
    auto seconds = [](const rusage& u) {
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec +
               (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    const double used = seconds(after) - seconds(before);
    std::printf("pointer at the edge of a page that cannot move: %.1f%% CPU over 3 s "
                "(goal: as idle, 0%%)\n",
                used / 3 * 100);
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is created. Because systemEnvironment reads this process's
    // environment, the reader started in idleReader inherits the setting as well.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    hoverScrollTicks({1920, 1080});
    hoverScrollTicks({3840, 2160});
    idleAtTheEdge();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    idleReader();
    return 0;
}
