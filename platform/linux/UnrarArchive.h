#pragma once

#include "platform/RarArchive.h"

#include <QByteArray>
#include <vector>

namespace vellora::platform {

// RAR archives through libunrar.
class UnrarArchive : public RarArchive {
public:
    ~UnrarArchive() override;

    // Some damaged archives crash the library while it unpacks them. With a
    // probe program set, the archive is first test-unpacked by that program
    // (this executable started as "PROGRAM --probe-rar ARCHIVE"), and only
    // the entries it got through are unpacked here.
    void setProbe(const QString& program) { probe_ = program; }
    // The probe's side: test-unpacks every entry with the password from the
    // environment, printing the count of good entries after each one.
    static int runProbe(const QString& archive);
    int open(const QString& path) override;
    QString comment() override { return comment_; }
    bool commentComplete() override { return commentComplete_; }
    int readHeader(RarEntry& entry) override;
    void setPassword(const QByteArray& password) override;
    int extract(const QString& targetFolder) override;
    void close() override;

    // Whether the entry last read may be written below the folder: not when
    // its name or its link leads out of it, nor a device or a pipe.
    bool mayWrite(const QString& target) const;

private:
    int probedEntries();

    void* handle_ = nullptr;
    QString probe_;
    QString path_;
    QByteArray password_;
    int safeEntries_ = -1; // unknown until the first entry is unpacked
    int entry_ = 0;
    // The entry last read, as the guard on where it may be written needs it.
    struct Header {
        QString name;
        bool unix = false;
        quint32 attributes = 0;
        unsigned link = 0; // the library's kind of link; 0 for none
        QString linkTarget;
    } header_;
    QString comment_;
    bool commentComplete_ = false;
};

} // namespace vellora::platform
