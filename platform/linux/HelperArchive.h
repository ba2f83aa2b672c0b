// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/RarArchive.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <optional>
#include <sys/types.h>

namespace vellora::platform {

// RAR archives through the unpacking helper vellora-unrar, a process of its
// own driven over a socket one line at a time: the reader never links the
// RAR library, and a damaged archive that crashes it costs the entry in hand
// (its partial file is removed) instead of the reader. Every call may be
// made from any thread, one at a time.
class HelperArchive : public RarArchive {
public:
    // VELLORA_UNRAR_HELPER when set, else vellora-unrar beside the program,
    // else in the program's ../libexec/vellora.
    static QString defaultHelper();

    explicit HelperArchive(QString helper = defaultHelper());
    ~HelperArchive() override;
    HelperArchive(const HelperArchive&) = delete;
    HelperArchive& operator=(const HelperArchive&) = delete;

    // How long the helper may stay silent before it counts as stuck.
    void setSilenceLimit(int ms) { silenceMs_ = ms; }

    // Starts the helper on an archive ahead of its open or openToList,
    // which then only reads its answer. The helper ends with the thread
    // that started it: a thread that lives as long as the reader.
    bool launch(const QString& path, bool listOnly);
    int open(const QString& path) override { return start(path, false); }
    int openToList(const QString& path) override { return start(path, true); }
    bool solid() override { return solid_; }
    // Opens the archive last opened again, in the helper already running.
    int rewind() override;
    QString comment() override { return comment_; }
    bool commentComplete() override { return commentComplete_; }
    int readHeader(RarEntry& entry) override;
    void setPassword(const QByteArray& password) override { password_ = password; }
    int extract(const QString& targetFolder) override;
    int skip() override;
    int listAll(std::vector<RarEntry>& entries) override;
    // The helper unpacks the first entry into memory meanwhile: the key
    // the password gives is ready when the unpacking starts.
    void prepareToUnpack(const QByteArray& password) override;
    void close() override;
    void abort() override;

private:
    int start(const QString& path, bool listOnly);
    // The helper's "open" answer.
    int opened();
    // Reads the answer to "hold" if it is still to come; false when the
    // helper is gone.
    bool awaitHoldAnswer();
    bool send(const QByteArray& line);
    // The next line, or none when the helper ended or stayed silent.
    std::optional<QByteArray> receive();
    void stop(bool kill);

    QString helper_;
    QString path_;
    bool listOnly_ = false;
    bool launched_ = false;  // started, its "open" answer not read yet
    bool listAsked_ = false; // "list" sent at the start
    bool holdAsked_ = false; // "hold" sent, its answer not read yet
    int silenceMs_ = 30000;
    // The last answer did not come in time: the helper stopped answering,
    // rather than ended.
    bool silent_ = false;
    int helperFailed() const { return silent_ ? kHelperSilent : kHelperFailed; }
    pid_t pid_ = -1;
    std::atomic<pid_t> running_{-1}; // pid_, for abort from another thread
    std::atomic<bool> aborted_{false};
    int socket_ = -1;
    QByteArray pending_;
    bool headerComing_ = false; // the helper sends the next header unasked
    QByteArray password_;
    QString entryName_;
    QString comment_;
    bool commentComplete_ = false;
    bool solid_ = false;
};

} // namespace vellora::platform
