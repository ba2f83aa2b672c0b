// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/Canvas.h"
#include "article/Colors.h"

#include <QRect>
#include <QString>
#include <algorithm>
#include <array>

namespace vellora::article {

// The farthest a position or a length on the page may lie. Markup numbers
// and measured sizes are held within it, so no sum of a few of them can
// overflow, whatever an article says; the page bitmap is far smaller anyway.
constexpr int kFar = 1 << 24;

inline int farClamp(qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, -kFar, kFar));
}
// Moves a running position on, stopping at the far end.
inline void advance(int& position, qint64 by) {
    position = farClamp(qint64(position) + by);
}

// The information table's contents; kept for the whole run.
struct TTabulka {
    QString Title;
    QString MinConfig;
    QString RecConfig;
    QString Producer;
    int Score = 0;
};

// The text area and what the drawing pass keeps between commands. The
// margins, alignment and attributes start again with every layout.
struct PageState {
    int TxtImageWidth = 581;         // the page bitmap's width
    QRect Panel1{200, 88, 577, 480}; // the text area on the screen
    int PageHeight = 0;              // measured; the bitmap's height
    int PosY = 0;                    // where the next flow element goes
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
};

// Where the page stands in the text area. ScrollBar1Position runs from 0 to
// ScrollBar1Max (a tenth of the page height); TxtImageTop is 0 at the top
// and negative when scrolled down, never past the page's end.
struct ScrollState {
    int ScrollBar1Position = 0;
    int ScrollBar1Max = 0;
    int TxtImageTop = 0;
    int ScrollStep = 0;    // pixels a hover tick moves
    int Tmr_ScrollTag = 0; // 1 toward the top, 2 toward the end
};

// A link of the page on show: its rectangle in page pixels (the edges are
// outside it), its kind as written and up to 45 targets.
struct TLink {
    bool Used = false;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::array<QString, 45> Targets;
    QString Kind;
    QString Shown; // the text of a text link, the picture of a picture link
    bool picture = false;
};

// The page's links: 30 places, filled in the order the page draws them; a
// page with more keeps the first 30.
struct LinkTable {
    std::array<TLink, 30> Links{};
    bool OverLink = false; // the pointer was over a link at its last move

    void clear() { Links.fill({}); }
    // The first link whose rectangle holds the point strictly inside, or -1.
    int hitTest(int x, int y) const;
    // Takes the first free place; false when the table is full.
    bool add(const TLink& link);
};

struct THistoryEntry {
    QString FileName;
    int Position = 0; // the scroll bar's position when the article was left
};

// The articles read, oldest first; a full history starts again empty.
struct ArticleHistory {
    std::array<THistoryEntry, 99> History{};
    QString CurrentArticle;
    bool StartSoundOn = false;
    // Set while the error article stands in for a missing one, so a missing
    // error article ends with a message instead of opening itself again.
    bool openingErrorArticle = false;

    // How many entries are used.
    int GetCountHF() const;
};

} // namespace vellora::article
