// SPDX-License-Identifier: GPL-2.0-or-later
#include "editor/SiteExport.h"

#include "article/ArticleEngine.h"
#include "article/LinkTarget.h"
#include "config/Ini.h"
#include "config/Paths.h"
#include "config/ScreenDefs.h"
#include "config/Text.h"
#include "config/TextArea.h"
#include "editor/IssueWalk.h"
#include "platform/Files.h"
#include "screen/PictureLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <deque>
#include <map>
#include <set>

namespace vellora::editor {

using config::asciiUpper;
using config::namePart;

namespace {

// Qt's escaping covers <, >, & and ", so the result can go both into text and into double-quoted
// attributes.
QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// root is the prefix of style.css: empty for index.html and "../" for pages one folder down. The
// title is escaped and root is not. A non-empty style is wrapped in a <style> element.
QString head(const QString& title, const QString& root, const QString& style = {}) {
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"cs\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>%1</title>\n<link rel=\"stylesheet\" href=\"%2style.css\">\n"
                          "%3</head>\n")
        .arg(esc(title), root, style.isEmpty() ? style : "<style>\n" + style + "</style>\n");
}

// .screen matches the 800×600 navigation picture. .text keeps the article's words in the page,
// clipped to one pixel and out of sight.
const char* kStyle = R"(body { margin: 0; background: #000; color: #ddd; font-family: sans-serif; }
nav { padding: 4px 8px; }
nav a, figcaption { color: #9f9; }
.screen { position: relative; width: 800px; height: 600px; margin: 0 auto; }
.screen img { display: block; }
.hot { position: absolute; display: block; }
.page { display: block; margin: 0 auto; }
.gallery { display: flex; flex-wrap: wrap; gap: 16px; padding: 8px; }
figure { margin: 0; }
figure img { max-width: 100%; }
.text { position: absolute; width: 1px; height: 1px; overflow: hidden; clip: rect(0 0 0 0);
        white-space: pre-wrap; }
)";

// True only when the file opened, every byte of the UTF-8 text was written and the flush
// succeeded; an existing file is truncated.
bool writeText(const QString& path, const QString& text) {
    QFile f(path);
    const QByteArray bytes = text.toUtf8();
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() &&
           f.flush();
}

// Holds all the state of one export; run() drives it, and the order of its steps matters.
class Exporter {
public:
    // ini_ serves only to find the lines of Engine.ini keys for notes. A missing or oversized file
    // becomes empty bytes, and all values are read through issue_.ini.
    Exporter(config::IssueConfig& issue, const QString& filesFolder, const QString& out)
        : issue_(issue), filesFolder_(filesFolder), out_(out),
          ini_(config::readFileUpTo(
                   issue.dataFile(QStringLiteral("Sys"), QStringLiteral("Engine.ini")),
                   config::limits::kIniBytes)
                   .value_or(QByteArray())) {}

    SiteSummary run() {
        const QDir dir(out_);
        // mkpath's results are not checked; a folder that could not be made shows up later as
        // unwritten files.
        for (const char* sub : {"articles", "screen", "shows", "pictures", "files"})
            dir.mkpath(QString::fromLatin1(sub));
        wrote(out_ + QStringLiteral("/style.css"),
              writeText(out_ + QStringLiteral("/style.css"), QString::fromLatin1(kStyle)));
        title_ = issue_.ini(QStringLiteral("Main"), QStringLiteral("Title"));
        if (title_.isEmpty())
            title_ = QStringLiteral("Diskmag");

        // area_ has to be read before navigationScreen, which places the panel over it, and before
        // any article page falls back to a black page of its size.
        area_ = config::readTextArea(issue_);
        // The screen's rubrics and items queue the articles they open.
        const QString index = navigationScreen();
        // The error article stands in for a missing one; no link leads to it.
        const QString main = QStringLiteral("Main"), errorText = QStringLiteral("ErrorText");
        // The error article is queued through articleHref; its page name is not needed here.
        if (const QString error = issue_.ini(main, errorText); !error.isEmpty())
            articleHref(error, {QStringLiteral("Sys/Engine.ini"), ini_.line(main, errorText)});
        writeArticles();
        finishScreen();
        wrote(out_ + QStringLiteral("/index.html"),
              writeText(out_ + QStringLiteral("/index.html"), index));
        return std::move(summary_);
    }

private:
    // Where a name resolves to, followed through links; empty when that is
    // outside the issue's data and files folders, which the site never reads.
    // A file of the site that could not be written fails the export.
    void wrote(const QString& path, bool ok) {
        // Any path recorded here makes runSiteExport exit with 1.
        if (!ok)
            summary_.unwritten << path;
    }

