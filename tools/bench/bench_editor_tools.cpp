// SPDX-License-Identifier: GPL-2.0-or-later
// The editors' whole-issue tools as editors run them, as whole processes:
// --check of the demo (unpacked and shipped), --export-site of generated
// issues of 100 and 400 articles. Peak memory should not grow with the
// article count: pages are written one at a time.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

struct Run {
    double ms = 0;
    long peakKb = 0;
};

// One run of the reader; the child's peak resident memory comes from wait4.
Run runReader(const QStringList& args) {
    Run r;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(VELLORA_READER, args);
    p.waitForStarted();
    const pid_t pid = pid_t(p.processId());
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    r.ms = double(t.nsecsElapsed()) / 1e6;
    r.peakKb = usage.ru_maxrss;
    p.waitForFinished(1000);
    return r;
}

void report(benchmark::State& state, const std::vector<Run>& runs) {
    double ms = 0;
    long peak = 0;
    for (const Run& r : runs) {
        ms += r.ms;
        peak = std::max(peak, r.peakKb);
    }
    state.counters["ms"] = ms / double(runs.size());
    state.counters["peak_MB"] = double(peak) / 1024.0;
}

void BM_CheckDemo(benchmark::State& state, bool shipped) {
    const QStringList args = shipped
                                 ? QStringList{"--check", "--issue", VELLORA_ISSUE_DIR}
                                 : QStringList{"--check", "--issue", VELLORA_DEMO_DIR, "/develope"};
    std::vector<Run> runs;
    for (auto _ : state)
        runs.push_back(runReader(args));
    report(state, runs);
}

// An issue of n articles, each a screen and a half of text with a picture,
// linking to the next and to a picture show.
QString makeIssue(const QString& dir, int n) {
    QDir().mkpath(dir + "/Sys");
    QDir().mkpath(dir + "/Texts");
    QDir().mkpath(dir + "/Pictures");
    QImage pic(200, 120, QImage::Format_RGB32);
    pic.fill(Qt::darkCyan);
    pic.save(dir + "/Pictures/obr.jpg", "JPG");
    QFile ini(dir + "/Sys/Engine.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write("[Rubrics]\r\n1=a0.txt,obr.jpg,,,,0,0\r\n");
    for (int i = 0; i < n; ++i) {
        QStringList lines{QStringLiteral("#FONT Verdana,14,X--,clYellow"),
                          QStringLiteral("Article %1").arg(i),
                          "#FONT Verdana,10,---,clWhite",
                          "#PIC obr.jpg",
                          QStringLiteral("#LNKT Next,CLANEK,a%1.txt").arg((i + 1) % n),
                          "#LNKT Pictures,PICFS,obr.jpg"};
        for (int l = 0; l < 40; ++l)
            lines << QStringLiteral("Line %1 of an article with words enough to fill it.").arg(l);
        QFile f(dir + QStringLiteral("/Texts/a%1.txt").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(lines.join("\r\n").toLatin1());
    }
    return dir;
}

void BM_ExportSite(benchmark::State& state) {
    QTemporaryDir issue;
    makeIssue(issue.path(), int(state.range(0)));
    std::vector<Run> runs;
    for (auto _ : state) {
        QTemporaryDir out;
        runs.push_back(runReader(
            {"--export-site", out.path(), "--force", "--issue", issue.path(), "/develope"}));
    }
    report(state, runs);
}

} // namespace

BENCHMARK_CAPTURE(BM_CheckDemo, unpacked, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_CheckDemo, shipped, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportSite)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
