// SPDX-License-Identifier: GPL-2.0-or-later
#include "comm/Mail.h"
#include "comm/Windows.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/LazyMailer.h"
#include "platform/linux/TtySerialPort.h"
#include "support/FakeServices.h"
#include "support/TempIssue.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace vellora;
using vellora::test::TempIssue;

namespace {

// Mailer double that keeps every delivery it is handed and returns whatever `answer` holds. A test
// sets the outcome before pressing send, then inspects the host, envelope and message that reached
// it.
struct RecordingMailer : platform::Mailer {
    std::vector<platform::MailDelivery> sent;
    Result answer = Result::Sent;
    Result send(const platform::MailDelivery& d, const std::function<void()>& connected) override {
        sent.push_back(d);
        // The callback runs synchronously before the result is returned, so the window passes
        // through its connected state as it would with a real server. A null callback is skipped.
        if (connected)
            connected();
        return answer;
    }
};

struct Email : test::IssueWithFakes {
    RecordingMailer mailer;
    std::unique_ptr<comm::TFrm_Email> window;
    // Builds the window only after Engine.ini is written, because the window takes the config at
    // construction and the checks read the editors' address from it. The default ini supplies a
    // valid Email and the sound name for dmSendMailClick. The SMTP host and port passed here are
    // what a RecordingMailer later sees in each delivery's host.
    explicit Email(const QByteArray& ini = "[Main]\r\nEmail=redakce@example.org\r\n"
                                           "[EventsSounds]\r\ndmSendMailClick=posta\r\n") {
        issue.write("Sys/Engine.ini", ini);
        window = std::make_unique<comm::TFrm_Email>(
            comm::CommContext{cfg, sound, fake.dialogs, cursors}, mailer, fake.network, fake.user,
            "smtp.example.org", 25);
    }
    // Send, and wait for the outcome the window shows.
    void send() {
        // The send may run beside the window. sendFinished quits this loop, and the 5 s
        // single-shot timer bounds the wait, so a lost signal makes the EXPECT below fail instead
        // of hanging the test.
        QEventLoop wait;
        QObject::connect(window.get(), &comm::TFrm_Email::sendFinished, &wait, &QEventLoop::quit);
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        window->Btn_SendClick();
        // Checks that refuse the letter finish inside Btn_SendClick, so sending() is already
        // false. The loop is entered only while a send is still running.
        if (window->sending())
            wait.exec();
        EXPECT_FALSE(window->sending());
    }
    void fill(const QString& name, const QString& subject, const QString& text) {
        window->Txt_Name->setText(name);
        window->Txt_Subject->setText(subject);
        window->Memo1->setPlainText(text);
    }
};

// Undoes quoted-printable. An "=" followed by CRLF is a soft line break and is dropped. An "="
// followed by two other bytes is read as a base-16 byte, so "=41" gives 0x41. Every other byte is
// copied as it is.
QString decodeQuotedPrintable(const QByteArray& qp) {
    QByteArray out;
    for (qsizetype i = 0; i < qp.size(); ++i) {
        if (qp[i] == '=' && i + 2 < qp.size() && qp[i + 1] == '\r' && qp[i + 2] == '\n') {
            // Skips the CR and LF; the loop's own increment then moves past the "=".
            i += 2;
        } else if (qp[i] == '=' && i + 2 < qp.size()) {
            out += char(qp.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += qp[i];
        }
    }
    // The bytes are read as UTF-8, matching the charset that composeLetter declares in its
    // Content-Type header.
    return QString::fromUtf8(out);
}

} // namespace

// Each row gets a fresh window with its own ini and fields, and expects exactly one message box.
// That box's caption names the first failing check, in the order name, editors' address, subject,
// text. Row two fails on the address while the subject is still empty, so the address is checked
// before the subject. Row three shows that a missing Email key counts as a bad address. The last
// row passes every check, so its one box is the outcome of the send itself.
TEST(Email, ChecksRunInTheirOrderAndStopAtTheFirst) {
    const struct {
        const char* ini;
        const char *name, *subject, *text;
        const char* title; // "" when it goes on to send
    } cases[] = {
        {"[Main]\r\nEmail=r@x.cz\r\n", "", "", "", "Jméno není zadáno"},
        {"[Main]\r\nEmail=redakce\r\n", "Jan", "", "", "Chybný e-mail redakce"},
        {"[Main]\r\n", "Jan", "S", "T", "Chybný e-mail redakce"},
        {"[Main]\r\nEmail=r@x.cz\r\n", "Jan", "", "", "Předmět není zadán"},
        {"[Main]\r\nEmail=r@x.cz\r\n", "Jan", "S", "", "Text není zadán"},
        {"[Main]\r\nEmail=@\r\n", "Jan", "S", "T", "E-mail byl odeslán"},
    };
    for (const auto& c : cases) {
        Email e(c.ini);
        e.fill(QString::fromUtf8(c.name), QString::fromUtf8(c.subject), QString::fromUtf8(c.text));
        e.send();
        // ASSERT rather than EXPECT, so that indexing shown[0] on the next line never runs on an
        // empty list.
        ASSERT_EQ(e.fake.dialogs.shown.size(), 1u) << c.title;
        EXPECT_EQ(e.fake.dialogs.shown[0].caption, QString::fromUtf8(c.title));
    }
}

TEST(Email, OfflineNoSendsNothingAndTheOutcomesReachTheStatusBar) {
    Email off;
    off.fake.network.online = false;
    // The next message box is answered No. With the network reported offline, this stops the
    // letter before the mailer is called and before the send sound plays, as the three checks
    // below confirm.
    off.fake.dialogs.setNextAnswer(platform::MsgAnswer::No);
    off.fill("Jan", "Ahoj", "Text");
    off.send();
    EXPECT_TRUE(off.mailer.sent.empty());
    EXPECT_TRUE(off.fake.log.matching("sound").isEmpty());
    EXPECT_EQ(off.window->status(),
              QString::fromUtf8("Nepřipojil jste se na internet. Váš e-mail nebyl poslán !!"));

    const struct {
        platform::Mailer::Result result;
        const char* status;
        const char* title;
    } outcomes[] = {
        {platform::Mailer::Result::Sent, "Váš e-mail byl úspěšně doručen...", "E-mail byl odeslán"},
        {platform::Mailer::Result::CannotConnect,
         "Spojení se nepodařilo navázat. E-mail nebyl poslán !!", "Spojení nelze navázat"},
        {platform::Mailer::Result::Failed,
         "Posílání e-mailu bylo přerušeno. E-mail nebyl poslán !!", "Chyba při odesílání e-mailu"},
    };
    // Each mailer result maps to its own status-bar text and message-box caption. The send sound
    // plays once even when delivery fails, so it belongs to the click and not to the outcome.
    for (const auto& o : outcomes) {
        Email e;
        e.mailer.answer = o.result;
        e.fill("Jan", "Ahoj", "Text");
        e.send();
        EXPECT_EQ(e.window->status(), QString::fromUtf8(o.status));
        ASSERT_EQ(e.fake.dialogs.shown.size(), 1u);
        EXPECT_EQ(e.fake.dialogs.shown[0].caption, QString::fromUtf8(o.title));
        // The single sound entry carries the dmSendMailClick value from the fixture's default ini.
        EXPECT_EQ(e.fake.log.matching("sound"), QStringList{"sound:posta:1"});
        ASSERT_EQ(e.mailer.sent.size(), 1u);
        EXPECT_EQ(e.mailer.sent[0].host, QStringLiteral("smtp.example.org"));
        // The envelope recipient is the Email value from Engine.ini, and the host is the one given
        // to the window's constructor.
        EXPECT_EQ(e.mailer.sent[0].envelopeTo, QList<QByteArray>{"redakce@example.org"});
    }
}

TEST(Email, TheSendRunsBesideTheWindowAndASecondPressWaitsForIt) {
    // A server that answers, then holds the message until the test lets go.
    struct SlowMailer : platform::Mailer {
        // These are atomics because send runs on a thread other than the test's: the test reads
        // calls and writes release.
        std::atomic<int> calls = 0;
        std::atomic<bool> release = false;
        Result send(const platform::MailDelivery&,
                    const std::function<void()>& connected) override {
            ++calls;
            // The connected callback fires here, on the sending thread. The test then pumps events
            // until the window shows the connected status.
            connected();
            while (!release)
                QThread::msleep(5);
            return Result::Sent;
        }
    };
    Email e;
    SlowMailer slow;
    // A second window is built over the fixture's services but with SlowMailer, so the fixture's
    // own window and its RecordingMailer stay idle.
    auto window = std::make_unique<comm::TFrm_Email>(
        comm::CommContext{e.cfg, e.sound, e.fake.dialogs, e.cursors}, slow, e.fake.network,
        e.fake.user, "smtp.example.org", 25);
    window->Txt_Name->setText("Jan");
    window->Txt_Subject->setText("Ahoj");
    window->Memo1->setPlainText("Text");
    window->Btn_SendClick();
    ASSERT_TRUE(window->sending());
    // The connecting text is already present before any event is processed, so the window sets it
    // synchronously in Btn_SendClick.
    EXPECT_EQ(window->status(), QString::fromUtf8("Pokus o připojení..."));
    // Polls at most 200 times with a 5 ms sleep each, about one second. If the status never
    // changes, the EXPECT that follows reports it.
    for (int i = 0; i < 200 && window->status() != u"Spojení navázano...probíhá posílání e-mailu";
         ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(window->status(), QString::fromUtf8("Spojení navázano...probíhá posílání e-mailu"));
    // A second press while the first send is blocked must not start another delivery or raise any
    // message box.
    window->Btn_SendClick();
    EXPECT_EQ(slow.calls, 1);
    EXPECT_TRUE(e.fake.dialogs.shown.empty());

    QEventLoop wait;
    QObject::connect(window.get(), &comm::TFrm_Email::sendFinished, &wait, &QEventLoop::quit);
    QTimer::singleShot(10000, &wait, &QEventLoop::quit);
    // The release comes only after the signal is connected and the 10 s guard is armed, so
    // sendFinished cannot arrive before the loop listens for it.
    slow.release = true;
    wait.exec();
    // If the guard timer ended the loop instead of sendFinished, sending() is still true and the
    // assertion fails with this message.
    ASSERT_FALSE(window->sending()) << "the send never finished";
    EXPECT_EQ(window->status(), QString::fromUtf8("Váš e-mail byl úspěšně doručen..."));
    ASSERT_EQ(e.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(slow.calls, 1);
}

TEST(Email, TheMessageIsUtf8AndLineBreaksInFieldsAreRefused) {
    const auto m =
        comm::composeLetter({"redakce@example.org", "Jiří Čermák", "", "Příliš žluťoučký",
                             "Dobrý den,\n.tečka na začátku\nkůň úpěl ďábelské ódy."},
                            QDateTime(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC), "id@vellora");
    ASSERT_TRUE(m);
    // The header ends at the first blank line, and the body starts four bytes after it.
    const QByteArray head = m->left(m->indexOf("\r\n\r\n"));
    const QByteArray body = m->mid(m->indexOf("\r\n\r\n") + 4);
    EXPECT_TRUE(head.contains("Date: Sun, 13 Dec 2026 10:00:00 +0000\r\n"));
    // A non-ASCII display name is sent as one base64 UTF-8 encoded word before the address. The
    // subject gets the "LUMA>> " prefix before it is encoded.
    EXPECT_TRUE(head.contains("From: =?UTF-8?B?" + QString("Jiří Čermák").toUtf8().toBase64() +
                              "?= <redakce@example.org>"));
    EXPECT_TRUE(head.contains("Subject: =?UTF-8?B?" +
                              QString("LUMA>> Příliš žluťoučký").toUtf8().toBase64() + "?="));
    EXPECT_TRUE(head.contains("X-Mailer: LUMA E-mailer"));
    EXPECT_TRUE(head.contains("Content-Type: text/plain; charset=UTF-8"));
    EXPECT_FALSE(head.contains("Reply-To"));
    // No body line begins with a dot, so the text can never contain the SMTP end-of-data line. The
    // dot is encoded instead, and decoding brings it back.
    EXPECT_FALSE(body.contains("\r\n."));
    // Bare LF line ends in the body come back as CRLF, and a closing CRLF is added after the last
    // line.
    EXPECT_EQ(decodeQuotedPrintable(body),
              QString("Dobrý den,\r\n.tečka na začátku\r\nkůň úpěl ďábelské ódy.\r\n"));
    // An all-ASCII name and subject are sent without encoding, and a non-empty reply address adds
    // a Reply-To header carrying the sender's name.
    const auto plain = comm::composeLetter({"r@x.cz", "Jan", "jan@x.cz", "Hello", "Hi"},
                                           QDateTime::currentDateTime(), "id");
    EXPECT_TRUE(plain->contains("Subject: LUMA>> Hello\r\n"));
    EXPECT_TRUE(plain->contains("Reply-To: Jan <jan@x.cz>\r\n"));

    // A dot that a soft line break puts at a line's start is encoded too.
    EXPECT_FALSE(comm::quotedPrintable(QByteArray(75, 'a') + ".b").contains("\r\n."));

    // A CR, an LF, or the pair in either the subject or the name makes composeLetter return
    // nothing.
    for (const char* bad : {"Hi\r\nBcc: x@y.cz", "Hi\nRCPT TO", "Hi\rx"}) {
        EXPECT_FALSE(comm::composeLetter({"r@x.cz", "Jan", "", QString::fromLatin1(bad), "b"},
                                         QDateTime::currentDateTime(), "id"));
        EXPECT_FALSE(comm::composeLetter({"r@x.cz", QString::fromLatin1(bad), "", "s", "b"},
                                         QDateTime::currentDateTime(), "id"));
    }
    Email e;
    // Through the window, a refused letter never reaches the mailer and ends with the send-error
    // caption.
    e.fill("Jan", "Hi\r\nBcc: victim@example.org", "T");
    e.send();
    EXPECT_TRUE(e.mailer.sent.empty());
    EXPECT_EQ(e.fake.dialogs.shown.back().caption,
              QString::fromUtf8("Chyba při odesílání e-mailu"));
}

// Composes 300 random letters and writes each as an .eml file, together with expected.json and a
// Python checker. The seed is fixed, so any failing letter comes back on the next run. The checker
// uses email.policy.default to compare the name, subject, body and Reply-To. It also requires the
// From address and keeps every header line within 78 bytes.
TEST(Email, AnyLetterReadsBackThroughAStandardMimeParser) {
    // Random names, subjects and bodies: Czech letters, the address
    // specials, dots at line starts, long lines, characters beyond the
    // basic plane. Python's own e-mail parser reads each back. A name is an
    // address phrase, whose runs of blanks are one blank to any reader; and
    // Python puts a blank between two encoded words of a phrase (against
    // RFC 2047), which the composer avoids by ending words at blanks.
    std::mt19937 rng(20261213);
    const QString czech = QString::fromUtf8("ěščřžýáíéúůťďňóĚŠČŘŽÝÁÍÉÚŮŤĎŇÓ");
    const QString ascii = QStringLiteral("abcXYZ019 \"\\()<>,;:@[].=?_-'");
    // pick(n) returns 0 to n-1 by taking the generator's output modulo n.
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // text(longest, lines) aims for a random length from 0 to longest. With lines set, a fallback
    // draw may add a newline followed by a dot. Without it, names and subjects only get blanks and
    // are also split into short words.
    const auto text = [&](int longest, bool lines) {
        QString t;
        const int length = pick(longest + 1);
        while (t.size() < length) {
            // A name's words stay shorter than an encoded word (see below).
            if (!lines && t.size() - t.lastIndexOf(u' ') > 15) {
                t += u' ';
                continue;
            }
            // Out of eight draws: three pick ASCII characters including the address specials, two
            // pick Czech letters, one picks a half of a character beyond the basic plane, and one
            // picks an arbitrary BMP unit. The remaining draw adds a blank, or in a body one time
            // in three a newline and a dot.
            switch (pick(8)) {
            case 0:
            case 1:
            case 2:
                t += ascii[pick(int(ascii.size()))];
                break;
            case 3:
            case 4:
                t += czech[pick(int(czech.size()))];
                break;
            case 5:
                // The two characters beyond the basic plane take four UTF-16 units. Picking one
                // unit adds a surrogate half that stays only if it happens to pair with the next
                // pick.
                t += QString::fromUcs4(U"\U0001F600\U00010348")[pick(4)];
                break;
            case 6:
                // Covers U+00A0 to U+209F, which lies below the surrogate range, so this case
                // never adds a half pair.
                t += QChar(char16_t(0xA0 + pick(0x2000)));
                break;
            default:
                t += lines && pick(3) == 0 ? QStringLiteral("\n.") : QStringLiteral(" ");
            }
        }
        // A lone half of a pair is no character to send.
        QString whole;
        // Keeps each high surrogate that is directly followed by its low partner, and drops every
        // other surrogate. The result can therefore be shorter than the length picked.
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
                whole += t.mid(i, 2);
                ++i;
            } else if (!t[i].isSurrogate()) {
                whole += t[i];
            }
        }
        return whole;
    };
    TempIssue dir;
    QJsonArray expected;
    for (int i = 0; i < 300; ++i) {
        const QString name = text(80, false), subject = text(150, false);
        const QString body = text(400, true);
        // About half of the letters get a distinct Reply-To address, so both header shapes are
        // checked.
        const QString reply = pick(2) ? QStringLiteral("ctenar%1@example.org").arg(i) : QString();
        const auto m = comm::composeLetter({"redakce@example.org", name, reply, subject, body},
                                           QDateTime::currentDateTime(), "id@vellora");
        ASSERT_TRUE(m) << name.toStdString();
        dir.write(QStringLiteral("m%1.eml").arg(i), *m);
        expected.append(QJsonObject{{"name", name},
                                    {"subject", "LUMA>> " + subject},
                                    {"body", body + "\n"},
                                    {"reply", reply}});
    }
    dir.write("expected.json", QJsonDocument(expected).toJson());
    // The script squeezes runs of whitespace in names on both sides before comparing. It prints
    // each mismatch with its index and any overlong header lines, then exits with 1 if any letter
    // failed.
    dir.write("check.py", R"(
import email, email.policy, json, sys
folder = sys.argv[1]
bad = 0
for i, want in enumerate(json.load(open(folder + '/expected.json', encoding='utf-8'))):
    raw = open('%s/m%d.eml' % (folder, i), 'rb').read()
    head = raw.split(b'\r\n\r\n', 1)[0]
    long = [l for l in head.split(b'\r\n') if len(l) > 78]
    m = email.message_from_bytes(raw, policy=email.policy.default)
    squeeze = lambda s: ' '.join(s.split())
    want['name'] = squeeze(want['name'])
    got = {'name': squeeze(m['From'].addresses[0].display_name), 'subject': str(m['Subject']),
           'body': m.get_content().replace('\r\n', '\n'),
           'reply': m['Reply-To'].addresses[0].addr_spec if m['Reply-To'] else ''}
    if got != want or long or m['From'].addresses[0].addr_spec != 'redakce@example.org':
        bad += 1
        print(i, [(k, want[k], got[k]) for k in want if want[k] != got[k]], long)
sys.exit(1 if bad else 0)
)");
    QProcess python;
    // Needs /usr/bin/python3 and gives the checker 60 seconds. The report keeps only the first
    // 4000 bytes of its output.
    python.start("/usr/bin/python3", {dir.file("check.py"), dir.path()});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardOutput().left(4000).toStdString()
                                    << python.readAllStandardError().toStdString();
}

namespace {

// A socket bound to a free loopback port, and the port.
int boundLoopback(int& port) {
    // sin_port stays zero, so bind lets the kernel choose a free port, which getsockname then
    // reads back. The socket is returned bound; it listens only if the caller listens, so it holds
    // the port while it stays open.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// A one-message SMTP server on a free loopback port.
struct LoopbackSmtp {
    int listener = -1;
    int port = 0;
    QByteArray received;
    std::thread thread;

    LoopbackSmtp() {
        listener = boundLoopback(port);
        EXPECT_EQ(::listen(listener, 1), 0);
        thread = std::thread([this] { serve(); });
    }
    ~LoopbackSmtp() {
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        if (thread.joinable())
            thread.join();
    }
    // Serves a single connection. EHLO, HELO, MAIL and RCPT all get 250, and DATA lines are
    // collected up to a lone dot. Anything else, including STARTTLS, QUIT or a closed connection,
    // gets 221 and ends the session. The server never offers TLS.
    void serve() {
        const int c = ::accept(listener, nullptr, nullptr);
        if (c < 0)
            return;
        auto say = [c](const char* s) { [[maybe_unused]] auto n = ::write(c, s, strlen(s)); };
        QByteArray buffer;
        // Returns the next line without its CRLF, reading 4096-byte chunks as needed. End of file
        // or a read error yields "QUIT", so the command loop ends.
        auto line = [&]() -> QByteArray {
            for (;;) {
                const qsizetype at = buffer.indexOf("\r\n");
                if (at >= 0) {
                    QByteArray l = buffer.left(at);
                    buffer.remove(0, at + 2);
                    return l;
                }
                char chunk[4096];
                const ssize_t n = ::read(c, chunk, sizeof chunk);
                if (n <= 0)
                    return "QUIT";
                buffer.append(chunk, n);
            }
        };
        say("220 test ESMTP\r\n");
        for (;;) {
            const QByteArray l = line();
            if (l.startsWith("EHLO") || l.startsWith("HELO"))
                say("250 test\r\n");
            else if (l.startsWith("MAIL") || l.startsWith("RCPT"))
                say("250 OK\r\n");
            else if (l.startsWith("DATA")) {
                say("354 go on\r\n");
                // Lines are kept as they arrive; no dot-stuffing is undone here.
                for (QByteArray d = line(); d != "."; d = line())
                    received += d + "\r\n";
                say("250 queued\r\n");
            } else {
                say("221 bye\r\n");
                break;
            }
        }
        ::close(c);
    }
};

} // namespace

TEST(CurlMailer, DeliversToAServerAndSaysWhenNoneListens) {
    // The reader's sender, loaded from its module on the first letter.
    platform::LazyMailer mailer(VELLORA_MAIL_MODULE);
    const auto message =
        comm::composeLetter({"redakce@example.org", "Jan", "", "Ahoj", "Příliš žluťoučký kůň"},
                            QDateTime::currentDateTime(), "id@vellora");
    {
        LoopbackSmtp server;
        EXPECT_EQ(mailer.send({"127.0.0.1",
                               server.port,
                               "redakce@example.org",
                               {"redakce@example.org"},
                               *message}),
                  platform::Mailer::Result::Sent);
        // Joins before reading received, so the server thread is no longer appending to it.
        server.thread.join();
        EXPECT_TRUE(server.received.contains("Subject: LUMA>> Ahoj"));
        EXPECT_EQ(
            decodeQuotedPrintable(server.received.mid(server.received.indexOf("\r\n\r\n") + 4)),
            QString("Příliš žluťoučký kůň\r\n"));
    }
    {
        // A server that offers no TLS is not used when TLS is required.
        LoopbackSmtp server;
        // The sixth field requires TLS. The loopback server offers none, so the result is
        // CannotConnect and DATA is never reached.
        EXPECT_EQ(mailer.send({"127.0.0.1",
                               server.port,
                               "redakce@example.org",
                               {"redakce@example.org"},
                               *message,
                               true}),
                  platform::Mailer::Result::CannotConnect);
        server.thread.join();
        EXPECT_TRUE(server.received.isEmpty());
    }
    // A port held by a socket that does not listen: the connection is
    // refused, and no other program can take the port meanwhile.
    int port = 0;
    // The port is bound but nothing listens on it, so the connection is refused at once and
    // nothing else can take the port during the test.
    const int held = boundLoopback(port);
    EXPECT_EQ(mailer.send({"127.0.0.1", port, "a@b.cz", {"a@b.cz"}, *message}),
              platform::Mailer::Result::CannotConnect);
    ::close(held);

    // A server that takes the connection and never answers: a send given up
    // (the reader closing) ends at once, not after the send's own minute.
    {
        int quiet = 0;
        const int listener = boundLoopback(quiet);
        ASSERT_EQ(::listen(listener, 1), 0);
        std::atomic<bool> cancelled{false};
        platform::MailDelivery letter{"127.0.0.1", quiet, "a@b.cz", {"a@b.cz"}, *message};
        // The delivery carries a pointer to the flag. Setting the flag from another thread after
        // 300 ms must end the send early.
        letter.cancelled = &cancelled;
        QElapsedTimer t;
        t.start();
        std::thread giveUp([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancelled = true;
        });
        EXPECT_NE(mailer.send(letter), platform::Mailer::Result::Sent);
        giveUp.join();
        // 30 s is far beyond the 300 ms delay, so only a send that ignored the flag would exceed
        // it.
        EXPECT_LT(t.elapsed(), 30000) << "the send was not given up";
        ::close(listener);
    }

    // Without its module nothing is sent, and the window says so as for
    // any failed letter.
    platform::LazyMailer missing("/nonexistent/vellora-mail.so");
    // Failed rather than CannotConnect: the module is never loaded, so the closed port plays no
    // part.
    EXPECT_EQ(missing.send({"127.0.0.1", port, "a@b.cz", {"a@b.cz"}, *message}),
              platform::Mailer::Result::Failed);
}

namespace {

// A pseudo-terminal: the dialer writes to its device, the test reads.
struct Modem {
    int master = -1;
    QString device;
    Modem() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master);
        ::unlockpt(master);
        device = QString::fromLatin1(::ptsname(master));
        ::fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Modem() { ::close(master); }
    // Makes up to 20 reads. While nothing has arrived it sleeps 20 ms between tries, about 400 ms
    // in all. Once bytes have come, the first empty read ends it, so one dial's output is returned
    // on its own.
    QByteArray heard() {
        QByteArray all;
        for (int i = 0; i < 20; ++i) {
            char b[256];
            const ssize_t n = ::read(master, b, sizeof b);
            if (n > 0)
                all.append(b, n);
            else if (!all.isEmpty())
                break;
            else
                QThread::msleep(20);
        }
        return all;
    }
};

struct Phone : test::IssueWithFakes {
    platform::TtySerialPort port;
    Modem modem;
    std::unique_ptr<comm::TFrmTel> window;
    explicit Phone(const QByteArray& ini = {}) {
        issue.write("Sys/Engine.ini", ini);
        window = std::make_unique<comm::TFrmTel>(
            comm::CommContext{cfg, sound, fake.dialogs, cursors}, port,
            std::array<QString, 4>{modem.device, "/nonexistent/tty1", "/nonexistent/tty2",
                                   modem.device});
    }
};

} // namespace

TEST(Dialer, WritesTheAtLinesAndCyclesItsCaption) {
    Phone p;
    // The line as the system left it: raw, 2400 baud, even parity, 7 bits.
    // The dialer uses it so and leaves it so.
    const int line = ::open(p.modem.device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0);
    termios before{};
    ::tcgetattr(line, &before);
    ::cfmakeraw(&before);
    ::cfsetospeed(&before, B2400);
    ::cfsetispeed(&before, B2400);
    before.c_cflag = (before.c_cflag & ~CSIZE) | CS7 | PARENB;
    ::tcsetattr(line, TCSANOW, &before);
    ::tcgetattr(line, &before);
    p.window->FormShow();
    // With no stored preference, the window starts on the fourth port with tone dialling.
    EXPECT_EQ(p.window->Cb_Port->currentIndex(), 3); // first run: COM 4, tone
    EXPECT_TRUE(p.window->Rb_T->isChecked());
    p.window->Txt_Tel->setText("0123 456");
    p.window->Btn_DialClick();
    // Tone dialling writes ATX3DT, then the number as typed (blank included), then CRLF.
    EXPECT_EQ(p.modem.heard(), QByteArray("ATX3DT0123 456\r\n"));
    EXPECT_EQ(p.window->Btn_Dial->text(), QString::fromUtf8("Za&věsit"));
    p.window->Btn_DialClick();
    // A second press hangs up with ATH and restores the dial caption.
    EXPECT_EQ(p.modem.heard(), QByteArray("ATH\r\n"));
    EXPECT_EQ(p.window->Btn_Dial->text(), QString::fromUtf8("Vyt&očit"));
    p.window->Cb_Port->setCurrentIndex(0);
    p.window->Rb_P->setChecked(true);
    p.window->Btn_DialClick();
    // With pulse selected, DT becomes DP.
    EXPECT_EQ(p.modem.heard(), QByteArray("ATX3DP0123 456\r\n"));
    // Hangs up before the line settings are compared.
    p.window->Btn_DialClick();
    termios after{};
    ::tcgetattr(line, &after);
    EXPECT_EQ(::cfgetospeed(&after), B2400);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    ::close(line);

    // A port that does not open: the message, and the caption turns anyway.
    p.window->Cb_Port->setCurrentIndex(2);
    // Opening fails, so the only box so far names the port as COM3.
    p.window->Btn_DialClick();
    ASSERT_EQ(p.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(p.fake.dialogs.shown[0].text, QStringLiteral("Nelze otevřít COM3"));
    EXPECT_EQ(p.window->Btn_Dial->text(), QString::fromUtf8("Za&věsit"));
    p.window->Btn_DialClick();
    EXPECT_EQ(p.window->Btn_Dial->text(), QString::fromUtf8("Vyt&očit"));

    // No number: a warning, nothing dialled.
    p.window->Txt_Tel->clear();
    // A press with an empty number adds a warning as the latest box.
    p.window->Btn_DialClick();
    EXPECT_EQ(p.fake.dialogs.shown.back().text,
              QString::fromUtf8("Není zvoleno žádné telefonní číslo"));

    p.window->Cb_Port->setCurrentIndex(1);
    // On close, the port is stored as a one-based number (index 1 is "2"), and the pulse choice is
    // stored as "Pulse".
    p.window->FormClose();
    EXPECT_EQ(p.fake.preferences.values["ComPort"], QStringLiteral("2"));
    EXPECT_EQ(p.fake.preferences.values["Dial"], QStringLiteral("Pulse"));
}

TEST(Dialer, ThePhoneBookEndsAtItsFirstGapAndAsksAboutThePrefix) {
    // Each [Phone] entry is name,number,prefix,city. Entry 3 is missing, so the book ends after
    // two buttons and entry 4 is never read.
    Phone p("[Phone]\r\n1=Redakce,123456,02,Praha\r\n2=Inzerce,654321,,\r\n4=Nikdy,1,,\r\n");
    // A stored port that is not a number leaves the window on its default fourth port.
    p.fake.preferences.values["ComPort"] = "x";
    p.window->FormShow();
    EXPECT_EQ(p.window->Cb_Port->currentIndex(), 3);
    const auto buttons = p.window->GroupBox1->findChildren<QPushButton*>();
    EXPECT_EQ(buttons.size(), 2);
    // A second FormShow rebuilds the buttons instead of adding more.
    p.window->FormShow(); // built anew, not doubled
    EXPECT_EQ(p.window->GroupBox1->findChildren<QPushButton*>().size(), 2);

    p.fake.dialogs.setNextAnswer(platform::MsgAnswer::Yes);
    // Buttons are addressed by object name. An entry with a prefix asks whether to use it, naming
    // both prefix and city. Yes puts the prefix in front: "02" + "123456".
    p.window->TlacitkoKlik("Tlacitko_1");
    EXPECT_EQ(p.window->Txt_Tel->text(), QStringLiteral("02123456"));
    EXPECT_EQ(p.fake.dialogs.shown.back().text,
              QString::fromUtf8("Chcete použít předvolbu 02 pro město Praha ?"));
    p.fake.dialogs.setNextAnswer(platform::MsgAnswer::No);
    p.window->TlacitkoKlik("Tlacitko_1");
    EXPECT_EQ(p.window->Txt_Tel->text(), QStringLiteral("123456"));
    const auto asked = p.fake.dialogs.shown.size();
    // An entry with no prefix fills the number without asking, so the count of boxes shown stays
    // the same.
    p.window->TlacitkoKlik("Tlacitko_2");
    EXPECT_EQ(p.window->Txt_Tel->text(), QStringLiteral("654321"));
    EXPECT_EQ(p.fake.dialogs.shown.size(), asked);
}