    // Whether a picture may be read: one that is not there may (it fails as
    // the reader's would); one that leads out of the issue is refused, and
    // said so.
    bool mayRead(const QString& path, const Place& from) {
        // A path that does not exist passes without a note. One that exists but resolves to no
        // place inside the issue, including a root itself, is refused with a note.
        if (!QFileInfo(path).exists() || !insideIssue(path).isEmpty())
            return true;
        note(from, QStringLiteral("picture \"%1\" leads outside the issue; not read")
                       .arg(QFileInfo(path).fileName()));
        return false;
    }

    QString insideIssue(const QString& path) const {
        // The canonical path follows symlinks and is empty for a file that does not exist, so such
        // a file never counts as inside. The result is the key of pages_, files_ and pictures_.
        const QString real = QFileInfo(path).canonicalFilePath();
        for (const QString& root : {issue_.TempDir(), filesFolder_})
            if (!real.isEmpty() && real != QFileInfo(root).canonicalFilePath() &&
                platform::liesWithin(real, root))
                return real;
        return {};
    }

    // Names differing only in what safeName or the extension drops get a
    // number, so no page or file is written over another.
    QString unused(const QString& name, const QString& extension = {}) {
        QString candidate = name;
        // Tries name+extension first, then name-2, name-3 and so on: when "articles/uvod" is
        // taken, the next is "articles/uvod-2". used_ holds every name from the site's root.
        for (int n = 2; !used_.insert(candidate + extension).second; ++n)
            candidate = QStringLiteral("%1-%2").arg(name).arg(n);
        return candidate + extension;
    }

    void note(const Place& at, const QString& text) {
        summary_.notes.push_back({Finding::Warning, at, text});
    }

    // --- articles

    // The page an article becomes, from the articles folder; queued for
    // writing the first time. Empty when there is no such article.
    QString articleHref(const QString& name, const Place& from) {
        // Only the name's file part is looked up in Texts.
        const QString path = issue_.dataFile(QStringLiteral("Texts"), namePart(name));
        if (!config::fileExists(path)) {
            note(from, QStringLiteral("article \"%1\" does not exist; not linked").arg(name));
            return {};
        }
        const QString real = insideIssue(path);
        if (real.isEmpty()) {
            note(from,
                 QStringLiteral("article \"%1\" leads outside the issue; not followed").arg(name));
            return {};
        }
        // Keyed by canonical path, so two spellings of the same file share one page and the
        // article is queued only once.
        auto it = pages_.find(real);
        if (it == pages_.end()) {
            // "articles/" is nine characters, so mid(9) keeps the bare page name: Uvod.txt becomes
            // "articles/Uvod" in used_ and "Uvod" here. The .png and the .html share this base.
            it = pages_
                     .emplace(real, unused(QStringLiteral("articles/") +
                                           safeName(QFileInfo(path).completeBaseName()))
                                        .mid(9))
                     .first;
            queue_.push_back(path);
        }
        // Relative to the articles folder, for example "Uvod.html".
        return it->second + QStringLiteral(".html");
    }

