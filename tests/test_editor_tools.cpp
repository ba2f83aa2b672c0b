// SPDX-License-Identifier: GPL-2.0-or-later
// The editors' whole-issue tools: the check's findings and exit status on
// issues made broken on purpose, the pack's checks on real archives, and the
// web export's pages, links and refusals.
#include "IssueAssets.h"
#include "SoundAssets.h"
#include "article/ArticleEngine.h"
#include "config/Paths.h"
#include "config/ShellTarget.h"
#include "editor/IssueCheck.h"
#include "editor/SiteExport.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/HelperArchive.h"
#include "platform/linux/SdlSound.h"
#include "support/Packed.h"
#include "support/TempIssue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vellora;
using vellora::test::Packed;
using vellora::test::TempIssue;

namespace {

// Joins the lines with CR LF and ends the last one with CR LF too, so every line, the last
// included, is a whole line to the check. For example, {"[Main]", "skladeb=3"} becomes
// "[Main]\r\nskladeb=3\r\n", and the trailing comments in the fixtures then match the line numbers
// in the findings.
QByteArray crlf(const QStringList& lines) {
    return lines.join("\r\n").toUtf8() + "\r\n";
}

// Builds a two-frame GIF of one size, the first frame blue and the second yellow. Tests use it
// wherever a rubric or item picture must exist and decode; its 20x20 size is what the off-screen
// and item-size cases count with.
QByteArray gif(QSize size) {
    QImage normal(size, QImage::Format_RGB32), lit(size, QImage::Format_RGB32);
    normal.fill(Qt::blue);
    lit.fill(Qt::yellow);
    return assets::writeGif({normal, lit});
}

// An issue folder in development form, with what every fixture needs: a
// rubric picture, a sound that plays and an article to link to.
struct Issue : TempIssue {
    // Writes the files that most fixtures name without writing them again: rub.gif, obr.jpg,
    // klik.wav and a one-line Texts/a.txt. A test that needs a clean finding list relies on each
    // of these existing and decoding.
    Issue() {
        write("Pictures/rub.gif", gif({20, 20}));
        write("Pictures/obr.jpg", test::solidPicture({30, 20}, Qt::red, "JPG"));
        write("Sounds/klik.wav", assets::writeWav(0.05, 440, 0.5));
        write("Texts/a.txt", "Text\r\n");
    }
    // The members below are constructed in declaration order, after the TempIssue base.
    // issueConfig takes path(), codepage and preferences, so it has to stay declared after those
    // two members.
    platform::FakePreferences preferences;
    config::Codepage codepage{"windows-1250"};
    platform::HelperArchive rar;
    platform::SdlSound sounds;
    config::IssueConfig issueConfig{path(), true, codepage, preferences};
    // Hands tests the one configuration each Issue builds, so the check, the export and
    // articleFile all read the same folder through the same settings.
    config::IssueConfig& config() { return issueConfig; }

    // Runs the check in memory and formats each finding as the tool prints it, keeping the order
    // checkIssueData returns. Most tests filter or sort the list, but the music test compares it
    // as it comes.
    QStringList check() {
        QStringList lines;
        for (const editor::Finding& f : editor::checkIssueData(config(), path(), rar, sounds))
            lines << editor::formatFinding(f);
        return lines;
    }
    // --check's exit status and its printed lines.
    std::pair<int, QStringList> run(bool strict) {
        // Sets the options as --check on this folder in development form would. strict decides
        // whether warnings alone give a failing status.
        config::StartOptions o;
        o.issueDir = path();
        o.developMode = true;
        o.check = true;
        o.strict = strict;
        // The tool writes to a temporary file rather than to stdout, so its lines can be read
        // back. The rewind is needed because the file position sits at the end after writing.
        std::FILE* out = std::tmpfile();
        const int status = editor::runIssueCheck(o, "", rar, sounds, preferences, codepage, out);
        std::rewind(out);
        // Reads back at most 4096 bytes, then shrinks the buffer to the count fread returned. The
        // outputs these small issues give fit well within that.
        QByteArray text(4096, '\0');
        text.resize(qsizetype(std::fread(text.data(), 1, text.size(), out)));
        std::fclose(out);
        // SkipEmptyParts drops the empty piece after the final newline, so the last element is the
        // summary line.
        return {status, QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts)};
    }
};

