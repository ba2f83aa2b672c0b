// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "support/TempIssue.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace vellora::test {

// Files written into a folder of their own and packed with rar there.
struct Packed {
    TempIssue dir;
    // Each file goes into a folder named src- plus the archive name and is packed from there, so
    // the archive stores the bare names; std::map hands them over sorted by name.
    QString make(const QString& archive, const std::map<QString, QByteArray>& files,
                 const QStringList& options = {}) {
        const QString src = dir.file("src-" + archive);
        QStringList names;
        for (const auto& [name, bytes] : files) {
            dir.write("src-" + archive + "/" + name, bytes);
            names << name;
        }
        return pack(archive, src, names, options);
    }
    // Runs rar in the folder: a adds files, -idq keeps it quiet and -m0 stores without
    // compression. Extra options come before the archive path. A nonzero exit fails the test with
    // rar's error output, but the path is returned anyway.
    QString pack(const QString& archive, const QString& folder, const QStringList& names,
                 const QStringList& options = {}) {
        QProcess rar;
        rar.setWorkingDirectory(folder);
        rar.start("rar", QStringList{"a", "-idq", "-m0"} + options +
                             QStringList{dir.file(archive)} + names);
        rar.waitForFinished(60000);
        EXPECT_EQ(rar.exitCode(), 0) << rar.readAllStandardError().toStdString();
        return dir.file(archive);
    }
    // Writes the text to comment.txt and has rar set it as the archive's comment with c and -z,
    // then returns the archive path unchanged.
    QString comment(const QString& archive, const QByteArray& text) {
        dir.write("comment.txt", text);
        QProcess rar;
        rar.start("rar", {"c", "-idq", "-z" + dir.file("comment.txt"), archive});
        rar.waitForFinished(60000);
        return archive;
    }
};

} // namespace vellora::test
