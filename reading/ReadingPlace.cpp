// SPDX-License-Identifier: GPL-2.0-or-later
#include "reading/ReadingPlace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

namespace vellora::reading {

namespace {

// A file with any other version, or none (read as 0), is treated as damaged or foreign by
// readInto.
constexpr int kVersion = 1;
// A memory file is small; a larger one is not ours.
constexpr qint64 kMaxBytes = 4 << 20;

// Times are stored in UTC with milliseconds, so places written on machines in other time zones
// compare correctly when merged.
QJsonObject toJson(const Place& p) {
    return {{QStringLiteral("article"), p.article},
            {QStringLiteral("line"), p.line},
            {QStringLiteral("when"), p.when.toUTC().toString(Qt::ISODateWithMs)}};
}

// Missing fields read as empty, 0 or an invalid time, so an entry without an article, with a line
// below 1 or with an unreadable time is dropped rather than kept.
std::optional<Place> fromJson(const QJsonValue& v) {
    const QJsonObject o = v.toObject();
    Place p{o.value(QStringLiteral("article")).toString(), o.value(QStringLiteral("line")).toInt(),
            QDateTime::fromString(o.value(QStringLiteral("when")).toString(), Qt::ISODateWithMs)};
    if (p.article.isEmpty() || p.line < 1 || !p.when.isValid())
        return std::nullopt;
    return p;
}

// On equal times the place already kept stays.
void keepNewer(std::optional<Place>& kept, const Place& other) {
    if (!kept || other.when > kept->when)
        kept = other;
}

} // namespace

// Develop mode hashes the folder's canonical path. Both kinds keep the first 32 hex digits of the
// SHA-256, behind a prefix that keeps them apart. Without a readable Engine.pak the result is
// empty, and ReadingMemory then keeps no file.
QString issueIdentity(const QString& issueDir, bool developMode) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (developMode) {
        hash.addData(QFileInfo(issueDir).canonicalFilePath().toUtf8());
        return QStringLiteral("folder-") + QString::fromLatin1(hash.result().toHex().left(32));
    }
    // The pack's size and its first megabyte, where its headers and salt
    // stand: the same for a copy, another for another issue.
    QDir dir(issueDir);
    QString pack;
    // The name is matched without regard to case; if several files match, the last one listed is
    // used.
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(u"Engine.pak", Qt::CaseInsensitive) == 0)
            pack = dir.filePath(name);
    QFile f(pack);
    if (pack.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    // The size goes in before the content, and a pack shorter than a megabyte is hashed whole.
    hash.addData(QByteArray::number(f.size()));
    hash.addData(f.read(1 << 20));
    return QStringLiteral("pack-") + QString::fromLatin1(hash.result().toHex().left(32));
}

// A relative XDG_STATE_HOME is ignored, as the XDG base directory rules ask.
QString stateFolder() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/vellora");
}

// With an empty identity file_ stays empty: nothing is read, and save returns false.
ReadingMemory::ReadingMemory(QString folder, const QString& identity) : folder_(std::move(folder)) {
    if (identity.isEmpty())
        return;
    file_ = folder_ + u'/' + identity + QStringLiteral(".json");
    readInto(true);
}

std::optional<Place> ReadingMemory::placeIn(const QString& article) const {
    const auto it = places_.find(article.toLower());
    return it == places_.end() ? std::nullopt : std::optional<Place>(it->second);
}

// Kept in memory only until save writes it.
void ReadingMemory::record(const Place& place) {
    current_ = place;
    places_[place.article.toLower()] = place;
}

