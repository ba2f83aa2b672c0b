// SPDX-License-Identifier: GPL-2.0-or-later
#include "editor/IssueSearch.h"

#include "editor/IssueCheck.h"
#include "editor/IssueWalk.h"

#include "article/ArticleEngine.h"
#include "config/Paths.h"
#include "config/Text.h"

#include <QSet>
#include <deque>

namespace vellora::editor {

// Walks the articles breadth-first from the navigation entries, so articles are indexed in the
// order the reader first reaches them. Each name is queued once, and an article that cannot be
// read is skipped.
article::ArticleIndex indexIssue(const config::IssueConfig& issue, const std::atomic<bool>* stop) {
    article::ArticleIndex index;
    // If Engine.ini cannot be read within kIniBytes, the index is built over empty bytes, so
    // entries still come out but their line lookups have nothing to search.
    const config::ProfileIndex ini(
        config::readFileUpTo(issue.dataFile(QStringLiteral("Sys"), QStringLiteral("Engine.ini")),
                             config::limits::kIniBytes)
            .value_or(QByteArray()));
    std::deque<QString> queue;
    QSet<QString> seen;
    // Names are keyed by their lower-cased name part, so "Uvod.txt" and "UVOD.TXT" queue once,
    // under whichever spelling came first.
    auto reach = [&](const QString& article) {
        const QString name = config::namePart(article);
        if (!name.isEmpty() && !seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            queue.push_back(name);
        }
    };
    for (const Entry& e : navigationEntries(issue, ini))
        reach(e.article);
    // The stop flag is checked only between articles, so an article already being read is still
    // indexed before returning.
    while (!queue.empty() && !(stop && *stop)) {
        const QString name = queue.front();
        queue.pop_front();
        const auto bytes = config::readFileUpTo(issue.dataFile(QStringLiteral("Texts"), name),
                                                config::limits::kArticleBytes);
        // A missing or oversized file stays in seen, so later links to it do not queue it again.
        if (!bytes)
            continue;
        const QStringList lines = article::readArticleLines(*bytes, issue.codepage());
        index.add(name, article::articleTitle(lines, name), lines);
        // Only CLANEK links are followed, and only their first target.
        for (const MarkupRef& link : scanArticle(lines).links)
            if (link.kind == u"CLANEK" && !link.targets.isEmpty())
                reach(link.targets.front());
    }
    return index;
}

int runSearch(const config::StartOptions& options, const QByteArray& packPassword,
              platform::RarArchive& rar, platform::Preferences& preferences,
              const config::Codepage& codepage, std::FILE* out) {
    IssueData data = issueData(options, packPassword, rar);
    // With no data folder or no Engine.ini (for instance after a wrong pack password), the pack's
    // findings go to stderr and the exit status is 2.
    if (!data.ready || !data.hasIni()) {
        for (const Finding& f : data.packFindings)
            std::fprintf(stderr, "%s\n", formatFinding(f).toUtf8().constData());
        std::fprintf(stderr, "vellora: no issue to search in %s\n", qPrintable(options.issueDir));
        return 2;
    }
    config::IssueConfig issue(data.folder, true, codepage, preferences);
    const article::ArticleIndex index = indexIssue(issue);
    const auto hits = index.find(options.search, std::size_t(-1));
    for (const auto& hit : hits)
        std::fprintf(out, "Texts/%s:%d: %s\n", qPrintable(hit.file), hit.line,
                     hit.text.toUtf8().constData());
    // An issue that loads but has no match exits with 1, not 2.
    return hits.empty() ? 1 : 0;
}

} // namespace vellora::editor
