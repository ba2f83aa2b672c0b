// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/RarArchive.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <vector>

namespace vellora::platform {

// RAR archives through libunrar. Only the unpacking helper links it; the
// reader reaches it through that helper (HelperArchive).
class UnrarArchive : public RarArchive {
public:
    ~UnrarArchive() override;

    // Told, while an entry is unpacked, how many of its bytes are out.
    std::function<void(quint64 unpackedBytes)> onData;
    int open(const QString& path) override { return openIn(path, false); }
    int openToList(const QString& path) override { return openIn(path, true); }
    int rewind() override { return openIn(QString(path_), listOnly_); }
    bool solid() override { return solid_; }
    QString comment() override { return comment_; }
    bool commentComplete() override { return commentComplete_; }
    int readHeader(RarEntry& entry) override;
    void setPassword(const QByteArray& password) override;
    int extract(const QString& targetFolder) override;
    int skip() override;
    void close() override;

    // Unpacks the entry last read into memory, writing nothing: a plain file
    // of up to maxBytes. The key the password gives is then known to the
    // archive, which costs the first entry of an encrypted pack most of its
    // time. False when it was not taken (too large, a link, a folder).
    bool hold(quint64 maxBytes);
    bool holding() const { return held_.has_value(); }
    // The held entry's result; writes it below the folder as extract would.
    int writeHeld(const QString& targetFolder);
    void dropHeld() { held_.reset(); }

    // Whether the entry last read may be written below the folder: not when
    // its name or its link leads out of it, nor a device or a pipe.
    bool mayWrite(const QString& target) const;

private:
    int openIn(const QString& path, bool listOnly);
    static int callback(unsigned message, long self, long p1, long p2);

    void* handle_ = nullptr;
    quint64 entryBytes_ = 0;
    // The entry last read, as the guard on where it may be written needs it.
    struct Header {
        QString name;
        // The stored name separates folders by "\": the library, which
        // reads it as part of a file's name on this system, is told where
        // the file goes.
        bool backslashes = false;
        bool unix = false;
        quint32 attributes = 0;
        unsigned link = 0; // the library's kind of link; 0 for none
        QString linkTarget;
        bool directory = false;
        quint64 size = 0;
    } header_;
    struct Held {
        int code = 0;
        QByteArray data;
    };
    std::optional<Held> held_;
    QByteArray* capture_ = nullptr; // while an entry is held
    QString comment_;
    bool commentComplete_ = false;
    bool solid_ = false;
    QString path_;
    bool listOnly_ = false;
};

} // namespace vellora::platform
