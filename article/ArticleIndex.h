// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <utility>
#include <vector>

namespace vellora::article {

// The text an issue's articles show, found by a few of its words: case and
// diacritics are ignored ("zlutoucky kun" finds "Žluťoučký kůň"), the words
// may come in any order, and lines where they stand as whole words rank
// above lines where they are parts of words.
class ArticleIndex {
public:
    struct Hit {
        QString file;  // the article's file name
        QString title; // its first line of text
        int line = 0;  // from 1
        QString text;  // what the line shows; of a long line, a window round the words
        // Where the words stand in text: start and length.
        std::vector<std::pair<int, int>> marks;
        int score = 0;
    };

    // The text lines and the text links' texts of an article; commands,
    // picture and file names are not shown, and not found.
    void add(const QString& file, const QString& title, const QStringList& lines);
    // Stops early, with what it has, once stop is set.
    std::vector<Hit> find(const QString& query, std::size_t limit = 500,
                          const std::atomic<bool>* stop = nullptr) const;
    std::size_t lines() const { return lines_; }
    // Lower case, no diacritics, one character for each of the text's.
    static QString fold(const QString& text);
    // How much of a long line a hit shows, and how much of it before the
    // first word.
    static constexpr int kShownChars = 200;
    static constexpr int kCharsBefore = 60;

private:
    // An article's shown lines one after another, and beside them the same
    // folded to one byte a character: what a query reads, at a third of
    // the memory of a second string.
    struct Line {
        int start, length, number;
    };
    struct Article {
        QString file, title;
        QString text;
        QByteArray folded;
        std::vector<Line> lines;
    };
    std::vector<Article> articles_;
    std::size_t lines_ = 0;
};

} // namespace vellora::article
