// SPDX-License-Identifier: GPL-2.0-or-later
#include "editor/IssueWalk.h"

#include "article/ArticleEngine.h"
#include "article/Markup.h"
#include "config/Paths.h"
#include "config/ScreenDefs.h"
#include "config/ShellTarget.h"
#include "config/Text.h"
#include "screen/IssueFonts.h"

#include <QDir>
#include <QFileInfo>

namespace vellora::editor {

using config::asciiUpper;
using config::namePart;

ArticleScan scanArticle(const QStringList& lines) {
    ArticleScan scan;
    for (int n = 1; n <= lines.size(); ++n) {
        const QString& line = lines[n - 1];
        for (const article::TCommand& c :
             article::NactiUdaje(line.isEmpty() ? QStringLiteral(" ") : line)) {
            if (c.isText())
                continue;
            // Command names are compared after asciiUpper, so "#lnkt" matches "#LNKT".
            const QString word = asciiUpper(c.Name);
            // Link commands: the kind and then the targets, after the text or
            // picture and, for the placed ones, the position.
            int kindAt = 0;
            // The kind's parameter index: for "#LNKT text kind a b", P(1) is the text, P(2) the
            // kind and P(3) on are targets. The XY forms take two position parameters first, so
            // their kind is P(4).
            if (word == u"#LNKT" || word == u"#LNKP")
                kindAt = 2;
            else if (word == u"#LNKTXY" || word == u"#LNKPXY")
                kindAt = 4;
            // Picture links are recorded both as pictures (P(1)) and as links.
            if (word == u"#PIC" || word == u"#PICXY" || word == u"#BCK" || word == u"#LNKP" ||
                word == u"#LNKPXY")
                scan.pictures.push_back({n, word, {}, {c.P(1)}, {}});
            if (word == u"#SOUND")
                scan.sounds.push_back({n, word, {}, {c.P(1)}, {}});
            if (kindAt > 0) {
                MarkupRef link{n, word, asciiUpper(c.P(kindAt)), {}, c.P(1)};
                // At most 45 targets are kept. A #LNKT with 50 parameters keeps P(3) through
                // P(47).
                for (int i = kindAt + 1; i <= c.ParamCount && link.targets.size() < 45; ++i)
                    link.targets << c.P(i);
                scan.links.push_back(link);
            }
        }
    }
    return scan;
}

// Entries come in this order: rubric articles, then DMTEXT items, then Main/ErrorText. Each
// carries its line in Sys/Engine.ini as the place.
std::vector<Entry> navigationEntries(const config::IssueConfig& issue,
                                     const config::ProfileIndex& ini) {
    const QString engineIni = QStringLiteral("Sys/Engine.ini");
    std::vector<Entry> entries;
    for (const config::RubricDef& r : config::readRubrics(issue))
        if (!r.article.isEmpty())
            entries.push_back({r.article, {engineIni, ini.line(QStringLiteral("Rubrics"), r.key)}});
    // Only items whose command is DMTEXT, in any letter case, lead to an article. Their argument
    // names it.
    for (const config::ItemDef& item : config::readItems(issue))
        if (asciiUpper(item.command) == u"DMTEXT")
            entries.push_back(
                {item.argument, {engineIni, ini.line(QStringLiteral("Items"), item.key)}});
    const QString error = issue.ini(QStringLiteral("Main"), QStringLiteral("ErrorText"));
    if (!error.isEmpty())
        entries.push_back({error, {engineIni, ini.line(QStringLiteral("Main"), "ErrorText")}});
    return entries;
}

// Fonts are registered before the text area is read and handed to the engine, and the area is
// returned for the caller's layout.
config::TextArea prepareHeadless(article::ArticleEngine& engine, const config::IssueConfig& issue) {
    screen::registerIssueFonts(issue);
    const config::TextArea area = config::readTextArea(issue);
    engine.setTextArea(area.rect, area.pageWidth());
    return area;
}

QString relativeName(const config::IssueConfig& issue, const QString& path) {
    const QString root = QDir(issue.TempDir()).absolutePath();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The root + '/' test stops root "/tmp/abc" from matching "/tmp/abc2/x". Paths outside the
    // root come back unchanged.
    return absolute.startsWith(root + u'/') ? absolute.mid(root.size() + 1) : path;
}

// Maps a name to ASCII letters, digits, '-' and '.', escaping any other character as '_' plus at
// least two hex digits. For example, "a b" gives "a_20b", a leading '.' gives "_2e", and an empty
// name gives "_".
QString safeName(const QString& name) {
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            u == '-' || (u == '.' && !out.isEmpty()))
            out += c;
        else
            out += QStringLiteral("_%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
    }
    return out.isEmpty() ? QStringLiteral("_") : out;
}

} // namespace vellora::editor
