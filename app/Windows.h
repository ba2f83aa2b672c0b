#pragma once

#include <QWidget>
#include <functional>

namespace vellora::app {

// The reader's secondary windows. They are created once at start, live until
// the end and only hide when closed; each fills in as its feature arrives.
class SecondaryWindow : public QWidget {
public:
    SecondaryWindow(const char* name, const QString& caption, QWidget* owner);

protected:
    void closeEvent(QCloseEvent* e) override;
};

class TFrmCD : public SecondaryWindow {
public:
    explicit TFrmCD(QWidget* owner);
};

} // namespace vellora::app
