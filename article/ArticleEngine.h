// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/Canvas.h"
#include "article/Colors.h"
#include "article/Markup.h"
#include "article/PageHost.h"
#include "article/PageState.h"
#include "audio/Sound.h"
#include "config/IssueConfig.h"
#include "pack/Archives.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "viewer/Viewer.h"

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace vellora::article {

// Where a page layout stopped, for editors' tools.
struct LayoutFailure {
    int line = 0; // article line, from 1
    QString command;
    QString text;
    // Stopped while measuring: the page on show is still the last one.
    bool beforePage = false;
};

// A stop as the editors' tools word it: "the layout stops at #TXTLIMIT: …".
QString describeStop(const LayoutFailure& failure);

// The article being laid out: its lines and the command being run.
struct ArticleText {
    QStringList ArticleLines;
    int LineCount = 0;
    int LineIndex = 0; // the line being run, from 1; 0 outside a pass
    QString CurrentLine;
    std::vector<TCommand> Commands;
    TCommand CurrentCommand;
};

// The archive an archive link offers: the named one in the RARs folder
// beside the issue, or, when there is none by that name, the issue's first
// archive Prog_1.rar.
QString archiveFor(const QString& issueDir, const QString& name);

// What an article is called where a person chooses it: its first line of
// text, or failing that its file name without the extension.
QString articleTitle(const config::IssueConfig& issue, const QString& name);
QString articleTitle(const QStringList& lines, const QString& name);

// What following links asks of the rest of the reader. Unset services are
// the null ones: the link is followed as far as the engine goes.
struct ArticleServices {
    platform::Shell* shell = nullptr;
    audio::Sound* sound = &audio::nullSound();
    viewer::Viewer* viewer = &viewer::nullViewer();
    pack::Archives* archives = &pack::nullArchives();
};

// The article engine: reads articles, keeps the history and lays pages out
// on the page canvas. The handlers carry the names the markup knows them by;
// the state is grouped by what it describes, and other parts of the reader
// read it but change it only through the operations below.
class ArticleEngine {
public:
    ArticleEngine(config::IssueConfig& issue, platform::Dialogs& dialogs,
                  ArticleServices services = {});
    ArticleEngine(const ArticleEngine&) = delete;
    ArticleEngine& operator=(const ArticleEngine&) = delete;

    // The screen showing the page; none (the default) lays out headless.
    void setHost(PageHost* host) { host_ = host ? host : &noHost_; }
    // Places the text area on the 800x600 screen and sets the page width.
    void setTextArea(const QRect& panel, int pageWidth);

    const PageState& page() const { return page_; }
    const ScrollState& scroll() const { return scroll_; }
    const LinkTable& links() const { return links_; }
    const ArticleHistory& history() const { return history_; }
    const ArticleText& text() const { return text_; }
    // The whole page at 1x, made from the list when first asked for.
    const QImage& pageImage() const { return canvas.image(); }
    // What the page shows, for drawing the rows on show at any scale.
    const PageList& pageList() const { return canvas.list(); }
    const TFont2& pageFont() const { return canvas.font; }
    // Which picture files the engine may read: the editors' web export reads
    // nothing that resolves outside the issue. A picture refused is one that
    // cannot be read. Unset, every picture may be read.
    void setPictureGate(std::function<bool(const QString& path)> mayRead) {
        mayRead_ = std::move(mayRead);
    }
    // Where the last layout stopped with an error, if it did.
    const std::optional<LayoutFailure>& lastFailure() const { return lastFailure_; }
    int GetCountHF() const { return history_.GetCountHF(); }

    // Opens an article by name (any folder part is ignored) and lays it out.
    // Errors go to the reader as message boxes; the page keeps what was drawn.
    void Otevri_Clanek(const QString& FileName, bool SavePosition, bool StartSound);
    void NactiClanek(const QString& path);
    void VypisText();

    // The measuring pass and its three helpers.
    void ZjistiDelku();
    void ZR();
    void ZO();
    void NF();

    void NactiUdaje();

    // Text handlers.
    void ZobrazRadek();
    void NastavFont();
    void DefText();
    void ZmenZarovnani();
    void TxtLimit();
    void ResetPos();
    void ZmenTxtAttrib();
    void FillCol(int index, Colour colour) {
        article::FillCol(page_.ColorSlots[index - 1], colour);
    }
    void ChangeCol(int index, int dR, int dG, int dB) {
        article::ChangeCol(page_.ColorSlots[index - 1], dR, dG, dB);
    }
    static void FToF2(const TFont2& font, TFont2& f) { f = font; }

    // Pictures, tables, decorations and backgrounds.
    void ZobrazObrazek();
    void ObrazekXY();
    void TabData();
    void Tab();
    void Tab_Text(const QString& s, int x, int y);
    void Line(int x1, int y1, int x2, int y2);
    void ZmenBorders();
    void ZmenShadow();
    void CreateShadow(int x, int y, int w, int h);
    void CreateBorder(int x, int y, int w, int h);
    void CreateSign(int x, int y, int w, int h, const QString& caption);
    void VykresliPozadi();

    // Links.
    void TextLink();
    void PicLink();
    void TextLinkXY();
    void PicLinkXY();
    void LnkFont();
    int hitTest(int x, int y) const { return links_.hitTest(x, y); }
    // Pointer handlers of the page; x and y are page pixels, screenY the
    // pointer's row on the screen.
    void TxtImageMouseMove(int x, int y, int screenY);
    void TxtImageMouseDown(Qt::MouseButton button, int x, int y);
    // Follows link n of the page's table, as a click on it does.
    void followLink(int n);
    // The article on show read again from its file and laid out where it
    // was scrolled to: an editor saved it. Its sound does not start again.
    void relayout();
    void stepBack();

    // Scrolling.
    void setScrollBar1Position(int position);
    void ScrollBar1Change();
    void Tmr_ScrollTimer();
    // Wheel and keys: the page moves like hover scrolling, between its top
    // and its end, and the scroll bar's position stays.
    void scrollBy(int pixels);
    bool hoverScrolling() const { return Tmr_Scroll.isActive(); }
    void stopHoverScroll() { Tmr_Scroll.stop(); }
    // A running timer keeps its beat: restarting it on every pointer move
    // would put the next tick off for as long as the pointer moves.
    void startHoverScroll() {
        if (!Tmr_Scroll.isActive())
            Tmr_Scroll.start();
    }

    // Parameter n of the command being run.
    QString P(int n) const { return text_.CurrentCommand.P(n); }
    int intParam(int n) const { return toInt(P(n)); }
    // A position or margin: held within the page's far limits.
    int coordParam(int n) const { return farClamp(intParam(n)); }

    // Adds or replaces the handler of a markup command word (upper case).
    void setHandler(const QString& word, std::function<void()> handler);

    // The default page font, alignment and attributes.
    static TFont2 defaultFont() { return {}; }
    // Text links: Verdana 10, bold and underlined, lime.
    static TFont2 defaultLinkFont() {
        return {QStringLiteral("Verdana"), 10, true, false, true, false, 0x00FF00};
    }

private:
    void layOut();
    void drawingPass();
    template <typename F> void forEachCommand(F&& run);
    // The x at which a flow element of the width starts under the current
    // alignment; an unknown alignment gives the left margin, or the centre
    // when otherCentres is set (pictures).
    int alignedX(int width, bool otherCentres) const;
    void resetPageState();
    void reportError(const QString& text);
    // Loads a picture into the scratch controls the way the measuring pass
    // does and answers its height.
    int loadScratch(const QString& name);
    // The GIF control's load: a missing file keeps the last GIF, a broken
    // one leaves nothing to draw. Answers the picture to use, or none.
    std::optional<QImage> loadGifScratch(const QString& name);
    // The picture file a name stands for; empty when the gate refuses it.
    QString picturePath(const QString& name) const;
    std::function<bool(const QString&)> mayRead_;
    void decorate(int x, int y, int w, int h, const QString& caption);
    QImage loadLinkPicture(const QString& name);
    void recordLink(int left, int top, int right, int bottom, const QString& kind, int firstTarget);
    void playEventSound(const char* key);
    void clearLinks();

    config::IssueConfig& issue_;
    platform::Dialogs& dialogs_;
    ArticleServices services_;
    PageHost noHost_;
    PageHost* host_ = &noHost_;
    std::map<QString, std::function<void()>> handlers_;

    PageState page_;
    ScrollState scroll_;
    LinkTable links_;
    ArticleHistory history_;
    ArticleText text_;
    PageCanvas canvas;
    QTimer Tmr_Scroll;
    // The pictures decoded for the layout under way, by file.
    std::map<QString, QImage> decoded_;
    QImage TestImage;    // the last non-GIF picture loaded
    QImage TestImageGIF; // the last GIF picture loaded
    std::optional<LayoutFailure> lastFailure_;
    bool drawing_ = false; // past measuring: the canvas holds the new page
};

} // namespace vellora::article
