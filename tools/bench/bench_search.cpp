// SPDX-License-Identifier: GPL-2.0-or-later
// The search's index of an issue of 400 articles of 200 lines each: how
// long it takes to read on one core, how long a query takes, and what the
// index holds in memory (the process's resident growth while it is built).
#include "config/IssueConfig.h"
#include "editor/IssueSearch.h"
#include "platform/fake/FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <iconv.h>
#include <memory>

using namespace vellora;

namespace {

// The issue's texts in its code page, as editors' tools write them.
QByteArray windows1250(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out(utf8.size(), '\0');
    iconv_t cd = iconv_open("WINDOWS-1250", "UTF-8");
    char* in = const_cast<char*>(utf8.constData());
    char* to = out.data();
    size_t inLeft = size_t(utf8.size()), outLeft = size_t(out.size());
    iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    long kb = 0;
    while (status >> word)
        if (word == "VmRSS:") {
            status >> kb;
            break;
        }
    return kb;
}

// 400 articles, each reached from a rubric or through the one before it.
struct BigIssue {
    QTemporaryDir dir;
    platform::FakePlatform fake;
    std::unique_ptr<config::IssueConfig> issue;
    BigIssue() {
        QDir().mkpath(dir.filePath("Sys"));
        QDir().mkpath(dir.filePath("Texts"));
        QByteArray ini = "[Rubrics]\r\n";
        for (int r = 1; r <= 20; ++r)
            ini += QByteArray::number(r) + "=c" + QByteArray::number((r - 1) * 20) +
                   ".txt,r.gif,,,,20," + QByteArray::number(100 + r) + "\r\n";
        QFile f(dir.filePath("Sys/Engine.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(ini);
        f.close();
        const char* words[] = {"žluťoučký", "kůň", "úpěl",    "ďábelské", "ódy",     "příliš",
                               "rubrika",   "hra", "recenze", "článek",   "redakce", "číslo"};
        for (int a = 0; a < 400; ++a) {
            QString text = QStringLiteral("#FONT Verdana,12,X--,clYellow\r\nČlánek %1\r\n"
                                          "#FONT Verdana,10,---,clWhite\r\n")
                               .arg(a);
            for (int l = 0; l < 200; ++l) {
                for (int w = 0; w < 9; ++w)
                    text += QString::fromUtf8(words[(a * 7 + l * 3 + w * 5) % 12]) + u' ';
                text += QStringLiteral("%1\r\n").arg(a * 1000 + l);
            }
            if ((a + 1) % 20)
                text += QStringLiteral("#LNKT Dále,CLANEK,c%1.txt\r\n").arg(a + 1);
            QFile t(dir.filePath(QStringLiteral("Texts/c%1.txt").arg(a)));
            t.open(QIODevice::WriteOnly);
            t.write(windows1250(text));
        }
        issue = std::make_unique<config::IssueConfig>(
            dir.path(), true, config::Codepage("windows-1250"), fake.preferences);
    }
};

BigIssue& bigIssue() {
    static BigIssue issue;
    return issue;
}

void BM_IndexFourHundredArticles(benchmark::State& state) {
    BigIssue& big = bigIssue();
    // What one index holds: the resident growth of its first building.
    const long before = residentKb();
    auto first = std::make_unique<article::ArticleIndex>(editor::indexIssue(*big.issue));
    state.counters["index_MB"] = double(residentKb() - before) / 1024.0;
    state.counters["lines"] = double(first->lines());
    for (auto _ : state) {
        auto index = std::make_unique<article::ArticleIndex>(editor::indexIssue(*big.issue));
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_IndexFourHundredArticles)->Unit(benchmark::kMillisecond)->Iterations(3);

// A query of words common to most lines, and one whose words stand
// together in no line.
void BM_Query(benchmark::State& state, const char* words) {
    static const article::ArticleIndex index = editor::indexIssue(*bigIssue().issue);
    std::size_t hits = 0;
    for (auto _ : state)
        hits = index.find(QString::fromUtf8(words)).size();
    state.counters["hits"] = double(hits);
}
BENCHMARK_CAPTURE(BM_Query, common, "zlutoucky kun")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Query, rare, "clanek 123017")->Unit(benchmark::kMillisecond);

// One article of a single line near the article limit (16 MB): a query and
// the hit it shows, bounded however long the line.
void BM_QueryOneLongLine(benchmark::State& state, const char* words) {
    static const article::ArticleIndex index = [] {
        article::ArticleIndex built;
        QString line;
        line.reserve(16'000'000);
        const QString words[] = {QStringLiteral("kůň "), QStringLiteral("žluťoučký "),
                                 QStringLiteral("úpěl "), QStringLiteral("kunovice ")};
        for (int i = 0; line.size() < 15'900'000; ++i)
            line += words[i % 4];
        built.add(QStringLiteral("dlouhy.txt"), QStringLiteral("Dlouhý"), {line});
        return built;
    }();
    std::size_t shown = 0;
    for (auto _ : state) {
        const auto hits = index.find(QString::fromUtf8(words));
        shown = hits.empty() ? 0 : std::size_t(hits.front().text.size());
    }
    state.counters["hit_chars"] = double(shown);
}
// A whole word at once, and a part of words that stands whole nowhere (every
// place it stands is weighed).
BENCHMARK_CAPTURE(BM_QueryOneLongLine, whole, "kun")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_QueryOneLongLine, part, "unov")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
