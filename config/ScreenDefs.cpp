// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/ScreenDefs.h"

#include "config/Ini.h"

namespace vellora::config {

namespace {

// Keys 1, 2, ... up to the first that defines nothing.
template <typename Def>
std::vector<Def> readFromOne(const IssueConfig& issue, int most,
                             std::optional<Def> (*read)(const IssueConfig&, const QString&)) {
    // Stops at the first key that gives nothing, so numbers after a gap are never read: with keys
    // 1, 2 and 4 only 1 and 2 come back. It reads at most `most` keys.
    std::vector<Def> defs;
    for (int n = 1; n <= most; ++n) {
        auto def = read(issue, QString::number(n));
        if (!def)
            break;
        defs.push_back(std::move(*def));
    }
    return defs;
}

} // namespace

// An empty value ends the rubric list. Fields 1 to 7 are taken by position for article, picture,
// the three sounds, left and top.
std::optional<RubricDef> readRubric(const IssueConfig& issue, const QString& key) {
    const QString value = issue.ini(QStringLiteral("Rubrics"), key);
    if (value.isEmpty())
        return std::nullopt;
    auto f = [&](int n) { return listField(value, n); };
    return RubricDef{key, f(1), f(2), f(3), f(4), f(5), f(6), f(7)};
}

std::vector<RubricDef> readRubrics(const IssueConfig& issue) {
    return readFromOne(issue, kMaxRubrics, readRubric);
}

// Unlike a rubric, an item ends the list when its first field, x, is empty, even if the rest of
// the value is filled.
std::optional<ItemDef> readItem(const IssueConfig& issue, const QString& key) {
    const QString value = issue.ini(QStringLiteral("Items"), key);
    auto f = [&](int n) { return listField(value, n); };
    if (f(1).isEmpty())
        return std::nullopt;
    // Fields 1 to 8 go to x, y, picture, the two sounds, hint, command and argument. The picture
    // list starts from field 6, so it repeats hint, command and argument.
    ItemDef item{key, f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8), {}};
    // Always 46 names from field 6 to 51, with the empty ones kept in place.
    for (int n = 6; n <= 51; ++n)
        item.pictures << f(n);
    return item;
}

std::vector<ItemDef> readItems(const IssueConfig& issue) {
    return readFromOne(issue, kMaxItems, readItem);
}

// The order is background, intro picture, the rubrics' pictures, the items' pictures, then the
// first rubric's article. Empty names are left out. Rubric pictures are used as written, while
// item pictures and the article go through namePart.
QStringList firstScreenFiles(const IssueConfig& issue) {
    QStringList files;
    const auto add = [&files](const char* folder, const QString& name) {
        if (!name.isEmpty())
            files << QString::fromLatin1(folder) + u'/' + name;
    };
    add("Pictures", issue.ini(QStringLiteral("Main"), QStringLiteral("PozadiPic")));
    add("Pictures", issue.ini(QStringLiteral("Main"), QStringLiteral("UvodPic")));
    // Read once, then used both for the pictures and for the first article.
    const std::vector<RubricDef> rubrics = readRubrics(issue);
    for (const RubricDef& r : rubrics)
        add("Pictures", r.pictureFile());
    for (const ItemDef& i : readItems(issue))
        add("Pictures", i.pictureFile());
    if (!rubrics.empty())
        add("Texts", namePart(rubrics.front().article));
    return files;
}

} // namespace vellora::config
