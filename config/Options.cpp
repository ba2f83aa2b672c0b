// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/Options.h"

#include <QDir>
#include <QFileInfo>

namespace vellora::config {

// Arguments are read left to right; the first usage error returns o as it stands, without the
// combination checks at the end.
StartOptions parseOptions(const QStringList& args, const QString& executableDir) {
    StartOptions o;
    // With no issue named, the executable's folder is the issue.
    o.issueDir = executableDir;
    // /develope counts only as the very last argument; that word still goes through the loop,
    // where the old-switch branch passes over it.
    o.developMode = !args.isEmpty() && args.last() == u"/develope";
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Only a flag is set and parsing goes on, so an error later in the arguments is still
        // reported.
        if (a == u"--help" || a == u"-h") {
            o.help = true;
        } else if (a == u"--issue") {
            // In development mode the last argument is /develope, so an option just before it has
            // no value of its own: "--issue /develope" is an error, not an issue folder named
            // /develope.
            if (i + 1 >= args.size() || (o.developMode && i + 2 == args.size())) {
                o.error = QStringLiteral("--issue needs a folder");
                return o;
            }
            // A later --issue or path replaces an earlier one.
            o.issueDir = args[++i];
            o.issueNamed = true;
        } else if (a == u"--check") {
            o.check = true;
        } else if (a == u"--strict") {
            o.strict = true;
        } else if (a == u"--watch") {
            o.watch = true;
        } else if (a == u"--force") {
            o.force = true;
        } else if (a == u"--window") {
            o.window = true;
        } else if (a == u"--render" || a == u"--out" || a == u"--page-info" ||
                   a == u"--export-site" || a == u"--search") {
            if (i + 1 >= args.size() || (o.developMode && i + 2 == args.size())) {
                o.error = QStringLiteral("%1 needs a value").arg(a);
                return o;
            }
            // --page-info is the only option left when the chain reaches its end.
            QString& target = a == u"--render"        ? o.render
                              : a == u"--out"         ? o.out
                              : a == u"--export-site" ? o.exportSite
                              : a == u"--search"      ? o.search
                                                      : o.pageInfo;
            target = args[++i];
            // An empty value would read as no option at all: the reader
            // would start full screen instead of running the tool.
            if (target.isEmpty()) {
                o.error = QStringLiteral("%1 needs a value").arg(a);
                return o;
            }
        } else if (a.startsWith(u"--")) {
            // Any other double-dash word is an error; a single-dash word other than -h falls
            // through to the path branch.
            o.error = QStringLiteral("unknown option %1").arg(a);
            return o;
        } else if (a.startsWith(u'/') && a.indexOf(u'/', 1) < 0 && !QFileInfo::exists(a)) {
            // A switch of the old reader's ("/develope" is read above).
        } else {
            // Reached for any word that is not a switch: a '/' word naming nothing on disk, such
            // as "/fullscreen", was passed over above, while "/tmp" exists and lands here as a
            // path.
            const QFileInfo path(a);
            const QString file = path.fileName();
            o.issueNamed = true;
            o.issueDir = path.absoluteFilePath();
            if (path.isDir() || !path.exists()) {
                // What is missing there is said at the start.
            } else if (file.compare(u"Engine.pak", Qt::CaseInsensitive) == 0) {
                // The pack's folder is the issue: "/mags/x/Engine.pak" gives "/mags/x".
                o.issueDir = path.absolutePath();
            } else if (file.compare(u"Engine.ini", Qt::CaseInsensitive) == 0 &&
                       path.dir().dirName().compare(u"Sys", Qt::CaseInsensitive) == 0) {
                // Two levels up from the ini: "/mags/x/Sys/Engine.ini" gives "/mags/x", read as
                // unpacked data in development mode even without /develope.
                o.issueDir = QFileInfo(path.absolutePath()).absolutePath();
                o.developMode = true;
            } else {
                // This goes into pathProblem, not error, so parsing continues; issueDir keeps the
                // file's own path.
                o.pathProblem = QStringLiteral("soubor není Engine.pak ani Sys/Engine.ini");
            }
        }
    }
    // The checks run in order and only the first that fails sets error. "--check --search x"
    // counts 2 and fails; --out without --render passes. --watch needs development mode, from
    // /develope or from a Sys/Engine.ini path.
    if (!o.render.isEmpty() && o.out.isEmpty())
        o.error = QStringLiteral("--render needs --out FILE.png");
    else if (int(!o.render.isEmpty()) + int(!o.pageInfo.isEmpty()) + int(o.check) +
                 int(!o.exportSite.isEmpty()) + int(!o.search.isEmpty()) >
             1)
        o.error = QStringLiteral(
            "--render, --page-info, --check, --export-site and --search go one at a time");
    else if (o.strict && !o.check)
        o.error = QStringLiteral("--strict goes with --check");
    else if (o.watch && (!o.check || !o.developMode))
        o.error =
            QStringLiteral("--watch goes with --check on an issue's data folders (/develope)");
    else if (o.force && o.exportSite.isEmpty())
        o.error = QStringLiteral("--force goes with --export-site");
    // A relative folder is resolved against the current directory.
    o.issueDir = QDir(o.issueDir).absolutePath();
    return o;
}