TEST(IssueCheck, FindsEveryKindOfProblemOnceAtItsLine) {
    Issue issue;
    // These files begin the way their formats do but hold nothing usable after that, so each
    // exists yet cannot be decoded or opened. That is what separates "cannot be decoded" from
    // "does not exist".
    issue.write("Pictures/rozbity.gif", "GIF89a but nothing more");
    issue.write("Pictures/rozbity.jpg", "no picture at all");
    issue.write("Sounds/rozbity.wav", "RIFF\x10\0\0\0WAVEfmt garbage");
    issue.write("RARs/rozbity.rar", "Rar! but not really");
    issue.write("Sys/Engine.ini",
                crlf({"[Main]",                                                 // 1
                      "PozadiPic=chybi.jpg",                                    // 2
                      "skladeb=three",                                          // 3
                      "[Rubrics]",                                              // 4
                      "1=a.txt,rub.gif,,,,20,100",                              // 5
                      "2=,rub.gif,,,,20,x",                                     // 6
                      "3=b.txt,rozbity.gif,,,,20,200",                          // 7
                      "[Items]",                                                // 8
                      "1=790,10,rub.gif,,,Off,DMOPTION,",                       // 9
                      "2=20,y,rub.gif,,,No y,DMOPTION,",                        // 10
                      "3=20,300,rub.gif,,,Unknown,DMCOFFEE,",                   // 11
                      "4=20,330,rub.gif,nic,,File,DMFILE,../venku.txt",         // 12
                      "5=20,360,rub.gif,,,Text,DMTEXT,c.txt",                   // 13
                      "[EventsSounds]",                                         // 14
                      "dmLinkOver=klik",                                        // 15
                      "dmBogus=klik",                                           // 16
                      "dmOKClick=rozbity"}));                                   // 17
    issue.write("Texts/a.txt", crlf({"Title",                                   // 1
                                     "#PIC chybi.gif",                          // 2
                                     "#PIC rozbity.jpg",                        // 3
                                     "#SOUND nic",                              // 4
                                     "#LNKT Video,VIDEO,nic.avi",               // 5
                                     "#LNKT Archive,ARCHIV,nic.rar",            // 6
                                     "#LNKT Broken,ARCHIV,rozbity.rar",         // 7
                                     "#LNKT Sound,ZVUK,nic.wav",                // 8
                                     "#LNKT Show,PICFS,obr.jpg,chybi2.jpg",     // 9
                                     "#LNKT Out,SOUBOR,../../etc/passwd",       // 10
                                     "#LNKT Script,SOUBOR,javascript:alert(1)", // 11
                                     "#LNKT File,SOUBOR,nic.pdf",               // 12
                                     "#LNKT Article,CLANEK,nic.txt",            // 13
                                     "#LNKT On,CLANEK,B.TXT"}));                // 14
    // A #TXTLIMIT that is not a number stops the layout. The finding carries the engine's own
    // message as it stands, which is why that expected line is not in English.
    issue.write("Texts/b.txt", crlf({"Text", "#TXTLIMIT 20,x", "never"}));
    QStringList many;
    for (int i = 0; i < 31; ++i)
        many << "#LNKT Back,CLANEK,a.txt"; // also a cycle back to a.txt
    issue.write("Texts/c.txt", crlf(many));

    const QString ini = "ERROR Sys/Engine.ini:";
    QStringList expected = {
        ini + "2: PozadiPic \"chybi.jpg\" does not exist in Pictures",
        ini + "3: skladeb is not a number: \"three\"",
        ini + "6: rubric 2 names no article",
        ini + "6: rubric 2 top is not a number: \"x\"",
        ini + "7: rubric 3 picture \"rozbity.gif\" cannot be decoded",
        ini + "9: item 1 lies off the 800x600 screen (790,10 to 810,30)",
        ini + "10: item 2 y is not a number: \"y\"",
        ini + "11: item 3 has no command the reader knows: \"DMCOFFEE\"",
        ini + "12: item 4 hover sound \"nic.wav\" does not exist in Sounds",
        ini + "12: item 4 \"../venku.txt\" leads outside the issue folder; not followed",
        "WARNING Sys/Engine.ini:16: EventsSounds key \"dmBogus\" names no event",
        ini + "17: event sound \"rozbity.wav\" cannot be decoded",
        "ERROR Texts/a.txt:2: #PIC picture \"chybi.gif\" does not exist in Pictures",
        "ERROR Texts/a.txt:3: #PIC picture \"rozbity.jpg\" cannot be decoded",
        "ERROR Texts/a.txt:4: #SOUND \"nic.wav\" does not exist in Sounds",
        "ERROR Texts/a.txt:5: #LNKT link target \"nic.avi\" does not exist in Videos",
        "ERROR Texts/a.txt:6: #LNKT link target \"nic.rar\" does not exist in RARs",
        "ERROR Texts/a.txt:7: #LNKT link archive \"rozbity.rar\" cannot be opened",
        "ERROR Texts/a.txt:8: #LNKT link sound \"nic.wav\" does not exist in Sounds",
        "ERROR Texts/a.txt:9: #LNKT link picture \"chybi2.jpg\" does not exist in Pictures",
        "ERROR Texts/a.txt:10: #LNKT link target \"../../etc/passwd\" leads outside the issue "
        "folder; not followed",
        "ERROR Texts/a.txt:11: #LNKT link target \"javascript:alert(1)\" is no file or address "
        "the reader opens",
        "ERROR Texts/a.txt:12: #LNKT link target \"nic.pdf\" does not exist",
        "ERROR Texts/a.txt:13: #LNKT link target \"nic.txt\" does not exist in Texts",
        "ERROR Texts/b.txt:2: the layout stops at #TXTLIMIT: 'x' není platné celé číslo",
        "WARNING Texts/c.txt:31: more than 30 links on the page; the reader keeps the first 30 "
        "(31 in all)",
    };
    // Both lists are sorted so the test does not depend on the order of findings. They are
    // compared as joined text so that a failure prints the whole difference.
    QStringList found = issue.check();
    found.sort();
    expected.sort();
    EXPECT_EQ(found.join('\n').toStdString(), expected.join('\n').toStdString());
}

