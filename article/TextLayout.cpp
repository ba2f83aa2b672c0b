// SPDX-License-Identifier: GPL-2.0-or-later
// Text lines and the commands that shape them.
#include "article/ArticleEngine.h"

#include "config/Text.h"

namespace vellora::article {

// Where a line of the given width starts between the margins, with the alignment compared in ASCII
// upper case. Centred, margins 20 and 620 and width 100 give 20 + (600 - 100) / 2 = 270. An
// unknown alignment centres only when otherCentres is true, and otherwise starts at the left
// margin.
int ArticleEngine::alignedX(int width, bool otherCentres) const {
    const QString align = config::asciiUpper(page_.Alignment);
    const int centre = page_.LeftMargin + (page_.RightMargin - page_.LeftMargin - width) / 2;
    if (align == u"LEFT")
        return page_.LeftMargin;
    if (align == u"RIGHT")
        return page_.RightMargin - width;
    if (align == u"CENTER")
        return centre;
    return otherCentres ? centre : page_.LeftMargin;
}

void ArticleEngine::ZobrazRadek() {
    QString t = text_.CurrentLine;
    // An empty line is drawn as one space, without underline, so it still takes a line's height.
    // It also keeps the gradient's division by the letter count away from zero.
    if (t.isEmpty()) {
        canvas.font.Underline = false;
        t = QStringLiteral(" ");
    }
    // Only right and centred lines need their width: measuring every line
    // of a long article would cost more than drawing the ones on show.
    const QString align = config::asciiUpper(page_.Alignment);
    const bool measured = align == u"RIGHT" || align == u"CENTER";
    // Left and unknown alignments ignore the width, so it is passed as 0 for them.
    const int x = alignedX(measured ? canvas.textWidth(t) : 0, false);

    // Letter by letter, each letter stands one pixel into the one before.
    auto letterByLetter = [&](int dx, int dy, auto&& beforeNext) {
        int s = 0;
        for (const QChar c : t) {
            canvas.textOut(x + s + dx, page_.PosY + dy, QString(c));
            beforeNext();
            s += canvas.charWidth(c) - 1;
        }
    };

    // The shadow goes down first, in colour 0 and 3 pixels right and down, so the text drawn next
    // covers all but its edge. A gradient shadow keeps the same letter spacing as the gradient
    // text.
    if (page_.TextShadow) {
        const Colour saved = canvas.font.Color;
        canvas.font.Color = 0;
        if (page_.TextGradient)
            letterByLetter(3, 3, [] {});
        else
            canvas.textOut(x + 3, page_.PosY + 3, t);
        canvas.font.Color = saved;
    }
    if (page_.TextGradient) {
        const Colour c0 = canvas.font.Color;
        FillCol(1, c0);
        FillCol(2, page_.GradientColor);
        const int n = static_cast<int>(t.size());
        // Whole-number steps per letter: a red going from slot 0's 0 to slot 1's 200 over 8
        // letters steps 25, and any remainder of the division is lost.
        page_.StepR = (page_.ColorSlots[1].R - page_.ColorSlots[0].R) / n;
        page_.StepG = (page_.ColorSlots[1].G - page_.ColorSlots[0].G) / n;
        page_.StepB = (page_.ColorSlots[1].B - page_.ColorSlots[0].B) / n;
        letterByLetter(0, 0, [&] {
            ChangeCol(1, page_.StepR, page_.StepG, page_.StepB);
            canvas.font.Color = page_.ColorSlots[0].Color;
        });
        // The base colour returns, so the next line's gradient starts from it again.
        canvas.font.Color = c0;
    } else {
        canvas.textOut(x, page_.PosY, t);
    }
    advance(page_.PosY, canvas.textHeight(t));
}

void ArticleEngine::NastavFont() {
    NF();
    canvas.font.Color = ZjistiBarvu(P(4));
}

void ArticleEngine::DefText() {
    canvas.font = defaultFont();
    page_.Alignment = QStringLiteral("Left");
    page_.TextShadow = false;
    page_.TextGradient = false;
}

void ArticleEngine::ZmenZarovnani() {
    page_.Alignment = P(1);
}

void ArticleEngine::TxtLimit() {
    page_.LeftMargin = coordParam(1);
    page_.RightMargin = coordParam(2);
}

void ArticleEngine::ResetPos() {
    page_.PosY = 0;
}

// Only ON and OFF change the shadow. The gradient is off only for OFF, and any other word is read
// as its end colour.
void ArticleEngine::ZmenTxtAttrib() {
    const QString shadow = config::asciiUpper(P(1));
    if (shadow == u"ON")
        page_.TextShadow = true;
    else if (shadow == u"OFF")
        page_.TextShadow = false;
    if (config::asciiUpper(P(2)) == u"OFF") {
        page_.TextGradient = false;
    } else {
        page_.TextGradient = true;
        page_.GradientColor = ZjistiBarvu(P(2));
    }
}

} // namespace vellora::article