    void writeArticles() {
        // quiet_ keeps the engine from opening any dialog. The area returned by prepareHeadless
        // goes unused because area_ is already read.
        article::ArticleEngine engine(issue_, quiet_);
        prepareHeadless(engine, issue_);
        // Every picture the engine loads passes through mayRead, and a note is placed at the
        // current article and the engine's current line.
        engine.setPictureGate([this, &engine](const QString& path) {
            return mayRead(path, {article_, engine.text().LineIndex});
        });
        // writeArticle queues the articles its links reach, so the loop runs until no page is left
        // unwritten; each article is laid out once, in the order it was first linked.
        while (!queue_.empty()) {
            const QString path = queue_.front();
            queue_.pop_front();
            writeArticle(engine, path);
        }
    }

    void writeArticle(article::ArticleEngine& engine, const QString& path) {
        // The key matches the canonical path that articleHref stored.
        const QString base = pages_.at(QFileInfo(path).canonicalFilePath());
        const QString file = relativeName(issue_, path);
        // article_ tells the picture gate which file its notes belong to.
        article_ = file;
        engine.Otevri_Clanek(path, false, false);
        // The page ends where its layout stopped: what it would link to after
        // that is not on the site either.
        if (const auto& f = engine.lastFailure())
            note({file, f->line}, QStringLiteral("the page stops here (%1: %2); the rest of it and "
                                                 "what it links to are not exported")
                                      .arg(f->command, f->text));
        const auto& failure = engine.lastFailure();
        // A failure before the page, or an empty page image, gives a black page of the text area's
        // size, so every article page has a picture.
        QImage page = failure && failure->beforePage ? QImage() : engine.pageImage();
        if (page.isNull()) {
            page = QImage(area_.pageWidth(), area_.rect.height(), QImage::Format_RGB32);
            page.fill(Qt::black);
        }
        const QString png = out_ + QStringLiteral("/articles/") + base + QStringLiteral(".png");
        wrote(png, page.save(png, "PNG"));
        // The first rubric's page also gets its top, as large as the text area, captured for
        // finishScreen to paint onto the navigation screen.
        if (base + QStringLiteral(".html") == panelPage_)
            panelPicture_ = page.copy(0, 0, area_.rect.width(), area_.rect.height());

        // The table keeps the page's links in the order of their commands.
        const ArticleScan scan = scanArticle(engine.text().ArticleLines);
        QString areas;
        std::size_t n = 0;
        for (const article::TLink& link : engine.links().Links) {
            if (!link.Used)
                continue;
            const QStringList targets(link.Targets.begin(), link.Targets.end());
            const MarkupRef command = n < scan.links.size() ? scan.links[n] : MarkupRef{};
            ++n;
            const int line = command.line;
            // Text links read as their text; picture links as where they lead.
            const QString caption = issue_.ini(QStringLiteral("Pictures"), targets.value(0));
            // startsWith also matches #LNKTXY. Other links take the Pictures caption of their
            // first target, or else the target itself.
            const QString label = command.command.startsWith(u"#LNKT") ? command.shown
                                  : caption.isEmpty()                  ? targets.value(0)
                                                                       : caption;
            // When there is no href, linkHref has already written a note, and the link gets no
            // area.
            const QString href = linkHref(asciiUpper(link.Kind), targets, {file, line});
            if (href.isEmpty())
                continue;
            // Unlike the navigation screen, the link's edges go into the coords as the engine
            // gives them.
            areas += QStringLiteral("<area shape=\"rect\" coords=\"%1,%2,%3,%4\" href=\"%5\" "
                                    "alt=\"%6\">\n")
                         .arg(link.Left)
                         .arg(link.Top)
                         .arg(link.Right)
                         .arg(link.Bottom)
                         .arg(esc(href), esc(label));
        }
        // Named as a screen reader names it: by its first line of text.
        const QString articleName =
            article::articleTitle(engine.text().ArticleLines, QFileInfo(path).fileName());
        QString html = head(title_ + QStringLiteral(" – ") + articleName, QStringLiteral("../"));
        html += QStringLiteral("<body>\n<nav><a href=\"../index.html\">%1</a></nav>\n")
                    .arg(esc(title_));
        html += QStringLiteral("<img class=\"page\" src=\"%1.png\" width=\"%2\" height=\"%3\" "
                               "usemap=\"#links\" alt=\"%4\">\n<map name=\"links\">\n%5</map>\n")
                    .arg(base)
                    .arg(page.width())
                    .arg(page.height())
                    .arg(esc(articleName), areas);
        // The page's words, hidden by the .text style, follow the image so the page still carries
        // its text.
        html += QStringLiteral("<div class=\"text\">%1</div>\n</body>\n</html>\n")
                    .arg(esc(plainText(engine.text().ArticleLines)));
        const QString page_html =
            out_ + QStringLiteral("/articles/") + base + QStringLiteral(".html");
        wrote(page_html, writeText(page_html, html));
        // Counted even when writing the page's files failed; those show up in unwritten.
        ++summary_.articles;
    }

