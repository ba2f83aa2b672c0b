// Text lines and the commands that shape them.
#include "article/ArticleEngine.h"

#include "config/Text.h"

namespace vellora::article {

int ArticleEngine::alignedX(int width, bool otherCentres) const {
    const QString align = config::asciiUpper(Alignment);
    const int centre = LeftMargin + (RightMargin - LeftMargin - width) / 2;
    if (align == u"LEFT")
        return LeftMargin;
    if (align == u"RIGHT")
        return RightMargin - width;
    if (align == u"CENTER")
        return centre;
    return otherCentres ? centre : LeftMargin;
}

void ArticleEngine::ZobrazRadek() {
    QString t = CurrentLine;
    if (t.isEmpty()) {
        canvas.font.Underline = false;
        t = QStringLiteral(" ");
    }
    const int x = alignedX(canvas.textWidth(t), false);

    // Letter by letter, each letter stands one pixel into the one before.
    auto letterByLetter = [&](int dx, int dy, auto&& beforeNext) {
        int s = 0;
        for (const QChar c : t) {
            canvas.textOut(x + s + dx, PosY + dy, QString(c));
            beforeNext();
            s += canvas.charWidth(c) - 1;
        }
    };

    if (TextShadow) {
        const Colour saved = canvas.font.Color;
        canvas.font.Color = 0;
        if (TextGradient)
            letterByLetter(3, 3, [] {});
        else
            canvas.textOut(x + 3, PosY + 3, t);
        canvas.font.Color = saved;
    }
    if (TextGradient) {
        const Colour c0 = canvas.font.Color;
        FillCol(1, c0);
        FillCol(2, GradientColor);
        const int n = static_cast<int>(t.size());
        StepR = (ColorSlots[1].R - ColorSlots[0].R) / n;
        StepG = (ColorSlots[1].G - ColorSlots[0].G) / n;
        StepB = (ColorSlots[1].B - ColorSlots[0].B) / n;
        letterByLetter(0, 0, [&] {
            ChangeCol(1, StepR, StepG, StepB);
            canvas.font.Color = ColorSlots[0].Color;
        });
        canvas.font.Color = c0;
    } else {
        canvas.textOut(x, PosY, t);
    }
    PosY += canvas.textHeight(t);
}

void ArticleEngine::NastavFont() {
    NF();
    canvas.font.Color = ZjistiBarvu(P(4));
}

void ArticleEngine::DefText() {
    canvas.font = defaultFont();
    Alignment = QStringLiteral("Left");
    TextShadow = false;
    TextGradient = false;
}

void ArticleEngine::ZmenZarovnani() {
    Alignment = P(1);
}

void ArticleEngine::TxtLimit() {
    LeftMargin = intParam(1);
    RightMargin = intParam(2);
}

void ArticleEngine::ResetPos() {
    PosY = 0;
}

void ArticleEngine::ZmenTxtAttrib() {
    const QString shadow = config::asciiUpper(P(1));
    if (shadow == u"ON")
        TextShadow = true;
    else if (shadow == u"OFF")
        TextShadow = false;
    if (config::asciiUpper(P(2)) == u"OFF") {
        TextGradient = false;
    } else {
        TextGradient = true;
        GradientColor = ZjistiBarvu(P(2));
    }
}

} // namespace vellora::article
