// SPDX-License-Identifier: GPL-2.0-or-later
#include "editor/Render.h"

#include "editor/IssueCheck.h"
#include "editor/IssueWalk.h"

#include "article/ArticleEngine.h"
#include "config/Paths.h"
#include "config/TextArea.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace vellora::editor {

namespace {

// Wraps the string in a one-element JSON array and cuts off the brackets, which leaves a quoted
// and escaped JSON string: for a"b the array is ["a\"b"] and the result is "a\"b".
QByteArray jsonString(const QString& s) {
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// One line of JSON, keys in the order editors' scripts read them.
QByteArray pageInfo(const article::ArticleEngine& engine, QSize page) {
    // Built by concatenation rather than as a JSON object, so the keys come out in exactly this
    // order.
    QByteArray json = "{\"width\": " + QByteArray::number(page.width()) +
                      ", \"height\": " + QByteArray::number(page.height()) +
                      ", \"lines\": " + QByteArray::number(engine.text().LineCount) +
                      ", \"links\": [";
    // Puts a comma before every link object except the first.
    bool first = true;
    for (const article::TLink& link : engine.links().Links) {
        // Link slots that are not in use are left out of the list.
        if (!link.Used)
            continue;
        QByteArray targets;
        // Empty targets are dropped, so a link with the targets "A", "" and "B" is written as
        // ["A", "B"].
        for (const QString& t : link.Targets)
            if (!t.isEmpty())
                targets += (targets.isEmpty() ? "" : ", ") + jsonString(t);
        json += (first ? "" : ", ") + QByteArray("{\"left\": ") + QByteArray::number(link.Left) +
                ", \"top\": " + QByteArray::number(link.Top) +
                ", \"right\": " + QByteArray::number(link.Right) +
                ", \"bottom\": " + QByteArray::number(link.Bottom) +
                ", \"kind\": " + jsonString(link.Kind) + ", \"targets\": [" + targets + "]}";
        first = false;
    }
    // "error" holds the engine's last failure as an object with its line, command and text, or
    // null when the layout finished.
    json += "], \"error\": ";
    if (const auto& f = engine.lastFailure())
        json += "{\"line\": " + QByteArray::number(f->line) +
                ", \"command\": " + jsonString(f->command) + ", \"text\": " + jsonString(f->text) +
                "}";
    else
        json += "null";
    return json + "}";
}

} // namespace

int runPageTool(const config::StartOptions& options, config::IssueConfig& issue,
                platform::Platform platform) {
    // --render takes precedence; --page-info names the article only when no render name is given.
    const QString name = options.render.isEmpty() ? options.pageInfo : options.render;
    const QString file = QFileInfo(QString(name).replace(u'\\', u'/')).fileName();
    // A missing article ends the tool with status 2, before any engine is made.
    if (!config::fileExists(issue.dataFile(QStringLiteral("Texts"), file))) {
        std::fprintf(stderr, "vellora: no article %s in Texts\n", qPrintable(name));
        return 2;
    }

    // In silence: no sound, viewer or archive is started by laying out.
    article::ArticleEngine engine(issue, *platform.dialogs, {platform.shell});
    const config::TextArea area = prepareHeadless(engine, issue);
    engine.Otevri_Clanek(name, true, true);
    // An article that stopped before its page was made gives a black page
    // of the text area's size.
    const auto& failure = engine.lastFailure();
    // The page counts as made unless the failure happened before the page existed; a failure later
    // on still leaves a page.
    const bool made = !(failure && failure->beforePage);
    const QSize size =
        made ? engine.pageList().size() : QSize(area.pageWidth(), area.rect.height());

    // In page-info mode the JSON line is the only output, and the status is 1 when the layout
    // failed and 0 otherwise.
    if (options.render.isEmpty()) {
        std::fprintf(stdout, "%s\n", pageInfo(engine, size).constData());
        return failure ? 1 : 0;
    }
    QImage page;
    if (made) {
        page = engine.pageImage();
        // The picture can be shorter than the page list says; it is still written, with a warning
        // naming both heights.
        if (page.height() < size.height())
            std::fprintf(stderr,
                         "vellora: the page is %d rows long; the picture holds its first %d\n",
                         size.height(), page.height());
    } else {
        page = QImage(size, QImage::Format_RGB32);
        page.fill(Qt::black);
    }
    // A PNG that cannot be saved gives status 2, the same as a missing article.
    if (!page.save(options.out, "PNG")) {
        std::fprintf(stderr, "vellora: cannot write %s\n", qPrintable(options.out));
        return 2;
    }
    // The picture is written even when the layout failed; only the status tells the caller that it
    // failed.
    return engine.lastFailure() ? 1 : 0;
}

int runPageTool(const config::StartOptions& options, const QByteArray& packPassword,
                platform::RarArchive& rar, platform::Preferences& preferences,
                const config::Codepage& codepage, platform::Platform platform) {
    const QString pack = config::findInFolder(options.issueDir, QStringLiteral("Engine.pak"));
    // Without develop mode an issue must have Engine.pak. The message tells a plain data folder
    // (one with Sys/Engine.ini) apart from a folder that is no issue.
    if (!options.developMode && !config::fileExists(pack)) {
        const bool data = config::fileExists(
            config::findInFolder(options.issueDir, QStringLiteral("Sys/Engine.ini")));
        std::fprintf(stderr,
                     data ? "vellora: %s has no Engine.pak; a folder of issue data is read with "
                            "/develope\n"
                          : "vellora: %s has no Engine.pak and no Sys/Engine.ini: not an issue\n",
                     qPrintable(options.issueDir));
        return 2;
    }
    IssueData data = issueData(options, packPassword, rar);
    // A pack that does not open, or one without an ini outside develop mode, prints the pack's
    // findings and then ends with status 2.
    if (!data.ready || (!options.developMode && !data.hasIni())) {
        for (const Finding& f : data.packFindings)
            std::fprintf(stderr, "%s\n", formatFinding(f).toUtf8().constData());
        std::fprintf(stderr, "vellora: the data pack of %s does not open\n",
                     qPrintable(options.issueDir));
        return 2;
    }
    config::IssueConfig issue(data.folder, true, codepage, preferences);
    return runPageTool(options, issue, platform);
}

} // namespace vellora::editor