    // The words a reader sees: the text lines and the link texts.
    static QString plainText(const QStringList& lines) {
        // Lines not starting with '#' are text as they stand. A command line adds only the first
        // parameter of each #LNKT or #LNKTXY command on it.
        QStringList text;
        for (const QString& line : lines) {
            if (!line.startsWith(u'#')) {
                text << line;
                continue;
            }
            for (const article::TCommand& c : article::NactiUdaje(line)) {
                const QString word = asciiUpper(c.Name);
                if (word == u"#LNKT" || word == u"#LNKTXY")
                    text << c.P(1);
            }
        }
        return text.join(u'\n');
    }

    // Where a link of an article page leads, from the articles folder.
    QString linkHref(const QString& kind, const QStringList& targets, const Place& from) {
        // resolveLink decides what the link opens; the first target as written names it in notes
        // and is the article name.
        const article::LinkTarget t = article::resolveLink(issue_, filesFolder_, kind, targets);
        const QString written = targets.value(0);
        switch (t.kind) {
        case article::LinkTarget::Article:
            // Article links go by the written name, so articleHref applies its own checks for
            // existence and for lying inside the issue.
            return articleHref(written, from);
        case article::LinkTarget::Video:
            return copied(t.path, QStringLiteral("Videos"), from, written);
        case article::LinkTarget::Archive:
            return copied(t.path, QStringLiteral("RARs"), from, written);
        case article::LinkTarget::Sound:
            return copied(t.path, QStringLiteral("Sounds"), from, written);
        case article::LinkTarget::File:
            return copied(t.path, QStringLiteral("Files"), from, written);
        case article::LinkTarget::PictureShow:
            return show(t.pictures, from);
        case article::LinkTarget::Address:
            // Addresses are written fully encoded and are not checked.
            return QUrl(t.url).toString(QUrl::FullyEncoded);
        case article::LinkTarget::Outside:
            note(from,
                 QStringLiteral("link \"%1\" leads outside the issue; not followed").arg(written));
            return {};
        case article::LinkTarget::Refused:
            note(from, QStringLiteral("link \"%1\" opens nothing; not linked").arg(written));
            return {};
        }
        // Reached only for a kind the switch does not list.
        return {};
    }

