#include "platform/linux/UnrarArchive.h"

#include <QDir>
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

int UnrarArchive::open(const QString& path) {
    close();
    std::vector<wchar_t> name = wide(path);
    std::vector<wchar_t> commentW(kCommentChars, 0);
    RAROpenArchiveDataEx data{};
    data.ArcNameW = name.data();
    data.OpenMode = RAR_OM_EXTRACT;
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
    commentComplete_ = data.CmtState == 1;
    comment_ = commentComplete_ ? QString::fromWCharArray(commentW.data()) : QString();
    return ERAR_SUCCESS;
}

int UnrarArchive::readHeader(RarEntry& entry) {
    if (!handle_)
        return ERAR_BAD_ARCHIVE;
    RARHeaderDataEx header{};
    const int result = RARReadHeaderEx(handle_, &header);
    if (result != ERAR_SUCCESS)
        return result;
    entry.name = QString::fromWCharArray(header.FileNameW).replace(u'\\', u'/');
    entry.flags = header.Flags;
    entry.packedSize = (quint64(header.PackSizeHigh) << 32) | header.PackSize;
    return ERAR_SUCCESS;
}

void UnrarArchive::setPassword(const QByteArray& password) {
    if (!handle_)
        return;
    QByteArray p = password;
    RARSetPassword(handle_, p.data());
}

int UnrarArchive::extract(const QString& targetFolder) {
    if (!handle_)
        return ERAR_BAD_ARCHIVE;
    // By folder only: the library then keeps "../" and absolute names, and
    // links leading out, inside the folder.
    std::vector<wchar_t> dest = wide(QDir::toNativeSeparators(targetFolder));
    return RARProcessFileW(handle_, RAR_EXTRACT, dest.data(), nullptr);
}

void UnrarArchive::close() {
    if (handle_)
        RARCloseArchive(handle_);
    handle_ = nullptr;
}

} // namespace vellora::platform
