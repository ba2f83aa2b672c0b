#include "config/ScreenDefs.h"

#include "config/Ini.h"

namespace vellora::config {

std::optional<RubricDef> readRubric(const IssueConfig& issue, const QString& key) {
    const QString value = issue.ini(QStringLiteral("Rubrics"), key);
    if (value.isEmpty())
        return std::nullopt;
    auto f = [&](int n) { return listField(value, n); };
    return RubricDef{key, f(1), f(2), f(3), f(4), f(5), f(6), f(7)};
}

std::vector<RubricDef> readRubrics(const IssueConfig& issue) {
    std::vector<RubricDef> rubrics;
    for (int n = 1; n <= kMaxRubrics; ++n) {
        auto rubric = readRubric(issue, QString::number(n));
        if (!rubric)
            break;
        rubrics.push_back(std::move(*rubric));
    }
    return rubrics;
}

std::optional<ItemDef> readItem(const IssueConfig& issue, const QString& key) {
    const QString value = issue.ini(QStringLiteral("Items"), key);
    auto f = [&](int n) { return listField(value, n); };
    if (f(1).isEmpty())
        return std::nullopt;
    ItemDef item{key, f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8), {}};
    for (int n = 6; n <= 51; ++n)
        item.pictures << f(n);
    return item;
}

std::vector<ItemDef> readItems(const IssueConfig& issue) {
    std::vector<ItemDef> items;
    for (int n = 1; n <= kMaxItems; ++n) {
        auto item = readItem(issue, QString::number(n));
        if (!item)
            break;
        items.push_back(std::move(*item));
    }
    return items;
}

} // namespace vellora::config
