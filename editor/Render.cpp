// SPDX-License-Identifier: GPL-2.0-or-later
#include "editor/Render.h"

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

QByteArray jsonString(const QString& s) {
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// One line of JSON, keys in the order editors' scripts read them.
QByteArray pageInfo(const article::ArticleEngine& engine, const QImage& page) {
    QByteArray json = "{\"width\": " + QByteArray::number(page.width()) +
                      ", \"height\": " + QByteArray::number(page.height()) +
                      ", \"lines\": " + QByteArray::number(engine.text().LineCount) +
                      ", \"links\": [";
    bool first = true;
    for (const article::TLink& link : engine.links().Links) {
        if (!link.Used)
            continue;
        QByteArray targets;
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
    const QString name = options.render.isEmpty() ? options.pageInfo : options.render;
    const QString file = QFileInfo(QString(name).replace(u'\\', u'/')).fileName();
    if (!config::fileExists(issue.dataFile(QStringLiteral("Texts"), file))) {
        std::fprintf(stderr, "vellora: no article %s in %s/Texts\n", qPrintable(name),
                     qPrintable(issue.TempDir()));
        return 2;
    }

    // In silence: no sound, viewer or archive is started by laying out.
    article::ArticleEngine engine(issue, *platform.dialogs, {platform.shell});
    const config::TextArea area = prepareHeadless(engine, issue);
    engine.Otevri_Clanek(name, true, true);
    // An article that stopped before its page was made gives a black page.
    QImage page = engine.pageImage();
    if (page.isNull()) {
        page = QImage(area.pageWidth(), area.rect.height(), QImage::Format_RGB32);
        page.fill(Qt::black);
    }

    if (!options.render.isEmpty()) {
        if (!page.save(options.out, "PNG")) {
            std::fprintf(stderr, "vellora: cannot write %s\n", qPrintable(options.out));
            return 2;
        }
    } else {
        std::fprintf(stdout, "%s\n", pageInfo(engine, page).constData());
    }
    return engine.lastFailure() ? 1 : 0;
}

} // namespace vellora::editor
