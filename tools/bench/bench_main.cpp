// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/IssueConfig.h"
#include "platform/fake/FakePlatform.h"
#include "tools/bench/DesktopSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace vellora;

namespace {

// Wall time from starting the program to its exit at the first frame.
double startMs(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELLORA_EXIT_AFTER_FIRST_FRAME", "1");
    // Both the reader and the floor open the sound device; no sound card
    // makes either wait on it.
    if (!env.contains("SDL_AUDIODRIVER"))
        env.insert("SDL_AUDIODRIVER", "dummy");
    if (!env.contains("DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s did not end cleanly\n", qPrintable(program));
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The programs run in turns, so that a busy moment of the machine weighs on
// all alike. The reader opens the sound device and starts its music before
// its first frame; the floor that does the same through the same libraries
// is what it is measured against.
void startupFigures() {
    const int runs = 21;
    const QStringList readerArgs = {"--issue", VELLORA_DEMO_DIR, "/develope"};
    const QStringList module = {VELLORA_DEMO_DIR "/Sounds/Hudba_1.dmm"};
    std::vector<double> bare, floor, reader;
    startMs(VELLORA_BARE_WINDOW, {});
    startMs(VELLORA_SOUND_WINDOW, module);
    startMs(VELLORA_READER, readerArgs);
    for (int i = 0; i < runs; ++i) {
        bare.push_back(startMs(VELLORA_BARE_WINDOW, {}));
        floor.push_back(startMs(VELLORA_SOUND_WINDOW, module));
        reader.push_back(startMs(VELLORA_READER, readerArgs));
    }
    const double b = median(bare), f = median(floor), r = median(reader);
    std::printf("start to first frame (median of %d, %s): reader %.1f ms; bare Qt window %.1f ms, "
                "ratio %.2f; the window with the sound device and a module started %.1f ms, "
                "ratio %.2f (goal <= 1.30)\n",
                runs, qEnvironmentVariableIsSet("DISPLAY") ? "X server" : "offscreen", r, b, r / b,
                f, r / f);
}

// A 10 KB Engine.ini, the key asked for at its end.
void BM_ReadIniFile(benchmark::State& state) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Sys");
    QByteArray ini = "[Main]\r\nTitle=Benchmark issue\r\nPozadiPic=pozadi.jpg\r\n[Rubrics]\r\n";
    for (int i = 1; i <= 30; ++i)
        ini += QByteArray::number(i) + "=clanek" + QByteArray::number(i) +
               ".txt,rub.gif,over,click,DMSAME,20," + QByteArray::number(i * 15) + "\r\n";
    ini += "[Items]\r\nTextArea=200,88,577,480\r\n";
    for (int i = 1; ini.size() < 10 * 1024 - 80; ++i)
        ini += QByteArray::number(i) + "=10,10,item.gif,over,click,A hint text,DMTEXT,a.txt\r\n";
    ini += "[Cursors]\r\ndmLink=link.cur\r\n";
    QFile f(dir.path() + "/Sys/Engine.ini");
    f.open(QIODevice::WriteOnly);
    f.write(ini);
    f.close();
    platform::FakePreferences prefs;
    config::IssueConfig cfg(dir.path(), true, config::Codepage(), prefs);
    for (auto _ : state)
        benchmark::DoNotOptimize(cfg.ini(QStringLiteral("Cursors"), QStringLiteral("dmLink")));
    state.SetLabel(std::to_string(ini.size()) + " bytes");
}
BENCHMARK(BM_ReadIniFile)->Repetitions(9)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    const auto app = bench::desktopSession(argc, argv);
    benchmark::Initialize(&argc, argv);
    startupFigures();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
