// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vellora::article {

// A page's text as it is read aloud or walked by a screen reader: its rows
// joined by line feeds, with the places where lines, words and sentences
// begin. Every question is answered at once for any offset, in range or
// not, so that a caller stepping at the text's end never waits on it.
class ReadingText {
public:
    enum Unit { Character, Word, Sentence, Line, Whole };
    struct Span {
        int start = 0, end = 0;
        bool operator==(const Span&) const = default;
    };

    ReadingText() = default;
    explicit ReadingText(const QStringList& rows);

    const QString& text() const { return text_; }
    int size() const { return int(text_.size()); }
    int rowCount() const { return int(rowStarts_.size()); }
    int rowStart(int row) const { return rowStarts_[std::size_t(row)]; }
    // The row holding an offset; the text's end belongs to the last row.
    int rowAt(int offset) const;
    // The part of the text of a unit that holds the offset: a line runs to
    // the next line's start, a word or a sentence to the next one's start.
    // Offsets outside the text give an empty span at its nearer end.
    Span at(int offset, Unit unit) const;
    Span before(int offset, Unit unit) const;
    Span after(int offset, Unit unit) const;
    QString slice(Span span) const { return text_.mid(span.start, span.end - span.start); }
    // Where each sentence starts, in order.
    const std::vector<int>& sentenceStarts() const { return sentenceStarts_; }

private:
    std::vector<int> starts(Unit unit, int offset) const;

    QString text_;
    std::vector<int> rowStarts_;
    std::vector<int> sentenceStarts_;
};

} // namespace vellora::article
