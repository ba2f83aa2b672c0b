// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <string>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellora::config {

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Returns the reason the folder is unsafe, or empty. A missing folder is safe.
QString checkOwnFolder(const QString& path) {
    // lstat judges the path itself, so a link is caught before anything follows it. A missing path
    // (ENOENT) is fine. Any other failure, such as no permission to look, counts as unsafe.
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : QStringLiteral("složku %1 nelze prověřit").arg(path);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 je symbolický odkaz").arg(path);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 není složka").arg(path);
    // The owner is compared with the real user ID of the process.
    if (st.st_uid != ::getuid())
        return QStringLiteral("složka %1 patří jinému uživateli").arg(path);
    return {};
}

} // namespace

// The runtime folder is used only if it is a folder owned by this user. Otherwise the per-user
// folder goes below the temp path, for example "/tmp/vellora-1000/Engine.tmp" for user 1000 when
// the temp path is /tmp.
QString normalWorkFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && ::stat(native(runtime).constData(), &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
        return runtime + QStringLiteral("/vellora/Engine.tmp");
    return QDir::tempPath() + QStringLiteral("/vellora-%1/Engine.tmp").arg(::getuid());
}

// Only the immediate parent is created; the folder above it must already exist. The parent is
// checked before mkdir so that no link or foreign folder is used. EEXIST is accepted, because the
// folder may already be there.
QString prepareWorkFolder(const QString& workFolder) {
    const QString parent = QFileInfo(workFolder).absolutePath();
    if (QString why = checkOwnFolder(parent); !why.isEmpty())
        return why;
    if (::mkdir(native(parent).constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("složku %1 nelze vytvořit").arg(parent);
    // Checked again after mkdir: between the first check and mkdir, something else could have put
    // a link or a foreign folder at that path.
    if (QString why = checkOwnFolder(parent); !why.isEmpty())
        return why;
    // Our own folder, possibly left open by hand: keep others out of it.
    ::chmod(native(parent).constData(), 0700);
    // Finally the working folder itself, which may still be missing.
    return checkOwnFolder(workFolder);
}

// Defined out of line, so that unique_ptr<QLockFile> is destroyed where QLockFile is a complete
// type.
ReaderLock::ReaderLock() = default;
ReaderLock::~ReaderLock() = default;

// When the folder is unsafe, this returns true with no lock held, so the reader runs unguarded.
// The lock file lies in the parent folder, beside the working folder. tryLock(0) does not wait.
// Only LockFailedError, meaning another process holds the lock, gives false; any other error, such
// as no permission, gives true without a lock.
bool ReaderLock::acquire(const QString& workFolder) {
    if (!prepareWorkFolder(workFolder).isEmpty())
        return true;
    file_ = std::make_unique<QLockFile>(QFileInfo(workFolder).absolutePath() +
                                        QStringLiteral("/reader.lock"));
    file_->setStaleLockTime(0); // only a dead owner makes a lock stale
    if (file_->tryLock(0))
        return true;
    const bool held = file_->error() == QLockFile::LockFailedError;
    // Nothing is kept after a failed try, so the object holds a lock exactly when file_ is set.
    file_.reset();
    return !held;
}

// Only the top level is handled. Sub-folders are skipped, so rmdir at the end fails silently while
// any of them remain. rmdir is tried even when the folder cannot be listed.
void DelDirEx(const QString& folder) {
    const QByteArray dirPath = native(folder);
    if (DIR* dir = ::opendir(dirPath.constData())) {
        const int fd = ::dirfd(dir);
        while (const dirent* e = ::readdir(dir)) {
            const char* name = e->d_name;
            if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
                continue;
            struct stat st {};
            // AT_SYMLINK_NOFOLLOW gives the link's own mode, so a link to a folder is not skipped
            // as a folder.
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
                continue;
            // Links are removed whatever their mode; regular files only when the owner may write
            // them.
            if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))
                continue;
            ::unlinkat(fd, name, 0);
        }
        ::closedir(dir);
    }
    ::rmdir(dirPath.constData());
}

namespace {

// Empties the folder open as dirFd, however deep, hidden or read-only its
// entries: a folder of ours that is only write-protected is opened up
// first. Symbolic links go themselves; what they point at stays.
void removeContents(int dirFd) {
    // fdopendir takes over dirFd and closedir releases it later; on failure the descriptor is
    // closed here so it does not leak.
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    // Sub-folders are only handled once the listing has been read to its end. Each level of the
    // recursion keeps one directory open, so a tree N deep holds N descriptors at once.
    std::vector<std::string> folders;
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        struct stat st {};
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            folders.emplace_back(name);
        else
            ::unlinkat(dirFd, name, 0);
    }
    // Owner rwx comes first, so that a folder that cannot be read or searched can still be opened
    // and emptied. For a folder of another user the chmod fails silently, and so does its removal.
    for (const std::string& name : folders) {
        ::fchmodat(dirFd, name.c_str(), S_IRWXU, 0);
        // O_NOFOLLOW: if the name has been swapped for a link since fstatat, the open fails and
        // nothing behind the link is touched. unlinkat with AT_REMOVEDIR then fails on the link as
        // well.
        const int sub = ::openat(dirFd, name.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // removeContents closes sub on every path it takes.
        if (sub >= 0)
            removeContents(sub);
        ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    }
    ::closedir(dir);
}

} // namespace

// lstat makes a link, a file or a missing path return at once. The chmod lets the top folder be
// opened even when it is read-only. rmdir only succeeds when removeContents emptied it.
void DelDirTree(const QString& folder) {
    const QByteArray path = native(folder);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    ::chmod(path.constData(), S_IRWXU);
    // O_NOFOLLOW refuses a path that has become a link since the lstat.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        removeContents(fd);
    ::rmdir(path.constData());
}

} // namespace vellora::config
