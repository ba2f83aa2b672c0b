// SPDX-License-Identifier: GPL-2.0-or-later
#include "article/ReadingText.h"

#include <QSet>
#include <algorithm>

namespace vellora::article {

namespace {

// Apostrophes, straight or typographic, keep a word such as "don't" whole.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'\'' || c == u'’';
}

bool closesQuote(QChar c) {
    // Quotes and brackets that may stand between end punctuation and the following space, as in
    // «konec."».
    static const QString closing = QStringLiteral("\"'“”‘’»«)]");
    return closing.contains(c);
}

// Czech abbreviations after which a capital letter still does not begin a
// new sentence ("např. Praha", "č. 5").
bool neverEnds(const QString& word) {
    static const QSet<QString> words = {
        QStringLiteral("např"), QStringLiteral("tj"),  QStringLiteral("tzv"), QStringLiteral("č"),
        QStringLiteral("resp"), QStringLiteral("mj"),  QStringLiteral("př"),  QStringLiteral("cca"),
        QStringLiteral("str"),  QStringLiteral("viz"), QStringLiteral("tel"), QStringLiteral("ing"),
        QStringLiteral("mgr"),  QStringLiteral("dr"),  QStringLiteral("sv"),  QStringLiteral("st"),
        QStringLiteral("ul"),   QStringLiteral("obr"), QStringLiteral("tab"), QStringLiteral("kap"),
        QStringLiteral("odst")};
    // Compared in lower case, so "Např" at the start of a sentence matches as well.
    return words.contains(word.toLower());
}

int firstNonSpace(const QString& text, int from) {
    // Returns text.size() when only whitespace remains.
    while (from < text.size() && text[from].isSpace())
        ++from;
    return from;
}

} // namespace

// Joins the rows with '\n' and records where each row starts. Rows "Ahoj." and "Svete" give
// "Ahoj.\nSvete" and starts 0 and 6.
ReadingText::ReadingText(const QStringList& rows) {
    for (const QString& row : rows) {
        if (!rowStarts_.empty())
            text_ += u'\n';
        rowStarts_.push_back(int(text_.size()));
        text_ += row;
    }
    const int n = size();
    auto startAt = [&](int at) {
        at = firstNonSpace(text_, at);
        // Appends only past the last start and before the end. The list stays strictly increasing,
        // and a start found through both a full stop and a newline is kept once.
        if (at < n && at > sentenceStarts_.back())
            sentenceStarts_.push_back(at);
    };
    // Offset 0 is always a sentence start, which lets at() step back from upper_bound without
    // checking.
    sentenceStarts_.push_back(0);
    for (int i = 0; i < n; ++i) {
        const QChar c = text_[i];
        if (c == u'.' || c == u'!' || c == u'?' || c == u'…') {
            int j = i + 1;
            while (j < n && closesQuote(text_[j]))
                ++j;
            // The punctuation must be followed, after any closing quotes, by whitespace or the end
            // of the text.
            if (j < n && !text_[j].isSpace())
                continue; // "3.50", "...", "a.s."
            const int next = firstNonSpace(text_, j);
            if (next >= n)
                continue;
            if (c == u'.') {
                // A sentence does not begin in lower case; an ordinal or an
                // initial before a capital does not end one ("3. 5. 2024",
                // "J. Novák"), nor does a known abbreviation.
                int w = i;
                while (w > 0 && isWordChar(text_[w - 1]))
                    --w;
                const QString word = text_.mid(w, i - w);
                const QChar first = text_[next];
                if (first.isLower() || first.isDigit())
                    continue;
                if (neverEnds(word) || (word.size() == 1 && word[0].isUpper()))
                    continue;
                // A number followed by something neither a letter nor a digit, such as an opening
                // quote, stays in the same sentence.
                bool digits = !word.isEmpty();
                for (const QChar d : word)
                    digits = digits && d.isDigit();
                if (digits && !first.isUpper())
                    continue;
            }
            startAt(next);
        } else if (c == u'\n') {
            // A line without closing punctuation ends its sentence unless
            // the next line goes on in lower case; a blank line always does.
            const int next = firstNonSpace(text_, i + 1);
            // True when the whitespace after this newline holds another newline, that is, a blank
            // line follows.
            const bool blankBetween = text_.mid(i + 1, next - i - 1).contains(u'\n');
            int last = i - 1;
            while (last >= 0 && text_[last].isSpace() && text_[last] != u'\n')
                --last;
            // True when the line this newline ends is whitespace only, or when only whitespace
            // precedes it from the start of the text.
            const bool blankBefore = last < 0 || text_[last] == u'\n';
            if (next < n && (blankBetween || blankBefore || !text_[next].isLower()))
                startAt(next);
        }
    }
}

int ReadingText::rowAt(int offset) const {
    if (rowStarts_.empty())
        return 0;
    const auto it = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), offset);
    // The row whose start is the last one not past the offset. With starts 0 and 6, offset 5 (the
    // newline) is row 0 and offset 6 is row 1. Negative offsets give row 0.
    return std::max(int(it - rowStarts_.begin()) - 1, 0);
}

// Returns the boundaries within the offset's row: its start, then, for Word only, each point where
// a word begins, and finally the next row's start or the text's end. For Line only the two ends
// remain.
std::vector<int> ReadingText::starts(Unit unit, int offset) const {
    // The starts of words within the offset's row, after its row start.
    std::vector<int> words;
    const int row = rowAt(offset);
    const int from = rowStart(row);
    const int to = row + 1 < rowCount() ? rowStart(row + 1) : size();
    words.push_back(from);
    for (int i = from + 1; i < to; ++i)
        if (unit == Word && isWordChar(text_[i]) && !isWordChar(text_[i - 1]) && i > words.back())
            words.push_back(i);
    words.push_back(to);
    return words;
}

ReadingText::Span ReadingText::at(int offset, Unit unit) const {
    const int n = size();
    if (n == 0 || offset < 0)
        return {0, 0};
    // At the very end, Character gives an empty span, while the other units give the last unit.
    if (offset > n || (offset == n && unit == Character))
        return {n, n};
    switch (unit) {
    case Character:
        return {offset, offset + 1};
    case Whole:
        return {0, n};
    case Sentence: {
        const auto it = std::upper_bound(sentenceStarts_.begin(), sentenceStarts_.end(), offset);
        const int start = *(it - 1);
        return {start, it == sentenceStarts_.end() ? n : *it};
    }
    case Word:
    case Line: {
        const std::vector<int> s = starts(unit, std::min(offset, n));
        // Searching all but the last boundary puts an offset at the text's end into the final
        // unit. For "ab cd", boundaries are {0, 3, 5}: offset 4 gives [3, 5) and offset 1 gives
        // [0, 3). A word's span runs on over the spaces after it.
        const auto it = std::upper_bound(s.begin(), s.end() - 1, offset);
        const int start = *(it - 1);
        return {start, it == s.end() - 1 ? s.back() : *it};
    }
    }
    return {0, 0};
}

ReadingText::Span ReadingText::before(int offset, Unit unit) const {
    const Span here = at(offset, unit);
    if (here.start <= 0 || offset < 0 || offset > size())
        return {0, 0};
    // The unit holding the character just before this one's start; at the first unit the result is
    // {0, 0}.
    return at(here.start - 1, unit);
}

ReadingText::Span ReadingText::after(int offset, Unit unit) const {
    const int n = size();
    const Span here = at(offset, unit);
    if (here.end >= n || offset < 0 || offset > n)
        return {n, n};
    // The unit beginning where this one ends; at the last unit the result is {n, n}.
    return at(here.end, unit);
}

} // namespace vellora::article
