// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QFileSystemWatcher;

namespace vellora::platform {

// Tells of changes in a few folders, through the system's notifications:
// nothing is polled, so watching costs nothing while nothing changes. The
// changes of one save (a temporary file written, then renamed over the
// old one) come as one, once the folders have been quiet for a moment.
class FolderWatch : public QObject {
public:
    explicit FolderWatch(int quietMs = 60);
    ~FolderWatch() override;
    // Folders that do not exist are left out.
    void watch(const QStringList& folders);
    // The folders that changed since the last call.
    std::function<void(const QSet<QString>& folders)> onChanged;

private:
    void rewatch();
    std::unique_ptr<QFileSystemWatcher> watcher_;
    QStringList folders_;
    QTimer quiet_;
    QSet<QString> changed_;
};

} // namespace vellora::platform
