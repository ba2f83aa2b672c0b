// SPDX-License-Identifier: GPL-2.0-or-later
// Article loading, the history and the page layout around the drawing pass.
#include "article/ArticleEngine.h"

#include "config/Paths.h"
#include "config/Text.h"
#include "screen/CursorNumbers.h"
#include "screen/PictureLoader.h"
#include "platform/GuiWait.h"

#include <QFile>
#include <QFileInfo>

namespace vellora::article {

namespace {

// The tallest page laid out; what an article needs beyond it is cut off at
// the bottom like any content past the measured height. A page is a list of
// what is drawn, so its length costs nothing until drawn; what it holds has
// its own budget. The cap keeps a page at the largest scale within what the
// painter's coordinates can reach.
constexpr int kMaxPageHeight = 1 << 22;
constexpr int kMaxPageWidth = 4096;

} // namespace

QString describeStop(const LayoutFailure& failure) {
    return QStringLiteral("the layout stops at %1: %2")
        .arg(failure.command.isEmpty() ? QStringLiteral("text") : failure.command, failure.text);
}

QString articleTitle(const QStringList& lines, const QString& name) {
    // A line of text is shown whole; a line of commands shows nothing.
    for (const QString& line : lines)
        for (const TCommand& command : article::NactiUdaje(line))
            if (command.isText() && !line.trimmed().isEmpty())
                return line.trimmed();
    return QFileInfo(config::namePart(name)).completeBaseName();
}

QString articleTitle(const config::IssueConfig& issue, const QString& name) {
    const auto bytes =
        config::readFileUpTo(issue.dataFile(QStringLiteral("Texts"), config::namePart(name)),
                             config::limits::kArticleBytes);
    return articleTitle(bytes ? readArticleLines(*bytes, issue.codepage()) : QStringList(), name);
}

ArticleEngine::ArticleEngine(config::IssueConfig& issue, platform::Dialogs& dialogs,
                             ArticleServices services)
    : issue_(issue), dialogs_(dialogs), services_(services) {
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
    setHandler(QStringLiteral("#SOUND"), [this] {
        services_.sound->StartSound(P(1), history_.CurrentArticle, history_.StartSoundOn);
    });
    page_.LinkFont = defaultLinkFont();
    // Issues were made for a scroll timer that asked for 1 ms and got the
    // platform's 15.6 ms: ticking at that rate moves the page at their speed.
    Tmr_Scroll.setInterval(16);
    Tmr_Scroll.callOnTimeout(platform::outsideGuiWait(&Tmr_Scroll, [this] { Tmr_ScrollTimer(); }));
}

void ArticleEngine::setHandler(const QString& word, std::function<void()> handler) {
    handlers_[word] = std::move(handler);
}

int ArticleHistory::GetCountHF() const {
    for (std::size_t i = 0; i < History.size(); ++i)
        if (History[i].FileName.isEmpty())
            return static_cast<int>(i);
    return static_cast<int>(History.size());
}

void ArticleEngine::setTextArea(const QRect& panel, int pageWidth) {
    page_.Panel1 = panel;
    page_.TxtImageWidth = pageWidth;
}

void ArticleEngine::Otevri_Clanek(const QString& FileName, bool SavePosition, bool StartSound) {
    host_->setScreenCursor(screen::cursors::crHourGlass);
    history_.StartSoundOn = StartSound;
    const QString name = config::namePart(FileName);
    const QString path = issue_.articleFile(name);
    lastFailure_.reset();
    drawing_ = false;
    if (config::fileExists(path)) {
        try {
            if (GetCountHF() + 1 > static_cast<int>(history_.History.size()))
                history_.History.fill({});
            if (SavePosition && GetCountHF() > 0)
                history_.History[GetCountHF() - 1].Position = scroll_.ScrollBar1Position;
            text_.LineIndex = 0;
            text_.CurrentCommand = {};
            NactiClanek(path);
            history_.History[GetCountHF()] = {name, 0};
            history_.CurrentArticle = name;
            VypisText();
        } catch (const LayoutError& e) {
            canvas.finish();
            reportError(e.text());
        }
    } else {
        // The error article is opened once in the missing one's place; an
        // error article that is itself missing under its own name ends here.
        const QString errorText = issue_.ini(QStringLiteral("Main"), QStringLiteral("ErrorText"));
        if (!history_.openingErrorArticle && !errorText.isEmpty() &&
            config::fileExists(issue_.dataFile(QStringLiteral("Texts"), errorText))) {
            history_.openingErrorArticle = true;
            Otevri_Clanek(errorText, true, true);
            history_.openingErrorArticle = false;
        } else {
            dialogs_.messageBox(QStringLiteral("Nemohu nalézt článek (%1)").arg(name),
                                QStringLiteral("Soubor nenalezen"), platform::MsgIcon::Error,
                                platform::MsgButtons::Ok);
        }
    }
    host_->setScreenCursor(screen::cursors::crDefault);
}

void ArticleEngine::relayout() {
    if (history_.CurrentArticle.isEmpty())
        return;
    const int top = scroll_.TxtImageTop;
    const bool sound = std::exchange(history_.StartSoundOn, false);
    lastFailure_.reset();
    drawing_ = false;
    try {
        NactiClanek(issue_.dataFile(QStringLiteral("Texts"), history_.CurrentArticle));
        VypisText();
    } catch (const LayoutError& e) {
        canvas.finish();
        reportError(e.text());
    }
    history_.StartSoundOn = sound;
    scrollBy(top - scroll_.TxtImageTop);
}

void ArticleEngine::reportError(const QString& text) {
    lastFailure_ = LayoutFailure{text_.LineIndex, text_.CurrentCommand.Name, text, !drawing_};
    host_->pageChanged();
    dialogs_.messageBox(text, QString(), platform::MsgIcon::Error, platform::MsgButtons::Ok);
}

void ArticleEngine::NactiClanek(const QString& path) {
    text_.LineCount = 0;
    const auto bytes = config::readFileUpTo(path, config::limits::kArticleBytes);
    if (!bytes)
        throw LayoutError(QStringLiteral("Nelze otevřít soubor %1").arg(path));
    text_.ArticleLines = readArticleLines(*bytes, issue_.codepage());
    text_.LineCount = static_cast<int>(text_.ArticleLines.size());
}

void ArticleEngine::resetPageState() {
    page_.ShadowsOn = page_.TextShadow = page_.TextGradient = page_.BordersOn = false;
    page_.LeftMargin = 10;
    page_.RightMargin = page_.TxtImageWidth - 10;
    page_.LinkFont = defaultLinkFont();
    page_.Alignment = QStringLiteral("LEFT");
}

void ArticleEngine::VypisText() {
    // A picture changed on disk since the last page is read again.
    decoded_.clear();
    resetPageState();
    // The page on show keeps its height until the new one replaces it: a
    // layout that stops while measuring leaves the old page scrolling as it
    // did.
    const int shownHeight = page_.PageHeight;
    drawing_ = false;
    try {
        if (text_.LineCount >= 1 && text_.ArticleLines[0] == u"#600")
            page_.PageHeight = 600;
        else
            ZjistiDelku();
    } catch (const LayoutError&) {
        page_.PageHeight = shownHeight;
        throw;
    }
    // Issue values are trusted for layout, not for memory.
    const int width = std::clamp(page_.TxtImageWidth, 1, kMaxPageWidth);
    page_.PageHeight = std::clamp(page_.PageHeight, 1, kMaxPageHeight);
    canvas.reset(width, page_.PageHeight);
    links_.clear();
    drawing_ = true;
    page_.PosY = 0;
    canvas.font = defaultFont();
    drawingPass();
    canvas.finish();
    scroll_.TxtImageTop = 0;
    scroll_.ScrollBar1Position = 0;
    scroll_.ScrollBar1Max = page_.PageHeight / 10;
    host_->setPageCursor(screen::cursors::crDefault);
    host_->pageChanged();
}

void ArticleEngine::NactiUdaje() {
    text_.Commands = article::NactiUdaje(text_.CurrentLine);
}

// Runs every command of every line, the text commands with the line itself
// as the current line; the command word comes in upper case.
template <typename F> void ArticleEngine::forEachCommand(F&& run) {
    for (text_.LineIndex = 1; text_.LineIndex <= text_.LineCount; ++text_.LineIndex) {
        const QString& line = text_.ArticleLines[text_.LineIndex - 1];
        canvas.setSourceLine(text_.LineIndex);
        text_.CurrentLine = line.isEmpty() ? QStringLiteral(" ") : line;
        NactiUdaje();
        const auto commands = text_.Commands;
        for (const TCommand& command : commands) {
            text_.CurrentCommand = command;
            if (command.isText())
                text_.CurrentLine = line;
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
    page_.PageHeight = 0;
    canvas.font = defaultFont();
    forEachCommand([this](const QString& word) {
        if (word.isEmpty())
            ZR();
        else if (word == u"#PIC" || word == u"#LNKP")
            ZO();
        else if (word == u"#FONT")
            NF();
        else if (word == u"#LNKT")
            advance(page_.PageHeight, canvas.textHeight(P(1)));
    });
    text_.LineIndex = 0;
    text_.CurrentCommand = {};
    page_.PageHeight = std::max(page_.PageHeight, page_.Panel1.height());
}

void ArticleEngine::ZR() {
    advance(page_.PageHeight, canvas.textHeight(QStringLiteral(" ")));
}

void ArticleEngine::ZO() {
    advance(page_.PageHeight, loadScratch(P(1)));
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

QString ArticleEngine::picturePath(const QString& name) const {
    const QString path = issue_.dataFile(QStringLiteral("Pictures"), name);
    return mayRead_ && !mayRead_(path) ? QString() : path;
}

std::optional<QImage> ArticleEngine::loadGifScratch(const QString& name) {
    const QString path = picturePath(name);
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
