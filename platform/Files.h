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

// A function of a module the reader loads only when it needs it (mail,
// sound, video), or null when the module or the function is missing. The
// module stays loaded: the function's code lives in it.
QFunctionPointer moduleSymbol(const QString& module, const char* name);
template <class Function> Function moduleFunction(const QString& module, const char* name) {
    return reinterpret_cast<Function>(moduleSymbol(module, name));
}

} // namespace vellora::platform
