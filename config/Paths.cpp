#include "config/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace vellora::config {

namespace {

bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString caseMatch(const QString& folder, const QString& part) {
    DIR* dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder));
    if (!dir)
        return {};
    QString found;
    while (const dirent* e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name.compare(part, Qt::CaseInsensitive) == 0) {
            found = name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

QString findInFolder(const QString& folder, const QString& name) {
    QString path = folder;
    QString rest = name;
    rest.replace(u'\\', u'/');
    int depth = 0;
    for (const QString& part : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (--depth < 0)
                return {};
        } else if (part != u".") {
            ++depth;
        }
        const QString direct = path + u'/' + part;
        if (part == u"." || part == u".." || exists(direct)) {
            path = direct;
            continue;
        }
        const QString other = caseMatch(path, part);
        path += u'/' + (other.isEmpty() ? part : other);
    }
    return path;
}

std::optional<QByteArray> readFileUpTo(const QString& path, qint64 maxBytes) {
    QFile f(path);
    if (!fileExists(path) || !f.open(QIODevice::ReadOnly))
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

bool fileExists(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace vellora::config
