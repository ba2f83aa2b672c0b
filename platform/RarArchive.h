// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace vellora::platform {

// One entry of a RAR archive as its header describes it.
struct RarEntry {
    QString name; // with its folder part, "/" between folders
    quint32 flags = 0;
    quint64 packedSize = 0;
    quint64 unpackedSize = 0;

    static constexpr quint32 kEncrypted = 0x04;
    static constexpr quint32 kDirectory = 0x20;
};

// A RAR archive open for extraction, walked one entry at a time. Results
// are the library's codes: 0 success, 10 end of archive, 11 to 24 errors.
class RarArchive {
public:
    static constexpr int kEndOfArchive = 10;
    static constexpr int kNoMemory = 11;
    static constexpr int kBadData = 12; // damaged, or a wrong password
    static constexpr int kBadArchive = 13;
    static constexpr int kUnknownFormat = 14;
    static constexpr int kCannotOpen = 15;
    static constexpr int kCannotCreate = 16;
    static constexpr int kCannotClose = 17;
    static constexpr int kReadError = 18;
    static constexpr int kWriteError = 19;
    static constexpr int kBadPassword = 24;
    // The reader's own: the unpacking helper is not installed, or ended
    // while it unpacked an entry.
    static constexpr int kNoHelper = 90;
    static constexpr int kHelperFailed = 91;
    // The helper stopped answering (stopped, or stuck) and was ended.
    static constexpr int kHelperSilent = 92;

    virtual ~RarArchive() = default;
    virtual int open(const QString& path) = 0;
    // Opened for its headers only: skipping an entry then costs no
    // unpacking, even in a solid archive.
    virtual int openToList(const QString& path) { return open(path); }
    // Back to the first entry of the archive last opened.
    virtual int rewind() = 0;
    // Solid: an entry unpacks only after every entry before it.
    virtual bool solid() { return true; }
    // The archive's comment, and whether it fitted the 16385-character
    // buffer whole.
    virtual QString comment() = 0;
    virtual bool commentComplete() = 0;
    virtual int readHeader(RarEntry& entry) = 0;
    // The password for the next entry; empty for none.
    virtual void setPassword(const QByteArray& password) = 0;
    // Writes the entry last read below the folder under its stored path,
    // making missing folders; names that would leave the folder stay in it.
    virtual int extract(const QString& targetFolder) = 0;
    // Passes over the entry last read without writing it.
    virtual int skip() = 0;
    // Gets ready to unpack the archive just listed with this password, ahead
    // of its open, writing nothing.
    virtual void prepareToUnpack(const QByteArray& /*password*/) {}
    // Every header from here to the end, passed over; the last header's
    // code (kEndOfArchive when all were read).
    virtual int listAll(std::vector<RarEntry>& entries) {
        RarEntry entry;
        int result;
        while ((result = readHeader(entry)) == 0) {
            entries.push_back(entry);
            if ((result = skip()) != 0)
                break;
        }
        return result;
    }
    virtual void close() = 0;
    // Cuts the call in hand short (the reader is ending); may be called from
    // any thread.
    virtual void abort() {}

    // Told, on the thread the archive is used on, how far the entry being
    // unpacked has come, in packed bytes.
    std::function<void(quint64 packedBytes)> onProgress;
};

// One pass over an open archive's entries, as every unpacking of the
// reader's goes (the data pack at start-up, an archive installed, the
// editors' check): each entry's header, what to do with it, the unpacking
// with the password, and its result.
struct RarPass {
    enum Step { Unpack, Stop };
    // Before an entry (numbered from 1) is unpacked.
    std::function<Step(const RarEntry& entry, int number)> before;
    // After it is unpacked: false ends the pass.
    std::function<bool(const RarEntry& entry, int number, int result)> after;
    // Runs one step of the library (reading a header, unpacking an entry);
    // as it is by default, beside the GUI for the reader.
    std::function<int(const std::function<int()>& step)> run;
};
// Returns the last header's code: kEndOfArchive after the last entry, 0
// when the pass was ended, else the library's error.
int unpackEntries(RarArchive& rar, const QString& target, const QByteArray& password,
                  const RarPass& pass);

} // namespace vellora::platform
