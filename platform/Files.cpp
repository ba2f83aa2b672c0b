// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vellora::platform {

QString programFile(const char* variable, const QString& name, const QString& installedFolder) {
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty())
        return set;
    // Before the application object exists, the program's folder comes
    // from the kernel.
    const QString dir = QCoreApplication::instance()
                            ? QCoreApplication::applicationDirPath()
                            : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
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

bool staysInside(const QString& name) {
    QString n = name;
    n.replace(u'\\', u'/');
    return !n.isEmpty() && !n.startsWith(u'/') && !(n.size() > 1 && n[1] == u':') &&
           !climbsAbove(n);
}

bool climbsAbove(const QString& name) {
    QString n = name;
    n.replace(u'\\', u'/');
    int depth = 0;
    for (const QString& part : n.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..")
            --depth;
        else if (part != u".")
            ++depth;
        if (depth < 0)
            return true;
    }
    return false;
}

namespace {

QString resolvedOnDisk(const QString& path, int links) {
    // Only what exists can be a link: the rest is taken as written. ".." is
    // never folded by hand before that, since "link/.." is the parent of the
    // link's target.
    QString existing = path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
    QStringList rest;
    QString real;
    for (;;) {
        char buffer[PATH_MAX];
        const QByteArray name = QFile::encodeName(existing);
        if (::realpath(name.constData(), buffer)) {
            real = QFile::decodeName(buffer);
            break;
        }
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode) && links < 40) {
            // A link that leads nowhere (yet): where it points, in turn.
            const ssize_t n = ::readlink(name.constData(), buffer, sizeof buffer - 1);
            const QString to = QFile::decodeName(QByteArray(buffer, n > 0 ? int(n) : 0));
            const QString from = existing.left(existing.lastIndexOf(u'/'));
            real = resolvedOnDisk(to.startsWith(u'/') ? to : from + u'/' + to, links + 1);
            break;
        }
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return QDir::cleanPath(path);
        rest.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
    return QDir::cleanPath(rest.isEmpty() ? real : real + u'/' + rest.join(u'/'));
}

} // namespace

QString resolvedOnDisk(const QString& path) {
    return resolvedOnDisk(path, 0);
}

bool liesWithin(const QString& path, const QString& folder) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QString real = resolvedOnDisk(path);
    return real == root || real.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

QFunctionPointer moduleSymbol(const QString& module, const char* name) {
    QLibrary library(module);
    return library.resolve(name);
}

} // namespace vellora::platform
