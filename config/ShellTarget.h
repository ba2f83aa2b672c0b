// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace vellora::config {

// What the desktop's opener may be handed for a target an issue names:
// - "http", "https", "ftp" and "mailto" addresses, as written;
// - "www." at the start makes a web address, as readers have always typed;
// - a file path, relative ones taken from the issue folder, when the file
//   lies inside the issue folder.
// Anything else (other schemes, files outside the issue) is refused, like a
// path the opener cannot open.
std::optional<QUrl> shellTarget(const QString& target, const QString& issueFolder);

} // namespace vellora::config
