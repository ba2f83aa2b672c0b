// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace vellora::config {

// Where the unpacked issue lives in normal mode: a private per-user folder
// "Engine.tmp" under $XDG_RUNTIME_DIR/vellora, or under a per-user folder of
// mode 0700 in the system temp folder when there is no runtime folder.
QString normalWorkFolder();

// Checks that the working folder and the folder holding it are safe to unpack
// into and to delete: neither may be a symbolic link or belong to another
// user, and the private parent is created (0700) when missing. Returns an
// empty text when safe, else the reason in words for the reader.
QString prepareWorkFolder(const QString& workFolder);

// One reader at a time for each user: two would share the working folder,
// and the second's start-up would delete the first one's data. The lock
// lies beside the working folder and is held while the object lives; a lock
// left by a reader that died is taken over.
class ReaderLock {
public:
    ReaderLock();
    ~ReaderLock();
    // False only when another reader of this user holds the lock. Where no
    // lock can be made at all, the reader runs unguarded.
    bool acquire(const QString& workFolder = normalWorkFolder());

private:
    std::unique_ptr<QLockFile> file_;
};

// Deletes the files of one folder, then the folder. Sub-folders and files
// without write permission (the read-only mark) stay, and so does the folder
// then. Symbolic links are removed themselves, never followed.
void DelDirEx(const QString& folder);

// Deletes the reader's working folder and everything in it, hidden,
// read-only or however deep: what was unpacked there must not outlive the
// reader. Symbolic links are removed themselves, never followed.
void DelDirTree(const QString& folder);

} // namespace vellora::config
