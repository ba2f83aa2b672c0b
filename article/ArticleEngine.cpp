// Article loading, the history and the page layout around the drawing pass.
#include "article/ArticleEngine.h"

#include "config/Paths.h"
#include "config/Text.h"
#include "screen/CursorTable.h"
#include "screen/PictureLoader.h"

#include <QFile>
#include <QFileInfo>

namespace vellora::article {

namespace {

// The tallest page bitmap made; what an article needs beyond it is cut off
// at the bottom like any content past the measured height.
constexpr int kMaxPageHeight = 32767;
constexpr int kMaxPageWidth = 4096;
constexpr int kMaxPagePixels = 32 * 1024 * 1024;

QString fileNamePart(const QString& name) {
    const qsizetype cut =
        std::max({name.lastIndexOf(u'\\'), name.lastIndexOf(u':'), name.lastIndexOf(u'/')});
    return name.mid(cut + 1);
}

} // namespace

ArticleEngine::ArticleEngine(config::IssueConfig& issue, platform::Dialogs& dialogs)
    : issue_(issue), dialogs_(dialogs) {
    registerFontSubstitutes();
    const struct {
        const char* word;
        void (ArticleEngine::*handler)();
    } text[] = {
        {"#FONT", &ArticleEngine::NastavFont},     {"#DEFTEXT", &ArticleEngine::DefText},
        {"#ALIGN", &ArticleEngine::ZmenZarovnani}, {"#TXTLIMIT", &ArticleEngine::TxtLimit},
        {"#RESETPOS", &ArticleEngine::ResetPos},   {"#LNKT", &ArticleEngine::TextLink},
        {"#LNKP", &ArticleEngine::PicLink},        {"#LNKTXY", &ArticleEngine::TextLinkXY},
        {"#LNKPXY", &ArticleEngine::PicLinkXY},    {"#LNKFONT", &ArticleEngine::LnkFont},
        {"#PIC", &ArticleEngine::ZobrazObrazek},   {"#PICXY", &ArticleEngine::ObrazekXY},
        {"#TABDATA", &ArticleEngine::TabData},     {"#TAB", &ArticleEngine::Tab},
        {"#BORDERS", &ArticleEngine::ZmenBorders}, {"#SHADOWS", &ArticleEngine::ZmenShadow},
        {"#BCK", &ArticleEngine::VykresliPozadi},  {"#TXTATTRIB", &ArticleEngine::ZmenTxtAttrib},
    };
    for (const auto& h : text)
        setHandler(QString::fromLatin1(h.word), [this, f = h.handler] { (this->*f)(); });
    LinkFont = defaultLinkFont();
    // Issues were made for a scroll timer that asked for 1 ms and got the
    // platform's 15.6 ms: ticking at that rate moves the page at their speed.
    Tmr_Scroll.setInterval(16);
    Tmr_Scroll.callOnTimeout([this] { Tmr_ScrollTimer(); });
}

void ArticleEngine::setHandler(const QString& word, std::function<void()> handler) {
    handlers_[word] = std::move(handler);
}

int ArticleEngine::GetCountHF() const {
    for (std::size_t i = 0; i < History.size(); ++i)
        if (History[i].FileName.isEmpty())
            return static_cast<int>(i);
    return static_cast<int>(History.size());
}

void ArticleEngine::Otevri_Clanek(const QString& FileName, bool SavePosition, bool StartSound) {
    if (setScreenCursor)
        setScreenCursor(screen::cursors::crHourGlass);
    StartSoundOn = StartSound;
    const QString name = fileNamePart(FileName);
    const QString path = issue_.dataFile(QStringLiteral("Texts"), name);
    lastFailure.reset();
    if (config::fileExists(path)) {
        try {
            if (GetCountHF() + 1 > static_cast<int>(History.size()))
                History.fill({});
            if (SavePosition && GetCountHF() > 0)
                History[GetCountHF() - 1].Position = ScrollBar1Position;
            LineIndex = 0;
            CurrentCommand = {};
            NactiClanek(path);
            History[GetCountHF()] = {name, 0};
            CurrentArticle = name;
            VypisText();
        } catch (const LayoutError& e) {
            canvas.finish();
            reportError(e.text());
        }
    } else {
        // The error article is opened once in the missing one's place; an
        // error article that is itself missing under its own name ends here.
        static bool openingErrorArticle = false;
        const QString errorText = issue_.ini(QStringLiteral("Main"), QStringLiteral("ErrorText"));
        if (!openingErrorArticle && !errorText.isEmpty() &&
            config::fileExists(issue_.dataFile(QStringLiteral("Texts"), errorText))) {
            openingErrorArticle = true;
            Otevri_Clanek(errorText, true, true);
            openingErrorArticle = false;
        } else {
            dialogs_.messageBox(QStringLiteral("Nemohu nalézt článek (%1)").arg(name),
                                QStringLiteral("Soubor nenalezen"), platform::MsgIcon::Error,
                                platform::MsgButtons::Ok);
        }
    }
    if (setScreenCursor)
        setScreenCursor(screen::cursors::crDefault);
}

void ArticleEngine::reportError(const QString& text) {
    lastFailure = LayoutFailure{LineIndex, CurrentCommand.Name, text};
    if (pageChanged)
        pageChanged();
    dialogs_.messageBox(text, QString(), platform::MsgIcon::Error, platform::MsgButtons::Ok);
}

void ArticleEngine::NactiClanek(const QString& path) {
    LineCount = 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw LayoutError(QStringLiteral("Nelze otevřít soubor %1").arg(path));
    clearLinks();
    ArticleLines = readArticleLines(f.readAll(), issue_.codepage());
    LineCount = static_cast<int>(ArticleLines.size());
}

void ArticleEngine::resetPageState() {
    ShadowsOn = TextShadow = TextGradient = BordersOn = false;
    LeftMargin = 10;
    RightMargin = TxtImageWidth - 10;
    LinkFont = defaultLinkFont();
    Alignment = QStringLiteral("LEFT");
}

void ArticleEngine::VypisText() {
    resetPageState();
    if (LineCount >= 1 && ArticleLines[0] == u"#600")
        PageHeight = 600;
    else
        ZjistiDelku();
    // Keep the bitmap within sizes a page can have: issue values are trusted
    // for layout, not for memory.
    const int width = std::clamp(TxtImageWidth, 1, kMaxPageWidth);
    PageHeight = std::clamp(PageHeight, 1, std::min(kMaxPageHeight, kMaxPagePixels / width));
    canvas.reset(width, PageHeight);
    PosY = 0;
    canvas.font = defaultFont();
    drawingPass();
    canvas.finish();
    TxtImageTop = 0;
    ScrollBar1Position = 0;
    ScrollBar1Max = PageHeight / 10;
    if (actions.setPageCursor)
        actions.setPageCursor(screen::cursors::crDefault);
    if (pageChanged)
        pageChanged();
}

void ArticleEngine::NactiUdaje() {
    Commands = article::NactiUdaje(CurrentLine);
}

// Runs every command of every line, the text commands with the line itself
// as the current line; the command word comes in upper case.
template <typename F> void ArticleEngine::forEachCommand(F&& run) {
    for (LineIndex = 1; LineIndex <= LineCount; ++LineIndex) {
        const QString& line = ArticleLines[LineIndex - 1];
        CurrentLine = line.isEmpty() ? QStringLiteral(" ") : line;
        NactiUdaje();
        const auto commands = Commands;
        for (const TCommand& command : commands) {
            CurrentCommand = command;
            if (command.isText())
                CurrentLine = line;
            run(command.isText() ? QString() : config::asciiUpper(command.Name));
        }
    }
}

void ArticleEngine::drawingPass() {
    forEachCommand([this](const QString& word) {
        if (word.isEmpty()) {
            ZobrazRadek();
            return;
        }
        const auto it = handlers_.find(word);
        if (it != handlers_.end())
            it->second();
    });
}

void ArticleEngine::ZjistiDelku() {
    PageHeight = 0;
    canvas.font = defaultFont();
    forEachCommand([this](const QString& word) {
        if (word.isEmpty())
            ZR();
        else if (word == u"#PIC" || word == u"#LNKP")
            ZO();
        else if (word == u"#FONT")
            NF();
        else if (word == u"#LNKT")
            PageHeight += canvas.textHeight(P(1));
    });
    LineIndex = 0;
    CurrentCommand = {};
    PageHeight = std::max(PageHeight, Panel1.height());
}

void ArticleEngine::ZR() {
    PageHeight += canvas.textHeight(QStringLiteral(" "));
}

void ArticleEngine::ZO() {
    PageHeight += loadScratch(P(1));
}

void ArticleEngine::NF() {
    canvas.font.Name = P(1);
    canvas.font.Size = intParam(2);
    applyStyleMask(canvas.font, P(3));
}

int ArticleEngine::loadScratch(const QString& name) {
    if (config::asciiUpper(QFileInfo(name).suffix()) == u"GIF") {
        const auto gif = loadGifScratch(name);
        return gif ? gif->height() : 0;
    }
    return loadLinkPicture(name).height();
}

std::optional<QImage> ArticleEngine::loadGifScratch(const QString& name) {
    const QString path = issue_.dataFile(QStringLiteral("Pictures"), name);
    if (!config::fileExists(path)) {
        if (TestImageGIF.isNull())
            return std::nullopt;
        return TestImageGIF;
    }
    const screen::Picture pic = screen::loadGif(path);
    if (!pic.ok())
        return std::nullopt;
    TestImageGIF = pic.image;
    return TestImageGIF;
}

} // namespace vellora::article
