// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: a data pack unpacked at start-up, as corrupted packs
// reach the reader: every entry, the tamper check and the extraction.
#include "pack/Unpacker.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/UnrarArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace vellora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString pack = dir.path() + "/Engine.pak";
    const QString work = dir.path() + "/work";
    QFile f(pack);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    platform::FakePlatform fake;
    platform::UnrarArchive rar;
    pack::Unpacker unpacker(rar, fake.dialogs, fake.shell, fake.desktop, "fuzz");
    unpacker.ExtractArchive(pack, work, {});
    QDir(work).removeRecursively();
    return 0;
}
