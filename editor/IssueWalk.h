// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/ArticleEngine.h"
#include "config/Ini.h"
#include "config/IssueConfig.h"
#include "config/TextArea.h"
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

// An article the reader can reach, and the first place that leads to it.
struct Entry {
    QString article; // as written
    Place from;
};

// The articles the navigation screen opens: the rubrics', the DMTEXT items'
// and the error article, in that order.
std::vector<Entry> navigationEntries(const config::IssueConfig& issue,
                                     const config::ProfileIndex& ini);

// Makes an engine lay pages out as the reader's does, without a window: the
// issue's fonts registered and the page as wide as the issue's text area,
// which it returns.
config::TextArea prepareHeadless(article::ArticleEngine& engine, const config::IssueConfig& issue);

// The path of a data file relative to the data folder, for reports.
QString relativeName(const config::IssueConfig& issue, const QString& path);

// A name reduced to characters safe in file names and URLs on every system:
// letters, digits, '.' and '-' stay, anything else becomes "_" and its
// code, so different names stay different.
QString safeName(const QString& name);

} // namespace vellora::editor
