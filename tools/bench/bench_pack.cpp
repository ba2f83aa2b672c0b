// SPDX-License-Identifier: GPL-2.0-or-later
// Unpacking a data pack: the reader's unpacking (through its helper process)
// against rar's own command line on the same 50 MB pack of 500 files, side
// by side in one run; the whole reader started on a shipped issue whose
// 240 MB pack ends in its videos, against the same issue unpacked, and that
// pack unpacked while the reader reads against unrar x, with the event
// loop's longest stall meanwhile; and the event loop while archives install.
#include "pack/Unpacker.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/HelperArchive.h"
#include "tools/bench/DesktopSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

using namespace vellora;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds from starting a program to its end.
double runMs(const QString& program, const QStringList& args, const QProcessEnvironment& env,
             const QString& folder = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        std::fprintf(stderr, "%s ended with %d\n", qPrintable(program), p.exitCode());
    return t.nsecsElapsed() / 1e6;
}

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& e :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (e.isDir())
            copyTree(e.filePath(), to + "/" + e.fileName());
        else
            QFile::copy(e.filePath(), to + "/" + e.fileName());
    }
}

// A timer asks every 5 ms while the work runs; the longest wait for it is
// the longest the window could not paint.
qint64 longestStall(const std::function<void()>& work) {
    QElapsedTimer since;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longest = std::max(longest, since.restart()); });
    since.start();
    tick.start();
    work();
    tick.stop();
    return std::max(longest, since.elapsed());
}

