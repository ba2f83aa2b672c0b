// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/Ini.h"

#include "config/Numbers.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vellora::config {

namespace {

// Cap on a value's length in bytes, applied after the quotes come off and before trailing blanks
// are removed.
constexpr qsizetype kMaxValue = 254;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The ends are trimmed differently: the start loses only spaces and tabs, the end any byte up to '
// ', which includes the '\r' of a CRLF line, so "\tKey = a \r" becomes "Key = a".
QByteArrayView trimmed(QByteArrayView v) {
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && isBlank(v[b]))
        ++b;
    while (e > b && static_cast<unsigned char>(v[e - 1]) <= ' ')
        --e;
    return v.sliced(b, e - b);
}

bool equalsNoCase(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

namespace {

// The profile rules' walk over an INI text: each key line of a section read
// for the first time under its name, with its section, its name, its value
// as written (or nothing for a line without "=") and its line from 1.
// visit returns false to end the walk.
template <typename Visit> void walkProfile(QByteArrayView ini, Visit visit) {
    // Names of sections already met; a repeated [Name] switches reading off until a section with a
    // new name.
    std::vector<QByteArrayView> seen;
    QByteArrayView section;
    // False until a header is read, so key lines above the first section are skipped.
    bool reading = false;
    qsizetype pos = 0;
    int number = 0;
    while (pos < ini.size()) {
        qsizetype end = ini.indexOf('\n', pos);
        if (end < 0)
            end = ini.size();
        const QByteArrayView line = trimmed(ini.sliced(pos, end - pos));
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the numbers match the file's
        // lines.
        ++number;
        if (line.isEmpty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // Only the first section of a name counts.
            const qsizetype close = line.indexOf(']');
            // A header without ']' takes the rest of the line, so "[Main" names section Main, and
            // "[]" names the empty section.
            section = trimmed(line.sliced(1, (close < 0 ? line.size() : close) - 1));
            reading = std::none_of(seen.begin(), seen.end(),
                                   [&](QByteArrayView s) { return equalsNoCase(s, section); });
            if (reading)
                seen.push_back(section);
            continue;
        }
        if (!reading)
            continue;
        const qsizetype eq = line.indexOf('=');
        // A line without '=' is still visited, with the whole line as its name and no value.
        const QByteArrayView name = trimmed(eq < 0 ? line : line.first(eq));
        std::optional<QByteArrayView> value;
        if (eq >= 0)
            value.emplace(trimmed(line.sliced(eq + 1)));
        if (!visit(section, name, value, number))
            return;
    }
}

// Quotes come off only as a matching pair: 'abc' gives abc, while a value opened by ' and closed
// by " stays as written.
QByteArray cleanValue(QByteArrayView value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    value = value.first(std::min(value.size(), kMaxValue));
    while (!value.isEmpty() && static_cast<unsigned char>(value.back()) <= ' ')
        value.chop(1);
    return value.toByteArray();
}

} // namespace

QByteArray profileValue(QByteArrayView ini, QByteArrayView section, QByteArrayView key) {
    const QByteArrayView wantedSection = trimmed(section);
    const QByteArrayView wantedKey = trimmed(key);
    QByteArray found;
    walkProfile(
        ini, [&](QByteArrayView s, QByteArrayView name, std::optional<QByteArrayView> value, int) {
            // The first key of the wanted name ends the walk even on a line without '=', and found
            // then stays empty.
            if (!equalsNoCase(s, wantedSection) || !equalsNoCase(name, wantedKey))
                return true;
            if (value)
                found = cleanValue(*value);
            return false;
        });
    return found;
}

ProfileIndex::ProfileIndex(QByteArrayView ini) {
    walkProfile(ini, [this](QByteArrayView s, QByteArrayView name, std::optional<QByteArrayView>,
                            int line) {
        // Section and key are stored upper-cased through Latin-1; a section gets an entry only
        // when one of its keys is visited.
        auto& keys = sections_[QString::fromLatin1(s).toUpper()];
        // A second key of the same name fails to insert, so the first line and the first spelling
        // are kept.
        if (keys.lines.emplace(QString::fromLatin1(name).toUpper(), line).second)
            keys.names << QString::fromLatin1(name);
        return true;
    });
}

int ProfileIndex::line(const QString& section, const QString& key) const {
    const auto s = sections_.find(section.toUpper());
    if (s == sections_.end())
        return 0;
    const auto k = s->second.lines.find(key.toUpper());
    return k == s->second.lines.end() ? 0 : k->second;
}

QStringList ProfileIndex::keys(const QString& section) const {
    const auto s = sections_.find(section.toUpper());
    return s == sections_.end() ? QStringList() : s->second.names;
}

QString listField(const QString& value, int n) {
    QStringView v(value);
    // Skips n-1 commas: with "10,20,30", n=2 gives "20" and n=4 gives an empty field. Fields are
    // not trimmed, so field 2 of "10, 20" is " 20".
    for (int i = 1; i < n && !v.isEmpty(); ++i) {
        const qsizetype comma = v.indexOf(u',');
        v = comma < 0 ? QStringView() : v.sliced(comma + 1);
    }
    const qsizetype comma = v.indexOf(u',');
    if (comma >= 0)
        v = v.first(comma);
    return v.toString();
}

int numericField(const QString& field) {
    constexpr int kFar = 1 << 24;
    // For example, "$7FFFFFFF" becomes 16777216, and "abc" becomes 0.
    return std::clamp(strToInt(field).value_or(0), -kFar, kFar);
}

} // namespace vellora::config
