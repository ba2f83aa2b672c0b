// Laying out articles of 2, 200 and 2000 lines (the page as the text area
// first shows it included) beside the floor: the same 2000 lines drawn with
// QPainter straight onto an image of the same size.
#include "article/ArticleEngine.h"
#include "platform/fake/FakePlatform.h"
#include "screen/PictureLoader.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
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

void BM_LayoutArticle(benchmark::State& state) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Texts");
    QFile f(dir.path() + "/Texts/long.txt");
    f.open(QIODevice::WriteOnly);
    f.write(markup(articleLines(int(state.range(0)))).join("\r\n").toLatin1());
    f.close();
    platform::FakePlatform fake;
    config::IssueConfig cfg(dir.path(), true, config::Codepage(), fake.preferences);
    article::ArticleEngine engine(cfg, fake.dialogs);
    engine.NactiClanek(dir.path() + "/Texts/long.txt");
    for (auto _ : state)
        engine.VypisText();
    state.counters["height"] = engine.page().PageHeight;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = double(u.ru_maxrss) / 1024;
}
BENCHMARK(BM_LayoutArticle)
    ->Arg(2)
    ->Arg(200)
    ->Arg(2000)
    ->Repetitions(7)
    ->Unit(benchmark::kMillisecond);

void BM_LayoutFloor(benchmark::State& state) {
    const auto lines = articleLines();
    // The same page height the engine measures.
    int height = 0;
    {
        QFont font("Verdana");
        for (const Line& l : lines) {
            if (l.fontChange)
                font.setPixelSize((l.size * 96 + 36) / 72);
            height += QFontMetrics(font).height();
        }
    }
    QImage page(581, std::min(height, 32767), QImage::Format_RGB32);
    for (auto _ : state) {
        page.fill(Qt::black);
        QPainter p(&page);
        QFont font("Verdana");
        font.setPixelSize(13);
        p.setFont(font);
        int y = 0;
        for (const Line& l : lines) {
            if (l.fontChange) {
                font.setPixelSize((l.size * 96 + 36) / 72);
                p.setFont(font);
            }
            const QFontMetrics fm(font);
            if (l.effects) {
                int s = 0;
                for (QChar c : l.text) {
                    p.setPen(Qt::black);
                    p.drawText(10 + s + 3, y + 3 + fm.ascent(), QString(c));
                    s += fm.horizontalAdvance(c) - 1;
                }
                s = 0;
                for (QChar c : l.text) {
                    p.setPen(QColor(255, 255 - s % 255, 255 - s % 255));
                    p.drawText(10 + s, y + fm.ascent(), QString(c));
                    s += fm.horizontalAdvance(c) - 1;
                }
            } else {
                p.setPen(Qt::white);
                p.drawText(10, y + fm.ascent(), l.text);
            }
            y += fm.height();
        }
    }
}
BENCHMARK(BM_LayoutFloor)->Repetitions(7)->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the process: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
