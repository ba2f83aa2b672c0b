// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/Codepage.h"
#include "config/IncomingFiles.h"
#include "platform/System.h"

#include <QString>
#include <QStringList>

namespace vellora::config {

// The data folders an editor saves into, watched for changes in
// development mode and by --check --watch.
inline const QStringList kEditedFolders = {QStringLiteral("Texts"), QStringLiteral("Pictures"),
                                           QStringLiteral("Sounds"), QStringLiteral("Sys")};

// The issue being read: where its data is, its Engine.ini, and the reader's
// stored preferences. Nothing is cached: every read goes to the file again.
class IssueConfig {
public:
    IssueConfig(QString issueDir, bool developMode, const Codepage& codepage,
                platform::Preferences& preferences);

    bool developMode() const { return developMode_; }
    // The folder holding the executable's issue files (Engine.pak, RARs).
    const QString& issueDir() const { return issueDir_; }
    const Codepage& codepage() const { return codepage_; }

    // The working folder: the issue folder in development mode.
    QString TempDir() const { return workFolder_; }
    // A file of the issue's data, e.g. dataFile("Pictures", "Pozadi.JPG"),
    // once it is there: a file still coming out of the data pack is waited
    // for. An empty name stands for the whole folder.
    QString dataFile(const QString& folder, const QString& name) const;
    // The same, without waiting: empty for a file still on its way (a
    // sound that is not worth an hourglass).
    QString dataFileIfOut(const QString& folder, const QString& name) const;
    // An article of the issue (Texts), or empty where a link on disk leads
    // it out of the issue's folder: the page would show whatever it points at.
    QString articleFile(const QString& name) const;
    // The names of the files in a folder of the issue's data, those still
    // coming out of the data pack included; never waits.
    QStringList dataNames(const QString& folder) const;
    // The shipped issue's files still on their way from the data pack.
    void setIncoming(IncomingFiles* incoming) { incoming_ = incoming; }

    QString ReadIniFile(const QString& file, const QString& section, const QString& key) const;
    QString ReadIniParam(const QString& file, const QString& section, const QString& key,
                         int n) const;
    // Engine.ini of the issue, the only file the reader ever asks for.
    QString ini(const QString& section, const QString& key) const {
        return ReadIniFile(QStringLiteral("Engine.ini"), section, key);
    }
    QString iniParam(const QString& section, const QString& key, int n) const {
        return ReadIniParam(QStringLiteral("Engine.ini"), section, key, n);
    }
    // The sound [EventsSounds] names for an event ("dmOKClick"); empty for
    // none.
    QString eventSound(const char* key) const {
        return ini(QStringLiteral("EventsSounds"), QString::fromLatin1(key));
    }

    QString ReadSRD(const QString& name, const QString& fallback) const;
    void WriteSRD(const QString& name, const QString& value) const;

private:
    QString issueDir_;
    bool developMode_;
    Codepage codepage_;
    platform::Preferences& preferences_;
    QString workFolder_;
    IncomingFiles* incoming_ = nullptr;
};

} // namespace vellora::config
