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

} // namespace vellora::platform
