// Pages as --render writes them, checked against pictures kept in the
// source tree. VELLORA_REWRITE_GOLDEN=1 writes the pictures anew instead.
#include "config/IssueConfig.h"
#include "config/Options.h"
#include "editor/Render.h"
#include "platform/fake/FakePlatform.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vellora;

namespace {

const QString kGolden = QStringLiteral(VELLORA_GOLDEN_DIR);
const QString kDemo = QStringLiteral(VELLORA_DEMO_DIR);

bool rewriting() {
    return qEnvironmentVariableIntValue("VELLORA_REWRITE_GOLDEN") == 1;
}

// The demo issue with the fixture articles beside its own.
struct GoldenIssue {
    QTemporaryDir dir;
    GoldenIssue() {
        for (QDirIterator it(kDemo, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString from = it.next();
            const QString rel = QDir(kDemo).relativeFilePath(from);
            if (rel.startsWith("Sys/") || rel.startsWith("Pictures/") || rel.startsWith("Fonts/") ||
                rel.startsWith("Texts/")) {
                QDir().mkpath(QFileInfo(dir.filePath(rel)).absolutePath());
                QFile::copy(from, dir.filePath(rel));
            }
        }
        for (const QString& name : QDir(kGolden + "/texts").entryList(QDir::Files))
            QFile::copy(kGolden + "/texts/" + name, dir.filePath("Texts/" + name));
    }
    QStringList articles() const { return QDir(dir.filePath("Texts")).entryList(QDir::Files); }

    QImage render(const QString& article) {
        platform::FakePlatform fake;
        config::StartOptions o;
        o.issueDir = dir.path();
        o.developMode = true;
        o.render = article;
        o.out = dir.filePath("page.png");
        config::IssueConfig issue(dir.path(), true, config::Codepage("windows-1250"),
                                  fake.preferences);
        editor::runPageTool(o, issue, fake.bundle());
        QImage page(o.out);
        QFile::remove(o.out);
        return page;
    }
};

TEST(GoldenPages, EveryPageIsThePictureKeptForIt) {
    GoldenIssue issue;
    const QStringList articles = issue.articles();
    ASSERT_GE(articles.size(), 10);
    for (const QString& article : articles) {
        const QImage page = issue.render(article).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull()) << article.toStdString();
        const QString golden = kGolden + "/" + QFileInfo(article).completeBaseName() + ".png";
        if (rewriting()) {
            page.save(golden, "PNG");
            continue;
        }
        const QImage want = QImage(golden).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(want.isNull()) << "no picture kept for " << article.toStdString();
        EXPECT_EQ(page.size(), want.size()) << article.toStdString();
        EXPECT_TRUE(page == want) << article.toStdString() << " differs from "
                                  << golden.toStdString();
    }
}

} // namespace
