// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <algorithm>
#include <sys/stat.h>

namespace vellora::platform {

QString programFile(const char* variable, const QString& name, const QString& installedFolder) {
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty())
        return set;
    const QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString beside = dir + u'/' + name;
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(dir + u'/' + installedFolder + u'/' + name);
}

std::optional<QByteArray> readFileUpTo(const QString& path, qint64 maxBytes) {
    QFile f(path);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the limit: the file may grow while it is read.
    // The buffer starts at the file's size, not at the limit, which would
    // cost a limit-sized allocation for every small article.
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min(f.size(), maxBytes) + 1));
    while (bytes.size() <= maxBytes) {
        char chunk[65536];
        const qint64 n = f.read(chunk, std::min<qint64>(sizeof chunk, maxBytes + 1 - bytes.size()));
        if (n <= 0)
            break;
        bytes.append(chunk, qsizetype(n));
    }
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

QFunctionPointer moduleSymbol(const QString& module, const char* name) {
    QLibrary library(module);
    return library.resolve(name);
}

} // namespace vellora::platform