// The reader started on a shipped issue (the demo with 240 MB of videos
// packed after everything else) and on the same issue unpacked in
// development mode, to its first frame. Then the same pack unpacked as the
// reader does it, the start and then the rest while the event loop runs,
// beside unrar x of it.
void shippedStart(const QTemporaryDir& dir, const QString& unrar) {
    const QString dev = dir.filePath("issue-dev"), shipped = dir.filePath("issue-shipped");
    copyTree(VELLORA_DEMO_DIR, dev);
    QByteArray block(1024 * 1024, '\0');
    for (int i = 0; dir.isValid() && i < 240; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()),
                                              block.size() / 4);
        QFile f(dev + QStringLiteral("/Videos/film%1.avi").arg(i, 3, 10, QChar(u'0')));
        f.open(QIODevice::WriteOnly);
        f.write(block);
    }
    const QString password = QStringLiteral("bench-pack-heslo");
    QDir().mkpath(shipped);
    QProcess rar;
    rar.setWorkingDirectory(dev);
    rar.start("rar", {"a", "-r", "-idq", "-p" + password, shipped + "/Engine.pak", "Sys", "Texts",
                      "Pictures", "Sounds", "Videos"});
    rar.waitForFinished(-1);
    const double mb = QFileInfo(shipped + "/Engine.pak").size() / 1e6;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELLORA_EXIT_AFTER_FIRST_FRAME", "1");
    env.insert("VELLORA_PACKPASSWORD", password);
    env.insert("VELLORA_SETTINGS", dir.filePath("settings.ini"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    QDir().mkpath(dir.filePath("run"));
    QFile::setPermissions(dir.filePath("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!env.contains("DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    std::vector<double> normal, develop;
    runMs(VELLORA_READER, {"--issue", dev, "/develope"}, env);
    // The machine's disk makes single runs vary by a quarter: nine of each.
    for (int i = 0; i < 9; ++i) {
        develop.push_back(runMs(VELLORA_READER, {"--issue", dev, "/develope"}, env));
        normal.push_back(runMs(VELLORA_READER, {"--issue", shipped}, env));
    }
    std::printf("first frame on a shipped issue with a %.0f MB pack (videos last): %.0f ms, in "
                "development mode %.0f ms, ratio %.2f (goal <= 1.50)\n",
                mb, median(normal), median(develop), median(normal) / median(develop));

    std::vector<double> ours, cli;
    qint64 stall = 0;
    for (int i = 0; i < 3; ++i) {
        platform::FakePlatform fake;
        platform::HelperArchive archive(VELLORA_UNRAR_HELPER);
        pack::Unpacker unpacker(archive, fake.dialogs, fake.shell, fake.desktop, password.toUtf8());
        unpacker.setPackReader(std::make_unique<platform::HelperArchive>(VELLORA_UNRAR_HELPER));
        unpacker.startNeeds = [] {
            return QStringList{"Pictures/pozadi.jpg", "Texts/uvod.txt", "Sounds/Hudba_1.dmm"};
        };
        const QString out = dir.filePath(QStringLiteral("ours%1").arg(i));
        QElapsedTimer t;
        t.start();
        stall = std::max(stall, longestStall([&] {
                             unpacker.ExtractArchive(shipped + "/Engine.pak", out, {});
                             unpacker.finishUnpacking();
                         }));
        ours.push_back(t.nsecsElapsed() / 1e6);
        QDir(out).removeRecursively();
        const QString x = dir.filePath(QStringLiteral("x%1").arg(i));
        QDir().mkpath(x);
        cli.push_back(
            runMs(unrar, {"x", "-idq", "-p" + password, shipped + "/Engine.pak"}, env, x));
        QDir(x).removeRecursively();
    }
    std::printf("the %.0f MB pack unpacked while the reader reads: %.0f ms, %s x %.0f ms, ratio "
                "%.2f (goal <= 1.15); longest stall of the event loop %lld ms (goal <= 50 ms)\n",
                mb, median(ours), qPrintable(unrar), median(cli), median(ours) / median(cli),
                stall);
}

} // namespace

int main(int argc, char** argv) {
    const auto app = bench::desktopSession(argc, argv);
    QTemporaryDir dir;
    const QByteArray password = "bench-heslo";
    QDir().mkpath(dir.filePath("src/Texts"));
    QByteArray block(100 * 1024, '\0');
    for (int i = 0; i < 500; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()),
                                              block.size() / 4);
        QFile f(dir.filePath(QStringLiteral("src/Texts/f%1.bin").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write(block);
    }
    QProcess rar;
    rar.setWorkingDirectory(dir.filePath("src"));
    rar.start("rar", {"a", "-r", "-idq", "-p" + QString::fromLatin1(password),
                      dir.filePath("Engine.pak"), "Texts"});
    rar.waitForFinished(-1);
    const qint64 size = QFileInfo(dir.filePath("Engine.pak")).size();

    // unrar is built from the same source as the library; rar if it is missing.
    const QString unrar = QFile::exists("/usr/bin/unrar") ? "unrar" : "rar";
    std::vector<double> ours, theirs;
    for (int round = 0; round < 3; ++round) {
        platform::FakePlatform fake;
        platform::HelperArchive archive(VELLORA_UNRAR_HELPER);
        pack::Unpacker unpacker(archive, fake.dialogs, fake.shell, fake.desktop, password);
        const QString out = dir.filePath(QStringLiteral("ours%1").arg(round));
        QElapsedTimer t;
        t.start();
        unpacker.ExtractArchive(dir.filePath("Engine.pak"), out, {});
        ours.push_back(t.nsecsElapsed() / 1e9);

        const QString cli = dir.filePath(QStringLiteral("cli%1").arg(round));
        QDir().mkpath(cli);
        QProcess x;
        x.setWorkingDirectory(cli);
        t.restart();
        x.start(unrar,
                {"x", "-idq", "-p" + QString::fromLatin1(password), dir.filePath("Engine.pak")});
        x.waitForFinished(-1);
        theirs.push_back(t.nsecsElapsed() / 1e9);
        QDir(out).removeRecursively();
        QDir(cli).removeRecursively();
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    const double mb = size / 1e6;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("unpacking a %.0f MB pack of 500 files: reader %.0f MB/s, %s x %.0f MB/s, "
                "ratio %.2f (goal >= 0.95); peak memory %ld MB\n",
                mb, mb / ours[1], qPrintable(unrar), mb / theirs[1], theirs[1] / ours[1],
                u.ru_maxrss / 1024);

    shippedStart(dir, unrar);

    // The event loop while an archive is installed from the archive dialog,
    // through the unpacking helper as the reader does it: the 500 files,
    // and one file of 50 MB.
    QByteArray big(50 * 1024 * 1024, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    QDir().mkpath(dir.filePath("one"));
    {
        QFile f(dir.filePath("one/velky.bin"));
        f.open(QIODevice::WriteOnly);
        f.write(big);
    }
    rar.setWorkingDirectory(dir.filePath("one"));
    rar.start("rar", {"a", "-idq", "-m1", dir.filePath("velky.rar"), "velky.bin"});
    rar.waitForFinished(-1);
    rar.setWorkingDirectory(dir.filePath("src"));
    rar.start("rar", {"a", "-r", "-idq", dir.filePath("mnoho.rar"), "Texts"});
    rar.waitForFinished(-1);
    const auto idle = longestStall([] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    });
    for (const char* name : {"mnoho.rar", "velky.rar"}) {
        platform::FakePlatform fake;
        platform::HelperArchive archive(VELLORA_UNRAR_HELPER);
        pack::Unpacker unpacker(archive, fake.dialogs, fake.shell, fake.desktop, password);
        const QString out = dir.filePath("installed");
        const qint64 stall = longestStall(
            [&] { unpacker.extractForReader(dir.filePath(QString::fromLatin1(name)), out); });
        std::printf("event loop while installing %s (%.0f MB): longest stall %lld ms "
                    "(floor, an idle loop: %lld ms; goal < 100 ms)\n",
                    name, QFileInfo(dir.filePath(QString::fromLatin1(name))).size() / 1e6, stall,
                    idle);
        QDir(out).removeRecursively();
    }
    return 0;
}
