// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/UnrarArchive.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The library's header speaks the names of the platform it came from.
#define PASCAL
#define CALLBACK
using HANDLE = void*;
using LPARAM = long;
using UINT = unsigned int;
#include <unrar/dll.hpp>

namespace vellora::platform {

namespace {

// Comments hold up to 16 KiB and the closing NUL.
constexpr unsigned kCommentChars = 16385;

std::vector<wchar_t> wide(const QString& s) {
    std::vector<wchar_t> w(static_cast<std::size_t>(s.size()) * 2 + 1, 0);
    const qsizetype n = s.toWCharArray(w.data());
    w[static_cast<std::size_t>(n)] = 0;
    return w;
}

} // namespace

UnrarArchive::~UnrarArchive() {
    close();
}

int UnrarArchive::callback(unsigned message, long self, long p1, long p2) {
    auto* rar = reinterpret_cast<UnrarArchive*>(self);
    switch (message) {
    case UCM_PROCESSDATA:
        rar->entryBytes_ += quint64(p2);
        if (rar->capture_)
            rar->capture_->append(reinterpret_cast<const char*>(p1), qsizetype(p2));
        if (rar->onData)
            rar->onData(rar->entryBytes_);
        return 1;
    case UCM_CHANGEVOLUME:
    case UCM_CHANGEVOLUMEW:
        // Nobody is there to insert a missing volume.
        return p2 == RAR_VOL_ASK ? -1 : 1;
    default:
        // The password is set before every entry; the library asks for no
        // other.
        return -1;
    }
}

int UnrarArchive::openIn(const QString& path, bool listOnly) {
    close();
    path_ = path;
    listOnly_ = listOnly;
    std::vector<wchar_t> name = wide(path);
    std::vector<wchar_t> commentW(kCommentChars, 0);
    RAROpenArchiveDataEx data{};
    data.ArcNameW = name.data();
    data.OpenMode = listOnly ? RAR_OM_LIST : RAR_OM_EXTRACT;
    // The wide buffer: a narrow one loses a Czech comment under the C locale.
    data.CmtBufW = commentW.data();
    data.CmtBufSize = kCommentChars;
    handle_ = RAROpenArchiveEx(&data);
    if (data.OpenResult != ERAR_SUCCESS || !handle_) {
        if (handle_)
            RARCloseArchive(handle_);
        handle_ = nullptr;
        return data.OpenResult != ERAR_SUCCESS ? int(data.OpenResult) : ERAR_EOPEN;
    }
    RARSetCallback(handle_, &UnrarArchive::callback, reinterpret_cast<LPARAM>(this));
    solid_ = (data.Flags & ROADF_SOLID) != 0;
    commentComplete_ = data.CmtState == 1;
    comment_ = commentComplete_ ? QString::fromWCharArray(commentW.data()) : QString();
    return ERAR_SUCCESS;
}

int UnrarArchive::readHeader(RarEntry& entry) {
    if (!handle_)
        return ERAR_BAD_ARCHIVE;
    RARHeaderDataEx header{};
    std::vector<wchar_t> linkTarget(4096, 0);
    header.RedirName = linkTarget.data();
    header.RedirNameSize = unsigned(linkTarget.size());
    const int result = RARReadHeaderEx(handle_, &header);
    if (result != ERAR_SUCCESS)
        return result;
    linkTarget.back() = 0;
    // Unix and the systems of its family keep the file's mode as attributes.
    const QString stored = QString::fromWCharArray(header.FileNameW);
    header_ = {QString(stored).replace(u'\\', u'/'),
               stored.contains(u'\\'),
               header.HostOS == 3 || header.HostOS == 5,
               header.FileAttr,
               header.RedirType,
               QString::fromWCharArray(linkTarget.data()),
               (header.Flags & RHDF_DIRECTORY) != 0,
               (quint64(header.UnpSizeHigh) << 32) | header.UnpSize};
    entry.name = header_.name;
    entry.flags = header.Flags;
    entry.packedSize = (quint64(header.PackSizeHigh) << 32) | header.PackSize;
    entry.unpackedSize = (quint64(header.UnpSizeHigh) << 32) | header.UnpSize;
    return ERAR_SUCCESS;
}

void UnrarArchive::setPassword(const QByteArray& password) {
    if (!handle_)
        return;
    QByteArray p = password;
    RARSetPassword(handle_, p.data());
}

namespace {

// The folder the entry would be written into, as it is on disk now: none of
// its parts that exist may lead out of the target folder by a link.
bool parentInside(const QString& target, const QString& name) {
    QString parent = QFileInfo(target + u'/' + name).path();
    while (!QFileInfo::exists(parent) && parent.size() > target.size())
        parent = QFileInfo(parent).path();
    return liesWithin(parent, target);
}

} // namespace

bool UnrarArchive::mayWrite(const QString& target) const {
    const Header& h = header_;
    if (!staysInside(h.name))
        return false;
    if (h.unix) {
        const quint32 type = h.attributes & S_IFMT;
        if (type == S_IFCHR || type == S_IFBLK || type == S_IFIFO || type == S_IFSOCK)
            return false;
    }
    if (QDir(target).exists() && !parentInside(target, h.name))
        return false;
    if (h.link == 0)
        return true;
    // Symbolic links and junctions point from the entry's own folder; hard
    // links and copies name another entry of the archive.
    const QString from = h.link <= 3 ? QFileInfo(h.name).path() : QString();
    return staysInside((from.isEmpty() || from == u"." ? QString() : from + u'/') + h.linkTarget);
}

int UnrarArchive::extract(const QString& targetFolder) {
    if (!handle_)
        return ERAR_BAD_ARCHIVE;
    entryBytes_ = 0;
    // Whatever the installed library lets through: nothing is written
    // outside the folder, by its name, through a link on disk, or as a link
    // that leads out; and no device or pipe is made.
    if (!mayWrite(targetFolder)) {
        RARProcessFileW(handle_, RAR_SKIP, nullptr, nullptr);
        return ERAR_ECREATE;
    }
    const QString made = targetFolder + u'/' + header_.name;
    int result;
    if (header_.backslashes && header_.link == 0) {
        if (!QDir().mkpath(header_.directory ? made : QFileInfo(made).path())) {
            RARProcessFileW(handle_, RAR_SKIP, nullptr, nullptr);
            return ERAR_ECREATE;
        }
        if (header_.directory)
            return RARProcessFileW(handle_, RAR_SKIP, nullptr, nullptr);
        std::vector<wchar_t> file = wide(made);
        result = RARProcessFileW(handle_, RAR_EXTRACT, nullptr, file.data());
    } else {
        // By folder only: the library then keeps "../" and absolute names,
        // and links leading out, inside the folder.
        std::vector<wchar_t> dest = wide(QDir::toNativeSeparators(targetFolder));
        result = RARProcessFileW(handle_, RAR_EXTRACT, dest.data(), nullptr);
    }
    // An old archive keeps a link's target in the data: known only now.
    // A file cut short by a full disk is not left to be read as the whole.
    if ((result == ERAR_EWRITE || result == ERAR_ECREATE) && header_.link == 0 &&
        !header_.directory)
        QFile::remove(made);
    const QFileInfo link(made);
    // The library skips a link it finds unsafe and still answers success:
    // nothing was written, and the entry failed.
    if (result == ERAR_SUCCESS && header_.link != 0 && !link.isSymLink() && !link.exists())
        return ERAR_ECREATE;
    // Where it really leads, through every link on disk: "c -> b/.." with
    // "b -> ." reads as inside and is not.
    if (result == ERAR_SUCCESS && link.isSymLink() && !liesWithin(made, targetFolder)) {
        QFile::remove(made);
        return ERAR_ECREATE;
    }
    return result;
}

bool UnrarArchive::hold(quint64 maxBytes) {
    if (!handle_ || header_.link != 0 || header_.directory || header_.size > maxBytes)
        return false;
    Held held;
    held.data.reserve(qsizetype(header_.size));
    entryBytes_ = 0;
    capture_ = &held.data;
    held.code = RARProcessFileW(handle_, RAR_TEST, nullptr, nullptr);
    capture_ = nullptr;
    held_ = std::move(held);
    return true;
}

int UnrarArchive::writeHeld(const QString& targetFolder) {
    Held held = std::move(*held_);
    held_.reset();
    if (held.code != ERAR_SUCCESS)
        return held.code;
    if (!mayWrite(targetFolder))
        return ERAR_ECREATE;
    const QString path = targetFolder + u'/' + header_.name;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return ERAR_ECREATE;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ERAR_ECREATE;
    if (f.write(held.data) == held.data.size() && f.flush())
        return ERAR_SUCCESS;
    // A full disk leaves no cut file behind to be read as the whole.
    f.close();
    f.remove();
    return ERAR_EWRITE;
}

int UnrarArchive::skip() {
    if (!handle_)
        return ERAR_BAD_ARCHIVE;
    return RARProcessFileW(handle_, RAR_SKIP, nullptr, nullptr);
}

void UnrarArchive::close() {
    held_.reset();
    if (handle_)
        RARCloseArchive(handle_);
    handle_ = nullptr;
}

} // namespace vellora::platform
