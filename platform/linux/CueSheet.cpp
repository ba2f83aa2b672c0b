// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/CueSheet.h"

#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vellora::platform {

namespace {

// A sheet is a page of text; anything far larger is not one.
constexpr qint64 kMaxSheetBytes = 256 * 1024;

// "mm:ss:ff", 75 frames (sectors) a second.
std::optional<long> sectorsOf(const QString& msf) {
    // Exactly three parts; "1:2" or "1:2:3:4" is rejected.
    const QStringList parts = msf.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    bool ok[3];
    const long m = parts[0].toLong(&ok[0]), s = parts[1].toLong(&ok[1]),
               f = parts[2].toLong(&ok[2]);
    // Seconds 0 to 59, frames 0 to 74, minutes at most 9999. A part that is not a number fails
    // too.
    if (!ok[0] || !ok[1] || !ok[2] || m < 0 || s < 0 || s > 59 || f < 0 || f > 74 || m > 9999)
        return std::nullopt;
    // "01:02:03" gives (1*60+2)*75+3 = 4653.
    return (m * 60 + s) * 75 + f;
}

} // namespace

std::optional<CueSheet> CueSheet::read(const QString& cuePath) {
    const std::optional<QByteArray> bytes = readFileUpTo(cuePath, kMaxSheetBytes);
    if (!bytes)
        return std::nullopt;
    // Names in FILE lines are resolved against the sheet's own folder.
    const QDir folder = QFileInfo(cuePath).absoluteDir();
    CueSheet sheet;
    static const QRegularExpression fileLine(QStringLiteral(R"re(^FILE\s+(?:"([^"]*)"|(\S+)))re"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Starts true so that the first TRACK is accepted. A TRACK whose predecessor lacks INDEX 01
    // rejects the sheet.
    bool indexed = true; // the last track has its INDEX 01
    for (QString line : QString::fromUtf8(*bytes).split(u'\n')) {
        // Trimming drops the '\r' of CRLF lines; keywords are compared in upper case.
        line = line.trimmed();
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const QString keyword = words.value(0).toUpper();
        if (keyword == u"FILE") {
            const auto m = fileLine.match(line);
            if (!m.hasMatch())
                return std::nullopt;
            // Capture 1 is a quoted name, which may hold spaces; capture 2 is a bare word.
            const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
            // Backslashes become '/', so a name with '\' folder separators still resolves.
            const QFileInfo bin(folder.filePath(QString(name).replace(u'\\', u'/')));
            if (!bin.isFile())
                return std::nullopt;
            // Each file starts where the previous one ends: after a 1000-sector file, the next
            // starts at 1000.
            const long start = sheet.files.empty()
                                   ? 0
                                   : sheet.files.back().firstSector + sheet.files.back().sectors;
            // A partial sector at the end of a file is dropped by the integer division.
            sheet.files.push_back({bin.absoluteFilePath(), start, long(bin.size() / kSectorBytes)});
        } else if (keyword == u"TRACK") {
            if (sheet.files.empty() || words.size() < 3 || !indexed)
                return std::nullopt;
            Track t;
            t.number = words[1].toInt();
            t.audio = words[2].toUpper() == u"AUDIO";
            // A number that does not parse gives 0 and is rejected like any number outside 1 to
            // 99.
            if (t.number < 1 || t.number > 99)
                return std::nullopt;
            sheet.tracks.push_back(t);
            indexed = false;
        } else if (keyword == u"INDEX" && words.value(1).toInt() == 1 && !sheet.tracks.empty()) {
            const auto at = sectorsOf(words.value(2));
            if (!at)
                return std::nullopt;
            // The time is relative to the last FILE: a file starting at 1000 with INDEX 01
            // 00:00:10 gives 1010.
            sheet.tracks.back().first = sheet.files.back().firstSector + *at;
            indexed = true;
        }
    }
    if (sheet.tracks.empty() || !indexed)
        return std::nullopt;
    // A track runs to the next one, or to the end of its file.
    for (std::size_t i = 0; i < sheet.tracks.size(); ++i) {
        Track& t = sheet.tracks[i];
        long end = 0;
        // The end is that of the last file starting at or before the track's first sector.
        for (const File& f : sheet.files)
            if (t.first >= f.firstSector)
                end = f.firstSector + f.sectors;
        if (i + 1 < sheet.tracks.size())
            end = std::min(end, sheet.tracks[i + 1].first);
        t.last = end - 1;
    }
    return sheet;
}

} // namespace vellora::platform
