// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/Files.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace vellora::config {

// Issues are written on systems whose file names ignore letter case and use
// "\" between folders. Joins name to folder and finds each part on disk: the
// exact spelling first, else the only-case-differing one. A part that exists
// in no spelling is kept as written, so the result names a missing file.
// A name that would lead out of the folder ("..\..\etc\passwd") gives an
// empty path: for the reader it is a file that is not there.
QString findInFolder(const QString& folder, const QString& name);

// True for an existing regular file (symbolic links to one included).
bool fileExists(const QString& path);
bool folderExists(const QString& path);

// Largest files the reader takes from an issue, far above any real one: a
// larger file is treated like one that cannot be read.
namespace limits {
constexpr qint64 kIniBytes = 1 << 20;
constexpr qint64 kArticleBytes = 16 << 20;
constexpr qint64 kPictureBytes = 64 << 20;
constexpr qint64 kCursorBytes = 4 << 20;
} // namespace limits

using platform::readFileUpTo;

} // namespace vellora::config
