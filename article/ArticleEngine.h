#pragma once

#include "article/Canvas.h"
#include "article/Colors.h"
#include "article/Markup.h"
#include "config/IssueConfig.h"
#include "platform/Dialogs.h"

#include <QImage>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace vellora::article {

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
    int TxtImageWidth = 581; // the text area's width
    int Panel1Height = 480;  // the text area's height, the shortest page
    int PageHeight = 0;
    PageCanvas canvas;
    QImage TestImage;    // the last non-GIF picture loaded
    QImage TestImageGIF; // the last GIF picture loaded
    int ScrollBar1Position = 0;
    int ScrollBar1Max = 0;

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

    // Parameter n of the command being run.
    QString P(int n) const { return CurrentCommand.P(n); }
    int intParam(int n) const { return toInt(P(n)); }

    // Adds or replaces the handler of a markup command word (upper case).
    void setHandler(const QString& word, std::function<void()> handler);

    // The default page font, alignment and attributes.
    static TFont2 defaultFont() { return {}; }

private:
    void layOut();
    void drawingPass();
    void resetPageState();
    void reportError(const QString& text);
    // Loads a picture into the scratch controls the way the measuring pass
    // does and answers its height.
    int loadScratch(const QString& name);

    config::IssueConfig& issue_;
    platform::Dialogs& dialogs_;
    std::map<QString, std::function<void()>> handlers_;
};

} // namespace vellora::article