    // A file copied once into files/FOLDER, linked from one folder down.
    QString copied(const QString& path, const QString& folder, const Place& from,
                   const QString& written) {
        if (!config::fileExists(path)) {
            note(from, QStringLiteral("\"%1\" does not exist; not linked").arg(written));
            return {};
        }
        const QString real = insideIssue(path);
        if (real.isEmpty()) {
            note(from, QStringLiteral("\"%1\" leads outside the issue; not followed").arg(written));
            return {};
        }
        // Keyed by canonical path, so a file is copied once however many links lead to it.
        auto it = files_.find(real);
        if (it == files_.end()) {
            const QString safe = safeName(QFileInfo(path).fileName());
            // Splitting at the last dot lets unused number the name before the extension: when
            // "clip.avi" is taken, the next is "clip-2.avi". A name with no dot has no extension.
            qsizetype dot = safe.lastIndexOf(u'.');
            if (dot < 0)
                dot = safe.size();
            const QString rel =
                unused(QStringLiteral("files/%1/%2").arg(folder, safe.left(dot)), safe.mid(dot));
            QDir(out_).mkpath(QStringLiteral("files/") + folder);
            // QFile::copy does not write over an existing file, so a file left by an earlier site
            // is removed first.
            QFile::remove(out_ + u'/' + rel);
            wrote(out_ + u'/' + rel, QFile::copy(real, out_ + u'/' + rel));
            ++summary_.files;
            it = files_.emplace(real, rel).first;
        }
        // "../" makes it work from the articles folder; the navigation screen strips it.
        return QStringLiteral("../") + it->second;
    }

    // --- picture shows

    QString show(const QStringList& names, const Place& from) {
        QStringList pictures;
        // The viewer shows pictures until the first one it cannot find, by
        // the name's file part; an empty slot ends the show too.
        for (const QString& name : names) {
            const QString path = issue_.dataFile(QStringLiteral("Pictures"), namePart(name));
            // The checks run in order, so a slot that leads out of the issue ends the show with a
            // note, just as a missing picture ends it silently.
            if (namePart(name).isEmpty() || !config::fileExists(path) || !mayRead(path, from))
                break;
            pictures << namePart(name);
        }
        if (pictures.isEmpty()) {
            note(from, QStringLiteral("picture show \"%1\" has no picture; not linked")
                           .arg(names.value(0)));
            return {};
        }
        // Shows are keyed by their list of pictures, so the same list gives the same page; show-1,
        // show-2 and so on are numbered in order of creation.
        auto it = shows_.find(pictures);
        if (it != shows_.end())
            return it->second;
        const QString base = QStringLiteral("show-%1").arg(shows_.size() + 1);
        QString html = head(title_, QStringLiteral("../"));
        html += QStringLiteral("<body>\n<nav><a href=\"../index.html\">%1</a></nav>\n"
                               "<div class=\"gallery\">\n")
                    .arg(esc(title_));
        for (const QString& name : pictures) {
            const QString src = pictureFile(name);
            const QString caption = issue_.ini(QStringLiteral("Pictures"), name);
            // %2 is used twice, so the alt text and the caption are the same: the Pictures
            // caption, or the name when it has none.
            html += QStringLiteral("<figure><img src=\"%1\" alt=\"%2\"><figcaption>%2"
                                   "</figcaption></figure>\n")
                        .arg(esc(src), esc(caption.isEmpty() ? name : caption));
        }
        html += QStringLiteral("</div>\n</body>\n</html>\n");
        const QString page = out_ + QStringLiteral("/shows/") + base + QStringLiteral(".html");
        wrote(page, writeText(page, html));
        ++summary_.shows;
        return shows_
            .emplace(pictures, QStringLiteral("../shows/") + base + QStringLiteral(".html"))
            .first->second;
    }

    // A picture of the issue as a PNG any browser shows (BMP, ICO and
    // metafiles included), from one folder down.
    QString pictureFile(const QString& name) {
        // Called only for pictures that show() found and mayRead let through, so the path resolves
        // inside the issue.
        const QString real = insideIssue(issue_.dataFile(QStringLiteral("Pictures"), name));
        auto it = pictures_.find(real);
        if (it == pictures_.end()) {
            // safeName keeps dots, so "a.bmp" becomes "pictures/a.bmp.png" and a.gif cannot take
            // the same name.
            const QString rel =
                unused(QStringLiteral("pictures/") + safeName(QFileInfo(real).fileName()),
                       QStringLiteral(".png"));
            wrote(out_ + u'/' + rel,
                  screen::loadPicture(real).image.save(out_ + u'/' + rel, "PNG"));
            it = pictures_.emplace(real, rel).first;
        }
        return QStringLiteral("../") + it->second;
    }

