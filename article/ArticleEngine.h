#pragma once

#include "article/Canvas.h"
#include "article/Colors.h"
#include "article/Markup.h"
#include "config/IssueConfig.h"
#include "platform/Dialogs.h"

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace vellora::article {

// A link of the page on show: its rectangle in page pixels (the edges are
// outside it), its kind as written and up to 45 targets.
struct TLink {
    bool Used = false;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::array<QString, 45> Targets;
    QString Kind;
};

// What following a link, hovering and scrolling ask of the rest of the
// reader. Unset actions do nothing.
struct LinkActions {
    std::function<void(const QString& name, bool keep)> Hrat_Wav;
    std::function<void()> highlightSelectedRubric;
    std::function<void(int cursorNumber)> setPageCursor;
    std::function<void(const QString& path)> ShowVideo;
    std::function<void(const QString& source, const QString& folder)> ShowArchive;
    std::function<void(const QStringList& pictures)> setPicList;
    std::function<void()> showViewer;
    std::function<void(const QString& target)> openWithShell;
    // The pointer on the 800x600 screen, for the scroll timer.
    std::function<QPoint()> pointerOnScreen;
    // The page moved inside the text area.
    std::function<void()> scrolled;
};

// The information table's contents; kept for the whole run.
struct TTabulka {
    QString Title;
    QString MinConfig;
    QString RecConfig;
    QString Producer;
    int Score = 0;
};

struct THistoryEntry {
    QString FileName;
    int Position = 0;
};

// Where a page layout stopped, for editors' tools.
struct LayoutFailure {
    int line = 0; // article line, from 1
    QString command;
    QString text;
};

// The article engine: reads articles, keeps the history and lays pages out
// on the page canvas. The state carries the names the markup's handlers use.
class ArticleEngine {
public:
    ArticleEngine(config::IssueConfig& issue, platform::Dialogs& dialogs);

    // --- the page and its controls
    int TxtImageWidth = 581;         // the text area's width
    QRect Panel1{200, 88, 577, 480}; // the text area on the screen
    int PageHeight = 0;
    PageCanvas canvas;
    QImage TestImage;    // the last non-GIF picture loaded
    QImage TestImageGIF; // the last GIF picture loaded
    int ScrollBar1Position = 0;
    int ScrollBar1Max = 0;
    int TxtImageTop = 0; // the scroll offset: 0, or negative when scrolled down
    int ScrollStep = 0;
    QTimer Tmr_Scroll;
    int Tmr_ScrollTag = 0; // 1 toward the top, 2 toward the end

    // --- links
    std::array<TLink, 30> Links{};
    bool OverLink = false;
    LinkActions actions;

    // --- article text and parsed commands
    QStringList ArticleLines;
    int LineCount = 0;
    int LineIndex = 0;
    QString CurrentLine;
    std::vector<TCommand> Commands;
    TCommand CurrentCommand;

    // --- page state
    int PosY = 0;
    int LeftMargin = 10;
    int RightMargin = 571;
    QString Alignment = QStringLiteral("LEFT");
    bool TextShadow = false;
    bool TextGradient = false;
    Colour GradientColor = 0;
    std::array<TColorSlot, 2> ColorSlots{};
    int StepR = 0, StepG = 0, StepB = 0;
    bool ShadowsOn = false;
    bool BordersOn = false;
    Colour BorderColor = 0;
    TFont2 LinkFont;
    TTabulka Tabulka;
    TFont2 SavedFont;

    // --- identity and history
    QString CurrentArticle;
    bool StartSoundOn = false;
    std::array<THistoryEntry, 99> History{};
    std::optional<LayoutFailure> lastFailure;

    // Called with the busy cursor's number while an article opens, and with
    // the default one after.
    std::function<void(int cursorNumber)> setScreenCursor;
    // Called after every layout, with or without an error.
    std::function<void()> pageChanged;

    // Opens an article by name (any folder part is ignored) and lays it out.
    // Errors go to the reader as message boxes; the page keeps what was drawn.
    void Otevri_Clanek(const QString& FileName, bool SavePosition, bool StartSound);
    void NactiClanek(const QString& path);
    void VypisText();
    int GetCountHF() const;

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
    void FillCol(int index, Colour colour) { article::FillCol(ColorSlots[index - 1], colour); }
    void ChangeCol(int index, int dR, int dG, int dB) {
        article::ChangeCol(ColorSlots[index - 1], dR, dG, dB);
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
    // The first link whose rectangle holds the point strictly inside, or -1.
    int hitTest(int x, int y) const;
    // Pointer handlers of the page; x and y are page pixels, screenY the
    // pointer's row on the screen.
    void TxtImageMouseMove(int x, int y, int screenY);
    void TxtImageMouseDown(Qt::MouseButton button, int x, int y);
    void stepBack();

    // Scrolling.
    void setScrollBar1Position(int position);
    void ScrollBar1Change();
    void Tmr_ScrollTimer();
    // Wheel and keys: the page moves like hover scrolling, between its top
    // and its end, and the scroll bar's position stays.
    void scrollBy(int pixels);

    // Parameter n of the command being run.
    QString P(int n) const { return CurrentCommand.P(n); }
    int intParam(int n) const { return toInt(P(n)); }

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
    void decorate(int x, int y, int w, int h, const QString& caption);
    QImage loadLinkPicture(const QString& name);
    void recordLink(int left, int top, int right, int bottom, const QString& kind, int firstTarget);
    void playEventSound(const char* key);
    void clearLinks();

    config::IssueConfig& issue_;
    platform::Dialogs& dialogs_;
    std::map<QString, std::function<void()>> handlers_;
};

} // namespace vellora::article
