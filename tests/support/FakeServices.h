// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "app/Services.h"
#include "article/PageHost.h"
#include "navigation/Navigation.h"
#include "platform/fake/FakePlatform.h"
#include "screen/CursorTable.h"
#include "support/TempIssue.h"

#include <QDir>
#include <QFileInfo>
#include <deque>

namespace vellora::test {

// Recording stand-ins for the subsystems, writing into the platform's call
// log so a test sees the order of calls across the whole reader. Paths are
// logged by their file name.
class FakeSound : public audio::Sound {
public:
    // The log is held by reference and must outlive the fake; in IssueWithFakes the platform that
    // owns it is declared first, so it is built before this fake reads it.
    explicit FakeSound(platform::CallLog& log) : log_(log) {}
    // A test sets startAnswer to false to make audio start-up fail; the call is logged either way.
    bool Bass_Inicializace() override {
        log_.add("Bass_Inicializace");
        return startAnswer;
    }
    // The bool goes through arg as a number, so keep shows as 1 or 0 in the entry, like the
    // Hrat_CD:1 that the boss-key test expects.
    void Hrat_Wav(const QString& name, bool keep) override {
        log_.add(QStringLiteral("sound:%1:%2").arg(name).arg(keep));
    }
    // The two-string arg fills %1 and %2 together, and the bool then fills %3.
    void StartSound(const QString& name, const QString& article, bool allowed) override {
        log_.add(QStringLiteral("StartSound:%1:%2:%3").arg(name, article).arg(allowed));
    }
    void Hrat_Midi() override { log_.add("Hrat_Midi"); }
    // These report no music and both volumes as zero, and they log nothing: queries leave no trace
    // in the call order.
    bool IsMusicPlaying() override { return false; }
    void StopMusic() override { log_.add("StopMusic"); }
    void GetVolumes(int& music, int& sound) override { music = sound = 0; }
    void SetVolumes(int music, int sound) override {
        log_.add(QStringLiteral("SetVolumes:%1:%2").arg(music).arg(sound));
    }
    void ShutdownAudio() override { log_.add("ShutdownAudio"); }
    // Returns 0, which this fake's RestoreAudioAfterVideo ignores; only the pair of calls shows in
    // the log.
    quint32 ReleaseAudioForVideo() override {
        log_.add("ReleaseAudioForVideo");
        return 0;
    }
    void RestoreAudioAfterVideo(quint32) override { log_.add("RestoreAudioAfterVideo"); }
    // The calls that open windows log a short lowercase word, such as options or cdplayer, instead
    // of the method name.
    void ShowOption() override { log_.add("options"); }
    bool startAnswer = true;

private:
    platform::CallLog& log_;
};

class FakeCDAudio : public audio::CDAudio {
public:
    explicit FakeCDAudio(platform::CallLog& log) : log_(log) {}
    void StartCD() override { log_.add("StartCD"); }
    void Hrat_CD(bool fromStart) override { log_.add(QStringLiteral("Hrat_CD:%1").arg(fromStart)); }
    void Stop_CD() override { log_.add("Stop_CD"); }
    void ShowCDPlayer() override { log_.add("cdplayer"); }
    QString GetCDROM() override { return drive; }
    // Answers are used up in the order they were queued; once the queue is empty every further
    // call answers false. With {true, false} queued, the calls answer true, false, false, and so
    // on.
    bool DiskReady(const QString&) override {
        if (discAnswers.empty())
            return false;
        const bool a = discAnswers.front();
        discAnswers.pop_front();
        return a;
    }
    QString drive;                // empty: no CD-ROM drive
    std::deque<bool> discAnswers; // what DiskReady answers, in order

private:
    platform::CallLog& log_;
};

class FakeViewer : public viewer::Viewer {
public:
    explicit FakeViewer(platform::CallLog& log) : log_(log) {}
    void setPicList(const QStringList& p) override { log_.add("piclist:" + p.join(u'|')); }
    void showViewer() override { log_.add("viewer"); }
    void ShowVideo(const QString& path) override {
        log_.add("video:" + QFileInfo(path).fileName());
    }
    void ShowIntro() override { log_.add("ShowIntro"); }

private:
    platform::CallLog& log_;
};

class FakeArchives : public pack::Archives {
public:
    // Archive paths are logged relative to base, the issue folder.
    FakeArchives(platform::CallLog& log, QString base = {}) : log_(log), base_(std::move(base)) {}
    // The progress callback is never called, and only file names are logged, so /x/Engine.pak
    // unpacked into /y/Engine.tmp logs as ExtractArchive:Engine.pak->Engine.tmp.
    bool ExtractArchive(const QString& pack, const QString& target,
                        const std::function<void(int)>&) override {
        log_.add("ExtractArchive:" + QFileInfo(pack).fileName() + "->" +
                 QFileInfo(target).fileName());
        return extractAnswer;
    }
    // Both paths are logged relative to base, so with base set to the issue folder, a source at
    // base/Archives/a.rar logs as Archives/a.rar.
    void ShowArchive(const QString& source, const QString& folder) override {
        log_.add("archive:" + QDir(base_).relativeFilePath(source) + ":" +
                 QDir(base_).relativeFilePath(folder));
    }
    bool extractAnswer = true;

private:
    platform::CallLog& log_;
    QString base_;
};

class FakeComm : public comm::Comm {
public:
    explicit FakeComm(platform::CallLog& log) : log_(log) {}
    void showEmailWindow() override { log_.add("email"); }
    void showTelephoneWindow() override { log_.add("telephone"); }

private:
    platform::CallLog& log_;
};

class FakeMainWindow : public navigation::MainWindow {
public:
    explicit FakeMainWindow(platform::CallLog& log) : log_(log) {}
    void closeReader() override { log_.add("close"); }

private:
    platform::CallLog& log_;
};

// Every subsystem faked, sharing one log.
struct FakeServices {
    // Every fake writes into the one log it is given. Only the archives fake takes issueDir, which
    // it uses to shorten logged paths.
    FakeServices(platform::CallLog& log, const QString& issueDir = {})
        : sound(log), cd(log), viewer(log), archives(log, issueDir), comm(log), mainWindow(log) {}
    FakeSound sound;
    FakeCDAudio cd;
    FakeViewer viewer;
    FakeArchives archives;
    FakeComm comm;
    FakeMainWindow mainWindow;

    // The reader's bundle gets no main window and leaves its last member value-initialised. The
    // navigation set below takes the main window but not the archives.
    app::Services bundle() { return {&sound, &cd, &viewer, &archives, &comm, {}}; }
    navigation::NavigationServices navigation() {
        return {&sound, &cd, &viewer, &comm, &mainWindow};
    }
};

// An issue written by the test, read in development mode, with the platform
// faked, a recording sound and a cursor table: what windows need around them.
struct IssueWithFakes {
    TempIssue issue;
    platform::FakePlatform fake;
    // Declared after fake so that fake.log exists when this member is built; the member order is
    // what makes this safe.
    FakeSound sound{fake.log};
    screen::CursorTable cursors;
    // Built after issue and fake because it reads both: the issue folder in development mode, the
    // windows-1250 codepage and the fake preferences.
    config::IssueConfig cfg{issue.path(), true, config::Codepage("windows-1250"), fake.preferences};
};

} // namespace vellora::test
