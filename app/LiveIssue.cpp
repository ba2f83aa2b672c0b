// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/LiveIssue.h"

#include "app/TForm1.h"
#include "config/Paths.h"
#include "config/Text.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QThread>

namespace vellora::app {

LiveIssue::LiveIssue(TForm1& form) : form_(form) {
    QStringList folders;
    for (const QString& f : config::kEditedFolders)
        folders << form_.issue().dataFile(f, QString());
    watch_.watch(folders);
    seen_ = snapshot();
    watch_.onChanged = [this](const QSet<QString>&) { changed(); };
    postponed_.setInterval(100);
    postponed_.callOnTimeout([this] {
        if (readerIdle()) {
            postponed_.stop();
            changed();
        }
    });
}

QHash<QString, LiveIssue::Stamp> LiveIssue::snapshot() const {
    QHash<QString, Stamp> files;
    for (const QString& folder : config::kEditedFolders) {
        const QDir dir(form_.issue().dataFile(folder, QString()));
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files))
            files.insert(folder.toLower() + u'/' + f.fileName().toLower(),
                         {f.lastModified().toMSecsSinceEpoch(), f.size()});
    }
    return files;
}

bool LiveIssue::readerIdle() {
    // A box, a nested wait or an open list runs its own loop inside some
    // handler of the reader, which may hold the rubrics or the page that a
    // reload would make anew.
    return QThread::currentThread()->loopLevel() <= 1 && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

void LiveIssue::changed() {
    if (!readerIdle()) {
        // Once, when the reader is back in its own loop: what changed is
        // read then.
        if (!postponed_.isActive())
            postponed_.start();
        return;
    }
    const QHash<QString, Stamp> now = snapshot();
    QSet<QString> changed;
    for (auto it = now.begin(); it != now.end(); ++it)
        if (seen_.value(it.key(), {-1, -1}) != it.value())
            changed.insert(it.key());
    for (auto it = seen_.begin(); it != seen_.end(); ++it)
        if (!now.contains(it.key()))
            changed.insert(it.key());
    seen_ = now;
    if (changed.isEmpty())
        return;
    const QString article = QStringLiteral("texts/") +
                            config::namePart(form_.engine().history().CurrentArticle).toLower();
    const bool ini = changed.contains(QStringLiteral("sys/engine.ini"));
    const bool pictures = std::any_of(changed.begin(), changed.end(),
                                      [](const QString& f) { return f.startsWith(u"pictures/"); });
    if (ini || pictures)
        form_.reloadScreen();
    // An article that is gone for a moment (a save in steps) is waited for:
    // its next change brings it back.
    if ((ini || pictures || changed.contains(article)) && now.contains(article))
        relayout();
    // The search finds what the articles say now.
    if (ini || std::any_of(changed.begin(), changed.end(),
                           [](const QString& f) { return f.startsWith(u"texts/"); }))
        form_.startIndexing();
}

void LiveIssue::relayout() {
    article::ArticleEngine& engine = form_.engine();
    // Laid out aside first, in silence: a page that stops keeps the last
    // good one on show, with the strip.
    platform::NullDialogs quiet;
    article::ArticleEngine probe(form_.issue(), quiet);
    probe.setTextArea(engine.page().Panel1, engine.page().TxtImageWidth);
    probe.Otevri_Clanek(engine.history().CurrentArticle, false, false);
    if (const auto& f = probe.lastFailure()) {
        error_ = QStringLiteral("Texts/%1:%2: %3")
                     .arg(config::namePart(engine.history().CurrentArticle))
                     .arg(f->line)
                     .arg(QStringLiteral("sazba končí u %1: %2")
                              .arg(f->command.isEmpty() ? QStringLiteral("textu") : f->command,
                                   f->text));
        form_.view()->update();
        return;
    }
    error_.clear();
    engine.relayout();
    form_.view()->update();
}

void LiveIssue::paintStrip(QPainter& p, const QRect& area) const {
    if (error_.isEmpty())
        return;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    const int height = QFontMetrics(f).height() * 2 + 8;
    const QRect strip(area.left(), area.bottom() + 1 - height, area.width(), height);
    p.save();
    p.fillRect(strip, QColor(120, 0, 0));
    p.setPen(Qt::white);
    p.setFont(f);
    p.drawText(strip.adjusted(6, 4, -6, -4), Qt::TextWordWrap | Qt::AlignVCenter, error_);
    p.restore();
}

} // namespace vellora::app