QString shortUsage() {
    const QString all = usageText();
    // The text is cut after the first '\n' of the first blank line, so the synopsis ends in one
    // newline; without a blank line, indexOf gives -1 and only the pointer to --help would remain.
    return all.left(all.indexOf(QStringLiteral("\n\n")) + 1) +
           QStringLiteral("'vellora --help' lists the options.\n");
}

// The first blank line must stay right after the synopsis lines, since shortUsage cuts the text
// there.
QString usageText() {
    return QStringLiteral(
        "Usage: vellora [--window] [--issue DIR | DIR | DIR/Engine.pak | DIR/Sys/Engine.ini]\n"
        "               [/develope]\n"
        "       vellora --render NAME --out FILE.png [--issue DIR] [/develope]\n"
        "       vellora --page-info NAME [--issue DIR] [/develope]\n"
        "       vellora --check [--strict] [--watch] [--issue DIR] [/develope]\n"
        "       vellora --export-site OUT [--force] [--issue DIR] [/develope]\n"
        "       vellora --search WORDS [--issue DIR] [/develope]\n"
        "\n"
        "Reads the diskmag issue in DIR (default: the folder of the executable).\n"
        "\n"
        "  DIR, DIR/Engine.pak, DIR/Sys/Engine.ini\n"
        "                the issue, by its folder, its pack or its Engine.ini\n"
        "                (the last reads the unpacked folders); with none and no\n"
        "                issue beside the program, the reader asks for a folder\n"
        "  --issue DIR   the issue folder: Engine.pak and RARs, or in development\n"
        "                mode the issue's data folders (Sys, Texts, Pictures, ...)\n"
        "  /develope     development mode, only as the last argument: read the\n"
        "                data straight from the issue folder, unpack nothing\n"
        "  --window      read in a resizable window instead of the whole screen\n"
        "                (F11 switches between them; the last choice is kept)\n"
        "  --render NAME lay out the article NAME as the reader would and write\n"
        "                its whole page to FILE.png; no window is shown\n"
        "  --page-info NAME\n"
        "                print the article's page size, line count, links and\n"
        "                layout error as one line of JSON\n"
        "  --check       check the whole issue as the reader would meet it: the\n"
        "                pack, Engine.ini, the music and every article reachable\n"
        "                from the navigation screen; one line per problem,\n"
        "                \"ERROR|WARNING FILE:LINE: text\" (in the pack, LINE is\n"
        "                the entry's number), then \"N problems in M files\"\n"
        "  --strict      with --check, warnings fail the check as errors do\n"
        "  --watch       with --check and /develope, check again after each change\n"
        "                of the issue's files and print what changed since the\n"
        "                last report (\"fixed:\" before what is gone), then the\n"
        "                summary; until Ctrl+C\n"
        "  --export-site OUT\n"
        "                write the issue as a static web site into OUT: the\n"
        "                navigation screen, every reachable article as its page\n"
        "                picture with its links, picture shows as galleries, and\n"
        "                the sounds, videos and archives they open\n"
        "  --force       with --export-site, write into an OUT that is not empty\n"
        "  --search WORDS\n"
        "                print \"FILE:LINE: text\" for every line of a reachable\n"
        "                article that shows the words, in any order, case and\n"
        "                diacritics ignored; whole words first\n"
        "  --help        this text\n"
        "\n"
        "--render and --page-info exit with 0 when the page laid out, 1 after a\n"
        "layout error (the page so far is still written), 2 for a usage error\n"
        "or an article that cannot be found. --check exits with 0 for a clean\n"
        "issue, 1 after an error (or a warning with --strict), 2 for a usage\n"
        "error or a folder with no issue. --export-site exits with 0 when the\n"
        "site is written, 1 when OUT or a file of the site cannot be written\n"
        "or the data pack does not open, 2 for a usage error or an OUT with\n"
        "files in it and no --force. --search exits with 0 when it found a\n"
        "line, 1 when it found none, 2 for a usage error or a folder with no\n"
        "issue.\n"
        "\n"
        "Settings, in ~/.config/vellora/vellora.ini ([General] section) or the\n"
        "file named by VELLORA_SETTINGS; each can also come from the environment:\n"
        "  CodePage      VELLORA_CODEPAGE   code page of the issue's texts, any\n"
        "                                   name iconv knows (windows-1250)\n"
        "  PackPassword  VELLORA_PACKPASSWORD  password of the issue's Engine.pak\n"
        "  SmtpHost      VELLORA_SMTPHOST   the editors' mail server (localhost)\n"
        "  SmtpPort      VELLORA_SMTPPORT   its port (25)\n"
        "  SmtpRequireTls VELLORA_SMTPREQUIRETLS  1: send only over TLS (0: TLS\n"
        "                                   whenever the server offers it)\n"
        "  Com1 .. Com4  VELLORA_COM1 ..    serial devices of the modem ports\n"
        "                                   (/dev/ttyS0 .. /dev/ttyS3)\n"
        "  CdDevice      VELLORA_CDDEVICE   the CD drive, or a .cue image\n");
}

} // namespace vellora::config
