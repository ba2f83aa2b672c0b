// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/ShellTarget.h"

#include "platform/Files.h"

#include "config/Paths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vellora::config {

// A target of only white space is refused.
std::optional<QUrl> shellTarget(const QString& target, const QString& issueFolder) {
    if (target.trimmed().isEmpty())
        return std::nullopt;
    // The scheme needs at least two characters, so "C:" never matches here and falls through to
    // the drive check below.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    if (const auto m = scheme.match(target); m.hasMatch()) {
        const QString s = m.captured(1).toLower();
        // The scheme is compared in lower case, so "HTTP:" is accepted, while the URL is built
        // from the target as written.
        if (s != u"http" && s != u"https" && s != u"ftp" && s != u"mailto")
            return std::nullopt;
        const QUrl url(target, QUrl::TolerantMode);
        return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
    }
    if (target.startsWith(u"www.", Qt::CaseInsensitive)) {
        const QUrl url(QStringLiteral("http://") + target, QUrl::TolerantMode);
        return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
    }
    // A drive path ("C:\...") names another machine's disk.
    if (target.size() >= 2 && target[1] == u':')
        return std::nullopt;
    // canonicalFilePath is empty when the issue folder does not exist, and then every file target
    // is refused.
    const QString root = QFileInfo(issueFolder).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    // An absolute path is taken as given; a relative one is matched case-insensitively in the
    // issue folder. A climbing name gives an empty path, which has no canonical form and is
    // refused below.
    const QString path = target.startsWith(u'/') ? target : findInFolder(root, target);
    // The file as it really lies, links followed, must be inside the issue.
    const QString real = QFileInfo(path).canonicalFilePath();
    // The issue folder itself is refused as well; only files and folders below it pass.
    if (real.isEmpty() || real == root || !platform::liesWithin(real, root))
        return std::nullopt;
    return QUrl::fromLocalFile(real);
}

} // namespace vellora::config
