// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/ProgramSettings.h"

#include "config/Codepage.h"

#include <QSettings>
#include <QStandardPaths>

namespace vellora::config {

namespace {

// The environment variable is "VELLORA_" plus the key in capitals: "CodePage" becomes
// VELLORA_CODEPAGE. A variable that is set wins even when it is empty, and the fallback only
// applies to the file. from records where the value came from, so messages can name it.
QString setting(QSettings& file, const char* key, const QString& fallback, QString& from) {
    const QByteArray env = "VELLORA_" + QByteArray(key).toUpper();
    if (qEnvironmentVariableIsSet(env.constData())) {
        from = QString::fromLatin1(env);
        return qEnvironmentVariable(env.constData());
    }
    from = QStringLiteral("%1 in %2").arg(QString::fromLatin1(key), file.fileName());
    return file.value(QString::fromLatin1(key), fallback).toString();
}

} // namespace

// An empty VELLORA_SETTINGS counts as unset, so the per-user config folder is used.
QString ProgramSettings::settingsFile() {
    const QString forced = qEnvironmentVariable("VELLORA_SETTINGS");
    if (!forced.isEmpty())
        return forced;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vellora/vellora.ini");
}

ProgramSettings ProgramSettings::load() {
    QSettings file(settingsFile(), QSettings::IniFormat);
    ProgramSettings s;
    s.codePage = setting(file, "CodePage", QStringLiteral("windows-1250"), s.codePageFrom);
    // One scratch source shared by the other keys: only codePage's source is kept, because
    // problem() reports only that one.
    QString from;
    // The password the issues' packs have always been made with.
    s.packPassword = setting(file, "PackPassword", QStringLiteral("quvermint"), from).toUtf8();
    s.smtpHost = setting(file, "SmtpHost", QStringLiteral("localhost"), from);
    // toInt gives 0 for text that is not a number, so "abc" falls back to 25, and so does "70000",
    // by the range check.
    s.smtpPort = setting(file, "SmtpPort", QStringLiteral("25"), from).toInt();
    if (s.smtpPort <= 0 || s.smtpPort > 65535)
        s.smtpPort = 25;
    // Only exactly "1" turns it on; "yes" or "true" leave it off.
    s.smtpRequireTls = setting(file, "SmtpRequireTls", QStringLiteral("0"), from) == u"1";
    s.cdDevice = setting(file, "CdDevice", QString(), from);
    // Index i is the key Com<i+1> with the default /dev/ttyS<i>: Com1 is /dev/ttyS0, and Com4 is
    // /dev/ttyS3.
    for (int i = 0; i < 4; ++i) {
        const QByteArray key = "Com" + QByteArray::number(i + 1);
        s.comPorts[std::size_t(i)] =
            setting(file, key.constData(), QStringLiteral("/dev/ttyS%1").arg(i), from);
    }
    return s;
}

QStringList ProgramSettings::recentIssues() {
    QSettings file(settingsFile(), QSettings::IniFormat);
    // Cuts a longer list that was written by hand to its first ten entries.
    return file.value(QStringLiteral("Recent/Issues")).toStringList().mid(0, 10);
}

// removeAll followed by prepend moves a folder already listed to the front instead of adding it
// twice. The comparison is of exact strings, so two spellings of one folder are kept as two
// entries. The list is read through one QSettings and written through a second one.
void ProgramSettings::rememberIssue(const QString& folder) {
    QStringList recent = recentIssues();
    recent.removeAll(folder);
    recent.prepend(folder);
    QSettings file(settingsFile(), QSettings::IniFormat);
    file.setValue(QStringLiteral("Recent/Issues"), recent.mid(0, 10));
}

// Only the code page is checked; the other settings always count as usable.
QString ProgramSettings::problem() const {
    if (!Codepage(codePage.toLatin1()).isValid())
        return QStringLiteral("unknown code page \"%1\" (setting %2)").arg(codePage, codePageFrom);
    return {};
}

} // namespace vellora::config
