// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/IncomingPack.h"

#include "platform/GuiWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <chrono>

namespace vellora::pack {

using Rar = platform::RarArchive;

namespace {

// How a name is known whatever its letter case and separators; a folder's
// key ends in "/".
QString keyOf(QString name) {
    name.replace(u'\\', u'/');
    const bool folder = name.endsWith(u'/');
    name = QDir::cleanPath(name);
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    if (name == u".")
        name.clear();
    name = name.toCaseFolded();
    return folder && !name.isEmpty() ? name + u'/' : name;
}

// Texts are read first and are small; pictures come next, as the pages
// show them; sounds and the rest (videos, archives) after.
int rankOf(const QString& key) {
    if (key.startsWith(u"sys/") || key == u"sys")
        return 0;
    if (key.startsWith(u"texts/"))
        return 1;
    if (key.startsWith(u"pictures/"))
        return 2;
    if (key.startsWith(u"sounds/"))
        return 3;
    return 4;
}

// Folders come with their files; their own entries, last.
constexpr int kFolderRank = 5;

} // namespace

IncomingPack::IncomingPack(platform::RarArchive& rar, QString pack, QString target,
                           QByteArray password, std::vector<platform::RarEntry> entries, bool solid)
    : rar_(rar), pack_(std::move(pack)), target_(std::move(target)), password_(std::move(password)),
      solid_(solid) {
    entries_.reserve(entries.size());
    for (platform::RarEntry& header : entries) {
        Entry e;
        e.key = keyOf(header.name);
        e.rank = header.flags & platform::RarEntry::kDirectory ? kFolderRank : rankOf(e.key);
        e.header = std::move(header);
        byKey_.emplace(e.key, int(entries_.size()));
        entries_.push_back(std::move(e));
    }
    thread_ = std::thread([this] { run(); });
}

IncomingPack::~IncomingPack() {
    stop();
}

void IncomingPack::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    rar_.abort();
    if (thread_.joinable())
        thread_.join();
    for (QEventLoop* loop : loops_)
        loop->quit();
}

int IncomingPack::pick(int cursor) const {
    if (stopping_)
        return -1;
    const auto comingAt = [&](int i) { return entries_[std::size_t(i)].state == Coming; };
    // A solid pack unpacks in its own order whatever is waited for.
    if (solid_) {
        for (int i = 0; i < int(entries_.size()); ++i)
            if (comingAt(i))
                return i;
        return -1;
    }
    // Of entries that are as urgent, the next one the archive reads on to:
    // going back costs opening it again.
    const auto nearest = [&](const auto& indices) {
        int ahead = -1, behind = -1;
        for (const int i : indices)
            if (comingAt(i)) {
                int& best = i >= cursor ? ahead : behind;
                if (best < 0 || i < best)
                    best = i;
            }
        return ahead >= 0 ? ahead : behind;
    };
    // What the screen waits for, then what the start needs, then what the
    // search's index waits for, then the rest.
    if (const int i = nearest(urgent_); i >= 0)
        return i;
    if (const int i = nearest(wanted_); i >= 0)
        return i;
    if (const int i = nearest(askedBeside_); i >= 0)
        return i;
    int rank = -1;
    for (int i = 0; i < int(entries_.size()); ++i)
        if (comingAt(i) && (rank < 0 || entries_[std::size_t(i)].rank < rank))
            rank = entries_[std::size_t(i)].rank;
    std::vector<int> ranked;
    for (int i = 0; i < int(entries_.size()); ++i)
        if (entries_[std::size_t(i)].rank == rank)
            ranked.push_back(i);
    return nearest(ranked);
}

namespace {

bool helperEnded(int code) {
    return code == Rar::kHelperFailed || code == Rar::kHelperSilent;
}

} // namespace

