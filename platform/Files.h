// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vellora::platform {

// The whole regular file, or nothing when it cannot be read or is larger
// than maxBytes.
std::optional<QByteArray> readFileUpTo(const QString& path, qint64 maxBytes);

// A file that ships with the reader: the one the environment variable names
// when it is set, else the file beside the program, else the file in the
// installed folder (relative to the program's folder).
QString programFile(const char* variable, const QString& name, const QString& installedFolder);

// A name that stays inside whatever folder it is taken in: relative, with
// no drive, and no ".." that climbs above where it starts ("\" separates
// folders too). Read as written: links on disk are for liesWithin.
bool staysInside(const QString& name);
// Whether a relative name's ".." parts climb above where it starts.
bool climbsAbove(const QString& name);

// The path as it really lies on disk: every link followed as far as the
// path exists, the part that does not exist yet added as written.
QString resolvedOnDisk(const QString& path);

// Whether the path, as it really lies on disk, is the folder or lies below
// it (the folder as it really lies too); false when the folder is not there.
bool liesWithin(const QString& path, const QString& folder);

// A function of a module the reader loads only when it needs it (mail,
// sound, video), or null when the module or the function is missing. The
// module stays loaded: the function's code lives in it.
QFunctionPointer moduleSymbol(const QString& module, const char* name);
template <class Function> Function moduleFunction(const QString& module, const char* name) {
    return reinterpret_cast<Function>(moduleSymbol(module, name));
}

} // namespace vellora::platform
