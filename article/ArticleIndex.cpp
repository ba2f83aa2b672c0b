// SPDX-License-Identifier: GPL-2.0-or-later
#include "article/ArticleIndex.h"

#include "article/Markup.h"
#include "config/Text.h"

#include <algorithm>
#include <string_view>

namespace vellora::article {

QString ArticleIndex::fold(const QString& text) {
    QString folded(text.size(), u' ');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            folded[i] = c.toLower();
            continue;
        }
        // The base letter of a letter with marks: its first part once
        // decomposed. Characters beyond one UTF-16 unit stay as they are.
        const QString parts = QString(c).normalized(QString::NormalizationForm_KD);
        folded[i] = (parts.isEmpty() ? c : parts[0]).toLower();
    }
    return folded;
}

namespace {

// A folded text as one byte a character: what lies beyond Latin-1 once
// folded (dashes, quotes, other scripts) stands as one byte no Latin word
// holds; a word of such characters is then matched against the text itself.
QByteArray narrow(const QString& folded) {
    QByteArray bytes(folded.size(), '\x01');
    for (qsizetype i = 0; i < folded.size(); ++i)
        if (folded[i].unicode() < 0x100)
            bytes[i] = char(folded[i].unicode());
    return bytes;
}

bool wordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || quint8(c) >= 0xC0;
}

} // namespace

void ArticleIndex::add(const QString& file, const QString& title, const QStringList& lines) {
    Article article{file, title, {}, {}, {}};
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        QStringList shown;
        bool text = false;
        for (const TCommand& c : NactiUdaje(line)) {
            const QString word = config::asciiUpper(c.Name);
            if (c.isText())
                text = true;
            else if (word == u"#LNKT" || word == u"#LNKTXY")
                shown << c.P(1);
        }
        if (text)
            shown.prepend(line.trimmed());
        for (const QString& s : std::as_const(shown)) {
            if (s.trimmed().isEmpty())
                continue;
            article.lines.push_back({int(article.text.size()), int(s.size()), int(n) + 1});
            article.text += s;
            article.text += u'\n';
        }
    }
    article.folded = narrow(fold(article.text));
    article.text.squeeze();
    lines_ += article.lines.size();
    articles_.push_back(std::move(article));
}

namespace {

// Where needle first stands in text from a place on, or -1.
qsizetype findIn(std::string_view text, std::string_view needle, qsizetype from) {
    const auto at = text.find(needle, std::size_t(from));
    return at == std::string_view::npos ? -1 : qsizetype(at);
}

// A line's score for the words (3 a word standing whole, 2 at the start of
// a word, 1 inside one), and where each stands; 0 when one is missing.
// confirm(n, at) tells whether word n stands at a place of the line where
// its narrow form alone cannot tell.
template <typename Confirm>
int score(std::string_view line, const std::vector<std::string_view>& words, const Confirm& confirm,
          std::vector<std::pair<int, int>>* marks) {
    int total = 0;
    for (std::size_t n = 0; n < words.size(); ++n) {
        const std::string_view w = words[n];
        int best = -1, bestScore = 0;
        for (qsizetype at = findIn(line, w, 0); at >= 0; at = findIn(line, w, at + 1)) {
            if (!confirm(n, at))
                continue;
            const bool starts = at == 0 || !wordChar(line[std::size_t(at - 1)]);
            const std::size_t end = std::size_t(at) + w.size();
            const bool ends = end >= line.size() || !wordChar(line[end]);
            const int s = starts && ends ? 3 : starts ? 2 : 1;
            if (s > bestScore) {
                bestScore = s;
                best = int(at);
            }
            if (s == 3)
                break;
        }
        if (best < 0)
            return 0;
        total += bestScore;
        if (marks)
            marks->emplace_back(best, int(w.size()));
    }
    return total;
}

} // namespace

std::vector<ArticleIndex::Hit> ArticleIndex::find(const QString& query, std::size_t limit,
                                                  const std::atomic<bool>* stop) const {
    QList<QByteArray> folded;
    const QStringList foldedWords = fold(query).split(u' ', Qt::SkipEmptyParts);
    std::vector<bool> beyondLatin;
    for (const QString& w : foldedWords) {
        folded << narrow(w);
        beyondLatin.push_back(
            std::any_of(w.begin(), w.end(), [](QChar c) { return c.unicode() >= 0x100; }));
    }
    // A word with characters the narrow form cannot tell apart is compared,
    // folded on the spot, with the text where it seems to stand.
    const auto confirmIn = [&](const Article& a, const Line& l) {
        return [&](std::size_t n, qsizetype at) {
            return !beyondLatin[n] ||
                   fold(a.text.mid(l.start + at, foldedWords[qsizetype(n)].size())) ==
                       foldedWords[qsizetype(n)];
        };
    };
    std::vector<std::string_view> words;
    for (const QByteArray& w : std::as_const(folded))
        words.emplace_back(w.constData(), std::size_t(w.size()));
    std::vector<Hit> hits;
    if (words.empty())
        return hits;
    // The longest word is looked for through each article's text at once;
    // only the lines that hold it are scored.
    const std::string_view longest = *std::max_element(
        words.begin(), words.end(), [](auto x, auto y) { return x.size() < y.size(); });
    struct Found {
        const Article* article;
        const Line* line;
        int score;
    };
    std::vector<Found> found;
    for (const Article& a : articles_) {
        if (stop && *stop)
            break;
        const std::string_view text(a.folded.constData(), std::size_t(a.folded.size()));
        auto line = a.lines.begin();
        for (qsizetype at = findIn(text, longest, 0); at >= 0;) {
            line = std::upper_bound(line, a.lines.end(), at,
                                    [](qsizetype p, const Line& l) { return p < l.start; });
            const Line& holder = *std::prev(line);
            const std::string_view shown =
                text.substr(std::size_t(holder.start), std::size_t(holder.length));
            if (const int s = score(shown, words, confirmIn(a, holder), nullptr))
                found.push_back({&a, &holder, s});
            // On past this line.
            at = findIn(text, longest, holder.start + holder.length);
        }
    }
    // Best first; within a score in the order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.score > b.score; });
    found.resize(std::min(found.size(), limit));
    hits.reserve(found.size());
    for (const Found& f : found) {
        std::vector<std::pair<int, int>> marks;
        score(std::string_view(f.article->folded.constData() + f.line->start,
                               std::size_t(f.line->length)),
              words, confirmIn(*f.article, *f.line), &marks);
        std::sort(marks.begin(), marks.end());
        // A long line is shown as a window around its first word: a line of
        // megabytes would take the list seconds to lay out.
        int from = 0, to = f.line->length;
        if (to > kShownChars) {
            from = std::max(0, marks.empty() ? 0 : marks.front().first - kCharsBefore);
            to = std::min(to, from + kShownChars);
        }
        const QString before = from > 0 ? QStringLiteral("…") : QString();
        const QString after = to < f.line->length ? QStringLiteral("…") : QString();
        std::vector<std::pair<int, int>> shown;
        for (const auto& [start, length] : marks)
            if (start >= from && start + length <= to)
                shown.emplace_back(start - from + int(before.size()), length);
        hits.push_back({f.article->file, f.article->title, f.line->number,
                        before + f.article->text.mid(f.line->start + from, to - from) + after,
                        std::move(shown), f.score});
    }
    return hits;
}

} // namespace vellora::article
