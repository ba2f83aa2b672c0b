// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/Unpacker.h"

#include "pack/IncomingPack.h"

#include "config/Paths.h"
#include "config/Text.h"
#include "config/WorkFolder.h"
#include "platform/Files.h"
#include "platform/GuiWait.h"
#include "platform/Opening.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace vellora::pack {

using Rar = platform::RarArchive;

// The RAR steps' own thread, kept for the reader's life: starting a thread
// for every header and entry would cost more than a small entry's unpacking.
class Unpacker::StepThread {
public:
    StepThread() {
        thread_.start();
        context_.moveToThread(&thread_);
    }
    ~StepThread() {
        thread_.quit();
        thread_.wait();
    }
    // Runs a step beside the GUI: the gauge and the progress list go on
    // painting while the step runs, and the reader's clicks and keys wait,
    // as they did while a step held the GUI. None when the reader is ending
    // (a quitting reader's loops return at once): the step is then cut
    // short with abort and waited for, as it works on the caller's data.
    std::optional<int> run(const std::function<int()>& step, const std::function<void()>& abort) {
        auto state = std::make_shared<State>();
        QEventLoop loop;
        state->loop = &loop;
        QMetaObject::invokeMethod(&context_, [this, state, step] {
            const int result = step();
            {
                const std::lock_guard lock(state->mutex);
                state->result = result;
                state->done = true;
            }
            state->finished.notify_all();
            // The loop is touched on the GUI thread only.
            QMetaObject::invokeMethod(
                &gui_,
                [state] {
                    if (state->loop)
                        state->loop->quit();
                },
                Qt::QueuedConnection);
        });
        current_ = state.get();
        platform::waitOnGui(loop, [&] { return state->isDone() || state->interrupted; });
        current_ = nullptr;
        state->loop = nullptr;
        if (state->isDone())
            return state->result;
        abort();
        std::unique_lock lock(state->mutex);
        state->finished.wait(lock, [&] { return state->done; });
        return std::nullopt;
    }

    // Runs a job on the thread without waiting for it.
    void post(std::function<void()> job) { QMetaObject::invokeMethod(&context_, std::move(job)); }

    // Ends the loop of the step under way, which run then cuts short.
    void interrupt() {
        if (current_) {
            current_->interrupted = true;
            if (current_->loop)
                current_->loop->quit();
        }
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        int result = 0;
        QEventLoop* loop = nullptr;
        bool interrupted = false; // both on the GUI thread
        bool isDone() {
            const std::lock_guard lock(mutex);
            return done;
        }
    };

    QThread thread_;
    QObject context_;
    QObject gui_;
    State* current_ = nullptr;
};

Unpacker::Unpacker(platform::RarArchive& rar, platform::Dialogs& dialogs, platform::Shell& shell,
                   platform::Desktop& desktop, QByteArray packPassword)
    : rar_(rar), dialogs_(dialogs), shell_(shell), desktop_(desktop),
      password_(std::move(packPassword)) {}

Unpacker::~Unpacker() {
    if (prepared_.valid()) {
        packArchive().abort();
        prepared_.wait();
    }
    if (incoming_)
        incoming_->stop();
}

void Unpacker::prepare(const QString& pack) {
    preparedPack_ = pack;
    // On the steps' thread, which lives as long as the reader: the helper
    // started there ends with the thread that started it.
    if (!steps_)
        steps_ = std::make_unique<StepThread>();
    auto listed = std::make_shared<std::promise<Listing>>();
    prepared_ = listed->get_future();
    steps_->post([this, pack, listed] { listed->set_value(list(pack)); });
}

Unpacker::Listing Unpacker::list(const QString& archive) {
    // Listed by the archive that unpacks it then, which opens it again
    // without starting anew.
    platform::RarArchive& reader = packArchive();
    Listing l;
    if ((l.opened = reader.openToList(archive)) != 0)
        return l;
    l.solid = reader.solid();
    l.end = reader.listAll(l.entries);
    // Whether the pack is to be unpacked is decided later; getting the
    // password's key ready writes nothing.
    if (l.end == Rar::kEndOfArchive)
        reader.prepareToUnpack(password_);
    return l;
}

int Unpacker::besideGui(const std::function<int()>& step, platform::RarArchive* archive) {
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return step();
    if (ending_)
        return platform::RarArchive::kHelperFailed;
    if (!steps_)
        steps_ = std::make_unique<StepThread>();
    // The step's loop lets no key through: the desktop keeps its keyboard
    // meanwhile.
    desktop_.inputPaused(true);
    platform::RarArchive& working = archive ? *archive : rar_;
    const std::optional<int> result = steps_->run(step, [&working] { working.abort(); });
    desktop_.inputPaused(false);
    if (!result) {
        // The reader is ending (a signal, a logout): no further step runs.
        ending_ = true;
        return platform::RarArchive::kHelperFailed;
    }
    return *result;
}

