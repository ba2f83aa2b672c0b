// SPDX-License-Identifier: GPL-2.0-or-later
// Laying out articles of 2, 200 and 2000 lines with the page's first band
// shown at 1920x1080, beside the floor: the same lines' heights added up and
// the first screenful of them drawn with QPainter at the same scale. Each
// length is also opened in a process of its own, for the time and peak
// memory it adds over a 2-line article.
#include "article/ArticleEngine.h"
#include "article/PageBands.h"
#include "platform/Dialogs.h"
#include "platform/fake/FakePlatform.h"
#include "screen/PictureLoader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace vellora;

namespace {

struct Line {
    QString text;
    bool fontChange = false;
    int size = 10;
    bool effects = false; // gradient and shadow
};

std::vector<Line> articleLines(int count = 2000) {
    std::vector<Line> lines;
    for (int i = 0; i < count; ++i) {
        Line l;
        l.text =
            QStringLiteral("Line %1 of a long article, with enough words to be typical.").arg(i);
        l.fontChange = i % 100 == 0;
        l.size = 9 + (i / 100) % 6;
        l.effects = i % 20 == 7;
        lines.push_back(l);
    }
    return lines;
}

QStringList markup(const std::vector<Line>& lines) {
    QStringList out;
    for (const Line& l : lines) {
        if (l.fontChange)
            out << QStringLiteral("#FONT Verdana,%1,---,clWhite").arg(l.size);
        if (l.effects)
            out << QStringLiteral("#TXTATTRIB ON,clRed");
        out << l.text;
        if (l.effects)
            out << QStringLiteral("#TXTATTRIB OFF,OFF");
    }
    return out;
}

// The scale of the scene on a 1920x1080 screen.
constexpr double kScale = 1.8;

struct LongArticle {
    QTemporaryDir dir;
    platform::FakePlatform fake;
    std::unique_ptr<config::IssueConfig> cfg;
    std::unique_ptr<article::ArticleEngine> engine;
    QImage frame{qRound(577 * kScale), qRound(480 * kScale), QImage::Format_RGB32};
    article::PageBands bands; // kept, as the reader keeps its own