// An article that is a link out of the issue is no article of it, for the
// check as for the reader. Line ends the reader does not know are said, and
// each finding stays one line whatever the article holds.
TEST(IssueCheck, ArticlesLinkedOutOfTheIssueAndLinesEndingInLf) {
    // ven.txt is a symbolic link to a file in another folder. lf.txt ends its lines with LF alone,
    // which the reader reads as a single line.
    Issue issue;
    TempIssue outside;
    outside.write("tajne.txt", "Tajne\r\n");
    issue.write("Sys/Engine.ini", crlf({"[Rubrics]", "1=a.txt,rub.gif,,,,20,100"}));
    issue.write("Texts/a.txt",
                crlf({"Title", "#LNKT Ven,CLANEK,ven.txt", "#LNKT Lf,CLANEK,lf.txt"}));
    // ASSERT because without the link the finding about leading outside the issue cannot arise.
    ASSERT_TRUE(QFile::link(outside.file("tajne.txt"), issue.file("Texts/ven.txt")));
    issue.write("Texts/lf.txt", "Title\n#PIC chybi.gif\n");
    const QStringList found = issue.check();
    EXPECT_TRUE(found.contains(
        "ERROR Texts/a.txt:2: article \"ven.txt\" leads outside the issue folder; not followed"))
        << found.join('\n').toStdString();
    EXPECT_TRUE(found.contains("WARNING Texts/lf.txt:1: lines end with LF alone; the reader "
                               "reads such lines as one (save the article with CR LF)"))
        << found.join('\n').toStdString();
    // Whatever an article holds, each formatted finding has to stay a single line of output.
    for (const QString& line : found)
        EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();
    // articleFile refuses the linked-out article by giving an empty path, while it still resolves
    // an article that lies inside the folder. This is the same rule the check applies.
    EXPECT_TRUE(issue.config().articleFile("ven.txt").isEmpty());
    EXPECT_FALSE(issue.config().articleFile("a.txt").isEmpty());
}

TEST(IssueCheck, MusicPiecesMustExistAndDecode) {
    Issue issue;
    issue.write("Sys/Engine.ini", crlf({"[Main]", "skladeb=3"}));
    issue.write("Sounds/Hudba_1.dmm", assets::writeModule("t", {60, 62}, 16, 6));
    issue.write("Sounds/Hudba_2.dmm", "not a module");
    EXPECT_EQ(issue.check(),
              QStringList({"ERROR Sys/Engine.ini:2: music piece \"Hudba_2.dmm\" cannot be decoded",
                           "ERROR Sys/Engine.ini:2: music piece \"Hudba_3.dmm\" does not exist in "
                           "Sounds"}));
}

