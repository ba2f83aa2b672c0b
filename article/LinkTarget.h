// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/IssueConfig.h"

#include <QString>
#include <QStringList>

namespace vellora::article {

// Where a link leads, as the reader follows it.
struct LinkTarget {
    enum Kind {
        Article,     // path: the article in Texts
        Video,       // path: the video in Videos
        Archive,     // path: the archive in RARs
        Sound,       // path: the sound in Sounds
        PictureShow, // pictures: the show's names as written
        File,        // path: a file inside the issue folder
        Address,     // url: a web or mail address
        Outside,     // a path leading out of the issue folder
        Refused,     // something the reader's opener does not take
    };
    Kind kind = Refused;
    QString path;
    QString url;
    QStringList pictures;
};

// filesFolder is the folder beside Engine.pak: the archives' RARs folder and
// the root of relative file links.
LinkTarget resolveLink(const config::IssueConfig& issue, const QString& filesFolder,
                       const QString& kind, const QStringList& targets);

} // namespace vellora::article
