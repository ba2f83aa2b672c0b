// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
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

// A picture of one colour, encoded in the format ("BMP", "JPG", ...).
inline QByteArray solidPicture(QSize size, QColor colour, const char* format) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

} // namespace vellora::test
