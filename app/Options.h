#pragma once

#include <QString>
#include <QStringList>

namespace vellora::app {

struct StartOptions {
    QString issueDir;         // the executable's folder unless --issue is given
    bool developMode = false; // the last argument is exactly "/develope"
    bool help = false;
    QString render;   // --render NAME: write the article's page as a PNG
    QString out;      // --out FILE.png
    QString pageInfo; // --page-info NAME: print the page's layout as JSON
    bool headless() const { return !render.isEmpty() || !pageInfo.isEmpty(); }
    QString error; // a usage error, for standard error
};

// args without the program name. Words that are no option are ignored, as
// the reader always did with its command line.
StartOptions parseOptions(const QStringList& args, const QString& executableDir);

QString usageText();

} // namespace vellora::app
