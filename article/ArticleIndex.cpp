// SPDX-License-Identifier: GPL-2.0-or-later
#include "article/ArticleIndex.h"

#include "article/Markup.h"
#include "config/Text.h"

#include <algorithm>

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
// folded (dashes, quotes, other scripts) stands as one byte no word holds.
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

std::vector<ArticleIndex::Hit> ArticleIndex::find(const QString& query, std::size_t limit) const {
    QList<QByteArray> words;
    for (const QString& w : fold(query).split(u' ', Qt::SkipEmptyParts))
        words << narrow(w);
    std::vector<Hit> hits;
    if (words.isEmpty())
        return hits;
    // What a hit needs until the best are known: the text is copied out
    // for those alone.
    struct Found {
        const Article* article;
        const Line* line;
        int score;
        std::vector<std::pair<int, int>> marks;
    };
    std::vector<Found> found;
    for (const Article& a : articles_) {
        for (const Line& line : a.lines) {
            const QByteArrayView folded(a.folded.constData() + line.start, line.length);
            int score = 0;
            std::vector<std::pair<int, int>> marks;
            for (const QByteArray& w : std::as_const(words)) {
                // The best place of the word: standing whole, else at the
                // start of one, else inside one.
                int best = -1, bestScore = 0;
                for (qsizetype at = folded.indexOf(w); at >= 0; at = folded.indexOf(w, at + 1)) {
                    const bool starts = at == 0 || !wordChar(folded[at - 1]);
                    const qsizetype end = at + w.size();
                    const bool ends = end >= folded.size() || !wordChar(folded[end]);
                    const int s = starts && ends ? 3 : starts ? 2 : 1;
                    if (s > bestScore) {
                        bestScore = s;
                        best = int(at);
                    }
                    if (s == 3)
                        break;
                }
                if (best < 0) {
                    score = 0;
                    break;
                }
                score += bestScore;
                marks.emplace_back(best, int(w.size()));
            }
            if (score == 0)
                continue;
            std::sort(marks.begin(), marks.end());
            found.push_back({&a, &line, score, std::move(marks)});
        }
    }
    // Best first; within a score in the order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.score > b.score; });
    found.resize(std::min(found.size(), limit));
    hits.reserve(found.size());
    for (Found& f : found)
        hits.push_back({f.article->file, f.article->title, f.line->number,
                        f.article->text.mid(f.line->start, f.line->length), std::move(f.marks),
                        f.score});
    return hits;
}

} // namespace vellora::article
