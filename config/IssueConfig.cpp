// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/IssueConfig.h"

#include "config/Ini.h"
#include "config/Paths.h"
#include "config/WorkFolder.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>

namespace vellora::config {

// workFolder_ is built from developMode_ and issueDir_, which the class declares before it, so
// both are already set when it is initialised.
IssueConfig::IssueConfig(QString issueDir, bool developMode, const Codepage& codepage,
                         platform::Preferences& preferences)
    : issueDir_(std::move(issueDir)), developMode_(developMode), codepage_(codepage),
      preferences_(preferences), workFolder_(developMode_ ? issueDir_ : normalWorkFolder()) {}

QString IssueConfig::dataFile(const QString& folder, const QString& name) const {
    // The wait comes first so that the lookup finds a file that was still coming out of the pack;
    // with an empty name it waits on "folder/", the whole folder.
    if (incoming_)
        incoming_->await(folder + u'/' + name);
    return findInFolder(workFolder_, folder + u'/' + name);
}

QString IssueConfig::dataFileIfOut(const QString& folder, const QString& name) const {
    if (incoming_ && incoming_->isComing(folder + u'/' + name))
        return {};
    return findInFolder(workFolder_, folder + u'/' + name);
}

QString IssueConfig::articleFile(const QString& name) const {
    const QString path = dataFile(QStringLiteral("Texts"), name);
    // A found path that liesWithin does not place in the working folder becomes empty; an empty
    // result, meaning not found, stays empty.
    return path.isEmpty() || platform::liesWithin(path, workFolder_) ? path : QString();
}

QStringList IssueConfig::dataNames(const QString& folder) const {
    QStringList names =
        QDir(findInFolder(workFolder_, folder)).entryList(QDir::Files | QDir::Hidden);
    // Names still coming are appended after the names on disk; a name is skipped only when the
    // same spelling, in the same case, is already listed.
    if (incoming_)
        for (const QString& name : incoming_->namesIn(folder))
            if (!names.contains(name))
                names << name;
    return names;
}

QString IssueConfig::ReadIniFile(const QString& file, const QString& section,
                                 const QString& key) const {
    // At most limits::kIniBytes are read, and a file that cannot be read gives an empty value.
    // Section and key go in as Latin-1 bytes, and the value comes out through the issue's code
    // page.
    const auto text = readFileUpTo(dataFile(QStringLiteral("Sys"), file), limits::kIniBytes);
    if (!text)
        return {};
    return codepage_.decode(profileValue(*text, section.toLatin1(), key.toLatin1()));
}

QString IssueConfig::ReadIniParam(const QString& file, const QString& section, const QString& key,
                                  int n) const {
    return listField(ReadIniFile(file, section, key), n);
}

QString IssueConfig::ReadSRD(const QString& name, const QString& fallback) const {
    return preferences_.read(name).value_or(fallback);
}

void IssueConfig::WriteSRD(const QString& name, const QString& value) const {
    preferences_.write(name, value);
}

} // namespace vellora::config