    explicit LongArticle(int lines) {
        QDir().mkpath(dir.path() + "/Texts");
        QFile f(dir.path() + "/Texts/long.txt");
        f.open(QIODevice::WriteOnly);
        f.write(markup(articleLines(lines)).join("\r\n").toLatin1());
        f.close();
        cfg = std::make_unique<config::IssueConfig>(dir.path(), true, config::Codepage(),
                                                    fake.preferences);
        engine = std::make_unique<article::ArticleEngine>(*cfg, fake.dialogs);
        engine->NactiClanek(dir.path() + "/Texts/long.txt");
    }
    // The layout and the text area's first look at the page.
    void open() {
        engine->VypisText();
        QPainter p(&frame);
        p.scale(kScale, kScale);
        const QRect area(0, 0, 577, 480);
        bands.draw(p, area, engine->pageList(), QPoint(-4, 0));
    }
};

void BM_LayoutArticle(benchmark::State& state) {
    LongArticle a(int(state.range(0)));
    for (auto _ : state)
        a.open();
    state.counters["height"] = a.engine->page().PageHeight;
}
BENCHMARK(BM_LayoutArticle)
    ->Arg(2)
    ->Arg(200)
    ->Arg(2000)
    ->Repetitions(7)
    ->Unit(benchmark::kMillisecond);

// An editor's save of a long article in development mode: laid out aside
// in silence first (a page that stops would keep the last good one), then
// on the page in place. Watching itself costs nothing while nothing changes:
// the idle reader of the navigation benchmark runs in development mode.
void BM_SavedArticleShownAgain(benchmark::State& state) {
    LongArticle a(int(state.range(0)));
    a.engine->Otevri_Clanek(QStringLiteral("long.txt"), false, false);
    for (auto _ : state) {
        platform::NullDialogs quiet;
        article::ArticleEngine probe(*a.cfg, quiet);
        probe.setTextArea(a.engine->page().Panel1, a.engine->page().TxtImageWidth);
        probe.Otevri_Clanek(QStringLiteral("long.txt"), false, false);
        a.engine->relayout();
    }
    state.counters["height"] = a.engine->page().PageHeight;
}
BENCHMARK(BM_SavedArticleShownAgain)->Arg(2000)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_LayoutFloor(benchmark::State& state) {
    const auto lines = articleLines(int(state.range(0)));
    QImage frame(qRound(577 * kScale), qRound(480 * kScale), QImage::Format_RGB32);
    for (auto _ : state) {
        // Every line's cell added up, as any layout must for the height.
        QFont font("Verdana");
        font.setPixelSize(13);
        int height = 0;
        for (const Line& l : lines) {
            if (l.fontChange)
                font.setPixelSize((l.size * 96 + 36) / 72);
            height += QFontMetrics(font).height();
        }
        benchmark::DoNotOptimize(height);
        // The first screenful drawn at the screen's scale.
        frame.fill(Qt::black);
        QPainter p(&frame);
        p.scale(kScale, kScale);
        font.setPixelSize(13);
        p.setFont(font);
        p.setPen(Qt::white);
        int y = 0;
        for (const Line& l : lines) {
            if (y > 480)
                break;
            if (l.fontChange) {
                font.setPixelSize((l.size * 96 + 36) / 72);
                p.setFont(font);
            }
            const QFontMetrics fm(font);
            p.drawText(10, y + fm.ascent(), l.text);
            y += fm.height();
        }
    }
}
BENCHMARK(BM_LayoutFloor)
    ->Arg(2)
    ->Arg(200)
    ->Arg(2000)
    ->Repetitions(7)
    ->Unit(benchmark::kMillisecond);

// The demo's heaviest picture page: a tiled background, pictures with every
// decoration, metafiles and the information table.
void BM_PicturePage(benchmark::State& state) {
    platform::FakePlatform fake;
    config::IssueConfig cfg(VELLORA_DEMO_DIR, true, config::Codepage(), fake.preferences);
    article::ArticleEngine engine(cfg, fake.dialogs);
    engine.setTextArea(QRect(200, 88, 577, 480), 577);
    engine.NactiClanek(cfg.dataFile("Texts", "obrazky.txt"));
    for (auto _ : state)
        engine.VypisText();
    if (engine.lastFailure())
        state.SkipWithError("the page did not lay out");
}
BENCHMARK(BM_PicturePage)->Repetitions(7)->Unit(benchmark::kMillisecond);

// One large picture placed forty times (#PICXY of a 4000x4000 JPEG): it is
// decoded once a layout and the page's list shares it, so the page costs
// about one picture's memory, not forty.
void BM_OnePictureFortyTimes(benchmark::State& state) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Texts");
    QDir().mkpath(dir.path() + "/Pictures");
    QImage big(4000, 4000, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    big.save(dir.path() + "/Pictures/big.jpg", "JPEG", 50);
    QFile f(dir.path() + "/Texts/pictures.txt");
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < 40; ++i)
        f.write("#PICXY big.jpg,0,0\r\n");
    f.close();
    platform::FakePlatform fake;
    config::IssueConfig cfg(dir.path(), true, config::Codepage(), fake.preferences);
    article::ArticleEngine engine(cfg, fake.dialogs);
    engine.NactiClanek(dir.path() + "/Texts/pictures.txt");
    for (auto _ : state)
        engine.VypisText();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak MB"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_OnePictureFortyTimes)->Repetitions(3)->Unit(benchmark::kMillisecond);

// Loading a JPEG through the reader's loader, beside QImageReader alone.
void BM_LoadPicture(benchmark::State& state) {
    const QString path = QStringLiteral(VELLORA_DEMO_DIR "/Pictures/pozadi.jpg");
    for (auto _ : state)
        benchmark::DoNotOptimize(screen::loadPicture(path));
}
BENCHMARK(BM_LoadPicture)->Repetitions(7)->Unit(benchmark::kMicrosecond);

void BM_QImageReaderFloor(benchmark::State& state) {
    const QString path = QStringLiteral(VELLORA_DEMO_DIR "/Pictures/pozadi.jpg");
    for (auto _ : state) {
        QImageReader reader(path, "jpeg");
        benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(BM_QImageReaderFloor)->Repetitions(7)->Unit(benchmark::kMicrosecond);

} // namespace

// One article opened in a fresh process: prints its milliseconds and the
// process's peak memory in MB.
int openOnce(int lines) {
    QElapsedTimer t;
    t.start();
    LongArticle a(lines);
    a.open();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.2f %.1f\n", t.nsecsElapsed() / 1e6, usage.ru_maxrss / 1024.0);
    return 0;
}

void lengthCosts(const char* self) {
    double ms2 = 0, mb2 = 0;
    for (const int lines : {2, 200, 2000}) {
        std::vector<double> ms, mb;
        for (int run = 0; run < 7; ++run) {
            QProcess child;
            child.start(QString::fromLocal8Bit(self), {"--open-once", QString::number(lines)});
            child.waitForFinished(60000);
            const QStringList out = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
            if (out.size() != 2)
                return;
            ms.push_back(out[0].toDouble());
            mb.push_back(out[1].toDouble());
        }
        std::sort(ms.begin(), ms.end());
        std::sort(mb.begin(), mb.end());
        const double medianMs = ms[ms.size() / 2], medianMb = mb[mb.size() / 2];
        if (lines == 2) {
            ms2 = medianMs;
            mb2 = medianMb;
        }
        std::printf("open a %d-line article with its first band at 1920x1080, own process: "
                    "%.1f ms, peak %.1f MB; over 2 lines: +%.1f ms, +%.1f MB "
                    "(goal < 30 ms, < 30 MB)\n",
                    lines, medianMs, medianMb, medianMs - ms2, medianMb - mb2);
    }
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--open-once")
        return openOnce(std::atoi(argv[2]));
    lengthCosts(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the process: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
