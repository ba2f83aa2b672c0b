// SPDX-License-Identifier: GPL-2.0-or-later
// Links on the page: drawing and recording them, hovering and following them,
// and stepping back through the history.
#include "article/ArticleEngine.h"
#include "article/LinkTarget.h"

#include "config/Paths.h"
#include "config/ShellTarget.h"
#include "config/Text.h"
#include "screen/CursorNumbers.h"
#include "screen/PictureLoader.h"

#include <QFileInfo>

namespace vellora::article {

using config::namePart;

// Takes the first unused slot. When every slot is used it answers false, and recordLink ignores
// that answer, so a link past the table's capacity is neither drawn as hot nor followed.
bool LinkTable::add(const TLink& link) {
    for (TLink& place : Links) {
        if (place.Used)
            continue;
        place = link;
        place.Used = true;
        return true;
    }
    return false;
}

// The edges are strict, so a point on the border misses: for Left 10 and Right 50, x 10 misses and
// x 11 hits. Where links overlap, the one earliest in the table wins.
int LinkTable::hitTest(int x, int y) const {
    for (std::size_t i = 0; i < Links.size(); ++i) {
        const TLink& l = Links[i];
        if (l.Used && l.Left < x && x < l.Right && l.Top < y && y < l.Bottom)
            return static_cast<int>(i);
    }
    return -1;
}

// Targets are copied from parameter firstTarget onward until the table or the command's parameters
// run out. For example, with ParamCount 4 and firstTarget 3, Targets[0] is P(3), Targets[1] is
// P(4), and the rest stay empty. Shown is always P(1): the link's text or its picture name.
void ArticleEngine::recordLink(int left, int top, int right, int bottom, const QString& kind,
                               int firstTarget) {
    TLink link;
    link.Left = left;
    link.Top = top;
    link.Right = right;
    link.Bottom = bottom;
    for (int i = 0; i < static_cast<int>(link.Targets.size()) &&
                    firstTarget + i <= text_.CurrentCommand.ParamCount;
         ++i)
        link.Targets[i] = P(firstTarget + i);
    link.Kind = kind;
    link.Shown = P(1);
    link.picture =
        text_.CurrentCommand.Name.startsWith(QStringLiteral("#LNKP"), Qt::CaseInsensitive);
    links_.add(link);
}

// The named archive under RARs is used only if the name is non-empty and the file exists;
// otherwise RARs/Prog_1.rar is used.
QString archiveFor(const QString& issueDir, const QString& name) {
    const QString rar = config::findInFolder(issueDir, QStringLiteral("RARs/") + name);
    return config::fileExists(rar) && !name.isEmpty()
               ? rar
               : config::findInFolder(issueDir, QStringLiteral("RARs/Prog_1.rar"));
}

// Kinds are matched exactly against upper-case words, so callers pass the kind upper-cased. The
// data kinds use only the name part of the first target, while PICFS keeps every target.
LinkTarget resolveLink(const config::IssueConfig& issue, const QString& filesFolder,
                       const QString& kind, const QStringList& targets) {
    const QString target = targets.value(0);
    const QString name = namePart(target);
    LinkTarget t;
    if (kind == u"CLANEK") {
        t.kind = LinkTarget::Article;
        t.path = issue.dataFile(QStringLiteral("Texts"), name);
    } else if (kind == u"VIDEO") {
        t.kind = LinkTarget::Video;
        t.path = issue.dataFile(QStringLiteral("Videos"), name);
    } else if (kind == u"ARCHIV") {
        t.kind = LinkTarget::Archive;
        // The reader offers the issue's first archive for one it lacks.
        t.path = archiveFor(filesFolder, name);
    } else if (kind == u"ZVUK") {
        t.kind = LinkTarget::Sound;
        t.path = issue.dataFile(QStringLiteral("Sounds"), config::wavFileName(name));
    } else if (kind == u"PICFS") {
        t.kind = LinkTarget::PictureShow;
        t.pictures = targets;
    } else if (const auto url = config::shellTarget(target, filesFolder)) {
        t.kind = url->isLocalFile() ? LinkTarget::File : LinkTarget::Address;
        t.path = url->isLocalFile() ? url->toLocalFile() : QString();
        t.url = url->toString();
    } else {
        // Backslashes become slashes. The path leaves the issue folder if it is absolute, starts
        // with a drive letter or has a ".." step: "..\x.exe" becomes "../x.exe" and is Outside. A
        // path with some other colon, or a blank one, is Refused.
        const QString path = QString(target).replace(u'\\', u'/');
        const bool leaves = path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':') ||
                            path.split(u'/').contains(QStringLiteral(".."));
        const bool missingInside = !leaves && !path.contains(u':') && !path.trimmed().isEmpty();
        const QString inside = missingInside ? config::findInFolder(filesFolder, path) : QString();
        // There, but refused by the desktop's opener: it leads out through a
        // link, and the reader opens nothing.
        const bool linkedOut = missingInside && QFileInfo::exists(inside);
        t.kind = leaves || linkedOut ? LinkTarget::Outside
                 : missingInside     ? LinkTarget::File
                                     : LinkTarget::Refused;
        // Only a File target gets its path, and it is the searched-for path, which does not exist.
        if (missingInside && !linkedOut)
            t.path = inside;
    }
    return t;
}

