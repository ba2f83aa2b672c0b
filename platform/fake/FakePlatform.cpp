// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/fake/FakePlatform.h"

namespace vellora::platform {

MsgAnswer FakeDialogs::messageBox(const QString& text, const QString& caption, MsgIcon icon,
                                  MsgButtons buttons) {
    log_.add("dialogs.message:" + text);
    shown.push_back({text, caption, icon, buttons});
    // Answers queued by setNextAnswer are used oldest first. Only when the queue is empty does the
    // button set decide.
    if (!answers_.empty()) {
        const MsgAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // Without a queued answer, the first button of the set answers: Yes, Retry or Abort here, and
    // Ok for Ok and OkCancel.
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
    case MsgButtons::RetryIgnore:
        return MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        break;
    }
    return MsgAnswer::Ok;
}

// Every mode is accepted, whether or not it is in available, and it becomes current.
bool FakeDisplay::setMode(const DisplayMode& m) {
    log_.add(QStringLiteral("display.setMode:%1x%2x%3").arg(m.width).arg(m.height).arg(m.bitCount));
    current = m;
    return true;
}

void FakePointer::setPos(QPoint p) {
    log_.add(QStringLiteral("pointer.setPos:%1,%2").arg(p.x()).arg(p.y()));
    position = p;
}

int FakeRandom::below(int bound) {
    if (bound <= 0)
        return 0;
    // With nothing scripted, every call gives 0, as a bound of 0 or below does.
    if (next.empty())
        return 0;
    const int v = next.front();
    next.pop_front();
    // Any scripted value is wrapped into range, negative ones too. With bound 6, 14 gives 2, and
    // -1 gives ((-1 % 6) + 6) % 6 = 5.
    return ((v % bound) + bound) % bound;
}

std::optional<QString> FakePreferences::read(const QString& name) {
    auto it = values.find(name);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

bool FakeSoundLibrary::init() {
    log_.add("lib.init");
    // started follows the scripted answer. A failed init leaves initError for errorCode, and every
    // later load fails until an init succeeds.
    started = initAnswer;
    error = initAnswer ? 0 : initError;
    return initAnswer;
}

void FakeSoundLibrary::free() {
    log_.add("lib.free");
    started = false;
    // free ends every channel but keeps the loaded names, so a later play still logs them.
    active.clear();
}

void FakeSoundLibrary::setVolumes(int music, int sample) {
    log_.add(QStringLiteral("lib.setVolumes:%1:%2").arg(music).arg(sample));
    // A negative value leaves that volume unchanged. Values above 100 are stored as given.
    if (music >= 0)
        musicVolume = music;
    if (sample >= 0)
        sampleVolume = sample;
}

quint32 FakeSoundLibrary::load(const char* role, const QString& path) {
    // The part after the last '/'; a path without '/' gives the whole path, since lastIndexOf
    // returns -1.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    // The path below the Sounds folder, so a test sees which file of
    // which folder a name played; a path elsewhere is logged whole.
    const qsizetype sounds = path.lastIndexOf(QStringLiteral("/Sounds/"), -1, Qt::CaseInsensitive);
    // The 8 skips "/Sounds/": "/x/sounds/Bell.wav" logs "lib.sampleLoad:Bell.wav", because the
    // match ignores case.
    log_.add(QStringLiteral("lib.%1:%2")
                 .arg(QLatin1String(role), sounds >= 0 ? path.mid(sounds + 8) : path));
    // The load fails before init, after free, or for a name in broken. It returns 0 and does not
    // use up a handle.
    if (!started || broken.count(name)) {
        error = kLoadFailed;
        return 0;
    }
    loaded[next_] = name;
    // Handles count up from 1 and are not reused, so none is ever 0, which is the CD channel.
    return next_++;
}

quint32 FakeSoundLibrary::musicLoad(const QString& path) {
    return load("musicLoad", path);
}

quint32 FakeSoundLibrary::sampleLoad(const QString& path) {
    return load("sampleLoad", path);
}

bool FakeSoundLibrary::musicPlay(quint32 handle) {
    log_.add(QStringLiteral("lib.musicPlay:%1").arg(loaded[handle]));
    // When playAnswer is false, the call is logged but nothing becomes active.
    if (playAnswer)
        active.insert(handle);
    return playAnswer;
}

bool FakeSoundLibrary::samplePlay(quint32 handle) {
    log_.add(QStringLiteral("lib.samplePlay:%1").arg(loaded[handle]));
    if (playAnswer)
        active.insert(handle);
    return playAnswer;
}

void FakeSoundLibrary::musicFree(quint32 handle) {
    // The handle is logged rather than the name, since the name is erased here.
    log_.add(QStringLiteral("lib.musicFree:%1").arg(handle));
    active.erase(handle);
    loaded.erase(handle);
}

void FakeSoundLibrary::sampleFree(quint32 handle) {
    log_.add(QStringLiteral("lib.sampleFree:%1").arg(handle));
    active.erase(handle);
    loaded.erase(handle);
}

bool FakeSoundLibrary::cdInit() {
    log_.add("lib.cdInit");
    return cdOpens;
}

bool FakeSoundLibrary::cdPlay(int track) {
    log_.add(QStringLiteral("lib.cdPlay:%1").arg(track));
    // Only tracks 1 to cdTracks play, and only while cdOpens holds. An earlier cdInit is not
    // checked.
    if (!cdOpens || track < 1 || track > cdTracks)
        return false;
    // The CD always plays on channel 0.
    active.insert(0);
    return true;
}

void FakeSoundLibrary::channelStop(quint32 handle) {
    log_.add(QStringLiteral("lib.channelStop:%1").arg(handle));
    active.erase(handle);
}

} // namespace vellora::platform
