#pragma once

#include "platform/RarArchive.h"

#include <vector>

namespace vellora::platform {

// RAR archives through libunrar.
class UnrarArchive : public RarArchive {
public:
    ~UnrarArchive() override;
    int open(const QString& path) override;
    QString comment() override { return comment_; }
    bool commentComplete() override { return commentComplete_; }
    int readHeader(RarEntry& entry) override;
    void setPassword(const QByteArray& password) override;
    int extract(const QString& targetFolder) override;
    void close() override;

private:
    void* handle_ = nullptr;
    QString comment_;
    bool commentComplete_ = false;
};

} // namespace vellora::platform
