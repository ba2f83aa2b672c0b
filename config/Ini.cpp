#include "config/Ini.h"

#include "config/Numbers.h"

#include <algorithm>

namespace vellora::config {

namespace {

constexpr qsizetype kMaxValue = 254;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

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

QByteArray profileValue(QByteArrayView ini, QByteArrayView section, QByteArrayView key) {
    const QByteArrayView wantedSection = trimmed(section);
    const QByteArrayView wantedKey = trimmed(key);
    bool inSection = false;
    bool sectionSeen = false;
    qsizetype pos = 0;
    while (pos < ini.size()) {
        qsizetype end = ini.indexOf('\n', pos);
        if (end < 0)
            end = ini.size();
        const QByteArrayView line = trimmed(ini.sliced(pos, end - pos));
        pos = end + 1;
        if (line.isEmpty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // Only the first section of a name counts.
            if (inSection)
                return {};
            qsizetype close = line.indexOf(']');
            QByteArrayView name = line.sliced(1, (close < 0 ? line.size() : close) - 1);
            inSection = !sectionSeen && equalsNoCase(trimmed(name), wantedSection);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf('=');
        const QByteArrayView name = trimmed(eq < 0 ? line : line.first(eq));
        if (!equalsNoCase(name, wantedKey))
            continue;
        if (eq < 0)
            return {};
        QByteArrayView value = trimmed(line.sliced(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.sliced(1, value.size() - 2);
        value = value.first(std::min(value.size(), kMaxValue));
        while (!value.isEmpty() && static_cast<unsigned char>(value.back()) <= ' ')
            value.chop(1);
        return value.toByteArray();
    }
    return {};
}

QString listField(const QString& value, int n) {
    QStringView v(value);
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
    return std::clamp(strToInt(field).value_or(0), -kFar, kFar);
}

} // namespace vellora::config