// A picture that cannot be loaded throws LayoutError, which ends the layout. TestImage is left
// holding the last picture asked for.
QImage ArticleEngine::loadLinkPicture(const QString& name) {
    // A picture placed many times is decoded once a layout, and the page's
    // list shares that one copy wherever it is drawn.
    const QString path = picturePath(name);
    auto known = decoded_.find(path);
    if (known == decoded_.end()) {
        const screen::Picture pic = screen::loadPicture(path);
        if (!pic.ok())
            throw LayoutError(pic.error);
        known = decoded_.emplace(path, pic.image).first;
    }
    TestImage = known->second;
    return TestImage;
}

// P(2) is the link's kind and P(3) onward its targets. The link's rectangle is recorded before
// drawing, using the link font's width and height, and PosY moves down by the text's height.
void ArticleEngine::TextLink() {
    const QString text = P(1);
    // Placed by its width in the page font, drawn in the link font.
    const int x = alignedX(canvas.textWidth(text), false);
    const TFont2 saved = canvas.font;
    canvas.font = page_.LinkFont;
    const int y = page_.PosY;
    recordLink(x, y, x + canvas.textWidth(text), y + canvas.textHeight(text), P(2), 3);
    canvas.textOut(x, y, text);
    advance(page_.PosY, canvas.textHeight(text));
    canvas.font = saved;
}

// This takes the same parameters as TextLink, but the picture is drawn first and the link is
// recorded after.
void ArticleEngine::PicLink() {
    const QImage pic = loadLinkPicture(P(1));
    const int x = alignedX(pic.width(), true);
    const int y = page_.PosY;
    canvas.drawImage(x, y, pic);
    advance(page_.PosY, pic.height());
    recordLink(x, y, x + pic.width(), y + pic.height(), P(2), 3);
}

// The picture stands at P(2), P(3) and PosY does not move, so the flow of the page is untouched;
// P(4) is the kind and P(5) onward the targets.
void ArticleEngine::PicLinkXY() {
    const QImage pic = loadLinkPicture(P(1));
    const int x = coordParam(2);
    const int y = coordParam(3);
    recordLink(x, y, x + pic.width(), y + pic.height(), P(4), 5);
    canvas.drawImage(x, y, pic);
}

void ArticleEngine::TextLinkXY() {
    const QString text = P(1);
    const TFont2 saved = canvas.font;
    canvas.font = page_.LinkFont;
    const int w = canvas.textWidth(text);
    // "C" centres the text between the margins: with LeftMargin 20, RightMargin 420 and width 100,
    // x is 20 + (400 - 100) / 2 = 170.
    const int x = config::asciiUpper(P(2)) == u"C"
                      ? page_.LeftMargin + (page_.RightMargin - page_.LeftMargin - w) / 2
                      : coordParam(2);
    const int y = coordParam(3);
    recordLink(x, y, x + w, y + canvas.textHeight(text), P(4), 5);
    canvas.textOut(x, y, text);
    canvas.font = saved;
}

// This sets the font that later TextLink and TextLinkXY commands draw in. P(1) is the face, P(2)
// the size, P(3) the style mask, and P(4) a colour name read by the colour-name rule.
void ArticleEngine::LnkFont() {
    const QString name = P(1);
    const int size = intParam(2);
    TFont2 font;
    font.Name = name;
    font.Size = size;
    applyStyleMask(font, P(3));
    font.Color = ZjistiBarvu(P(4));
    page_.LinkFont = font;
}

void ArticleEngine::playEventSound(const char* key) {
    services_.sound->playEvent(issue_.eventSound(key));
}

