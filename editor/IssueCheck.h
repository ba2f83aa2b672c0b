// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/IssueConfig.h"
#include "config/Options.h"
#include "editor/IssueWalk.h"
#include "platform/RarArchive.h"
#include "platform/SoundLibrary.h"
#include "platform/System.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace vellora::editor {

// Something a reader of the issue would meet. A warning is what the reader
// gets over (the 31st link of a page); an error is what it cannot show,
// play or follow.
struct Finding {
    enum Severity { Error, Warning };
    Severity severity = Error;
    Place place;
    QString text;
};

// "ERROR Texts/uvod.txt:12: text"
QString formatFinding(const Finding& finding);
// "N problems in M files"
QString findingsSummary(const std::vector<Finding>& findings);

// Checks the issue's data where issue.TempDir() holds it: Engine.ini's
// sections, the music, and every article the reader can reach with the
// layout passes it would run. filesFolder holds RARs and the files that
// links open (the folder of Engine.pak).
std::vector<Finding> checkIssueData(config::IssueConfig& issue, const QString& filesFolder,
                                    platform::RarArchive& rar, platform::SoundLibrary& sounds);

// Unpacks the data pack into target as the reader does at start-up, and
// reports the entries the reader would refuse and a password that does
// not open them. Places in the pack are "Engine.pak:N", N the entry's number.
std::vector<Finding> checkPack(const QString& pack, const QByteArray& password,
                               platform::RarArchive& rar, const QString& target);

// The issue's data folder as the reader reads it: the issue folder itself in
// development mode, else the data pack unpacked into a private temporary
// folder (removed with this), with what the pack's check found.
struct IssueData {
    std::unique_ptr<QTemporaryDir> scratch;
    QString folder;
    std::vector<Finding> packFindings;
    // False when there is no folder to unpack into.
    bool ready = true;
    // Whether the data holds Engine.ini (a wrong password gives none).
    bool hasIni() const;
};
IssueData issueData(const config::StartOptions& options, const QByteArray& packPassword,
                    platform::RarArchive& rar);

// --check: prints the findings and the summary to out. Exit status 0 when
// clean, 1 after an error (or a warning with --strict).
int runIssueCheck(const config::StartOptions& options, const QByteArray& packPassword,
                  platform::RarArchive& rar, platform::SoundLibrary& sounds,
                  platform::Preferences& preferences, const config::Codepage& codepage,
                  std::FILE* out);

} // namespace vellora::editor
