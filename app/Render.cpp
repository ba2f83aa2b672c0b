/*
 * Runs the editors' page tools without a window. It loads the program settings and the issue, lays
 * out the named article in the reader's text area, and then either saves the page as a PNG or
 * prints one JSON line describing it. The exit status is 2 when the article is missing or the PNG
 * cannot be written, 1 when layout reported a failure, and 0 otherwise.
 */
#include "app/Render.h"

#include "app/IssueFonts.h"
#include "app/TextArea.h"
#include "article/ArticleEngine.h"
#include "config/Paths.h"
#include "config/ProgramSettings.h"
#include "platform/linux/LinuxPlatform.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace vellora::app {

namespace {

// Gets a quoted, escaped JSON string by wrapping s in a one-element array and cutting off the
// brackets. For example, a"b becomes ["a\"b"] and then "a\"b".
QByteArray jsonString(const QString& s) {
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// One line of JSON, keys in the order editors' scripts read them.
QByteArray pageInfo(const article::ArticleEngine& engine) {
    // Built by hand rather than through QJsonObject, so the keys come out in exactly this order.
    QByteArray json = "{\"width\": " + QByteArray::number(engine.canvas.width()) +
                      ", \"height\": " + QByteArray::number(engine.canvas.height()) +
                      ", \"lines\": " + QByteArray::number(engine.LineCount) + ", \"links\": [";
    bool first = true;
    for (const article::TLink& link : engine.Links) {
        // Unused slots of Links are left out, so the list holds only the links on the page.
        if (!link.Used)
            continue;
        QByteArray targets;
        // Empty targets are skipped, so a link with one picture lists one target.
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
    // A layout failure is reported as an object with line, command and text; otherwise the value
    // is JSON null.
    if (const auto& f = engine.lastFailure)
        json += "{\"line\": " + QByteArray::number(f->line) +
                ", \"command\": " + jsonString(f->command) + ", \"text\": " + jsonString(f->text) +
                "}";
    else
        json += "null";
    return json + "}";
}

} // namespace

int runPageTool(const StartOptions& options) {
    const config::ProgramSettings settings = config::ProgramSettings::load();
    platform::SettingsPreferences preferences;
    platform::ConsoleDialogs dialogs;
    config::IssueConfig issue(options.issueDir, options.developMode,
                              config::Codepage(settings.codePage.toLatin1()), preferences);
    // --render wins when both names are given.
    const QString name = options.render.isEmpty() ? options.pageInfo : options.render;
    // Backslashes are turned into slashes so that only the bare file name is checked in the
    // issue's Texts folder; the name as given is still what gets opened.
    const QString file = QFileInfo(QString(name).replace(u'\\', u'/')).fileName();
    if (!config::fileExists(issue.dataFile(QStringLiteral("Texts"), file))) {
        std::fprintf(stderr, "vellora: no article %s in %s/Texts\n", qPrintable(name),
                     qPrintable(issue.TempDir()));
        return 2;
    }

    registerIssueFonts(issue);
    article::ArticleEngine engine(issue, dialogs);
    const TextArea area = readTextArea(issue);
    engine.TxtImageWidth = area.pageWidth();
    engine.Panel1 = area.rect;
    // Laid out with the same text-area width and rectangle that the reader uses, so the page
    // matches what the reader shows.
    engine.Otevri_Clanek(name, true, true);
    // When layout produced no image, a blank canvas of the page width and panel height is used, so
    // a PNG is still written.
    if (engine.canvas.image().isNull())
        engine.canvas.reset(engine.TxtImageWidth, engine.Panel1.height());

    if (!options.render.isEmpty()) {
        if (!engine.canvas.image().save(options.out, "PNG")) {
            std::fprintf(stderr, "vellora: cannot write %s\n", qPrintable(options.out));
            return 2;
        }
    } else {
        std::fprintf(stdout, "%s\n", pageInfo(engine).constData());
    }
    // A layout failure still writes the PNG or JSON but yields status 1.
    return engine.lastFailure ? 1 : 0;
}

} // namespace vellora::app