void IncomingPack::run() {
    int cursor = 0; // the entry whose header the archive reads next
    int lastEnd = -1; // where a helper last ended on the way
    bool open = false;
    rar_.onProgress = [this](quint64 packed) {
        inEntry_ = packed;
        wakeGui();
    };
    for (;;) {
        int target;
        {
            const std::lock_guard lock(mutex_);
            const auto out = [&](int i) { return entries_[std::size_t(i)].state != Coming; };
            std::erase_if(urgent_, out);
            std::erase_if(askedBeside_, out);
            std::erase_if(wanted_, out);
            target = pick(cursor);
        }
        if (target < 0)
            break;
        if (!open || target < cursor) {
            if (const int opened = open ? rar_.rewind() : rar_.open(pack_); opened != 0) {
                for (int i = 0; i < int(entries_.size()); ++i)
                    if (entries_[std::size_t(i)].state == Coming)
                        finish(i, opened);
                break;
            }
            open = true;
            cursor = 0;
        }
        int code = 0;
        for (;; ++cursor) {
            platform::RarEntry header;
            code = rar_.readHeader(header);
            const platform::RarEntry& listed = entries_[std::size_t(cursor)].header;
            // Each entry is the one the list showed and checked: a pack
            // changed since is not trusted with anything further.
            if (code == 0 && (header.name != listed.name || header.flags != listed.flags ||
                              header.packedSize != listed.packedSize ||
                              header.unpackedSize != listed.unpackedSize))
                code = Rar::kBadArchive;
            if (code != 0 || cursor == target)
                break;
            // In a solid pack this unpacks without writing, as it must.
            if ((code = rar_.skip()) != 0)
                break;
        }
        if (helperEnded(code)) {
            // The helper died or stopped answering on the way: the entry in
            // hand is lost, and a new helper goes on from the next one.
            // Ended twice at one place: the entry waited for goes too, so
            // that a helper that always ends there is not started for ever.
            const int lost = cursor == lastEnd ? target : cursor;
            lastEnd = cursor;
            if (lost < int(entries_.size()) && entries_[std::size_t(lost)].state == Coming)
                finish(lost, code);
            rar_.close();
            open = false;
            continue;
        }
        if (code != 0) {
            // Nothing from here on can be read; what comes before it still
            // can, from the start again.
            const int from = cursor;
            for (int i = from; i < int(entries_.size()); ++i)
                if (entries_[std::size_t(i)].state == Coming)
                    finish(i, code == Rar::kEndOfArchive ? Rar::kBadArchive : code);
            rar_.close();
            open = false;
            continue;
        }
        rar_.setPassword(password_);
        inEntry_ = 0;
        const int done = rar_.extract(target_);
        ++cursor;
        // A helper that died on the entry has closed the archive.
        if (helperEnded(done))
            open = false;
        finish(target, done);
    }
    rar_.close();
    rar_.onProgress = nullptr;
    wakeGui();
}

void IncomingPack::finish(int index, int code) {
    bool tellNow = false;
    {
        const std::lock_guard lock(mutex_);
        Entry& e = entries_[std::size_t(index)];
        // Counted from now on as done, not also as the entry in hand.
        inEntry_ = 0;
        e.state = code == 0 ? Out : Failed;
        e.code = code;
        if (code != 0 && !stopping_) {
            tellNow = tellAsTheyFail_ && notTold_.empty();
            notTold_.push_back(index);
        }
        changed_.notify_all();
    }
    if (tellNow) {
        // Failures that come together are told together.
        QMetaObject::invokeMethod(
            &gui_,
            [this] {
                std::pair<QStringList, std::vector<int>> failed;
                {
                    const std::lock_guard lock(mutex_);
                    failed = failuresNotTold();
                    notTold_.clear();
                }
                if (!failed.first.isEmpty() && onFailed)
                    onFailed(failed.first, failed.second);
            },
            Qt::QueuedConnection);
    }
    wakeGui();
}

void IncomingPack::wakeGui() {
    QMetaObject::invokeMethod(
        &gui_,
        [this] {
            for (QEventLoop* loop : loops_)
                loop->quit();
        },
        Qt::QueuedConnection);
}

std::vector<int> IncomingPack::matching(const QString& relative) const {
    const QString key = keyOf(relative);
    std::vector<int> found;
    if (key.isEmpty() || key.endsWith(u'/')) {
        // A folder is there with its first file: its own entry (rar puts
        // them last) only sets its attributes.
        for (int i = 0; i < int(entries_.size()); ++i)
            if (entries_[std::size_t(i)].key.startsWith(key) &&
                !(entries_[std::size_t(i)].header.flags & platform::RarEntry::kDirectory))
                found.push_back(i);
    } else if (const auto it = byKey_.find(key); it != byKey_.end()) {
        found.push_back(it->second);
    }
    return found;
}

QStringList IncomingPack::namesIn(const QString& folder) {
    QString key = keyOf(folder);
    if (!key.isEmpty() && !key.endsWith(u'/'))
        key += u'/';
    QStringList names;
    const std::lock_guard lock(mutex_);
    for (const Entry& e : entries_)
        if (e.state != Out && !(e.header.flags & platform::RarEntry::kDirectory) &&
            e.key.startsWith(key) && !e.key.mid(key.size()).contains(u'/'))
            names << e.header.name.section(u'/', -1);
    return names;
}

