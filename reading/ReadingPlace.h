// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace vellora::reading {

// A place in an issue: an article and the line of its text at the top of
// the text area. A line, not a pixel offset: it holds on another screen,
// in a window and after an editor's save.
struct Place {
    QString article;
    int line = 1;
    QDateTime when;
};

// A place the reader marked, named by the article's title and its line.
struct Bookmark {
    Place place;
    QString name;
    bool removed = false; // kept as removed, so that a merge does not bring it back
};

// The identity an issue's memory is kept under: of a shipped issue its
// pack's content (a copy or a moved folder keeps its place), of an
// editor's data folders their path.
QString issueIdentity(const QString& issueDir, bool developMode);

// The folder the memories are kept in: $XDG_STATE_HOME/vellora, by
// default ~/.local/state/vellora.
QString stateFolder();

// What the reader remembers of one issue: the article on show and the
// place in each article visited. One small JSON file an issue; a folder
// shared between machines merges entry by entry, the newest winning.
class ReadingMemory {
public:
    ReadingMemory(QString folder, const QString& identity);

    // The place the reader stopped at, if the issue was read before.
    std::optional<Place> current() const { return current_; }
    std::optional<Place> placeIn(const QString& article) const;
    void record(const Place& place);

    // Newest first; one a place.
    std::vector<Bookmark> bookmarks() const;
    void addBookmark(const Place& place, const QString& name);
    void removeBookmark(const Place& place, const QDateTime& when);

    // Written atomically, merged with what another machine wrote since.
    // False where the folder cannot be written: the reader goes on without.
    bool save();

    QString file() const { return file_; }

private:
    void readInto(bool setAsideIfDamaged);
    static QString keyOf(const Place& place);

    QString folder_, file_;
    std::optional<Place> current_;
    std::map<QString, Place> places_; // by article, in lower case
    std::map<QString, Bookmark> bookmarks_; // by article and line
};

} // namespace vellora::reading
