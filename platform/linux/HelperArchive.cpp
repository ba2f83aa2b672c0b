// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/HelperArchive.h"

#include "platform/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn, so the helper runs with the reader's own environment.
extern char** environ;

namespace vellora::platform {

namespace {

// Splits a protocol line on single spaces into at most count fields; the loop folds each extra
// piece back into the last field. For example, "entry 0 32 100 200 my file.rar" with count 6
// splits into 7 pieces, and the loop joins "my" and "file.rar" into one name. A line with too few
// fields comes back short, and every caller rejects it by its size.
QList<QByteArray> words(const QByteArray& line, int count) {
    QList<QByteArray> w = line.split(' ');
    // The last field (a name or a comment) keeps any spaces it had.
    while (w.size() > count) {
        w[count - 1] += ' ' + w[count];
        w.removeAt(count);
    }
    return w;
}

// A field of "-" is an empty value. Any other field is percent-decoded and read as UTF-8.
QString decoded(const QByteArray& field) {
    return field == "-" ? QString() : QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

// A name inside the folder that is a plain file there, not a link.
QString partialFile(const QString& target, const QString& name) {
    // cleanPath folds any ".." segments before the checks, so liesWithin judges the path the name
    // really reaches. A link, a folder or a missing file gives an empty result, and nothing is
    // removed.
    const QString path = QDir::cleanPath(target + u'/' + name);
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || !liesWithin(path, target))
        return {};
    return path;
}

} // namespace

QString HelperArchive::defaultHelper() {
    return programFile("VELLORA_UNRAR_HELPER", QStringLiteral("vellora-unrar"),
                       QStringLiteral("../libexec/vellora"));
}

HelperArchive::HelperArchive(QString helper) : helper_(std::move(helper)) {}

HelperArchive::~HelperArchive() {
    close();
}

int HelperArchive::start(const QString& path, bool listOnly) {
    // launch already ran for exactly this request, so only its "open" answer is left to read.
    if (launched_ && path == path_ && listOnly == listOnly_) {
        launched_ = false;
        return opened();
    }
    if (launched_ && path == path_) {
        // Started for the other use: it opens the archive again.
        launched_ = false;
        // Reading that pending answer first keeps the line stream in step. A nonzero code is
        // returned as it is; on success the code falls through to the rewind below.
        if (const int first = opened(); first != 0)
            return first;
    }
    // The same archive again, e.g. unpacked after it was listed: the helper
    // there opens it again, which costs no new process.
    if (socket_ >= 0 && path == path_) {
        // This is set before rewind, because rewind picks "reopen list" or "reopen extract" from
        // listOnly_.
        listOnly_ = listOnly;
        return rewind();
    }
    // A different archive, or no helper yet: launch ends any running helper first.
    if (!launch(path, listOnly))
        return kNoHelper;
    // This is cleared before the read, so a later start never waits for an "open" answer twice.
    launched_ = false;
    return opened();
}

bool HelperArchive::launch(const QString& path, bool listOnly) {
    close();
    // After abort no helper is ever started again, and start reports kNoHelper.
    if (aborted_)
        return false;
    comment_.clear();
    commentComplete_ = false;
    solid_ = false;
    if (!QFileInfo(helper_).isExecutable())
        return false;
    // One end of the socket pair becomes both the helper's stdin and its stdout. SOCK_CLOEXEC
    // keeps both ends out of the child apart from these dup2 copies.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const QByteArray program = QFile::encodeName(helper_);
    const QByteArray archive = QFile::encodeName(path);
    // argv needs writable strings. In extract mode the list ends right after the archive path.
    char list[] = "--list";
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(archive.constData()),
                    listOnly ? list : nullptr, nullptr};
    const int spawned = posix_spawn(&pid_, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // The parent's copy of the child's end is closed above, so when the helper exits, recv sees
    // end of stream instead of waiting for silence.
    socket_ = ends[0];
    running_ = spawned == 0 ? pid_ : -1;
    if (spawned != 0) {
        pid_ = -1;
        ::close(socket_);
        socket_ = -1;
        return false;
    }
    path_ = path;
    listOnly_ = listOnly;
    launched_ = true;
    // Listed at once: the headers are read while the reader starts.
    listAsked_ = listOnly && send("list");
    return true;
}

void HelperArchive::prepareToUnpack(const QByteArray& password) {
    // This is skipped while a hold is already outstanding, with no helper, or while an unasked
    // header is on its way, whose line would arrive first.
    if (holdAsked_ || socket_ < 0 || headerComing_)
        return;
    holdAsked_ = send("hold " + password.toHex());
}

bool HelperArchive::awaitHoldAnswer() {
    // Its answer comes after the list asked before it.
    while (holdAsked_ && !listAsked_) {
        const std::optional<QByteArray> answer = receive();
        if (!answer) {
            stop(true);
            return false;
        }
        // Any other line is discarded, and the loop keeps reading.
        holdAsked_ = !answer->startsWith("held ");
    }
    return true;
}

int HelperArchive::listAll(std::vector<RarEntry>& entries) {
    if (socket_ < 0 || !awaitHoldAnswer())
        return kBadArchive;
    // A header sent unasked is read, its entry not passed over yet.
    if (headerComing_)
        return RarArchive::listAll(entries);
    const bool asked = listAsked_ || send("list");
    listAsked_ = false;
    if (!asked) {
        stop(true);
        return helperFailed();
    }
    // The loop ends only on a bad or missing line, or on a line whose code is nonzero, which
    // becomes the result. For example, "entry 0 32 100 200 a%20b.rar" gives flags 32, packed 100,
    // unpacked 200 and the name "a b.rar".
    for (;;) {
        const std::optional<QByteArray> answer = receive();
        const QList<QByteArray> w = answer ? words(*answer, 6) : QList<QByteArray>();
        if (w.size() != 6 || w[0] != "entry") {
            stop(true);
            return helperFailed();
        }
        if (const int code = w[1].toInt(); code != 0)
            return code;
        entries.push_back({decoded(w[5]), w[2].toUInt(), w[3].toULongLong(), w[4].toULongLong()});
    }
}

int HelperArchive::opened() {
    const std::optional<QByteArray> answer = receive();
    const QList<QByteArray> w = answer ? words(*answer, 5) : QList<QByteArray>();
    if (w.size() != 5 || w[0] != "open") {
        stop(true);
        return helperFailed();
    }
    const int code = w[1].toInt();
    if (code != 0) {
        // The helper did answer, so it is not stuck: closing its socket lets it end by itself.
        stop(false);
        return code;
    }
    // The line reads "open code commentComplete solid comment", with 1 meaning true.
    commentComplete_ = w[2] == "1";
    solid_ = w[3] == "1";
    comment_ = decoded(w[4]);
    return 0;
}

int HelperArchive::rewind() {
    // With no helper running, the archive is started afresh at path_.
    if (socket_ < 0 || !awaitHoldAnswer())
        return start(path_, listOnly_);
    // The next header the helper sent unasked is of no use now.
    if (headerComing_ && !receive()) {
        stop(true);
        return helperFailed();
    }
    headerComing_ = false;
    if (!send(listOnly_ ? "reopen list" : "reopen extract")) {
        stop(true);
        return helperFailed();
    }
    return opened();
}

int HelperArchive::readHeader(RarEntry& entry) {
    if (socket_ < 0 || !awaitHoldAnswer())
        return kBadArchive;
    // After an entry is unpacked the next header comes unasked.
    const bool asked = headerComing_ || send("next");
    headerComing_ = false;
    // When the send fails, nothing is read, and the empty answer falls into the failure branch.
    const std::optional<QByteArray> answer = asked ? receive() : std::nullopt;
    const QList<QByteArray> w = answer ? words(*answer, 6) : QList<QByteArray>();
    if (w.size() != 6 || w[0] != "entry") {
        stop(true);
        return helperFailed();
    }
    const int code = w[1].toInt();
    if (code != 0)
        return code;
    entry.flags = w[2].toUInt();
    entry.packedSize = w[3].toULongLong();
    entry.unpackedSize = w[4].toULongLong();
    // entryName_ is kept so that a failed extract can remove this entry's partial file.
    entry.name = entryName_ = decoded(w[5]);
    return 0;
}

int HelperArchive::extract(const QString& targetFolder) {
    if (socket_ < 0 || !awaitHoldAnswer())
        return kBadArchive;
    if (send("extract " + (password_.isEmpty() ? QByteArray() : password_.toHex()) + ' ' +
             targetFolder.toUtf8().toPercentEncoding())) {
        // A helper that keeps talking without getting on is as stuck as a
        // silent one.
        QElapsedTimer stuck;
        stuck.start();
        // Only growing "data" counts restart the timer. For example, with silenceMs_ at 30000, a
        // helper that repeats "data 500" for 31 seconds sets silent_, and the result is
        // kHelperSilent.
        quint64 furthest = 0;
        while (const std::optional<QByteArray> answer = receive()) {
            const QList<QByteArray> w = words(*answer, 2);
            if (w.size() == 2 && w[0] == "data") {
                const quint64 done = w[1].toULongLong();
                if (done > furthest) {
                    furthest = done;
                    stuck.restart();
                } else if (stuck.elapsed() > silenceMs_) {
                    silent_ = true;
                    break;
                }
                if (onProgress)
                    onProgress(done);
            } else if (w.size() == 2 && w[0] == "done") {
                // After "done" the helper sends the next header without being asked.
                headerComing_ = true;
                return w[1].toInt();
            } else {
                // Any other line counts as failure.
                break;
            }
        }
    }
    // The helper died or stuck on this entry: what it wrote of it goes.
    stop(true);
    // Without a name inside the folder, nothing is removed.
    if (const QString partial = partialFile(targetFolder, entryName_); !partial.isEmpty())
        QFile::remove(partial);
    return helperFailed();
}

int HelperArchive::skip() {
    if (socket_ < 0 || !awaitHoldAnswer())
        return kBadArchive;
    const std::optional<QByteArray> answer = send("skip") ? receive() : std::nullopt;
    const QList<QByteArray> w = answer ? words(*answer, 2) : QList<QByteArray>();
    if (w.size() != 2 || w[0] != "done") {
        stop(true);
        return helperFailed();
    }
    // As after extract, the next header arrives unasked.
    headerComing_ = true;
    return w[1].toInt();
}

bool HelperArchive::send(const QByteArray& line) {
    const QByteArray data = line + '\n';
    qsizetype sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a helper that has gone away an error here instead of a SIGPIPE. Short
        // writes are resumed at the offset sent.
        const ssize_t n =
            ::send(socket_, data.constData() + sent, std::size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte send is treated as failure, so the loop cannot spin.
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

std::optional<QByteArray> HelperArchive::receive() {
    QElapsedTimer silent;
    silent.start();
    // This is reset on each call, so helperFailed reflects only the latest read.
    silent_ = false;
    for (;;) {
        // Bytes are kept in pending_ across calls. Each call returns one line, and anything after
        // it waits for the next call.
        if (const qsizetype end = pending_.indexOf('\n'); end >= 0) {
            QByteArray line = pending_.left(end);
            pending_.remove(0, end + 1);
            return line;
        }
        const qint64 left = silenceMs_ - silent.elapsed();
        silent_ = left <= 0;
        if (left <= 0 || socket_ < 0)
            return std::nullopt;
        pollfd p{socket_, POLLIN, 0};
        // Polls in slices of at most a second and works out the time left again after each one,
        // including after EINTR.
        const int ready = ::poll(&p, 1, int(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            return std::nullopt;
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the helper closed its end, because it exited or was killed.
        if (n <= 0)
            return std::nullopt;
        pending_.append(buffer, n);
    }
}

void HelperArchive::abort() {
    // For good: the reader is ending, and no later call starts a helper
    // again. Its socket closes with it: the call in hand returns at once.
    aborted_ = true;
    // Only the atomic running_ is touched from the other thread. The killed helper's socket end
    // closes, so a receive in progress returns at once.
    if (const pid_t pid = running_; pid > 0)
        ::kill(pid, SIGKILL);
}

void HelperArchive::stop(bool kill) {
    // Clears all protocol state and drops unread bytes, so the next call never reads an old
    // helper's lines.
    running_ = -1;
    launched_ = false;
    listAsked_ = false;
    holdAsked_ = false;
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    pending_.clear();
    headerComing_ = false;
    if (pid_ <= 0)
        return;
    // Without its input the helper ends by itself; one that does not is
    // ended after a second.
    if (kill)
        ::kill(pid_, SIGKILL);
    // Polls up to 100 times at 10 ms, about a second, before a SIGKILL and a blocking wait. A
    // waitpid error other than EINTR also ends the wait.
    for (int i = 0; i < 100; ++i) {
        const pid_t done = ::waitpid(pid_, nullptr, WNOHANG);
        if (done == pid_ || (done < 0 && errno != EINTR)) {
            pid_ = -1;
            return;
        }
        ::usleep(10000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void HelperArchive::close() {
    // Without a kill, the helper gets its second to end on its own.
    stop(false);
}

} // namespace vellora::platform