bool Unpacker::ExtractArchive(const QString& pack, const QString& target,
                              const std::function<void(int)>& gauge) {
    ExtractMode = 0;
    return startPack(pack, target, gauge);
}

void Unpacker::StopUnpacking() {
    ending_ = true;
    if (steps_)
        steps_->interrupt();
    if (incoming_)
        incoming_->stop();
}

void Unpacker::await(const QString& relative) {
    if (incoming_)
        incoming_->await(relative);
}

QStringList Unpacker::namesIn(const QString& folder) {
    return incoming_ ? incoming_->namesIn(folder) : QStringList();
}

bool Unpacker::isComing(const QString& relative) {
    return incoming_ && incoming_->isComing(relative);
}

void Unpacker::finishUnpacking() {
    if (incoming_)
        incoming_->awaitEverything();
}

void Unpacker::ShowArchive(const QString& source, const QString& folder) {
    if (dialog_)
        dialog_->open(source, folder);
}

void Unpacker::extractForReader(const QString& source, const QString& target) {
    ExtractMode = 1;
    extract(source, target);
}

QString Unpacker::ArchiveProcessError(int code) const {
    switch (code) {
    case Rar::kBadData:
        return QStringLiteral("Chyba v CRC");
    case Rar::kBadArchive:
        return QStringLiteral("Špatný svazek");
    case Rar::kUnknownFormat:
        return QStringLiteral("Neznámý formát archívu");
    case Rar::kCannotOpen:
        return QStringLiteral("Soubor nelze otevřít");
    case Rar::kCannotCreate:
        return QStringLiteral("Soubor nelze vytvořit");
    case Rar::kCannotClose:
        return QStringLiteral("Soubor nelze zavřít");
    case Rar::kReadError:
        return QStringLiteral("Chyba při čtení");
    case Rar::kWriteError:
        return QStringLiteral("Chyba při zápisu");
    case Rar::kHelperSilent:
        return QStringLiteral("rozbalování přestalo odpovídat");
    default:
        return QStringLiteral("nespecifikovaná chyba");
    }
}

void Unpacker::ArchiveOpenError(int code, const QString& path) {
    QString text;
    switch (code) {
    case Rar::kNoMemory:
        text = QStringLiteral("Nedostatek paměti pro otevření archívu");
        break;
    case Rar::kBadData:
        text = config::namePart(path) + QStringLiteral(": poničené záhlaví archívu");
        break;
    case Rar::kBadArchive:
        text = config::namePart(path) + QStringLiteral(" není RAR archív");
        break;
    case Rar::kCannotOpen:
        text = QStringLiteral("Nelze otevřít ") + config::namePart(path);
        break;
    case Rar::kNoHelper:
        text = QStringLiteral("Archív ") + config::namePart(path) +
               QStringLiteral(" nelze otevřít: chybí pomocný program vellora-unrar");
        break;
    default:
        text = QStringLiteral("nespecifikovaná chyba");
    }
    dialogs_.messageBox(text, QStringLiteral("Chyba při otevírání archívu"),
                        platform::MsgIcon::Error, platform::MsgButtons::Ok);
    if (ExtractMode == 1) {
        if (progress_)
            progress_->closeWindow();
        if (dialog_)
            dialog_->showAgain();
    }
}

QString Unpacker::GetRunFile(const QString& comment, const QString& target) {
    if (!comment.toLower().contains(u"run=["))
        return {};
    const qsizetype close = comment.indexOf(u']');
    const QString program = close > 5 ? comment.mid(5, close - 5) : QString();
    // Written on systems that ignore letter case and put "\" between folders.
    return program.isEmpty() ? QString() : config::findInFolder(target, program);
}