// Merges into what is already held rather than replacing it, so a place recorded here and newer
// than the file's copy survives.
void ReadingMemory::readInto(bool setAsideIfDamaged) {
    QFile f(file_);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    // A file over kMaxBytes is read as no bytes, which fails to parse and so counts as damaged.
    const QByteArray bytes = f.size() <= kMaxBytes ? f.readAll() : QByteArray();
    f.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = doc.object();
    // doc.object() of a document that is not an object is empty, so root can be read before the
    // checks.
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        root.value(QStringLiteral("version")).toInt() != kVersion) {
        // Damaged or foreign: set aside, never read as ours nor written over.
        if (setAsideIfDamaged) {
            // The UTC time to the second is appended, so each damaged file gets its own name.
            const QString aside =
                file_ + QStringLiteral(".damaged-") +
                QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
            // Only the read made by the constructor sets the file aside; the read before save
            // leaves it where it is.
            QFile::rename(file_, aside);
            std::fprintf(stderr, "vellora: the reading place in %s could not be read; kept as %s\n",
                         qPrintable(file_), qPrintable(aside));
        }
        return;
    }
    if (const auto p = fromJson(root.value(QStringLiteral("current"))))
        keepNewer(current_, *p);
    for (const QJsonValue& v : root.value(QStringLiteral("places")).toArray())
        if (const auto p = fromJson(v)) {
            // A place held here is replaced only by a newer one from the file; an article not held
            // yet is taken as it is.
            std::optional<Place> kept;
            if (const auto it = places_.find(p->article.toLower()); it != places_.end())
                kept = it->second;
            keepNewer(kept, *p);
            places_[p->article.toLower()] = *kept;
        }
    for (const QJsonValue& v : root.value(QStringLiteral("bookmarks")).toArray())
        if (const auto p = fromJson(v)) {
            // The removed flag is read too, so a removal made on another machine wins wherever it
            // is newer.
            const Bookmark b{*p, v.toObject().value(QStringLiteral("name")).toString(),
                             v.toObject().value(QStringLiteral("removed")).toBool()};
            // operator[] makes an empty bookmark with an invalid time for a new key, which the
            // time check then always replaces.
            Bookmark& kept = bookmarks_[keyOf(*p)];
            if (!kept.place.when.isValid() || p->when > kept.place.when)
                kept = b;
        }
}

QString ReadingMemory::keyOf(const Place& place) {
    return place.article.toLower() + u':' + QString::number(place.line);
}

std::vector<Bookmark> ReadingMemory::bookmarks() const {
    std::vector<Bookmark> shown;
    for (const auto& [key, b] : bookmarks_)
        if (!b.removed)
            shown.push_back(b);
    // std::sort is not stable: bookmarks with equal times come in no set order.
    std::sort(shown.begin(), shown.end(),
              [](const Bookmark& a, const Bookmark& b) { return a.place.when > b.place.when; });
    return shown;
}

// Overwrites any bookmark at the same place, a removed one included, bringing it back with the new
// place's time.
void ReadingMemory::addBookmark(const Place& place, const QString& name) {
    bookmarks_[keyOf(place)] = {place, name, false};
}

// The removal is stamped with the given time so that it beats an older copy of the bookmark in a
// merge; a place with no bookmark is ignored.
void ReadingMemory::removeBookmark(const Place& place, const QDateTime& when) {
    const auto it = bookmarks_.find(keyOf(place));
    if (it == bookmarks_.end())
        return;
    it->second.removed = true;
    it->second.place.when = when;
}

bool ReadingMemory::save() {
    if (file_.isEmpty() || !QDir().mkpath(folder_))
        return false;
    // What another machine wrote since is kept where it is newer.
    readInto(false);
    QJsonArray places, bookmarks;
    for (const auto& [key, p] : places_)
        places.append(toJson(p));
    for (const auto& [key, b] : bookmarks_) {
        QJsonObject o = toJson(b.place);
        o.insert(QStringLiteral("name"), b.name);
        if (b.removed)
            o.insert(QStringLiteral("removed"), true);
        bookmarks.append(o);
    }
    QJsonObject root{{QStringLiteral("version"), kVersion},
                     {QStringLiteral("places"), places},
                     {QStringLiteral("bookmarks"), bookmarks}};
    if (current_)
        root.insert(QStringLiteral("current"), toJson(*current_));
    // QSaveFile writes a temporary file and renames it over the old one on commit; a failed write
    // leaves the old file whole.
    QSaveFile f(file_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return f.commit();
}

} // namespace vellora::reading
