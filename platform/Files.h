// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vellora::platform {

// The whole regular file, or nothing when it cannot be read or is larger
// than maxBytes.
std::optional<QByteArray> readFileUpTo(const QString& path, qint64 maxBytes);

} // namespace vellora::platform
