// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace vellora::config {

// The reader's own settings for what issues used to take from their
// platform or have built in. They live in an INI file (VELLORA_SETTINGS, else
// vellora/vellora.ini in the user's config folder), and each key can be
// overridden by the environment variable VELLORA_<KEY IN CAPITALS>.
//
//   CodePage      the code page of the issue's texts   (windows-1250)
//   PackPassword  the password of the issue's data pack
//   SmtpHost, SmtpPort  the editors' mail server  (localhost, 25)
//   SmtpRequireTls  1: send only over TLS  (0: TLS when the server offers it)
//   Com1 .. Com4  the serial devices of the modem's ports  (/dev/ttyS0 ..)
//   CdDevice      the CD drive, or a .cue image standing in for one
class ProgramSettings {
public:
    // Reads the file and the environment once.
    static ProgramSettings load();

    QString codePage;
    QString codePageFrom; // where the value came from, for messages
    // Never printed or logged.
    QByteArray packPassword;
    QString smtpHost;
    int smtpPort = 25;
    bool smtpRequireTls = false; // send only over TLS
    std::array<QString, 4> comPorts;
    QString cdDevice; // empty: the first CD drive found

    // What is wrong with the settings, in words for standard error; empty
    // when they are usable.
    QString problem() const;

    static QString settingsFile();

    // The issues opened last, newest first, at most ten.
    static QStringList recentIssues();
    static void rememberIssue(const QString& folder);
};

} // namespace vellora::config
