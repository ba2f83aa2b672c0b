// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/IncomingFiles.h"
#include "pack/Archives.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/RarArchive.h"
#include "platform/System.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace vellora::pack {

// The progress window's list as the unpacking writes it.
class ProgressList {
public:
    virtual ~ProgressList() = default;
    // Adds a line and selects it.
    virtual void addLine(const QString& text) = 0;
    virtual void replaceLast(const QString& text, bool checked) = 0;
    virtual void appendToLast(const QString& text) = 0;
    virtual void closeWindow() = 0;
};

// The archive dialog as the unpacking needs it.
class ArchiveDialog {
public:
    virtual ~ArchiveDialog() = default;
    // Shown modally with the archive and the folder its list starts in.
    virtual void open(const QString& source, const QString& folder) = 0;
    // Made visible again after an archive failed to open.
    virtual void showAgain() = 0;
};

class IncomingPack;

// Unpacks RAR archives: the data pack at start-up (mode 0: password,
// tamper check, the splash gauge) and archives the reader installs from
// the archive dialog (mode 1: the progress list and the run question).
// The data pack is listed and checked whole first; the start then waits for
// what the navigation screen needs, and the rest comes while the reader
// reads, each file waited for when it is opened before it is there.
class Unpacker : public Archives, public config::IncomingFiles {
public:
    Unpacker(platform::RarArchive& rar, platform::Dialogs& dialogs, platform::Shell& shell,
             platform::Desktop& desktop, QByteArray packPassword);
    ~Unpacker() override;

    // The data pack's own archive, for unpacking it while the reader reads;
    // without one the pack is unpacked whole before the start goes on.
    void setPackReader(std::unique_ptr<platform::RarArchive> rar) { packReader_ = std::move(rar); }
    // The files the navigation screen needs to show (names below the
    // working folder), asked once Sys is unpacked.
    std::function<QStringList()> startNeeds;
    // The reader waits for a file still coming (true) and goes on (false).
    std::function<void(bool)> onWaiting;
    // Lists the data pack ahead of the start, while the program makes its
    // windows: the start then judges and unpacks it without waiting for
    // its headers. Nothing is written before the start.
    void prepare(const QString& pack);
    void await(const QString& relative) override;
    QStringList namesIn(const QString& folder) override;
    bool isComing(const QString& relative) override;
    // Waits for the whole data pack.
    void finishUnpacking();

    void setProgressList(ProgressList* list) { progress_ = list; }
    void setDialog(ArchiveDialog* dialog) { dialog_ = dialog; }

    bool ExtractArchive(const QString& pack, const QString& target,
                        const std::function<void(int)>& gauge) override;
    void ShowArchive(const QString& source, const QString& folder) override;
    void StopUnpacking() override;

    // Dialog mode: unpacks the reader's archive into the reader's folder.
    void extractForReader(const QString& source, const QString& target);

    void ArchiveOpenError(int code, const QString& path);
    QString ArchiveProcessError(int code) const;
    // The program an archive's comment names to run, in the target folder;
    // empty when the comment names none.
    static QString GetRunFile(const QString& comment, const QString& target);

    int ExtractMode = 0;

private:
    class StepThread;
    // A step cut short is cut short on the archive it works on.
    int besideGui(const std::function<int()>& step, platform::RarArchive* archive = nullptr);
    // The data pack's headers, as listed by the archive that unpacks it.
    struct Listing {
        int opened = 0;
        bool solid = false;
        int end = 0; // the code the headers ended with
        std::vector<platform::RarEntry> entries;
    };
    Listing list(const QString& archive);
    platform::RarArchive& packArchive() { return packReader_ ? *packReader_ : rar_; }
    bool startPack(const QString& archive, const QString& target,
                   const std::function<void(int)>& gauge);
    bool extract(const QString& archive, const QString& target);
    // "Soubor … nelze rozbalit" and "Archív … je … poškozen", as every
    // unpacking tells them.
    QString entryFailed(const QString& archive, const QString& entry, int code) const;
    QString damagedAfter(const QString& archive, const QString& lastGood, int code) const;
    // The entries of the data pack that did not come out, in one message.
    void tellFailed(const QString& archive, const QStringList& names, const std::vector<int>& codes,
                    const QString& more = {});
    void offerToRun(const QString& target, const QString& comment);

    platform::RarArchive& rar_;
    platform::Dialogs& dialogs_;
    platform::Shell& shell_;
    platform::Desktop& desktop_;
    QByteArray password_;
    ProgressList* progress_ = nullptr;
    ArchiveDialog* dialog_ = nullptr;
    std::unique_ptr<StepThread> steps_;
    bool ending_ = false; // the reader ends while it unpacks
    std::unique_ptr<platform::RarArchive> packReader_;
    std::unique_ptr<IncomingPack> incoming_;
    QString preparedPack_;
    std::future<Listing> prepared_;
};

} // namespace vellora::pack
