// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/IncomingFiles.h"
#include "platform/RarArchive.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class QEventLoop;

namespace vellora::pack {

// The data pack's entries coming out on a thread of their own while the
// reader reads: what the start needs first, then texts, pictures, sounds
// and the rest. A file the reader opens before its entry is out is waited
// for, and in a pack that is not solid its entry is unpacked next.
class IncomingPack : public config::IncomingFiles {
public:
    // The entries as a list of the pack's headers gave them; every one is
    // checked again against its header before it is written.
    IncomingPack(platform::RarArchive& rar, QString pack, QString target, QByteArray password,
                 std::vector<platform::RarEntry> entries, bool solid);
    ~IncomingPack() override;
    IncomingPack(const IncomingPack&) = delete;
    IncomingPack& operator=(const IncomingPack&) = delete;

    // Entries that failed, told on the GUI thread as they fail (name, the
    // library's code), and again the first time such a file is opened.
    std::function<void(const QStringList& names, const std::vector<int>& codes)> onFailed;
    // The GUI waits for an entry (true) and goes on (false).
    std::function<void(bool)> onWaiting;

    // Waits on the GUI thread until these files (relative names; a name
    // ending in "/" is a folder) are out or failed, telling
    // the packed bytes of them out in percent; false when unpacking stopped
    // first.
    bool awaitAll(const QStringList& relatives, const std::function<void(int)>& gauge);
    void await(const QString& relative) override;
    QStringList namesIn(const QString& folder) override;
    bool isComing(const QString& relative) override;
    // Waits for every entry.
    void awaitEverything();
    // Ends the unpacking at once: the entry in hand is cut short and no
    // other comes. Waiting callers go on without their files.
    void stop();
    // Failed entries are told as they fail only from now on; before, the
    // caller collects them with failures().
    void tellFailures();
    // Names and codes of the entries that failed so far.
    std::pair<QStringList, std::vector<int>> failures() const;

private:
    enum State { Coming, Out, Failed };
    struct Entry {
        platform::RarEntry header;
        QString key; // folded, "/" between folders
        int rank = 0;
        State state = Coming;
        int code = 0;
        bool toldOpened = false;
    };

    void run();
    // The entry to unpack next, the archive being at entry cursor; under
    // the lock; -1 when nothing is to come.
    int pick(int cursor) const;
    void finish(int index, int code);
    void wakeGui();
    std::vector<int> matching(const QString& relative) const; // under the lock
    bool stillComing(const std::vector<int>& indices) const;  // under the lock
    void waitOnGui(const std::function<bool()>& done);
    std::pair<QStringList, std::vector<int>> failuresNotTold() const; // under the lock

    platform::RarArchive& rar_;
    const QString pack_, target_;
    const QByteArray password_;
    const bool solid_;
    std::vector<Entry> entries_;
    std::unordered_map<QString, int> byKey_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> urgent_;      // entries the screen waits for now
    std::vector<int> askedBeside_; // entries another thread (the index) waits for
    std::vector<int> wanted_;      // what the start needs
    bool stopping_ = false;
    bool tellAsTheyFail_ = false;
    std::vector<int> notTold_; // failed before tellFailures
    std::atomic<quint64> inEntry_{0};

    QObject gui_; // lives on the GUI thread: the worker's messages land there
    std::vector<QEventLoop*> loops_;
    int waiting_ = 0;
    std::thread thread_;
};

} // namespace vellora::pack
