// SPDX-License-Identifier: GPL-2.0-or-later
// Unpacking a data pack: the reader's unpacking against rar's own command
// line on the same 50 MB pack of 500 files, side by side in one run.
#include "pack/Unpacker.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/HelperArchive.h"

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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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

    // The event loop while an archive is installed from the archive dialog,
    // through the crash-probing helper as the reader does it: the 500 files,
    // and one file of 50 MB. A timer asks every 5 ms; the longest wait for
    // it is the longest the window could not paint.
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
    const auto longestStall = [&](const std::function<void()>& work) {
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
    };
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