bool Unpacker::startPack(const QString& archive, const QString& target,
                         const std::function<void(int)>& gauge) {
    if (!QFileInfo(archive).isFile()) {
        ArchiveOpenError(Rar::kCannotOpen, archive);
        return false;
    }
    // The headers first, all of them: the pack is judged whole before
    // anything of it is written or shown.
    platform::RarArchive& reader = packArchive();
    // On the steps' thread, after the listing the helper began at launch:
    // a pack on slow media holds no frame of the screen, and a signal cuts
    // the listing short.
    Listing listing;
    const bool listed = prepared_.valid() && preparedPack_ == archive;
    besideGui(
        [&] {
            if (listed) {
                listing = prepared_.get();
            } else {
                if (prepared_.valid())
                    prepared_.get();
                listing = list(archive);
            }
            return 0;
        },
        &reader);
    std::vector<platform::RarEntry>& entries = listing.entries;
    if (listing.opened != 0 || ending_) {
        reader.close();
        if (listing.opened != 0 && !ending_)
            ArchiveOpenError(listing.opened, archive);
        return false;
    }
    // Every file of the pack is encrypted with its password; one that is
    // not was put in by hand.
    const bool tampered = std::any_of(entries.begin(), entries.end(), [](const auto& e) {
        return !(e.flags & platform::RarEntry::kDirectory) &&
               !(e.flags & platform::RarEntry::kEncrypted);
    });
    if (tampered) {
        reader.close();
        dialogs_.messageBox(QStringLiteral("Byla zjištěna nepřípustná modifikace souboru ") +
                                config::namePart(archive) +
                                QStringLiteral("\r\n\r\nObnovte původní soubor a spusťte "
                                               "diskmag znovu !"),
                            QStringLiteral("Nepovolený přístup"), platform::MsgIcon::Error,
                            platform::MsgButtons::Ok);
        config::DelDirTree(target);
        return false;
    }
    // Where the headers stopped reading short of the end: nothing after it
    // comes out.
    const QString damage =
        listing.end != 0 && listing.end != Rar::kEndOfArchive
            ? damagedAfter(archive, entries.empty() ? QString() : entries.back().name, listing.end)
            : QString();

    // Without an archive of its own the pack comes out whole before the
    // start goes on.
    incoming_ = std::make_unique<IncomingPack>(reader, archive, target, password_,
                                               std::move(entries), listing.solid);
    incoming_->onWaiting = [this](bool waiting) {
        desktop_.inputPaused(waiting);
        if (onWaiting)
            onWaiting(waiting);
    };
    incoming_->onFailed = [this, archive](const QStringList& names, const std::vector<int>& codes) {
        tellFailed(archive, names, codes);
    };
    // Sys first, then what Engine.ini names for the first screen.
    const auto part = [&gauge](int from, int to) {
        return [&gauge, from, to](int percent) {
            if (gauge)
                gauge(from + percent * (to - from) / 100);
        };
    };
    bool going = incoming_->awaitAll({QStringLiteral("Sys/")}, part(0, 20));
    // Without the whole of Sys the issue cannot start; a file that could not
    // be written there means the disk is full: said once, and nothing stays.
    bool diskFull = false;
    if (going && !ending_) {
        const auto [names, codes] = incoming_->failures();
        for (qsizetype i = 0; i < names.size() && !diskFull; ++i)
            diskFull = names[i].startsWith(u"Sys/", Qt::CaseInsensitive) &&
                       (codes[std::size_t(i)] == Rar::kWriteError ||
                        codes[std::size_t(i)] == Rar::kCannotCreate);
        going = !diskFull;
    }
    if (going && !ending_)
        going = incoming_->awaitAll(!packReader_ ? QStringList{QStringLiteral("/")}
                                    : startNeeds ? startNeeds()
                                                 : QStringList(),
                                    part(20, 100));
    if (!going || ending_) {
        // Ended by a signal or a logout while it unpacked, or by a full
        // disk: nothing of the issue stays behind, and only the disk is said.
        incoming_->stop();
        incoming_.reset();
        config::DelDirTree(target);
        if (diskFull && !ending_)
            dialogs_.messageBox(
                QStringLiteral("Diskmag nelze spustit: na disku není dost místa pro jeho "
                               "soubory (%1).\r\n\r\nUvolněte místo a spusťte diskmag znovu.")
                    .arg(QDir::toNativeSeparators(target)),
                QStringLiteral("Plný disk"), platform::MsgIcon::Error, platform::MsgButtons::Ok);
        return false;
    }
    if (gauge)
        gauge(100);
    // The issue starts with what came out, but the reader knows that some
    // of it is missing; what fails from now on is told as it fails.
    const auto [names, codes] = incoming_->failures();
    incoming_->tellFailures();
    if (!names.isEmpty() || !damage.isEmpty())
        tellFailed(archive, names, codes, damage);
    return true;
}

QString Unpacker::entryFailed(const QString& archive, const QString& entry, int code) const {
    return QStringLiteral("Soubor %1 z archívu %2 nelze rozbalit: %3.")
        .arg(entry, config::namePart(archive), ArchiveProcessError(code));
}

QString Unpacker::damagedAfter(const QString& archive, const QString& lastGood, int code) const {
    return QStringLiteral("Archív %1 je %2 poškozen: %3.")
        .arg(config::namePart(archive),
             lastGood.isEmpty() ? QStringLiteral("hned na začátku")
                                : QStringLiteral("za souborem ") + lastGood,
             ArchiveProcessError(code));
}

