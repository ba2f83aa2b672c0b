/*
 * Turns the reader's command-line words into StartOptions. The issue folder starts as the
 * executable's folder, --issue replaces it, and the result is made absolute. Development mode is
 * on only when the very last word is /develope. The first unknown --option or an --issue without a
 * folder stops parsing and sets error.
 */
#include "app/Options.h"

#include <QDir>

namespace vellora::app {

StartOptions parseOptions(const QStringList& args, const QString& executableDir) {
    StartOptions o;
    o.issueDir = executableDir;
    // Decided before the loop, because the --issue check below needs it.
    o.developMode = !args.isEmpty() && args.last() == u"/develope";
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--help" || a == u"-h") {
            o.help = true;
        } else if (a == u"--issue") {
            // In development mode, an --issue just before the final /develope would take /develope
            // as its folder, so that case counts as no folder.
            if (i + 1 >= args.size() || (o.developMode && i + 2 == args.size())) {
                o.error = QStringLiteral("--issue needs a folder");
                return o;
            }
            o.issueDir = args[++i];
        } else if (a.startsWith(u"--")) {
            o.error = QStringLiteral("unknown option %1").arg(a);
            return o;
        }
    }
    // A relative folder is resolved against the process's current directory.
    o.issueDir = QDir(o.issueDir).absolutePath();
    return o;
}

QString usageText() {
    return QStringLiteral(
        "Usage: vellora [--issue DIR] [/develope]\n"
        "\n"
        "Reads the diskmag issue in DIR (default: the folder of the executable).\n"
        "\n"
        "  --issue DIR   the issue folder: Engine.pak and RARs, or in development\n"
        "                mode the issue's data folders (Sys, Texts, Pictures, ...)\n"
        "  /develope     development mode, only as the last argument: read the\n"
        "                data straight from the issue folder, unpack nothing\n"
        "  --help        this text\n");
}

} // namespace vellora::app
