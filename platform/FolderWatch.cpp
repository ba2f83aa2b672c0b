// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/FolderWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace vellora::platform {

// Each notification adds its folder to changed_ and restarts the single-shot timer. onChanged
// therefore runs once, quietMs after the last notification. With 60 ms, three writes 20 ms apart
// give one call 60 ms after the third.
FolderWatch::FolderWatch(int quietMs) : watcher_(std::make_unique<QFileSystemWatcher>()) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    quiet_.callOnTimeout([this] {
        // A file renamed over another is a new file: watched afresh.
        rewatch();
        // changed_ is emptied before the callback, so changes made during it count for the next
        // call. With no onChanged set, the changes are dropped.
        const QSet<QString> changed = std::exchange(changed_, {});
        if (onChanged)
            onChanged(changed);
    });
    // A file written in place changes only itself; one renamed over
    // another changes its folder.
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this,
                     [this](const QString& folder) {
                         changed_.insert(folder);
                         quiet_.start();
                     });
    QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, this,
                     [this](const QString& file) {
                         changed_.insert(QFileInfo(file).absolutePath());
                         quiet_.start();
                     });
}

// Only files not yet watched are added, so a file that reappears in a watched folder is picked up
// again.
void FolderWatch::rewatch() {
    const QStringList watched = watcher_->files();
    QStringList files;
    for (const QString& folder : std::as_const(folders_))
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
            if (!watched.contains(f.absoluteFilePath()))
                files << f.absoluteFilePath();
    if (!files.isEmpty())
        watcher_->addPaths(files);
}

FolderWatch::~FolderWatch() = default;

void FolderWatch::watch(const QStringList& folders) {
    QStringList existing;
    for (const QString& f : folders)
        if (QDir(f).exists())
            existing << QDir(f).absolutePath();
    if (!existing.isEmpty())
        watcher_->addPaths(existing);
    // Only folders that exist are kept for rewatch to list.
    folders_ += existing;
    rewatch();
}

} // namespace vellora::platform
