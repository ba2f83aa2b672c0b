// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/IssueFonts.h"

#include "config/Paths.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

namespace vellora::screen {

void registerIssueFonts(const config::IssueConfig& issue) {
    const QString sys = issue.dataFile(QStringLiteral("Sys"), QString());
    if (!config::folderExists(sys))
        return;
    const QDir dir(sys);
    // Files are taken in name order, ignoring case; addApplicationFont's result is not checked, so
    // a file that fails to load is passed over silently.
    const auto files =
        dir.entryInfoList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files)
        QFontDatabase::addApplicationFont(f.absoluteFilePath());
}

void warmUpFonts() {
    // The results are discarded; the calls are made only for the work they cause.
    QFontDatabase::families();
    QFont arial(QStringLiteral("Arial"));
    arial.setBold(true);
    for (const QFont& f : {QGuiApplication::font(), arial})
        QFontMetrics(f).height();
}

} // namespace vellora::screen
