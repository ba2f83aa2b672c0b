#include "config/ProgramSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace vellora::config {

namespace {

QString setting(QSettings& file, const char* key, const QString& fallback) {
    const QByteArray env = "VELLORA_" + QByteArray(key).toUpper();
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());
    return file.value(QString::fromLatin1(key), fallback).toString();
}

} // namespace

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
    s.codePage = setting(file, "CodePage", QStringLiteral("windows-1250"));
    return s;
}

} // namespace vellora::config