void Unpacker::tellFailed(const QString& archive, const QStringList& names,
                          const std::vector<int>& codes, const QString& more) {
    QStringList lines;
    // A damaged pack may fail hundreds: the first few name it well enough.
    constexpr int kNamed = 10;
    for (int i = 0; i < std::min<int>(int(names.size()), kNamed); ++i)
        lines << entryFailed(archive, names[i], codes[std::size_t(i)]);
    if (names.size() > kNamed)
        lines << QStringLiteral("… a dalších %1 souborů.").arg(names.size() - kNamed);
    if (!more.isEmpty())
        lines << more;
    dialogs_.messageBox(lines.join(QStringLiteral("\r\n")) +
                            QStringLiteral("\r\n\r\nDiskmag poběží bez souborů, "
                                           "které se nerozbalily."),
                        QStringLiteral("Chyba při dekomprimaci"), platform::MsgIcon::Warning,
                        platform::MsgButtons::Ok);
}

bool Unpacker::extract(const QString& archive, const QString& target) {
    const QFileInfo info(archive);
    if (!info.isFile()) {
        ArchiveOpenError(Rar::kCannotOpen, archive);
        return false;
    }
    if (const int opened = besideGui([&] { return rar_.open(archive); }); opened != 0) {
        if (!ending_)
            ArchiveOpenError(opened, archive);
        return false;
    }
    platform::RarPass pass;
    pass.before = [&](const platform::RarEntry& entry, int) {
        if (progress_)
            progress_->addLine(QStringLiteral("Dekomprimuji ") + entry.name +
                               QStringLiteral("......"));
        return platform::RarPass::Unpack;
    };
    // Where the pass stopped short of the archive's end, and why.
    QString stoppedAt;
    int stoppedBy = 0;
    QString lastDone;
    pass.after = [&](const platform::RarEntry& entry, int, int done) {
        if (done != 0) {
            if (progress_)
                progress_->appendToLast(ArchiveProcessError(done));
            stoppedAt = entry.name;
            stoppedBy = done;
            return false;
        }
        lastDone = entry.name;
        if (progress_)
            progress_->replaceLast(
                QStringLiteral("Dekomprimuji ") + entry.name + QStringLiteral("......OK"), true);
        return true;
    };
    // Reading a header is quick; unpacking an entry is what takes time.
    pass.run = [this](const std::function<int()>& step) { return besideGui(step); };
    const int ended = platform::unpackEntries(rar_, target, QByteArray(), pass);
    if (ending_) {
        // Ended by a signal or a logout while it unpacked: nothing is said.
        rar_.close();
        return false;
    }
    if (stoppedBy == 0 && ended != 0 && ended != platform::RarArchive::kEndOfArchive)
        stoppedBy = ended; // a header that does not read: the archive is damaged there
    if (progress_)
        progress_->addLine(QStringLiteral("probíhá zavírání archívu..."));
    const QString comment = rar_.commentComplete() ? rar_.comment() : QString();
    rar_.close();
    // A pass that stopped short is said so, never reported as done.
    QString why;
    if (stoppedBy != 0 && !stoppedAt.isEmpty())
        why = entryFailed(archive, stoppedAt, stoppedBy);
    else if (stoppedBy != 0)
        why = damagedAfter(archive, lastDone, stoppedBy);
    if (!why.isEmpty()) {
        dialogs_.messageBox(QStringLiteral("Dekomprimace nebyla dokončena !\r\n\r\n") + why,
                            QStringLiteral("Dekomprimátor"), platform::MsgIcon::Error,
                            platform::MsgButtons::Ok);
        desktop_.bringToFront();
        if (progress_)
            progress_->closeWindow();
        return false;
    }
    offerToRun(target, comment);
    if (progress_)
        progress_->closeWindow();
    return true;
}

void Unpacker::offerToRun(const QString& target, const QString& comment) {
    const QString program = GetRunFile(comment, target);
    // Only a file the archive put inside the target folder is offered: a
    // name leading out of it, by ".." or a link, is not.
    const QString real = QFileInfo(program).canonicalFilePath();
    if (!program.isEmpty() && QFileInfo(real).isFile() && platform::liesWithin(real, target)) {
        if (dialogs_.messageBox(QStringLiteral("Dekomprimace dokončena !\r\n\r\nChcete nyní "
                                               "spustit soubor ") +
                                    config::namePart(program) + QStringLiteral(" ?"),
                                QStringLiteral("Dekomprimátor"), platform::MsgIcon::Question,
                                platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
            platform::openInFront(desktop_, shell_, dialogs_, QUrl::fromLocalFile(real), false);
        else
            desktop_.bringToFront();
        return;
    }
    dialogs_.messageBox(QStringLiteral("Dekomprimace dokončena !"), QStringLiteral("Dekomprimátor"),
                        platform::MsgIcon::Information, platform::MsgButtons::Ok);
    desktop_.bringToFront();
}

} // namespace vellora::pack