    // --- the navigation screen

    struct Hot {
        // Used both as the HTML id and as the name of the lit frame's PNG in screen/.
        QString id;
        QRect rect;
        // Lit frames are saved only when the control's picture loaded.
        QString href; // from the site's root; empty for what a page cannot do
        QString label;
        bool lit = false; // has a lit frame for hovering
    };

    QString navigationScreen() {
        // A black 800×600 screen under everything, matching the .screen style.
        screen_ = QImage(800, 600, QImage::Format_RGB32);
        screen_.fill(Qt::black);
        QPainter painter(&screen_);
        const QString background = issue_.ini(QStringLiteral("Main"), QStringLiteral("PozadiPic"));
        const Place engineIni{QStringLiteral("Sys/Engine.ini"),
                              ini_.line(QStringLiteral("Main"), QStringLiteral("PozadiPic"))};
        if (const QString path = issue_.dataFile(QStringLiteral("Pictures"), background);
            !background.isEmpty() && mayRead(path, engineIni)) {
            const screen::Picture pic = screen::loadPicture(path);
            if (pic.ok())
                painter.drawImage((800 - pic.image.width()) / 2, (600 - pic.image.height()) / 2,
                                  pic.image);
        }
        std::vector<Hot> hots;
        const QString rubrics = QStringLiteral("Rubrics");
        // Only its file is used; each rubric and item takes its own line.
        const Place at{QStringLiteral("Sys/Engine.ini"), 0};
        const std::vector<config::RubricDef> rubricDefs = config::readRubrics(issue_);
        for (const config::RubricDef& r : rubricDefs) {
            const Place here{at.file, ini_.line(rubrics, r.key)};
            const QString href = articleHref(r.article, here);
            // The first rubric's page becomes the panel; it stays empty when that article is
            // missing or refused.
            if (&r == &rubricDefs.front())
                panelPage_ = href;
            hots.push_back(control(painter, QStringLiteral("rub-%1").arg(r.key), r.pictureFile(),
                                   here, r.position(),
                                   href.isEmpty() ? href : QStringLiteral("articles/") + href,
                                   article::articleTitle(issue_, r.article)));
        }
        // The text area shows the first rubric's article, which the reader
        // opens at start-up, and opens it.
        if (!panelPage_.isEmpty())
            hots.push_back({QStringLiteral("panel"), area_.rect,
                            QStringLiteral("articles/") + panelPage_,
                            article::articleTitle(issue_, rubricDefs.front().article)});
        const QString items = QStringLiteral("Items");
        for (const config::ItemDef& item : config::readItems(issue_)) {
            const Place here{at.file, ini_.line(items, item.key)};
            const QString command = asciiUpper(item.command);
            QString href;
            // DMTEXT opens an article and DMPICFS a picture show. DMINTERNET and DMFILE are
            // resolved as FILE links, and "../" is stripped only when present, because addresses
            // do not have it. DMEMAIL gives a mailto link. Any other command gets no href and
            // becomes a span.
            if (command == u"DMTEXT") {
                href = articleHref(item.argument, here);
                if (!href.isEmpty())
                    href = QStringLiteral("articles/") + href;
            } else if (command == u"DMPICFS") {
                href = show(item.pictures, here).mid(3);
            } else if (command == u"DMINTERNET" || command == u"DMFILE") {
                href = linkHref(QStringLiteral("FILE"), {item.argument}, here);
                if (href.startsWith(u"../"))
                    href = href.mid(3);
            } else if (command == u"DMEMAIL") {
                const QString mail = issue_.ini(QStringLiteral("Main"), QStringLiteral("Email"));
                if (!mail.isEmpty())
                    href = QStringLiteral("mailto:") +
                           QString::fromLatin1(QUrl::toPercentEncoding(mail, "@"));
            }
            const QString label = command == u"DMPICFS" ? QStringLiteral("Obrázky") : item.hint;
            hots.push_back(control(painter, QStringLiteral("item-%1").arg(item.key),
                                   item.pictureFile(), here, item.position(), href, label));
        }
        // Ends painting here, so that finishScreen can open its own painter on the same image.
        painter.end();

        QString css, map, links;
        for (const Hot& h : hots) {
            // QRect's right() and bottom() are inclusive, so the +1 gives the edges an area
            // expects: a 100×30 rectangle at (10,20) gives 10,20,110,50.
            const QString coords = QStringLiteral("%1,%2,%3,%4")
                                       .arg(h.rect.left())
                                       .arg(h.rect.top())
                                       .arg(h.rect.right() + 1)
                                       .arg(h.rect.bottom() + 1);
            if (!h.href.isEmpty())
                map +=
                    QStringLiteral("<area shape=\"rect\" coords=\"%1\" href=\"%2\" alt=\"%3\">\n")
                        .arg(coords, esc(h.href), esc(h.label));
            const QString place = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px")
                                      .arg(h.rect.left())
                                      .arg(h.rect.top())
                                      .arg(h.rect.width())
                                      .arg(h.rect.height());
            css += QStringLiteral("#%1 { %2 }\n").arg(h.id, place);
            // Hovering swaps in the control's lit frame as a background over the screen picture.
            if (h.lit)
                css += QStringLiteral("#%1:hover { background-image: url(\"screen/%1.png\"); }\n")
                           .arg(h.id);
            // Controls with nowhere to lead still get a span, so their place and title stay on the
            // page.
            links += h.href.isEmpty()
                         ? QStringLiteral("<span class=\"hot\" id=\"%1\" title=\"%2\"></span>\n")
                               .arg(h.id, esc(h.label))
                         : QStringLiteral("<a class=\"hot\" id=\"%1\" href=\"%2\" title=\"%3\" "
                                          "aria-label=\"%3\"></a>\n")
                               .arg(h.id, esc(h.href), esc(h.label));
        }
        QString html = head(title_, QString(), css);
        html += QStringLiteral("<body>\n<div class=\"screen\">\n"
                               "<img src=\"screen/screen.png\" width=\"800\" height=\"600\" "
                               "usemap=\"#navigation\" alt=\"%1\">\n<map name=\"navigation\">\n%2"
                               "</map>\n%3</div>\n</body>\n</html>\n")
                    .arg(esc(title_), map, links);
        return html;
    }

