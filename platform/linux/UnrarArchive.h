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

private:
    int probedEntries();

    void* handle_ = nullptr;
    QString probe_;
    QString path_;
    QByteArray password_;
    int safeEntries_ = -1; // unknown until the first entry is unpacked
    int entry_ = 0;
    QString comment_;
    bool commentComplete_ = false;
};

} // namespace vellora::platform