TEST(IssueCheck, ExitStatusAndSummary) {
    // A warning alone gives status 0, unless the run is strict, when it gives 1. An error gives 1
    // either way. The summary counts problems and files, and in every case its wording is checked
    // exactly.
    const struct {
        const char* what;
        QByteArray ini;
        bool strict;
        int status;
        const char* summary;
    } cases[] = {
        {"clean", "[Rubrics]\r\n1=a.txt,rub.gif,,,,0,0\r\n", false, 0, "0 problems in 0 files"},
        {"a warning", "[EventsSounds]\r\ndmNothing=klik\r\n", false, 0, "1 problem in 1 file"},
        {"a warning, strict", "[EventsSounds]\r\ndmNothing=klik\r\n", true, 1,
         "1 problem in 1 file"},
        {"an error", "[Rubrics]\r\n1=nic.txt,rub.gif,,,,0,0\r\n", false, 1, "1 problem in 1 file"},
    };
    for (const auto& c : cases) {
        Issue issue;
        issue.write("Sys/Engine.ini", c.ini);
        const auto [status, lines] = issue.run(c.strict);
        EXPECT_EQ(status, c.status) << c.what;
        // value() gives an empty string when there are no lines at all, so empty output fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(lines.value(lines.size() - 1), c.summary) << c.what;
    }
}

TEST(IssueCheck, ThePackIsCheckedAsTheReaderUnpacksIt) {
    const QByteArray password = "heslo-testu";
    Packed packs;
    // Both packs have every entry encrypted with the password. The tampered pack then gets
    // Texts/a.txt added from a plain source folder without -p, so that one entry is stored
    // unencrypted.
    const QString good = packs.make("good.pak", {{"Sys/Engine.ini", "[Main]\r\n"}},
                                    {"-p" + QString::fromLatin1(password)});
    // A file added by hand, without the password.
    const QString tampered = packs.make("tampered.pak", {{"Sys/Engine.ini", "[Main]\r\n"}},
                                        {"-p" + QString::fromLatin1(password)});
    packs.dir.write("src-tampered.pak/Texts/a.txt", "x");
    packs.pack("tampered.pak", packs.dir.file("src-tampered.pak"), {"Texts/a.txt"});
    packs.dir.write("garbage.pak", "not a rar at all");

    // The expected lines always name the pack Engine.pak, whatever the file is called. In them,
    // the good pack's only entry stands at 1, the added entry at 2, and a pack that does not open
    // at 0.
    const struct {
        QString pack;
        QByteArray password;
        QStringList findings;
    } cases[] = {
        {good, password, {}},
        {tampered,
         password,
         {"ERROR Engine.pak:2: entry \"Texts/a.txt\" is not encrypted; the reader refuses the "
          "pack"}},
        {good,
         "wrong",
         {"ERROR Engine.pak:1: the pack password does not open entry \"Sys/Engine.ini\"; the "
          "reader starts without the data from here on"}},
        {packs.dir.file("garbage.pak"),
         password,
         {"ERROR Engine.pak:0: the data pack cannot be opened (RAR error 13)"}},
    };
    for (const auto& c : cases) {
        TempIssue target;
        platform::HelperArchive rar;
        QStringList lines;
        for (const editor::Finding& f : editor::checkPack(c.pack, c.password, rar, target.path()))
            lines << editor::formatFinding(f);
        EXPECT_EQ(lines, c.findings) << c.pack.toStdString();
        // Only a pack that passes every check is expected to have its data unpacked into the
        // target folder.
        if (c.findings.isEmpty()) {
            EXPECT_TRUE(QFile::exists(target.file("Sys/Engine.ini")));
        }
    }
}

// --- the web export

