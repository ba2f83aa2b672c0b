// SPDX-License-Identifier: GPL-2.0-or-later
// vellora-unrar: the only program of the reader's that links the RAR
// library. The reader drives it over a pipe, one line at a time, so a
// damaged archive that crashes the library costs an entry, not the reader.
//
// Started as "vellora-unrar ARCHIVE [--list]" (--list: the headers only).
// It answers "open CODE COMPLETE SOLID COMMENT" and then reads commands on
// its standard input:
//   next                       -> "entry CODE FLAGS PACKED UNPACKED NAME"
//   extract PASSWORD TARGET    -> "data PACKED" lines, "done CODE", and the
//                                 next entry's "entry ..." line unasked
//   skip                       -> "done CODE" and the next "entry ..." line
//   reopen list|extract        -> "open ..." as at the start
//   list                       -> an "entry ..." line for every header left,
//                                 each passed over, the last with a code
//   hold PASSWORD              -> opens the archive to unpack and unpacks its
//                                 first entry into memory ("held CODE"): the
//                                 password's key is then ready. The next
//                                 "reopen extract" keeps it, "next" gives its
//                                 header, and "extract" writes it
// Texts are percent-encoded UTF-8, the password hex; each answer line is
// flushed at once. End of input ends the program.
#include "platform/linux/UnrarArchive.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

using vellora::platform::RarEntry;
using vellora::platform::UnrarArchive;

namespace {

void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray text(const QString& s) {
    return s.toUtf8().toPercentEncoding();
}

} // namespace

int main(int argc, char** argv) {
    const bool listOnly = argc == 3 && std::string(argv[2]) == "--list";
    if (argc != 2 && !listOnly) {
        std::fputs("usage: vellora-unrar ARCHIVE [--list] (commands on standard input)\n", stderr);
        return 2;
    }
    // The helper ends with the reader, however the reader ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 1;
    // The library turns names and the password into the locale's multibyte
    // form and back. The reader names its files in UTF-8 whatever its own
    // locale (C included), so the helper speaks UTF-8 too.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "");
    UnrarArchive rar;
    const QString archive = QFile::decodeName(argv[1]);
    const auto opened = [&](int code) {
        say("open " + QByteArray::number(code) + ' ' + (rar.commentComplete() ? "1 " : "0 ") +
            (rar.solid() ? "1 " : "0 ") +
            (rar.comment().isEmpty() ? QByteArray("-") : text(rar.comment())));
        return code;
    };
    if (opened(listOnly ? rar.openToList(archive) : rar.open(archive)) != 0)
        return 0;
    RarEntry entry;
    // The entry's packed size, for telling how far an entry's unpacking is.
    quint64 packed = 0, unpacked = 0, told = 0;
    rar.onData = [&](quint64 done) {
        const quint64 share = unpacked ? done * packed / unpacked : 0;
        // About every megabyte: often enough for a gauge, rarely enough to
        // cost nothing.
        if (share < told || share - told >= (1u << 20) || done == unpacked) {
            told = share;
            say("data " + QByteArray::number(share));
        }
    };
    // A header read ahead by "hold", not given yet.
    int aheadCode = -1;
    const auto next = [&] {
        const int code = aheadCode >= 0 ? std::exchange(aheadCode, -1) : rar.readHeader(entry);
        told = 0;
        packed = entry.packedSize;
        unpacked = entry.unpackedSize;
        say("entry " + QByteArray::number(code) + ' ' + QByteArray::number(entry.flags) + ' ' +
            QByteArray::number(entry.packedSize) + ' ' + QByteArray::number(entry.unpackedSize) +
            ' ' + (entry.name.isEmpty() ? QByteArray("-") : text(entry.name)));
        return code;
    };
    for (std::string line; std::getline(std::cin, line);) {
        const QList<QByteArray> words = QByteArray::fromStdString(line).split(' ');
        const QByteArray& command = words.value(0);
        if (command == "next") {
            next();
        } else if (command == "extract" && words.size() == 3) {
            rar.setPassword(QByteArray::fromHex(words[1]));
            const QString target = QString::fromUtf8(QByteArray::fromPercentEncoding(words[2]));
            say("done " +
                QByteArray::number(rar.holding() ? rar.writeHeld(target) : rar.extract(target)));
            // The reader asks for the next entry after every one: it is on
            // its way before it is asked for.
            next();
        } else if (command == "reopen" && words.size() == 2) {
            const bool list = words[1] == "list";
            if (!list && aheadCode >= 0) {
                opened(0);
                continue;
            }
            aheadCode = -1;
            if (opened(list ? rar.openToList(archive) : rar.open(archive)) != 0)
                return 0;
        } else if (command == "hold" && words.size() == 2) {
            // Half a megabyte holds an issue's Engine.ini many times over.
            constexpr quint64 kHeldBytes = 512 * 1024;
            int code = rar.open(archive);
            if (code == 0 && (code = rar.readHeader(entry)) == 0) {
                aheadCode = 0;
                rar.setPassword(QByteArray::fromHex(words[1]));
                // Nobody waits on its progress.
                const auto progress = std::exchange(rar.onData, nullptr);
                rar.hold(kHeldBytes);
                rar.onData = progress;
            }
            say("held " + QByteArray::number(code));
        } else if (command == "list") {
            while (next() == 0)
                if (const int skipped = rar.skip(); skipped != 0) {
                    say("entry " + QByteArray::number(skipped) + " 0 0 0 -");
                    break;
                }
        } else if (command == "skip") {
            say("done " + QByteArray::number(rar.holding() ? (rar.dropHeld(), 0) : rar.skip()));
            next();
        } else {
            say("error unknown command");
        }
    }
    return 0;
}