    // A rubric or an item: its normal frame on the screen, its lit frame
    // for hovering.
    Hot control(QPainter& painter, const QString& id, const QString& picture, const Place& from,
                QPoint at, const QString& href, const QString& label) {
        const QString path = issue_.dataFile(QStringLiteral("Pictures"), picture);
        // The first frame is drawn on the screen and the last is saved as the lit frame; when only
        // one loads, both are the same picture.
        const std::vector<QImage> frames =
            mayRead(path, from) ? screen::loadGifFrames(path, 2) : std::vector<QImage>{};
        // Without frames the rectangle has no size, so the control gets a zero-size area and no
        // lit frame.
        QRect rect(at, QSize());
        if (!frames.empty()) {
            rect.setSize(frames.front().size());
            painter.drawImage(at, frames.front());
            const QString lit = out_ + QStringLiteral("/screen/") + id + QStringLiteral(".png");
            wrote(lit, frames.back().save(lit, "PNG"));
        }
        return {id, rect, href, label, !frames.empty()};
    }

    void finishScreen() {
        // The panel picture exists only once writeArticles has laid out the first rubric's page;
        // without it the text area keeps what the screen shows there.
        if (!panelPicture_.isNull()) {
            QPainter painter(&screen_);
            painter.drawImage(area_.rect.topLeft(), panelPicture_);
        }
        wrote(out_ + QStringLiteral("/screen/screen.png"),
              screen_.save(out_ + QStringLiteral("/screen/screen.png"), "PNG"));
    }