// The cursor is set to the default on every move and switched to the hand only over a link. The
// sound plays only when the pointer enters a link, because OverLink still holds the previous
// move's answer.
void ArticleEngine::TxtImageMouseMove(int x, int y, int screenY) {
    host_->setPageCursor(screen::cursors::crDefault);
    host_->highlightSelectedRubric();
    const bool hit = hitTest(x, y) >= 0;
    if (hit) {
        host_->setPageCursor(screen::cursors::crHandPoint);
        if (!links_.OverLink)
            playEventSound("dmLinkOver");
    }
    links_.OverLink = hit;

    // Within 40 pixels of the panel's edge the page scrolls, faster the nearer the pointer is to
    // the edge. With top 100 and height 400, screenY 480 gives step 20 and tag 2, and screenY 110
    // gives step 30 and tag 1.
    const int top = page_.Panel1.top();
    const int height = page_.Panel1.height();
    if (screenY > top + height - 40) {
        scroll_.ScrollStep = screenY - (top + height - 40);
        scroll_.Tmr_ScrollTag = 2;
        startHoverScroll();
    } else if (screenY < top + 40) {
        scroll_.ScrollStep = top + 40 - screenY;
        scroll_.Tmr_ScrollTag = 1;
        startHoverScroll();
    } else {
        Tmr_Scroll.stop();
        scroll_.Tmr_ScrollTag = 0;
    }
}

// The right button steps back wherever it is pressed. Any other button follows only a link under
// the pointer.
void ArticleEngine::TxtImageMouseDown(Qt::MouseButton button, int x, int y) {
    if (button == Qt::RightButton) {
        stepBack();
        return;
    }
    const int hit = hitTest(x, y);
    if (hit < 0)
        return;
    host_->setPageCursor(screen::cursors::crDefault);
    followLink(hit);
}

void ArticleEngine::followLink(int hit) {
    if (hit < 0 || hit >= int(links_.Links.size()) || !links_.Links[std::size_t(hit)].Used)
        return;
    // A copy: opening an article rebuilds the table.
    const TLink link = links_.Links[hit];
    const QStringList targets(link.Targets.begin(), link.Targets.end());
    const QString name = namePart(targets.value(0));
    // Where the link leads, by the one rule the editors' check and export
    // follow too.
    const LinkTarget t =
        resolveLink(issue_, issue_.issueDir(), config::asciiUpper(link.Kind), targets);
    // The same link's target is resolved again here with the issue folder as the files folder.
    switch (t.kind) {
    case LinkTarget::Article:
        Otevri_Clanek(name, true, true);
        break;
    case LinkTarget::Video:
        playEventSound("dmLinkVideo");
        if (config::fileExists(t.path))
            services_.viewer->ShowVideo(t.path);
        else
            dialogs_.messageBox(QStringLiteral("Videosoubor nelze nalézt"),
                                QStringLiteral("Soubor neexistuje"), platform::MsgIcon::Error,
                                platform::MsgButtons::Ok);
        break;
    // The archive viewer is given the RARs folder, with a trailing slash, if it exists, and
    // otherwise the issue folder.
    case LinkTarget::Archive: {
        const QString rars = config::findInFolder(issue_.issueDir(), QStringLiteral("RARs"));
        playEventSound("dmLinkArchive");
        services_.archives->ShowArchive(
            t.path, config::folderExists(rars) ? rars + u'/' : issue_.issueDir() + u'/');
        break;
    }
    case LinkTarget::Sound:
        // The sound's name, which plays its ".wav".
        services_.sound->Hrat_Wav(config::wavFileName(name).chopped(4), true);
        break;
    // The picture list is set either way, but the viewer opens only if the first picture exists in
    // Pictures.
    case LinkTarget::PictureShow:
        services_.viewer->setPicList(t.pictures);
        if (config::fileExists(issue_.dataFile(QStringLiteral("Pictures"), name))) {
            playEventSound("dmLinkPicFS");
            services_.viewer->showViewer();
        } else {
            dialogs_.messageBox(
                QStringLiteral("Nebyl nalezen obrázek pro zobrazení ve FullScreenu"),
                QStringLiteral("Soubor nenalezen"), platform::MsgIcon::Error,
                platform::MsgButtons::Ok);
        }
        break;
    case LinkTarget::File:
    case LinkTarget::Address:
    case LinkTarget::Outside:
    case LinkTarget::Refused:
        // The sound plays even when nothing opens. The shell target is worked out again from the
        // raw first target, so Outside and Refused links open only if shellTarget accepts them.
        playEventSound("dmLinkFile");
        // Only what the desktop's opener takes is opened: nothing that
        // leads out of the issue.
        if (const auto url = config::shellTarget(targets.value(0), issue_.issueDir());
            url && services_.shell)
            services_.shell->open(*url, false);
        break;
    }
}

// Fewer than two history entries means there is nothing to go back to. The current and previous
// entries are both cleared before the previous article is reopened with false, false, and its
// saved scroll position is set only once the article is open.
void ArticleEngine::stepBack() {
    const int n = GetCountHF();
    if (n < 2)
        return;
    const THistoryEntry previous = history_.History[n - 2];
    history_.History[n - 1] = {};
    history_.History[n - 2] = {};
    Otevri_Clanek(previous.FileName, false, false);
    setScrollBar1Position(previous.Position);
}

} // namespace vellora::article
