// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/ArticleIndex.h"

#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QLineEdit;
class QListWidget;

namespace vellora::app {

// The search field over the navigation screen and its list of hits. Every
// key typed stays in it: neither the boss word nor the scrolling sees one.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent);

    // The index arrives once the issue is read; until then nothing is found.
    void setIndex(std::shared_ptr<const article::ArticleIndex> index);
    // Over the screen's area, the field ready for typing.
    void open(const QRect& area);
    // F3 and Shift+F3: the next or the previous hit, opened.
    void step(int delta);
    // Esc: the field goes, the hits stay for F3.
    void close();
    std::function<void(const article::ArticleIndex::Hit&)> onOpen;
    std::function<void()> onClose;

    QLineEdit* field() const { return field_; }
    // How many hits, as the field tells a screen reader.
    static QString countText(std::size_t n);
    QListWidget* list() const { return list_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search();
    void showHits(quint64 asked, std::vector<article::ArticleIndex::Hit> hits);
    // Runs once the hits of what was typed are in.
    void whenFound(std::function<void()> action);
    void openCurrent();

    QLineEdit* field_;
    QListWidget* list_;
    std::shared_ptr<const article::ArticleIndex> index_;
    std::vector<article::ArticleIndex::Hit> hits_;
    int current_ = -1;
    // The search runs beside the screen: the newest one asked for counts.
    quint64 asked_ = 0;
    quint64 shown_ = 0;
    std::shared_ptr<std::atomic<bool>> superseded_;
    std::function<void()> whenFound_;
    QRect area_;
    QTimer countTimer_;
};

} // namespace vellora::app
