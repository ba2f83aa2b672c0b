#pragma once

#include "config/Ini.h"
#include "config/IssueConfig.h"
#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace vellora::editor {

// Where something an editor wrote lies: a file of the issue's data, relative
// to its data folder ("Texts/uvod.txt"), and its line from 1.
struct Place {
    QString file;
    int line = 0;
};

// A file or link command of an article, at its line.
struct MarkupRef {
    int line = 0;
    QString command;     // the command word in upper case ("#PIC")
    QString kind;        // a link's kind ("CLANEK"), empty for files
    QStringList targets; // a link's targets as written; a file's name
    QString shown;       // a link's text or picture
};

// What an article's markup names: pictures, sounds and links.
struct ArticleScan {
    std::vector<MarkupRef> pictures; // #PIC, #PICXY, #BCK and link pictures
    std::vector<MarkupRef> sounds;   // #SOUND
    std::vector<MarkupRef> links;
};

ArticleScan scanArticle(const QStringList& lines);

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

// An article the reader can reach, and the first place that leads to it.
struct Entry {
    QString article; // as written
    Place from;
};

// The articles the navigation screen opens: the rubrics', the DMTEXT items'
// and the error article, in that order.
std::vector<Entry> navigationEntries(const config::IssueConfig& issue,
                                     const config::ProfileIndex& ini);

// The path of a data file relative to the data folder, for reports.
QString relativeName(const config::IssueConfig& issue, const QString& path);

// A name reduced to characters safe in file names and URLs on every system:
// letters, digits, '.' and '-' stay, anything else becomes "_" and its
// code, so different names stay different.
QString safeName(const QString& name);

} // namespace vellora::editor
