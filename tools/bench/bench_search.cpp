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
#include <memory>

using namespace vellora;

namespace {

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
            t.write(text.toUtf8());
        }
        issue = std::make_unique<config::IssueConfig>(dir.path(), true, config::Codepage("UTF-8"),
                                                      fake.preferences);
    }
};

BigIssue& bigIssue() {
    static BigIssue issue;
    return issue;
}

void BM_IndexFourHundredArticles(benchmark::State& state) {
    BigIssue& big = bigIssue();
    for (auto _ : state) {
        const long before = residentKb();
        auto index = std::make_unique<article::ArticleIndex>(editor::indexIssue(*big.issue));
        state.counters["index_MB"] = double(residentKb() - before) / 1024.0;
        state.counters["lines"] = double(index->lines());
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_IndexFourHundredArticles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Query(benchmark::State& state) {
    static const article::ArticleIndex index = editor::indexIssue(*bigIssue().issue);
    std::size_t hits = 0;
    for (auto _ : state)
        hits = index.find(QStringLiteral("zlutoucky kun 17")).size();
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_Query)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
