// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/Platform.h"
#include "platform/SoundLibrary.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <deque>
#include <map>
#include <optional>
#include <set>

namespace vellora::platform {

// Every fake writes what it was asked into one shared log, so a test can
// check the order of calls across the whole platform.
struct CallLog {
    // Calls in the order they were made, across every fake built on this log.
    QStringList calls;
    void add(const QString& call) { calls << call; }
    // Keeps the order of calls; e.g. "lib." gives only the sound library's calls.
    QStringList matching(const QString& prefix) const {
        QStringList out;
        for (const auto& c : calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
};

// One per messageBox call, with its arguments as given.
struct RecordedMessage {
    QString text;
    QString caption;
    MsgIcon icon;
    MsgButtons buttons;
};

class FakeDialogs : public Dialogs {
public:
    explicit FakeDialogs(CallLog& log) : log_(log) {}
    MsgAnswer messageBox(const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    // Answers are used in order; with none left, the first button answers.
    void setNextAnswer(MsgAnswer a) { answers_.push_back(a); }
    // The third argument is neither logged nor used. Every call returns the same chosenFile.
    QString openFile(const QString& title, const QString& folder, const QString&) override {
        log_.add("dialogs.openFile:" + title + ":" + folder);
        return chosenFile;
    }
    QString chosenFile; // what the reader picks in a file dialog
    QString chooseFolder(const QString& title, const QString& start,
                         const QStringList& recent) override {
        // The recent folders are logged joined by '|'.
        log_.add("dialogs.chooseFolder:" + title + ":" + start + ":" + recent.join(u'|'));
        return chosenFolder;
    }
    QString chosenFolder; // what the reader picks in a folder dialog
    // Every message shown, in order, whether a queued answer or the button set answered it.
    std::vector<RecordedMessage> shown;

private:
    CallLog& log_;
    // Consumed from the front by messageBox.
    std::deque<MsgAnswer> answers_;
};

class FakeDesktop : public Desktop {
public:
    explicit FakeDesktop(CallLog& log) : log_(log) {}
    // The object passed is ignored; only taken records the state.
    void takeOver(QObject*) override {
        log_.add("desktop.takeOver");
        taken = true;
    }
    void giveBack() override {
        log_.add("desktop.giveBack");
        taken = false;
    }
    // minimise and bringToFront are only logged and change no field.
    void minimise() override { log_.add("desktop.minimise"); }
    void bringToFront() override { log_.add("desktop.bringToFront"); }
    void setWindowed(bool w) override {
        log_.add(w ? "desktop.windowed" : "desktop.fullScreen");
        windowedNow = w;
    }
    // Whatever setWindowed last set; false at the start.
    bool windowed() const override { return windowedNow; }
    void inputPaused(bool paused) override {
        log_.add(paused ? "desktop.inputPaused" : "desktop.inputResumed");
    }
    bool taken = false;
    bool windowedNow = false;

private:
    CallLog& log_;
};

class FakeDisplay : public Display {
public:
    explicit FakeDisplay(CallLog& log) : log_(log) {}
    std::vector<DisplayMode> modes() override { return available; }
    bool setMode(const DisplayMode& m) override;
    // The mode list modes() returns; one mode by default.
    std::vector<DisplayMode> available{{800, 600, 24}};
    // Empty until setMode is called, then the last mode set.
    std::optional<DisplayMode> current;

private:
    CallLog& log_;
};

class FakePointer : public Pointer {
public:
    explicit FakePointer(CallLog& log) : log_(log) {}
    QSize screenSize() override { return screen; }
    QPoint pos() override { return position; }
    void setPos(QPoint p) override;
    // The size screenSize reports. position starts at (0,0) and follows setPos.
    QSize screen{1920, 1080};
    QPoint position;

private:
    CallLog& log_;
};

// Not logged. today() returns date until a test changes it.
class FakeClock : public Clock {
public:
    QDate today() override { return date; }
    // Uses QLocale::dayName, where 1 is Monday.
    QString longDayName(int dayOfWeek) override { return locale.dayName(dayOfWeek); }
    QDate date{2026, 12, 12};
    QLocale locale{QLocale::English};
};

class FakeShell : public Shell {
public:
    explicit FakeShell(CallLog& log) : log_(log) {}
    bool open(const QUrl& target, bool maximised) override {
        // Logged as "shell.open:" plus the address, with ":max" added when maximised.
        log_.add(QStringLiteral("shell.open:%1%2").arg(target.toString(), maximised ? ":max" : ""));
        return opens;
    }
    // Every call returns this, whatever the target.
    bool opens = true; // what the desktop answers

private:
    CallLog& log_;
};

class FakeNetwork : public Network {
public:
    bool connected() override { return online; }
    bool online = true;
};

class FakeRandom : public Random {
public:
    int below(int bound) override;
    // Values for below, used front first. Each call consumes one unless the bound is 0 or below.
    std::deque<int> next;
};

class FakeUserInfo : public UserInfo {
public:
    QString userName() override { return name; }
    QString name = QStringLiteral("ctenar");
};

class FakePreferences : public Preferences {
public:
    std::optional<QString> read(const QString& name) override;
    // A second write to the same name replaces the first.
    void write(const QString& name, const QString& value) override { values[name] = value; }
    std::map<QString, QString> values;
};

class FakeTermination : public Termination {
public:
    // Replaces any earlier handler. An empty one makes request do nothing.
    void watch(std::function<void()> h) override { handler = std::move(h); }
    // What a signal does: the handler runs, when one is watching.
    void request() {
        // The handler runs at once on the calling thread.
        if (handler)
            handler();
    }
    std::function<void()> handler;
};

// The sound library as a script: what loads, what plays, what is active.
// Calls are logged as "lib.<role>" with their arguments (paths by file name).
class FakeSoundLibrary : public SoundLibrary {
public:
    explicit FakeSoundLibrary(CallLog& log) : log_(log) {}
    bool init() override;
    void start() override { log_.add("lib.start"); }
    void stop() override { log_.add("lib.stop"); }
    void free() override;
    void setVolumes(int music, int sample) override;
    void getVolumes(int& music, int& sample) override {
        music = musicVolume;
        sample = sampleVolume;
    }
    int errorCode() override { return error; }
    quint32 musicLoad(const QString& path) override;
    bool musicPlay(quint32 handle) override;
    void musicFree(quint32 handle) override;
    // A channel stays active until channelStop or free removes it. Nothing here ends on its own.
    bool channelIsActive(quint32 handle) override { return active.count(handle) != 0; }
    void channelStop(quint32 handle) override;
    // Only channel 0, the CD, reports cdPosition. Every other channel reads 0.
    int channelPosition(quint32 handle) override { return handle == 0 ? cdPosition : 0; }
    // A file decodes when it is there and not named broken.
    bool decodes(const QString& path, bool) override {
        // Checks the real file system. The music flag is ignored.
        return QFileInfo::exists(path) && !broken.count(QFileInfo(path).fileName());
    }
    quint32 sampleLoad(const QString& path) override;
    bool samplePlay(quint32 handle) override;
    void sampleFree(quint32 handle) override;
    bool cdInit() override;
    void cdFree() override { log_.add("lib.cdFree"); }
    bool cdPlay(int track) override;
    QString cdDrive() override { return cdDevice; }
    // The drive name is ignored. Any track count above 0 counts as a ready disc.
    bool cdReady(const QString&) override { return cdTracks > 0; }

    // The CD: how many tracks the disc has (0: none), whether it opens.
    int cdTracks = 0;
    bool cdOpens = true;
    QString cdDevice;
    int cdPosition = 0;

    bool initAnswer = true;
    // The code errorCode reports after an init that fails.
    int initError = kDeviceUnavailable;
    bool playAnswer = true;
    // Matched against the file name only, not the folder.
    std::set<QString> broken;          // file names whose load fails
    std::set<quint32> active;          // channels playing now
    // Names are added by load and removed by musicFree or sampleFree.
    std::map<quint32, QString> loaded; // handle to file name
    int musicVolume = 100, sampleVolume = 100;
    int error = 0;
    // True only between a successful init and free.
    bool started = false;

private:
    quint32 load(const char* role, const QString& path);
    CallLog& log_;
    // Only incremented by a load that succeeds.
    quint32 next_ = 1;
};

// log is declared first, so it is built before the fakes that hold a reference to it.
struct FakePlatform {
    CallLog log;
    FakeDialogs dialogs{log};
    FakeDesktop desktop{log};
    FakeDisplay display{log};
    FakePointer pointer{log};
    FakeClock clock;
    FakeRandom random;
    FakeUserInfo user;
    FakePreferences preferences;
    FakeShell shell{log};
    FakeNetwork network;
    FakeTermination termination;

    // The pointers are borrowed, so this FakePlatform must outlive the Platform returned. Their
    // order follows Platform's fields.
    Platform bundle() {
        return {&dialogs, &desktop,     &display, &pointer, &clock,      &random,
                &user,    &preferences, &shell,   &network, &termination};
    }
};

} // namespace vellora::platform