    config::IssueConfig& issue_;
    QString filesFolder_;
    QString out_;
    config::ProfileIndex ini_;
    QString title_;
    config::TextArea area_;
    platform::NullDialogs quiet_;
    QImage screen_;
    QString article_;                     // the article being laid out, for notes
    QString panelPage_;                   // the first rubric's page, from the articles folder
    QImage panelPicture_;                 // its top, as the text area shows it
    std::map<QString, QString> pages_;    // canonical article path to page name
    std::map<QString, QString> files_;    // canonical path to copy, from the root
    std::map<QString, QString> pictures_; // canonical path to PNG, from the root
    // A picture show's list of picture names to its page, from the articles folder.
    std::map<QStringList, QString> shows_;
    // Article paths waiting to be laid out, in the order articleHref first saw them.
    std::deque<QString> queue_;
    std::set<QString> used_; // names written, from the root
    SiteSummary summary_;
};

} // namespace

SiteSummary exportSite(config::IssueConfig& issue, const QString& filesFolder, const QString& out) {
    return Exporter(issue, filesFolder, out).run();
}

int runSiteExport(const config::StartOptions& options, const QByteArray& packPassword,
                  platform::RarArchive& rar, platform::Preferences& preferences,
                  const config::Codepage& codepage) {
    const QString out = options.exportSite;
    const QDir outDir(out);
    // An existing folder with any entry, hidden ones included, is refused with status 2 unless
    // --force is given.
    if (outDir.exists() &&
        !outDir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) && !options.force) {
        std::fprintf(stderr, "vellora: %s is not empty; --force writes into it\n", qPrintable(out));
        return 2;
    }
    // A folder that cannot be made or written gives status 1.
    if (!QDir().mkpath(out) || !QFileInfo(out).isWritable()) {
        std::fprintf(stderr, "vellora: cannot write into %s\n", qPrintable(out));
        return 1;
    }
    // Written over, an earlier site keeps no link: nothing is written
    // through one to a place outside OUT.
    QDirIterator old(out, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                     QDirIterator::Subdirectories);
    // Symlinks are collected first and removed after the walk, anywhere below OUT.
    QStringList links;
    while (old.hasNext())
        if (const QFileInfo f(old.next()); f.isSymLink())
            links << f.filePath();
    for (const QString& link : links)
        QFile::remove(link);
    IssueData data = issueData(options, packPassword, rar);
    // The pack's findings are kept and reported together with the site's notes.
    std::vector<Finding> problems = std::move(data.packFindings);
    // Unlike the page tool, a pack that does not open gives status 1 here.
    if (!data.ready || (!options.developMode && !data.hasIni())) {
        for (const Finding& f : problems)
            std::fprintf(stderr, "%s\n", formatFinding(f).toUtf8().constData());
        std::fprintf(stderr, "vellora: the data pack of %s does not open; nothing exported\n",
                     qPrintable(options.issueDir));
        return 1;
    }
    config::IssueConfig issue(data.folder, true, codepage, preferences);
    // The issue folder serves as the files folder, and OUT is made absolute for every path the
    // Exporter builds.
    SiteSummary summary = exportSite(issue, options.issueDir, QDir(out).absolutePath());
    problems.insert(problems.end(), summary.notes.begin(), summary.notes.end());
    for (const Finding& f : problems)
        std::fprintf(stderr, "%s\n", formatFinding(f).toUtf8().constData());
    for (const QString& file : summary.unwritten)
        std::fprintf(stderr, "vellora: cannot write %s\n", qPrintable(file));
    std::fprintf(stdout, "%d articles, %d picture shows and %d files written to %s\n",
                 summary.articles, summary.shows, summary.files, qPrintable(out));
    // Notes do not change the status; only files that could not be written make it 1.
    return summary.unwritten.isEmpty() ? 0 : 1;
}

} // namespace vellora::editor