bool IncomingPack::stillComing(const std::vector<int>& indices) const {
    return !stopping_ && std::any_of(indices.begin(), indices.end(), [&](int i) {
        return entries_[std::size_t(i)].state == Coming;
    });
}

bool IncomingPack::isComing(const QString& relative) {
    const std::lock_guard lock(mutex_);
    return stillComing(matching(relative));
}

void IncomingPack::waitOnGui(const std::function<bool()>& done) {
    if (!QCoreApplication::instance() || QThread::currentThread() != gui_.thread()) {
        // Another thread (the search's index) simply waits.
        while (!done()) {
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, std::chrono::milliseconds(20));
        }
        return;
    }
    QEventLoop loop;
    loops_.push_back(&loop);
    if (waiting_++ == 0 && onWaiting)
        onWaiting(true);
    platform::waitOnGui(loop, done);
    std::erase(loops_, &loop);
    if (--waiting_ == 0 && onWaiting)
        onWaiting(false);
}

void IncomingPack::await(const QString& relative) {
    std::vector<int> indices;
    bool wait = false;
    {
        std::unique_lock lock(mutex_);
        indices = matching(relative);
        if (indices.empty())
            return;
        if (stillComing(indices)) {
            // The screen's waits come before another thread's.
            auto& queue = QThread::currentThread() == gui_.thread() ? urgent_ : askedBeside_;
            for (const int i : indices)
                if (entries_[std::size_t(i)].state == Coming)
                    queue.push_back(i);
            changed_.notify_all();
            wait = true;
        }
    }
    if (wait)
        waitOnGui([&] {
            const std::lock_guard lock(mutex_);
            return !stillComing(indices);
        });
    // A file that failed to come out says so when the reader opens it,
    // once; not when another thread (the search's index) reads it.
    if (relative.endsWith(u'/') || indices.size() != 1 || QThread::currentThread() != gui_.thread())
        return;
    Entry* failed = nullptr;
    {
        const std::lock_guard lock(mutex_);
        Entry& e = entries_[std::size_t(indices.front())];
        if (e.state == Failed && tellAsTheyFail_ && !e.toldOpened && !stopping_) {
            e.toldOpened = true;
            failed = &e;
        }
    }
    if (failed && onFailed)
        onFailed({failed->header.name}, {failed->code});
}

bool IncomingPack::awaitAll(const QStringList& relatives, const std::function<void(int)>& gauge) {
    std::vector<int> indices, counted;
    {
        const std::lock_guard lock(mutex_);
        for (const QString& r : relatives)
            for (const int i : matching(r))
                indices.push_back(i);
        if (indices.empty())
            return !stopping_;
        // A solid pack brings out everything before the last one too.
        if (solid_)
            for (int i = 0; i <= *std::max_element(indices.begin(), indices.end()); ++i)
                counted.push_back(i);
        else
            counted = indices;
        for (const int i : indices)
            if (entries_[std::size_t(i)].state == Coming)
                wanted_.push_back(i);
        changed_.notify_all();
    }
    quint64 total = 0;
    for (const int i : counted)
        total += entries_[std::size_t(i)].header.packedSize;
    int shown = -1;
    waitOnGui([&] {
        quint64 done = 0;
        bool more = false;
        {
            const std::lock_guard lock(mutex_);
            for (const int i : counted)
                if (entries_[std::size_t(i)].state != Coming)
                    done += entries_[std::size_t(i)].header.packedSize;
            more = stillComing(indices);
        }
        if (more)
            done += inEntry_;
        const int percent = total ? int(std::min<quint64>(done * 100 / total, 100)) : 100;
        if (gauge && percent > shown)
            gauge(shown = percent);
        return !more;
    });
    const std::lock_guard lock(mutex_);
    return !stopping_;
}

void IncomingPack::awaitEverything() {
    await(QStringLiteral("/"));
}

void IncomingPack::tellFailures() {
    const std::lock_guard lock(mutex_);
    tellAsTheyFail_ = true;
    notTold_.clear();
}

std::pair<QStringList, std::vector<int>> IncomingPack::failures() const {
    const std::lock_guard lock(mutex_);
    return failuresNotTold();
}

std::pair<QStringList, std::vector<int>> IncomingPack::failuresNotTold() const {
    std::pair<QStringList, std::vector<int>> f;
    for (const int i : notTold_) {
        f.first << entries_[std::size_t(i)].header.name;
        f.second.push_back(entries_[std::size_t(i)].code);
    }
    return f;
}

} // namespace vellora::pack
