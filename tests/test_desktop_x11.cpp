// SPDX-License-Identifier: GPL-2.0-or-later
// The reader's hold on the keyboard against a real X server: another client
// tries to grab the keyboard, which succeeds only while the reader does not
// hold it.
#include "platform/linux/LinuxPlatform.h"
#include "support/IssuePage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <xcb/xcb.h>

using namespace vellora;

namespace {

// Another program on the same X server.
class OtherClient {
public:
    OtherClient() : c_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~OtherClient() { xcb_disconnect(c_); }
    // Whether it could take the keyboard; it lets go again at once.
    bool canGrab() {
        auto* reply =
            xcb_grab_keyboard_reply(c_,
                                    xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr);
        const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        free(reply);
        if (ok) {
            xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
            xcb_flush(c_);
        }
        return ok;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

// Runs the reader's loop until the other client's grab gives the answer.
bool settlesTo(OtherClient& other, bool grabbable) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
        // A loop that waits for events, as the reader's does when idle.
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        if (other.canGrab() == grabbable)
            return true;
    }
    return false;
}

TEST(KeyboardHold, LetGoWhileTheReaderCannotTakeInput) {
    platform::LinuxDesktop desktop;
    QWidget main;
    main.setWindowTitle(QStringLiteral("reader"));
    desktop.takeOver(&main);
    OtherClient other;
    ASSERT_TRUE(settlesTo(other, false)) << "the reader never held the keyboard";

    // An article long enough that laying it out keeps the reader's thread
    // past the time the desktop waits for.
    test::IssuePage page;
    QStringList lines;
    for (int i = 0; i < 4000; ++i)
        lines << QStringLiteral("Radek %1 dlouheho clanku, ktery se sazi do stranky.").arg(i);
    page.write(QStringLiteral("dlouhy.txt"), lines);
    const auto layOut = [&page] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1200)
            page.engine.Otevri_Clanek(QStringLiteral("dlouhy.txt"), true, true);
    };

    // The reader's thread busy on one piece of work, outside any loop, in
    // a timer's handler, in a queued call and laying out an article: the
    // keyboard is let go while it works, and held again once it is idle.
    const auto busy = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); };
    const struct {
        const char* where;
        std::function<void()> start;
    } cases[] = {
        {"outside any loop", busy},
        // Each comes once the loop has gone idle and waits for events.
        {"in a timer", [&] { QTimer::singleShot(300, busy); }},
        {"in a queued call",
         [&] {
             std::thread([busy] {
                 std::this_thread::sleep_for(std::chrono::milliseconds(300));
                 QMetaObject::invokeMethod(qApp, busy, Qt::QueuedConnection);
             }).detach();
         }},
        {"laying out an article", [&] { QTimer::singleShot(300, layOut); }},
    };
    for (const auto& c : cases) {
        std::atomic<bool> freed{false};
        std::thread watcher([&] {
            OtherClient meanwhile;
            for (int i = 0; i < 30 && !freed; ++i) {
                freed = meanwhile.canGrab();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        c.start();
        // The loop runs what was started, as the reader's own does.
        QEventLoop loop;
        QTimer::singleShot(400, &loop, &QEventLoop::quit);
        loop.exec();
        watcher.join();
        EXPECT_TRUE(freed) << "the keyboard stayed held while the reader was busy " << c.where;
        EXPECT_TRUE(settlesTo(other, false)) << "the keyboard was not held again " << c.where;
    }

    // A loop that lets no key through.
    desktop.inputPaused(true);
    EXPECT_TRUE(settlesTo(other, true)) << "the keyboard stayed held while input was paused";
    desktop.inputPaused(false);
    EXPECT_TRUE(settlesTo(other, false)) << "the keyboard was not held after the pause";

    // A window of its own holds nothing.
    desktop.setWindowed(true);
    EXPECT_TRUE(settlesTo(other, true)) << "the reader in a window held the keyboard";

    // Back in a window after full screen, it stands where it stood, within
    // the work area, not over the whole screen.
    const QRect area = main.screen()->availableGeometry();
    const QRect windowed = main.geometry();
    EXPECT_TRUE(area.contains(windowed)) << "the window runs past the work area";
    EXPECT_LT(windowed.width(), area.width());
    desktop.setWindowed(false);
    EXPECT_EQ(main.geometry().size(), main.screen()->geometry().size());
    desktop.setWindowed(true);
    EXPECT_EQ(main.geometry(), windowed) << "the second window mode took another place";
    desktop.giveBack();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
