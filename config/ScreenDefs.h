// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/Ini.h"
#include "config/IssueConfig.h"
#include "config/Text.h"

#include <QPoint>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellora::config {

// The navigation screen as Engine.ini defines it. Each call reads the file
// afresh, as the reader does whenever it needs a definition; fields are as
// written (never trimmed).

// [Rubrics] n = article, picture, hover sound, click sound, sound of a
// later visit, left, top.
struct RubricDef {
    QString key; // "1" to "30"
    QString article, picture, hoverSound, clickSound, againSound;
    QString leftField, topField;
    QPoint position() const { return {numericField(leftField), numericField(topField)}; }
    // The names the reader looks up, in Pictures and Sounds.
    QString pictureFile() const { return picture; }
    QString hoverSoundName() const { return withoutExtension(hoverSound); }
};

// [Items] n = x, y, picture, hover sound, click sound, hint, command,
// argument; a picture show's list is fields 6 to 51.
struct ItemDef {
    QString key; // "1" to "100"
    QString xField, yField;
    QString picture, hoverSound, clickSound, hint, command, argument;
    // The picture show's names from field 6 on. The list runs on into the
    // command word and the argument, as the viewer reads it.
    QStringList pictures;
    QPoint position() const { return {numericField(xField), numericField(yField)}; }
    // The names the reader looks up, in Pictures and Sounds: of the
    // pictures only the name part counts.
    QString pictureFile() const { return namePart(picture); }
    QString showFirstPicture() const { return namePart(hint); }
    QString hoverSoundName() const { return withoutExtension(hoverSound); }
    QString clickSoundName() const { return withoutExtension(clickSound); }
};

// Music piece n of [Main] skladeb, in Sounds.
inline QString musicPieceName(int n) {
    return QStringLiteral("Hudba_%1.dmm").arg(n);
}

constexpr int kMaxRubrics = 30;
constexpr int kMaxItems = 100;

// The rubric under its key; nothing when the key has no value.
std::optional<RubricDef> readRubric(const IssueConfig& issue, const QString& key);
// The rubrics from 1 on, up to the first key without a value.
std::vector<RubricDef> readRubrics(const IssueConfig& issue);
// The item under its key; nothing when its first field is empty.
std::optional<ItemDef> readItem(const IssueConfig& issue, const QString& key);
// The items from 1 on, up to the first whose first field is empty.
std::vector<ItemDef> readItems(const IssueConfig& issue);

// The files the first screen shows, below the working folder: the
// background, the rubrics' and the items' pictures, the intro picture and
// the first rubric's article.
QStringList firstScreenFiles(const IssueConfig& issue);

} // namespace vellora::config
