#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vellora::test {

// A throw-away issue folder for one test.
struct TempIssue {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString file(const QString& rel) const { return dir.path() + u'/' + rel; }
    void write(const QString& rel, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(file(rel)).absolutePath());
        QFile f(file(rel));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};

} // namespace vellora::test
