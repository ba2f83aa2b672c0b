// SPDX-License-Identifier: GPL-2.0-or-later
#include "editor/IssueCheck.h"

#include "config/IssueConfig.h"

#include "platform/FolderWatch.h"

#include "article/ArticleEngine.h"
#include "article/LinkTarget.h"
#include "config/Ini.h"
#include "config/Numbers.h"
#include "config/Paths.h"
#include "config/ScreenDefs.h"
#include "config/ShellTarget.h"
#include "config/Text.h"
#include "config/TextArea.h"
#include "screen/PictureLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <deque>
#include <map>
#include <set>

namespace vellora::editor {

using config::asciiUpper;
using config::namePart;

// The output has the form "ERROR Sys/Engine.ini:12: text". Control characters, such as line breaks
// and tabs in a quoted line, become spaces.
QString formatFinding(const Finding& f) {
    // One line a finding, whatever the quoted text holds.
    QString text = f.text;
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return QStringLiteral("%1 %2:%3: %4")
        .arg(f.severity == Finding::Error ? QStringLiteral("ERROR") : QStringLiteral("WARNING"),
             f.place.file, QString::number(f.place.line), text);
}

// Files are counted once each through the set. Example: three findings in two files give "3
// problems in 2 files"; no findings give "0 problems in 0 files".
QString findingsSummary(const std::vector<Finding>& findings) {
    std::set<QString> files;
    for (const Finding& f : findings)
        files.insert(f.place.file);
    const auto counted = [](std::size_t n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    return QStringLiteral("%1 in %2")
        .arg(counted(findings.size(), "problem", "problems"),
             counted(files.size(), "file", "files"));
}

namespace {

// The events the reader plays a sound for, by their Engine.ini keys.
const QStringList& eventKeys() {
    // checkEventSounds compares these keys ignoring case; a key not listed only draws a warning.
    static const QStringList keys = {
        "dmBrowseClick", "dmDecompClick", "dmCancelClick", "dmOKClick",   "dmSendMailClick",
        "dmClearClick",  "dmWriteText",   "dmTelNumber",   "dmDialClick", "dmTelList",
        "dmLinkOver",    "dmLinkVideo",   "dmLinkArchive", "dmLinkPicFS", "dmLinkFile"};
    return keys;
}

// Compared with asciiUpper of the written word, so "dmFile" is "DMFILE".
const QStringList& itemCommands() {
    static const QStringList commands = {"DMEXIT",     "DMFILE",     "DMTEXT",
                                         "DMOPTION",   "DMPHONE",    "DMEMAIL",
                                         "DMINTERNET", "DMCDPLAYER", "DMPICFS"};
    return commands;
}

// Each check builds a new Checker, and run is called once on it, because run moves findings_ out.
// Pictures decoded and places found are remembered only for that one run.
class Checker {
public:
    // ini_ is built from iniPath_, which is only set first because it is declared before ini_;
    // reordering the fields would read an empty path. A missing ini, or one above kIniBytes, gives
    // an empty index.
    Checker(config::IssueConfig& issue, const QString& filesFolder, platform::RarArchive& rar,
            platform::SoundLibrary& sounds)
        : issue_(issue), filesFolder_(filesFolder), rar_(rar), sounds_(sounds),
          iniPath_(issue.dataFile(QStringLiteral("Sys"), QStringLiteral("Engine.ini"))),
          ini_(config::readFileUpTo(iniPath_, config::limits::kIniBytes).value_or(QByteArray())) {}

    // walkArticles comes last: the screen checks report their own places first, and the article
    // walk adds articles reached through links as it goes.
    std::vector<Finding> run() {
        checkMain();
        checkRubrics();
        checkItems();
        checkEventSounds();
        walkArticles();
        return std::move(findings_);
    }

private:
    static constexpr const char* kIni = "Sys/Engine.ini";

    void error(const Place& at, const QString& text) { add(Finding::Error, at, text); }
    void warning(const Place& at, const QString& text) { add(Finding::Warning, at, text); }
    // Each finding's file and line is remembered, so checkArticle can leave out the engine's stop
    // at a line that already has a finding.
    void add(Finding::Severity severity, const Place& at, const QString& text) {
        findings_.push_back({severity, at, text});
        places_.insert({at.file, at.line});
    }

    // The line comes from the index of the raw ini, under the fixed name "Sys/Engine.ini".
    Place iniPlace(const QString& section, const QString& key) const {
        return {QString::fromLatin1(kIni), ini_.line(section, key)};
    }

    // A number the reader reads as 0 when it is not one.
    bool numeric(const Place& at, const QString& what, const QString& value) {
        // The value is trimmed before it is read as a number. An empty value is reported as
        // missing rather than as not a number.
        if (config::strToInt(value.trimmed()))
            return true;
        error(at, value.isEmpty() ? QStringLiteral("%1 is missing").arg(what)
                                  : QStringLiteral("%1 is not a number: \"%2\"").arg(what, value));
        return false;
    }

    // Pictures are decoded once each, whoever names them; answers the size
    // of one that decodes.
    std::optional<QSize> decodedSize(const QString& path) {
        // Failures are cached too, as nullopt. A bad picture named in several places is decoded
        // once but reported at each of them, because picture() adds the error each time.
        const auto known = decoded_.find(path);
        if (known != decoded_.end())
            return known->second;
        std::optional<QSize> size;
        // The suffix is compared in upper case, so ".gif" and ".GIF" both go to loadGifFrames; the
        // size is taken from the first frame.
        if (asciiUpper(QFileInfo(path).suffix()) == u"GIF") {
            if (const std::vector<QImage> frames = screen::loadGifFrames(path, 1); !frames.empty())
                size = frames.front().size();
        } else if (const screen::Picture pic = screen::loadPicture(path); pic.ok()) {
            size = pic.image.size();
        }
        // Stores the answer and returns it in one step.
        return decoded_[path] = size;
    }

    // A picture of the Pictures folder; answers its size when it loads.
    std::optional<QSize> picture(const Place& at, const QString& name, const QString& what) {
        // A name of only white space is reported as naming nothing instead of being looked up.
        if (name.trimmed().isEmpty()) {
            error(at, QStringLiteral("%1 names no picture").arg(what));
            return std::nullopt;
        }
        const QString path = issue_.dataFile(QStringLiteral("Pictures"), name);
        // Existence is tested before decoding, so a missing file and an undecodable one get
        // different messages.
        if (!config::fileExists(path)) {
            error(at, QStringLiteral("%1 \"%2\" does not exist in Pictures").arg(what, name));
            return std::nullopt;
        }
        const std::optional<QSize> size = decodedSize(path);
        if (!size)
            error(at, QStringLiteral("%1 \"%2\" cannot be decoded").arg(what, name));
        return size;
    }

    // A sound as Hrat_Wav finds it.
    void sound(const Place& at, const QString& soundName, const QString& what) {
        // The name goes through wavFileName first, so the sound is looked for exactly where the
        // reader would play it from.
        const QString name = config::wavFileName(soundName);
        const QString path = issue_.dataFile(QStringLiteral("Sounds"), name);
        if (!config::fileExists(path))
            error(at, QStringLiteral("%1 \"%2\" does not exist in Sounds").arg(what, name));
        else if (!sounds_.decodes(path, false))
            error(at, QStringLiteral("%1 \"%2\" cannot be decoded").arg(what, name));
    }

    // Engine.ini counts as missing only when [Main] has no keys and the file does not exist. An
    // existing file that yields no [Main] keys passes this test.
    void checkMain() {
        if (ini_.keys(QStringLiteral("Main")).isEmpty() && !config::fileExists(iniPath_)) {
            error({QString::fromLatin1(kIni), 0}, QStringLiteral("Engine.ini does not exist"));
            return;
        }
        // Both pictures are optional and checked only when named.
        for (const char* key : {"PozadiPic", "UvodPic"}) {
            const QString name = issue_.ini(QStringLiteral("Main"), QString::fromLatin1(key));
            if (!name.isEmpty())
                picture(iniPlace(QStringLiteral("Main"), QString::fromLatin1(key)), name,
                        QString::fromLatin1(key));
        }
        // Without skladeb there is no music to check.
        const QString count = issue_.ini(QStringLiteral("Main"), QStringLiteral("skladeb"));
        if (count.isEmpty())
            return;
        const Place at = iniPlace(QStringLiteral("Main"), QStringLiteral("skladeb"));
        const auto pieces = config::strToInt(count);
        if (!pieces) {
            error(at, QStringLiteral("skladeb is not a number: \"%1\"").arg(count));
            return;
        }
        // The count is capped at 1000; zero or a negative count checks nothing. Example: skladeb =
        // 3 checks Hudba_1.dmm to Hudba_3.dmm.
        for (int n = 1; n <= std::min(*pieces, 1000); ++n) {
            const QString name = config::musicPieceName(n);
            const QString path = issue_.dataFile(QStringLiteral("Sounds"), name);
            if (!config::fileExists(path))
                error(at, QStringLiteral("music piece \"%1\" does not exist in Sounds").arg(name));
            else if (!sounds_.decodes(path, true))
                error(at, QStringLiteral("music piece \"%1\" cannot be decoded").arg(name));
        }
    }

    // A navigation picture with its two frames, placed on the screen.
    void placedPicture(const Place& at, const QString& what, const QString& name, int x, int y,
                       bool positioned) {
        // The picture is checked even when its position is not a number; its bounds are checked
        // only when both numbers were read.
        const std::optional<QSize> size = picture(at, name, what + QStringLiteral(" picture"));
        if (!size || !positioned)
            return;
        // QRect's right() is left + width - 1, so the message adds 1 to give the edge. Example: a
        // 100x50 picture at 750,10 reports "750,10 to 850,60".
        const QRect rect(QPoint(x, y), *size);
        if (!QRect(0, 0, 800, 600).contains(rect))
            error(at, QStringLiteral("%1 lies off the 800x600 screen (%2,%3 to %4,%5)")
                          .arg(what)
                          .arg(rect.left())
                          .arg(rect.top())
                          .arg(rect.right() + 1)
                          .arg(rect.bottom() + 1));
    }

    void checkRubrics() {
        for (const config::RubricDef& r : config::readRubrics(issue_)) {
            const Place at = iniPlace(QStringLiteral("Rubrics"), r.key);
            const QString what = QStringLiteral("rubric %1").arg(r.key);
            if (r.article.trimmed().isEmpty())
                error(at, what + QStringLiteral(" names no article"));
            // Both calls always run, without short-circuiting, so a rubric that lacks both left
            // and top gets two findings.
            const bool x = numeric(at, what + QStringLiteral(" left"), r.leftField);
            const bool y = numeric(at, what + QStringLiteral(" top"), r.topField);
            placedPicture(at, what, r.pictureFile(), r.position().x(), r.position().y(), x && y);
            // The hover sound's extension is cut first; wavFileName then adds ".wav". The click
            // and repeat sounds are passed as written.
            if (!r.hoverSound.isEmpty())
                sound(at, r.hoverSoundName(), what + QStringLiteral(" hover sound"));
            if (!r.clickSound.isEmpty())
                sound(at, r.clickSound, what + QStringLiteral(" click sound"));
            // DMSAME, in any case, names no file, so it is not looked up.
            if (!r.againSound.isEmpty() && asciiUpper(r.againSound) != u"DMSAME")
                sound(at, r.againSound, what + QStringLiteral(" repeat sound"));
        }
    }

    void checkItems() {
        const QString section = QStringLiteral("Items");
        // Checked only when TextArea is set. Each of its four fields must be a number, and every
        // error is placed on the TextArea line.
        if (const QString area = issue_.ini(section, QStringLiteral("TextArea")); !area.isEmpty())
            for (int f = 1; f <= 4; ++f)
                numeric(iniPlace(section, QStringLiteral("TextArea")),
                        QStringLiteral("TextArea field %1").arg(f), config::listField(area, f));
        for (const config::ItemDef& item : config::readItems(issue_)) {
            const Place at = iniPlace(section, item.key);
            const QString what = QStringLiteral("item %1").arg(item.key);
            const bool x = numeric(at, what + QStringLiteral(" x"), item.xField);
            const bool y = numeric(at, what + QStringLiteral(" y"), item.yField);
            placedPicture(at, what, item.pictureFile(), item.position().x(), item.position().y(),
                          x && y);
            if (!item.hoverSound.isEmpty())
                sound(at, item.hoverSoundName(), what + QStringLiteral(" hover sound"));
            if (!item.clickSound.isEmpty())
                sound(at, item.clickSoundName(), what + QStringLiteral(" click sound"));
            checkItemCommand(at, what, item);
        }
    }

    // Commands not in itemCommands are errors. DMPICFS checks only the show's first picture.
    // DMFILE and DMINTERNET are resolved like a FILE link from filesFolder_. DMTEXT needs an
    // argument. The other known commands pass unchecked.
    void checkItemCommand(const Place& at, const QString& what, const config::ItemDef& item) {
        const QString command = asciiUpper(item.command);
        const QString argument = item.argument;
        if (!itemCommands().contains(command)) {
            error(at, QStringLiteral("%1 has no command the reader knows: \"%2\"")
                          .arg(what, item.command));
        } else if (command == u"DMPICFS") {
            picture(at, item.showFirstPicture(), what + QStringLiteral(" picture show"));
        } else if (command == u"DMFILE" || command == u"DMINTERNET") {
            const article::LinkTarget t =
                article::resolveLink(issue_, filesFolder_, QStringLiteral("FILE"), {argument});
            target(at, what, argument, t);
        } else if (command == u"DMTEXT" && argument.trimmed().isEmpty()) {
            error(at, what + QStringLiteral(" names no article"));
        }
    }

    // Keys come from the raw index, so every key written is seen. Unknown keys are only warnings,
    // which fail the check only with --strict. A key with no value is accepted.
    void checkEventSounds() {
        const QString section = QStringLiteral("EventsSounds");
        for (const QString& key : ini_.keys(section)) {
            const Place at = iniPlace(section, key);
            if (!eventKeys().contains(key, Qt::CaseInsensitive)) {
                warning(at, QStringLiteral("EventsSounds key \"%1\" names no event").arg(key));
                continue;
            }
            const QString name = issue_.ini(section, key);
            if (!name.isEmpty())
                sound(at, name, QStringLiteral("event sound"));
        }
    }

    // Files and addresses that links and items hand to the desktop.
    void target(const Place& at, const QString& what, const QString& written,
                const article::LinkTarget& t) {
        // Outside and Refused are errors, and a File must exist. Every other kind passes without a
        // check.
        switch (t.kind) {
        case article::LinkTarget::Outside:
            error(at, QStringLiteral("%1 \"%2\" leads outside the issue folder; not followed")
                          .arg(what, written));
            break;
        case article::LinkTarget::Refused:
            error(at, QStringLiteral("%1 \"%2\" is no file or address the reader opens")
                          .arg(what, written));
            break;
        case article::LinkTarget::File:
            if (!config::fileExists(t.path))
                error(at, QStringLiteral("%1 \"%2\" does not exist").arg(what, written));
            break;
        default:
            break;
        }
    }

    // What the link leads to must be there; articles join the walk.
    void link(const Place& at, const MarkupRef& ref) {
        // value(0) gives an empty string for a link without targets.
        const QString written = ref.targets.value(0);
        const article::LinkTarget t =
            article::resolveLink(issue_, filesFolder_, ref.kind, ref.targets);
        const QString what = QStringLiteral("%1 link").arg(ref.command);
        // Returns false for a missing file, so the archive is not opened and the article is not
        // queued.
        const auto mustExist = [&](const QString& folder) {
            if (!config::fileExists(t.path)) {
                error(at, QStringLiteral("%1 target \"%2\" does not exist in %3")
                              .arg(what, written, folder));
                return false;
            }
            return true;
        };
        switch (t.kind) {
        // An article that exists is queued with the link's place. walkArticles then finds it in
        // Texts again, and checks it once.
        case article::LinkTarget::Article:
            if (mustExist(QStringLiteral("Texts")))
                queue_.push_back({written, at});
            break;
        case article::LinkTarget::Video:
            mustExist(QStringLiteral("Videos"));
            break;
        case article::LinkTarget::Archive:
            if (mustExist(QStringLiteral("RARs")) && !archiveOpens(t.path))
                error(at, QStringLiteral("%1 archive \"%2\" cannot be opened").arg(what, written));
            break;
        // The sound is checked by the name as written, not by t.path.
        case article::LinkTarget::Sound:
            sound(at, written, what + QStringLiteral(" sound"));
            break;
        case article::LinkTarget::PictureShow:
            if (t.pictures.value(0).isEmpty())
                error(at, what + QStringLiteral(" shows no picture"));
            for (const QString& name : t.pictures)
                if (!name.isEmpty())
                    picture(at, name, what + QStringLiteral(" picture"));
            break;
        default:
            target(at, what + QStringLiteral(" target"), written, t);
        }
    }

    // The archive counts as opening only when both open and the first header read return 0. close
    // is always called, so rar_ is free for the next archive or for the pack.
    bool archiveOpens(const QString& path) {
        platform::RarEntry entry;
        const bool ok = rar_.open(path) == 0 && rar_.readHeader(entry) == 0;
        rar_.close();
        return ok;
    }

    // A breadth-first walk: the navigation entries come first, then each checked article appends
    // the articles it links to. seen holds canonical paths, so link cycles end, and one article
    // reached through several spellings is checked once. A single engine serves every article.
    void walkArticles() {
        for (const Entry& e : navigationEntries(issue_, ini_))
            queue_.push_back(e);
        if (queue_.empty())
            return;
        platform::NullDialogs dialogs;
        article::ArticleEngine engine(issue_, dialogs);
        // The engine is made headless before it opens any article.
        prepareHeadless(engine, issue_);
        std::set<QString> seen;
        while (!queue_.empty()) {
            const Entry entry = queue_.front();
            queue_.pop_front();
            const QString path = issue_.dataFile(QStringLiteral("Texts"), namePart(entry.article));
            // When the file exists in Texts but articleFile refuses the name, it is reported as
            // leading outside and is not opened. This comes before the test for a missing file, so
            // such a name never gets the "does not exist" message.
            if (config::fileExists(path) && issue_.articleFile(namePart(entry.article)).isEmpty()) {
                error(entry.from,
                      QStringLiteral("article \"%1\" leads outside the issue folder; not followed")
                          .arg(entry.article));
                continue;
            }
            if (!config::fileExists(path)) {
                error(entry.from,
                      QStringLiteral("article \"%1\" does not exist in Texts").arg(entry.article));
                continue;
            }
            const QString real = QFileInfo(path).canonicalFilePath();
            if (!seen.insert(real).second)
                continue;
            checkArticle(engine, path);
        }
    }

    void checkArticle(article::ArticleEngine& engine, const QString& path) {
        // Findings name the article by relativeName.
        const QString file = relativeName(issue_, path);
        const auto bytes = config::readFileUpTo(path, config::limits::kArticleBytes);
        if (!bytes) {
            error({file, 0}, QStringLiteral("cannot be read"));
            return;
        }
        // The reader ends a line at CR (with or without LF): an editor's
        // LF alone joins the lines into one.
        if (const qsizetype lf = bytes->indexOf('\n');
            lf >= 0 && (lf == 0 || bytes->at(lf - 1) != '\r'))
            warning({file, 1}, QStringLiteral("lines end with LF alone; the reader reads such "
                                              "lines as one (save the article with CR LF)"));
        // Lines are decoded in the issue's code page before the scan.
        const ArticleScan scan = scanArticle(article::readArticleLines(*bytes, issue_.codepage()));
        for (const MarkupRef& p : scan.pictures)
            picture({file, p.line}, p.targets.value(0), p.command + QStringLiteral(" picture"));
        for (const MarkupRef& s : scan.sounds)
            sound({file, s.line}, s.targets.value(0), QStringLiteral("#SOUND"));
        // The warning comes once, at the 31st link. Every link is still checked, including those
        // the reader drops.
        for (std::size_t i = 0; i < scan.links.size(); ++i) {
            if (i == 30)
                warning({file, scan.links[i].line},
                        QStringLiteral("more than 30 links on the page; the reader keeps the "
                                       "first 30 (%1 in all)")
                            .arg(scan.links.size()));
            link({file, scan.links[i].line}, scan.links[i]);
        }
        // The article is opened the way the reader opens it. Its stop is reported only when no
        // earlier finding has the same file and line, so a picture already reported missing is not
        // echoed by the engine.
        engine.Otevri_Clanek(path, false, false);
        if (const auto& f = engine.lastFailure(); f && !places_.count({file, f->line}))
            error({file, f->line}, article::describeStop(*f));
    }

    config::IssueConfig& issue_;
    QString filesFolder_;
    platform::RarArchive& rar_;
    platform::SoundLibrary& sounds_;
    QString iniPath_;
    // Parsed once from the raw bytes to give keys and line numbers; values themselves are read
    // through issue_.ini.
    config::ProfileIndex ini_;
    std::vector<Finding> findings_;
    std::set<std::pair<QString, int>> places_;
    std::map<QString, std::optional<QSize>> decoded_;
    // A FIFO queue: articles are checked in the order they are reached.
    std::deque<Entry> queue_;
};

} // namespace

// A fresh Checker each call, so no cache or finding carries over from an earlier check.
std::vector<Finding> checkIssueData(config::IssueConfig& issue, const QString& filesFolder,
                                    platform::RarArchive& rar, platform::SoundLibrary& sounds) {
    return Checker(issue, filesFolder, rar, sounds).run();
}

// The pack is opened once. Each entry's number is tracked so later findings can point at it.
// Unencrypted files are reported but still unpacked, so the data checks can see them.
std::vector<Finding> checkPack(const QString& pack, const QByteArray& password,
                               platform::RarArchive& rar, const QString& target) {
    const Place at{QStringLiteral("Engine.pak"), 0};
    std::vector<Finding> findings;
    if (const int opened = rar.open(pack); opened != 0) {
        findings.push_back(
            {Finding::Error, at,
             QStringLiteral("the data pack cannot be opened (RAR error %1)").arg(opened)});
        return findings;
    }
    int number = 0;
    bool passwordFailed = false;
    platform::RarPass pass;
    pass.before = [&](const platform::RarEntry& entry, int n) {
        number = n;
        if (!(entry.flags & platform::RarEntry::kDirectory) &&
            !(entry.flags & platform::RarEntry::kEncrypted))
            findings.push_back(
                {Finding::Error,
                 {at.file, n},
                 QStringLiteral("entry \"%1\" is not encrypted; the reader refuses the pack")
                     .arg(entry.name)});
        return platform::RarPass::Unpack;
    };
    // After the first password failure, no more per-entry errors are added, since every later
    // entry would fail the same way. Other unpacking errors are reported for each entry.
    pass.after = [&](const platform::RarEntry& entry, int n, int done) {
        if (done != 0 && !passwordFailed) {
            // A wrong password shows as a bad password or as damaged data.
            passwordFailed = done == platform::RarArchive::kBadPassword ||
                             done == platform::RarArchive::kBadData;
            findings.push_back(
                {Finding::Error,
                 {at.file, n},
                 passwordFailed
                     ? QStringLiteral("the pack password does not open entry \"%1\"; the reader "
                                      "starts without the data from here on")
                           .arg(entry.name)
                     : QStringLiteral("entry \"%1\" cannot be unpacked (RAR error %2)")
                           .arg(entry.name, QString::number(done))});
        }
        // true keeps the unpacking going after a failed entry.
        return true;
    };
    const int result = platform::unpackEntries(rar, target, password, pass);
    if (result != platform::RarArchive::kEndOfArchive)
        findings.push_back({Finding::Error,
                            {at.file, number + 1},
                            QStringLiteral("the pack is damaged after entry %1 (RAR error %2)")
                                .arg(number)
                                .arg(result)});
    rar.close();
    return findings;
}

// Looks for Sys/Engine.ini in the folder case-insensitively and requires a regular file.
bool IssueData::hasIni() const {
    return config::fileExists(config::findInFolder(folder, QStringLiteral("Sys/Engine.ini")));
}

// In development mode the issue folder is checked in place, with nothing unpacked. Otherwise the
// pack is unpacked into a new temporary folder owned by data. QTemporaryDir deletes that folder
// with data, so it lives exactly as long as the check. ready is false when no temporary folder can
// be made.
IssueData issueData(const config::StartOptions& options, const QByteArray& packPassword,
                    platform::RarArchive& rar) {
    IssueData data;
    data.folder = options.issueDir;
    if (options.developMode)
        return data;
    data.scratch = std::make_unique<QTemporaryDir>();
    if (!data.scratch->isValid()) {
        data.ready = false;
        return data;
    }
    data.folder = data.scratch->path();
    data.packFindings =
        checkPack(config::findInFolder(options.issueDir, QStringLiteral("Engine.pak")),
                  packPassword, rar, data.folder);
    return data;
}

// Exit codes are 2 when no scratch folder can be made, 1 when the check fails and 0 otherwise.
// With --watch, the event loop's result is returned. Each check unpacks afresh and checks
// everything again.
int runIssueCheck(const config::StartOptions& options, const QByteArray& packPassword,
                  platform::RarArchive& rar, platform::SoundLibrary& sounds,
                  platform::Preferences& preferences, const config::Codepage& codepage,
                  std::FILE* out) {
    // One report: its lines, its summary and whether it fails.
    struct Report {
        QStringList lines;
        QString summary;
        bool failed = false;
    };
    // Each call makes a new IssueData, so the previous scratch folder is deleted when the previous
    // report is done.
    const auto check = [&]() -> std::optional<Report> {
        IssueData data = issueData(options, packPassword, rar);
        if (!data.ready)
            return std::nullopt;
        std::vector<Finding> findings = std::move(data.packFindings);
        config::IssueConfig issue(data.folder, true, codepage, preferences);
        for (Finding& f : checkIssueData(issue, options.issueDir, rar, sounds))
            findings.push_back(std::move(f));
        Report r;
        for (const Finding& f : findings) {
            r.lines << formatFinding(f);
            // With --strict any finding fails the report; without it, only errors do.
            r.failed = r.failed || f.severity == Finding::Error || options.strict;
        }
        r.summary = findingsSummary(findings);
        return r;
    };
    const std::optional<Report> first = check();
    if (!first) {
        std::fprintf(stderr, "vellora: no scratch folder to unpack the pack into\n");
        return 2;
    }
    for (const QString& line : first->lines)
        std::fprintf(out, "%s\n", line.toUtf8().constData());
    std::fprintf(out, "%s\n", first->summary.toUtf8().constData());
    if (!options.watch)
        return first->failed ? 1 : 0;

    // Each change brings a report of what changed since the last one.
    std::fflush(out);
    // The last report's lines, which the next report is compared against.
    QStringList shown = first->lines;
    platform::FolderWatch watch(200);
    QStringList folders;
    for (const QString& f : config::kEditedFolders)
        folders << config::findInFolder(options.issueDir, f);
    watch.watch(folders);
    watch.onChanged = [&](const QSet<QString>&) {
        const std::optional<Report> now = check();
        // A later change whose check cannot get a scratch folder prints nothing, and the last
        // report stays the one compared against.
        if (!now)
            return;
        // Lines are compared as whole texts. A finding whose line number moved, say from 12 to 13,
        // shows once as new and once as "fixed:".
        for (const QString& line : now->lines)
            if (!shown.contains(line))
                std::fprintf(out, "%s\n", line.toUtf8().constData());
        for (const QString& line : std::as_const(shown))
            if (!now->lines.contains(line))
                std::fprintf(out, "fixed: %s\n", line.toUtf8().constData());
        std::fprintf(out, "%s\n", now->summary.toUtf8().constData());
        std::fflush(out);
        shown = now->lines;
    };
    return QCoreApplication::exec();
}

} // namespace vellora::editor
