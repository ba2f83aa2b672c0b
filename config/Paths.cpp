// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/Paths.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace vellora::config {

namespace {

// Uses lstat, which looks at a symbolic link itself rather than what it points to. A link whose
// target is gone therefore still counts as existing, and findInFolder keeps its exact spelling.
bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Reads the folder's entries and returns the first name that equals part when letter case is
// ignored. The result is empty when the folder cannot be opened or nothing matches. An empty
// folder stands for the root "/". When two spellings differ only in case, readdir's order decides
// which one wins.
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

// A name refused by climbsAbove gives an empty path before anything on disk is looked at.
QString findInFolder(const QString& folder, const QString& name) {
    if (platform::climbsAbove(name))
        return {};
    QString path = folder;
    QString rest = name;
    rest.replace(u'\\', u'/');
    for (const QString& part : rest.split(u'/', Qt::SkipEmptyParts)) {
        const QString direct = path + u'/' + part;
        // "." and ".." are joined as written, without looking at the disk.
        if (part == u"." || part == u".." || exists(direct)) {
            path = direct;
            continue;
        }
        const QString other = caseMatch(path, part);
        // Example: folder "/i", name "sys\\engine.ini". The "\\" becomes "/". There is no
        // "/i/sys", but "/i/Sys" exists, so the path becomes "/i/Sys"; then "engine.ini" finds
        // "Engine.ini". Below a part that exists in no spelling, caseMatch cannot open the folder,
        // so every later part stays as written.
        path += u'/' + (other.isEmpty() ? part : other);
    }
    return path;
}

// stat follows links, so a link counts by what it points to. A dangling link is no file here,
// unlike with exists above.
bool fileExists(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace vellora::config
