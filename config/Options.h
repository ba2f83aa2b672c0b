// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vellora::config {

struct StartOptions {
    QString issueDir;         // the executable's folder unless an issue is named
    bool issueNamed = false;  // by --issue or a path on the command line
    bool developMode = false; // the last argument is exactly "/develope"
    bool help = false;
    QString render;      // --render NAME: write the article's page as a PNG
    QString out;         // --out FILE.png
    QString pageInfo;    // --page-info NAME: print the page's layout as JSON
    bool check = false;  // --check: report every problem of the issue
    bool strict = false; // --strict: warnings fail the check too
    QString exportSite;  // --export-site OUT: write the issue as a web site
    bool force = false;  // --force: write into an OUT with files in it
    bool window = false; // --window: in a window instead of the whole screen
    QString search;      // --search WORDS: print the lines that hold them
    bool watch = false;  // --watch: with --check, check again after each change
    // The editors' tools that take the whole issue, not one article.
    bool issueTool() const { return check || !exportSite.isEmpty() || !search.isEmpty(); }
    bool headless() const { return !render.isEmpty() || !pageInfo.isEmpty() || issueTool(); }
    QString error; // a usage error, for standard error
    // A path on the command line that names a file but no issue.
    QString pathProblem;
};

// args without the program name. An issue can also be named by a path: its
// folder, its Engine.pak, or its Sys/Engine.ini (which reads the unpacked
// folders, as development mode does). A path that holds no issue is no
// usage error: the start says what is missing. Other words starting with
// "/" and no further "/" are switches, ignored as the reader always did.
StartOptions parseOptions(const QStringList& args, const QString& executableDir);

QString usageText();
// The forms of the command line alone, for a usage error.
QString shortUsage();

} // namespace vellora::config