QString read(const QString& path) {
    // A missing or unreadable file reads as an empty string, so the contains checks on it fail
    // rather than the test stopping.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The issue exported into out, and its notes as printed.
QStringList exportNotes(Issue& issue, const QString& out) {
    QStringList notes;
    for (const editor::Finding& f : editor::exportSite(issue.config(), issue.path(), out).notes)
        notes << editor::formatFinding(f);
    return notes;
}

QStringList filesBelow(const QString& dir) {
    // Cuts the folder and its slash from each path, then sorts. For example, with dir "/t/out",
    // "/t/out/articles/a.html" becomes "articles/a.html".
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(dir.size() + 1);
    files.sort();
    return files;
}

// A thousand articles each link to the next, and the last one links back to the first. The export
// has to count each page once and finish the walk.
TEST(SiteExport, ACycleOfAThousandArticlesIsWrittenOnce) {
    Issue issue;
    // Small pages: the walk is what is tested, not the pictures.
    issue.write("Sys/Engine.ini",
                "[Rubrics]\r\n1=c0.txt,rub.gif,,,,20,100\r\n[Items]\r\nTextArea=0,0,40,20\r\n");
    // The last page's link is "C0.TXT". A summary of exactly 1000 articles, with c999 linking to
    // "c0.html", shows that the capitalised name was taken as the first page and not written as a
    // new one.
    const int count = 1000;
    // The link that closes the cycle names the first page in capitals: it
    // is the same page all the same.
    for (int i = 0; i < count; ++i)
        issue.write(QString("Texts/c%1.txt").arg(i),
                    QString("Page %1\r\n#LNKT Next,CLANEK,%2\r\n")
                        .arg(i)
                        .arg(i + 1 < count ? QString("c%1.txt").arg(i + 1) : QString("C0.TXT"))
                        .toLatin1());
    TempIssue out;
    const editor::SiteSummary summary =
        editor::exportSite(issue.config(), issue.path(), out.path());
    EXPECT_EQ(summary.articles, count);
    EXPECT_TRUE(summary.notes.empty());
    EXPECT_TRUE(read(out.file("articles/c999.html")).contains("href=\"c0.html\""));
    // The page picture's width comes from the TextArea in [Items], 40 here, which keeps the
    // thousand pictures small.
    EXPECT_EQ(QImage(out.file("articles/c0.png")).width(), 40);
}

// The three expected notes come from the relative path out of the issue, the absolute path and the
// video that is a link to the outside file. No file with "secret" in its name may reach the site.
TEST(SiteExport, NothingLeavesTheIssueAndNamesAreMadeSafe) {
    Issue issue;
    TempIssue outside;
    outside.write("secret.txt", "not the issue's");
    issue.write("Sys/Engine.ini", crlf({"[Main]", "Title=<Diskmag & co>", "[Rubrics]",
                                        "1=x y&z.txt,rub.gif,,,,20,100", "[Pictures]",
                                        "obr.jpg=Caption <b>not bold</b>"}));
    issue.write(
        "Texts/x y&z.txt",
        crlf({"Text <script>alert(1)</script>",
              "#LNKT Out,SOUBOR," + QDir(issue.path()).relativeFilePath(outside.file("secret.txt")),
              "#LNKT Abs,SOUBOR," + outside.file("secret.txt"), "#LNKT Show,PICFS,obr.jpg",
              "#LNKT Sound,ZVUK,klik", "#LNKT Linked out,VIDEO,ven.avi", "#LNKT One,SOUBOR,a/x.txt",
              "#LNKT Other,SOUBOR,b/x.txt", "#LNKT Doc,CLANEK,dup.doc", "#LNKT Txt,CLANEK,dup.txt",
              "#LNKP obr.jpg,PICFS,obr.jpg"}));
    // A link inside the issue to a file outside it.
    QDir().mkpath(issue.file("Videos"));
    QFile::link(outside.file("secret.txt"), issue.file("Videos/ven.avi"));
    issue.write("a/x.txt", "a");
    issue.write("b/x.txt", "b");
    issue.write("Texts/dup.doc", "doc\r\n");
    issue.write("Texts/dup.txt", "txt\r\n");
    TempIssue out;
    const QStringList notes = exportNotes(issue, out.path());
    ASSERT_EQ(notes.size(), 3) << notes.join('\n').toStdString();
    for (const QString& n : notes)
        EXPECT_TRUE(n.endsWith("leads outside the issue; not followed")) << n.toStdString();

    const QStringList files = filesBelow(out.path());
    EXPECT_EQ(files.filter("secret").size(), 0) << files.join(' ').toStdString();
    // Characters unsafe in names are written as "_" followed by their hex code. For example, "x
    // y&z.txt" becomes "x_20y_26z.html", with the space as 20 and "&" as 26.
    EXPECT_TRUE(files.contains("articles/x_20y_26z.html")) << files.join(' ').toStdString();
    EXPECT_TRUE(files.contains("files/Sounds/klik.wav"));
    EXPECT_TRUE(files.contains("pictures/obr.jpg.png"));
    // Names that come out the same are numbered, not written over.
    EXPECT_EQ(read(out.file("files/Files/x.txt")) + read(out.file("files/Files/x-2.txt")), "ab");
    EXPECT_TRUE(read(out.file("articles/dup.html")).contains("<div class=\"text\">doc"));
    EXPECT_TRUE(read(out.file("articles/dup-2.html")).contains("<div class=\"text\">txt"));

    // The article's text, the issue's title and the picture caption all come out with < > &
    // written as entities, so nothing from the issue becomes markup on the page.
    const QString page = read(out.file("articles/x_20y_26z.html"));
    EXPECT_TRUE(page.contains("Text &lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_FALSE(page.contains("<script"));
    // Named by the article's first line, as a screen reader names it; a
    // picture link by its caption.
    EXPECT_TRUE(page.contains(
        "<title>&lt;Diskmag &amp; co&gt; – Text &lt;script&gt;alert(1)&lt;/script&gt;</title>"));
    EXPECT_TRUE(page.contains("alt=\"Caption &lt;b&gt;not bold&lt;/b&gt;\""));
    EXPECT_TRUE(read(out.file("index.html")).contains("href=\"articles/x_20y_26z.html\""));
    EXPECT_TRUE(read(out.file("shows/show-1.html"))
                    .contains("<figcaption>Caption &lt;b&gt;not bold&lt;/b&gt;</figcaption>"));
}

TEST(SiteExport, PicturesBehindLinksAreNotReadAndGalleriesHoldWhatExists) {
    // pozadi.jpg, venku.jpg and rubvenku.gif are links to magenta pictures outside the issue. "a
    // b.jpg" and "a_b.jpg" are real pictures whose names clash once they are made safe.
    Issue issue;
    TempIssue outside;
    // The outside pictures are magenta, which nothing of the issue is.
    outside.write("cizi.jpg", test::solidPicture({30, 20}, Qt::magenta, "JPG"));
    QImage magenta(20, 20, QImage::Format_RGB32);
    magenta.fill(Qt::magenta);
    outside.write("cizi.gif", assets::writeGif({magenta, magenta}));
    for (const char* name : {"pozadi.jpg", "venku.jpg"})
        QFile::link(outside.file("cizi.jpg"), issue.file(QString("Pictures/") + name));
    QFile::link(outside.file("cizi.gif"), issue.file("Pictures/rubvenku.gif"));
    issue.write("Pictures/a b.jpg", test::solidPicture({10, 10}, Qt::blue, "JPG"));
    issue.write("Pictures/a_b.jpg", test::solidPicture({12, 12}, Qt::red, "JPG"));
    issue.write(
        "Sys/Engine.ini",
        crlf({"[Main]", "PozadiPic=pozadi.jpg", "[Rubrics]", "1=a.txt,rubvenku.gif,,,,20,100",
              "2=p.txt,rub.gif,,,,20,160", "3=g.txt,rub.gif,,,,20,220", "[Items]",
              "1=10,500,rub.gif,,,obr.jpg,DMPICFS,", "2=10,530,rub.gif,,,venku.jpg,DMPICFS,"}));
    // The picture refused on p.txt's second line ends that page there, so "Dole" is not expected
    // to be laid out.
    issue.write("Texts/p.txt", crlf({"Nahoře", "#PIC venku.jpg", "Dole"}));
    issue.write("Texts/g.txt", crlf({"#LNKT Obrázky,PICFS,obr.jpg,a b.jpg,a_b.jpg,,nikde.jpg"}));
    TempIssue out;
    const QString all = exportNotes(issue, out.path()).join('\n');
    // Each refusal is said, where the issue names the picture.
    for (const char* where :
         {"Sys/Engine.ini:2: picture \"pozadi.jpg\"", "Sys/Engine.ini:4: picture \"rubvenku.gif\"",
          "Texts/p.txt:2: picture \"venku.jpg\"", "Sys/Engine.ini:9: picture \"venku.jpg\""})
        EXPECT_TRUE(all.contains(where)) << where << "\n" << all.toStdString();
    // The page stops at the refused picture, and says so with its line.
    EXPECT_TRUE(all.contains("Texts/p.txt:2: the page stops here")) << all.toStdString();
    // Nothing of the outside pictures is on the site: no magenta anywhere.
    for (const QString& png : filesBelow(out.path()).filter(".png")) {
        const QImage img(out.file(png));
        // Every second pixel in both directions is sampled. Magenta counts as red and blue above
        // 200 with green below 60, which leaves room for the colour drift of JPEG while staying
        // clear of the issue's blue, red and yellow.
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) {
                const QColor c(img.pixel(x, y));
                ASSERT_FALSE(c.red() > 200 && c.green() < 60 && c.blue() > 200)
                    << png.toStdString() << " " << x << "," << y;
            }
    }
    // The link's gallery: the pictures that exist, to the first empty slot,
    // each in a file of its own although their names come out the same.
    // (The item's list runs on into its command word, as the viewer's does,
    // so its show ends after its first picture.)
    const QString gallery = read(out.file("shows/show-2.html"));
    EXPECT_EQ(gallery.count("<img"), 3) << gallery.toStdString();
    EXPECT_FALSE(gallery.contains("Pictures.png"));
    EXPECT_EQ(filesBelow(out.path()).filter("pictures/").size(), 3)
        << filesBelow(out.path()).join(' ').toStdString();
}

TEST(SiteExport, AFailedWriteAndAPackThatDoesNotOpenFailTheExport) {
    Issue issue;
    issue.write("Sys/Engine.ini", crlf({"[Rubrics]", "1=a.txt,rub.gif,,,,20,100"}));
    // force lets the export write into a folder that already holds files. The first run fails
    // because a plain file stands where the articles folder must go, and runSiteExport then
    // returns 1.
    config::StartOptions o;
    o.issueDir = issue.path();
    o.developMode = true;
    o.force = true;
    TempIssue out;
    // A file where the export needs a folder.
    out.write("articles", "in the way");
    o.exportSite = out.path();
    EXPECT_EQ(editor::runSiteExport(o, "", issue.rar, issue.preferences, issue.codepage), 1);

    // --force writes over an earlier site, never through a link in it.
    TempIssue elsewhere;
    TempIssue again;
    // One link points to a file that does not exist yet and one points to a whole folder. If the
    // export wrote through either of them, files would appear in elsewhere, so elsewhere must stay
    // empty while articles/a.html becomes a real file.
    QDir().mkpath(again.file("screen"));
    QFile::link(elsewhere.file("victim.png"), again.file("screen/screen.png"));
    QFile::link(elsewhere.path(), again.file("articles"));
    o.exportSite = again.path();
    EXPECT_EQ(editor::runSiteExport(o, "", issue.rar, issue.preferences, issue.codepage), 0);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFileInfo(again.file("articles/a.html")).isFile());

    // A shipped issue whose password does not open its pack.
    Packed p;
    // The pack is made with one password and the export is given another. Outside development form
    // the issue comes from Engine.pak, so the export cannot read the issue and returns 1.
    const QString pack = p.make("Engine.pak", {{"Sys/Engine.ini", "[Main]\r\n"}}, {"-pjine"});
    TempIssue shipped, site;
    QFile::copy(pack, shipped.file("Engine.pak"));
    o.issueDir = shipped.path();
    o.developMode = false;
    o.exportSite = site.path();
    EXPECT_EQ(editor::runSiteExport(o, "spatne", issue.rar, issue.preferences, issue.codepage), 1);
}

TEST(IssueCheck, TheCheckAndTheReaderAgreeOnWhereLinksLead) {
    // What the check says of a link, against what the reader does with it:
    // an archive it lacks falls back to the issue's first archive; a file
    // that leads out of the issue, by name or through a link, opens nothing.
    Issue issue;
    TempIssue outside;
    outside.write("tajne.pdf", "%PDF");
    // odkaz.pdf lies inside the issue but is a link to a file outside it, so it should behave like
    // "../mimo.pdf".
    QFile::link(outside.file("tajne.pdf"), issue.file("odkaz.pdf"));
    Packed p;
    QDir().mkpath(issue.file("RARs"));
    // The issue's only archive is Prog_1.rar. A missing chybi.rar still opens, per readerOpens,
    // because the reader falls back to this first archive, and the check, agreeing, reports
    // nothing.
    QFile::copy(p.make("Prog_1.rar", {{"hra.txt", "hra"}}), issue.file("RARs/Prog_1.rar"));
    issue.write("soubor.pdf", "%PDF");
    const struct {
        const char *kind, *target;
        bool readerOpens;
        const char* finding; // "" when the check finds nothing
    } cases[] = {
        {"SOUBOR", "soubor.pdf", true, ""},
        {"SOUBOR", "chybi.pdf", false, "does not exist"},
        {"SOUBOR", "../mimo.pdf", false, "leads outside the issue"},
        {"SOUBOR", "odkaz.pdf", false, "leads outside the issue"},
        {"ARCHIV", "chybi.rar", true, ""},
    };
    for (const auto& c : cases) {
        // The reader: the desktop's opener for a file, the archive dialog's
        // archive for an archive.
        const QString target = QString::fromLatin1(c.target);
        // For an archive the reader opens what archiveFor resolves. For a file it opens the shell
        // target, and only when shellTarget resolves the name and the local file exists.
        const bool opens =
            QString(c.kind) == u"ARCHIV"
                ? config::fileExists(article::archiveFor(issue.path(), target))
                : config::shellTarget(target, issue.path()).has_value() &&
                      config::fileExists(config::shellTarget(target, issue.path())->toLocalFile());
        EXPECT_EQ(opens, c.readerOpens) << c.target;
        // Each case rewrites Engine.ini and l.txt, so findings from earlier cases cannot remain.
        // Only the findings about l.txt are compared.
        issue.write("Sys/Engine.ini", crlf({"[Rubrics]", "1=l.txt,rub.gif,,,,20,100"}));
        issue.write("Texts/l.txt",
                    crlf({QStringLiteral("#LNKT x,%1,%2").arg(QLatin1String(c.kind), target)}));
        const QStringList found = issue.check().filter("Texts/l.txt");
        // An empty finding string means the check must say nothing about the link at all.
        if (!*c.finding)
            EXPECT_TRUE(found.isEmpty()) << c.target << ": " << found.join('\n').toStdString();
        else
            EXPECT_TRUE(found.join('\n').contains(c.finding))
                << c.target << ": " << found.join('\n').toStdString();
    }
}

TEST(IssueCheck, TheToolsReadNavigationFieldsAsTheReaderDoes) {
    // Item pictures count by their name part alone, and sounds lose their
    // extension: the check finds them where the reader does, and the export
    // draws the item at its picture's size.
    const struct {
        const char* picture;
        const char* sound;
        const char* show;
    } cases[] = {
        {"rub.gif", "klik.wav", "obr.jpg"},
        {"C:\\Magazin\\Pictures\\rub.gif", "klik.WAV", "C:\\Obrazky\\obr.jpg"},
        {"..\\rub.gif", "klik", "..\\obr.jpg"},
    };
    for (const auto& c : cases) {
        Issue issue;
        issue.write("Sys/Engine.ini",
                    crlf({"[Rubrics]", "1=a.txt,rub.gif,,,,20,100", "[Items]",
                          QStringLiteral("1=30,40,%1,%2,%2,Obrázky,DMTEXT,a.txt")
                              .arg(QLatin1String(c.picture), QLatin1String(c.sound)),
                          QStringLiteral("2=60,40,rub.gif,,,%1,DMPICFS").arg(c.show)}));
        // A finding about the items in any of these forms would mean the check looks somewhere
        // other than the reader does.
        const QStringList found = issue.check().filter("item");
        EXPECT_TRUE(found.isEmpty()) << c.picture << ": " << found.join('\n').toStdString();
        TempIssue out;
        editor::exportSite(issue.config(), issue.path(), out.path());
        // The item stands at 30,40 with the 20x20 rub.gif, so the export writes its area as 30,40
        // to 50,60. That only happens if the picture was found and measured whichever form named
        // it.
        EXPECT_TRUE(read(out.file("index.html")).contains("30,40,50,60")) << c.picture;
    }
}

} // namespace
