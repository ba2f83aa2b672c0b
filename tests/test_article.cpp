// SPDX-License-Identifier: GPL-2.0-or-later
#include "article/ArticleIndex.h"
#include "article/Colors.h"
#include "article/Markup.h"
#include "article/ReadingText.h"
#include "config/Codepage.h"

#include <gtest/gtest.h>

using namespace vellora;
using namespace Qt::Literals::StringLiterals;
using article::NactiUdaje;

namespace {

// "word|p1|p2" for each command, joined with " ; ".
QString describe(const std::vector<article::TCommand>& commands) {
    // Each command becomes its name followed by its parameters, all joined by '|', so a command
    // without parameters still ends in a bar: "#RESETPOS" gives "#RESETPOS|".
    QStringList out;
    for (const auto& c : commands) {
        // Every command's ParamCount must agree with its Params list, checked in passing for every
        // case of the table.
        EXPECT_EQ(c.ParamCount, c.Params.size());
        out << QStringList{c.Name, c.Params.join(u'|')}.join(u'|');
    }
    return out.join(QStringLiteral(" ; "));
}

} // namespace

// The table fixes how a line is cut. A '#' starts a new command even with no blank before it, and
// the character just before it is lost ("CENTER#FONT" leaves "CENTE"). Text before the first '#'
// is a command of its own, with its first word as the name. A second blank after the name stays in
// the first parameter ("#FONT  Arial" gives " Arial"). Two commas in a row give no empty parameter
// ("a.jpg,,x" gives "a.jpg" and ",x"), and a trailing comma adds nothing.
TEST(NactiUdaje, CutsLinesIntoCommandsAndParameters) {
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"#FONT Arial,12,X--,clRed #ALIGN CENTER", "#FONT|Arial|12|X--|clRed ; #ALIGN|CENTER"},
        {"#ALIGN CENTER#FONT Arial,12,---,clRed", "#ALIGN|CENTE ; #FONT|Arial|12|---|clRed"},
        {"#font arial,12,---,clred", "#font|arial|12|---|clred"},
        {"#FONT  Arial,12,---,clRed", "#FONT| Arial|12|---|clRed"},
        {"#TXTLIMIT 20, 500", "#TXTLIMIT|20| 500"},
        {"#PIC a.jpg,,x", "#PIC|a.jpg|,x"},
        {"#PIC a.jpg,", "#PIC|a.jpg"},
        {"Top #1", "Top| ; #1|"},
        {"Nadpis #ALIGN CENTER", "Nadpis| ; #ALIGN|CENTER"},
        {"Just text", "Just|text"},
        {"#RESETPOS", "#RESETPOS|"},
        {"#RESETPOS ", "#RESETPOS|"},
        {"#RESETPOS #DEFTEXT", "#RESETPOS| ; #DEFTEXT|"},
        {"#ALIGN LEFT #", "#ALIGN|LEFT"},
        {" #FONT Arial", "| ; #FONT|Arial"},
        {"#", "#|"},
        {"##", "|"}, // the first piece loses its only character: text
        {"#A ##B", "#A| ; #B|"},
        {" ", " |"},
    };
    // The line itself goes with each failure, so a broken case shows which input it was.
    for (const auto& c : cases)
        EXPECT_EQ(describe(NactiUdaje(QString::fromUtf8(c.line))), QString::fromUtf8(c.expected))
            << c.line;
}

// Neither the number of commands on one line nor the number of parameters of one command is
// capped: 200 commands and 501 parameters all come back.
TEST(NactiUdaje, TablesGrowWithoutLimit) {
    QString many;
    for (int i = 0; i < 200; ++i)
        many += QStringLiteral("#X%1 ").arg(i);
    EXPECT_EQ(NactiUdaje(many).size(), 200u);

    QString params = QStringLiteral("#LNKT a");
    // One "a" followed by t0 to t499 makes 501 parameters, so t499 is the last of them.
    for (int i = 0; i < 500; ++i)
        params += QStringLiteral(",t%1").arg(i);
    const auto commands = NactiUdaje(params);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].ParamCount, 501);
    EXPECT_EQ(commands[0].P(501), QStringLiteral("t499"));
    EXPECT_EQ(commands[0].P(502), QString());
    EXPECT_EQ(commands[0].P(0), QString());
}

// CR LF and a lone CR each end a line, a lone LF stays inside its line, blanks, tabs and a NUL
// byte are kept as characters, and Ctrl-Z ends the article: nothing after it is read, even on the
// same line.
TEST(ArticleLines, EndAtCrLfOrLoneCrAndStopAtCtrlZ) {
    // The bytes are decoded through this codepage, which the last case relies on for its accented
    // letters.
    const config::Codepage cp("windows-1250");
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb\r\n", {"a\nb"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"  kept as is \t\r\n", {"  kept as is \t"}},
        {"a\r\nb\x1A\r\nhidden\r\n", {"a", "b"}},
        {"\x1A"
         "all hidden",
         {}},
        {"", {}},
        {QByteArray("nul\0byte\r\n", 10), {QString::fromLatin1("nul\0byte", 8)}},
        {"\xE8\xED\x9Alo", {QStringLiteral("číšlo")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(article::readArticleLines(c.bytes, cp), c.lines) << c.bytes.toStdString();
}

// Colours come back with red in the low byte, so clRed is 0x0000FF. Names match in any case and
// "xxNavy" reads like clNavy; an unknown, empty or too short name gives white. After K the number
// may be decimal, $-hex or 0x-hex, and K-1 sets every bit.
TEST(ZjistiBarvu, NamesNumbersAndWhiteForTheRest) {
    const struct {
        const char* text;
        article::Colour expected;
    } cases[] = {
        {"clRed", 0x0000FF},     {"clred", 0x0000FF},    {"CLAQUA", 0xFFFF00},
        {"xxNavy", 0x800000},    {"clOrange", 0xFFFFFF}, {"", 0xFFFFFF},
        {"c", 0xFFFFFF},         {"K$0000FF", 0x0000FF}, {"k255", 0x0000FF},
        {"K0x00FF00", 0x00FF00}, {"K-1", 0xFFFFFFFF},    {"clBlack", 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(article::ZjistiBarvu(QString::fromLatin1(c.text)), c.expected) << c.text;
    // Unlike an unknown name, which falls back to white, a K with no number, a word, blanks around
    // the digits or a lone $ throws ConversionError.
    for (const char* bad : {"K", "Kred", "K 12 ", "K$"})
        EXPECT_THROW(article::ZjistiBarvu(QString::fromLatin1(bad)), article::ConversionError)
            << bad;
}

TEST(ColorSlots, FillAndShiftWithinTheByteRange) {
    article::TColorSlot slot;
    article::FillCol(slot, 0x336699);
    EXPECT_EQ(std::tie(slot.R, slot.G, slot.B), std::make_tuple(0x99, 0x66, 0x33));
    // ChangeCol adds to each channel and clamps to 0..255: R 153 + 200 gives 255, G 102 - 200
    // gives 0, B stays 0x33, and Color is rebuilt from them as 0x3300FF.
    article::ChangeCol(slot, 200, -200, 0);
    EXPECT_EQ(std::tie(slot.R, slot.G, slot.B), std::make_tuple(255, 0, 0x33));
    EXPECT_EQ(slot.Color, 0x3300FFu);
}

TEST(ArticleIndex, FindsWhatThePageShowsByItsWordsWhateverTheirCaseAndMarks) {
    article::ArticleIndex index;
    // Lines count from 1 and include command-only lines, so the sentence here is a.txt:2 and
    // "koňský povoz" is a.txt:6.
    index.add("a.txt", "Koně",
              {"#FONT Verdana,12,X--,clYellow #ALIGN CENTER", "Příliš žluťoučký kůň úpěl",
               "#LNKT Ďábelské ódy,CLANEK,b.txt", "#PIC konik.jpg,Kůň na louce",
               "#LNKT Obrázky,PICFS,zlutoucky.jpg", "koňský povoz"});
    index.add("b.txt", "Ódy", {"Ódy na koně", "#SOUND kun", "Koň"});
    index.add("c.txt", "Кот", {"Жёлтый кот", "Большой ДОМ"});
    // The "kon" row shows the ranking: "Koň" alone at b.txt:3 comes first as a whole word, then
    // the partial matches "koňský" at a.txt:6 and "koně" at b.txt:1, a.txt before b.txt as they
    // were added.
    const struct {
        const char* query;
        QStringList lines; // "file:line" of the hits, best first
    } cases[] = {
        {"zlutoucky kun", {"a.txt:2"}},             // no diacritics, any case
        {"KŮŇ ŽLUŤOUČKÝ", {"a.txt:2"}},             // any order
        {"dabelske", {"a.txt:3"}},                  // inside a text link
        {"ody", {"a.txt:3", "b.txt:1"}},            // in the issue's order
        {"kon", {"b.txt:3", "a.txt:6", "b.txt:1"}}, // a whole word above parts of words
        {"koni", {}},                               // not in a picture's caption or name
        {"verdana", {}},                            // not in a command
        {"zlutoucky.jpg", {}},                      // not in a link's target
        {"kun povoz", {}},                          // every word, in one line
        {"дом", {"c.txt:2"}},                       // other scripts: their own letters,
        {"КОТ", {"c.txt:1"}},                       // any case
        {"жел", {"c.txt:1"}},                       // with marks or without
        {"кит", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        QStringList got;
        for (const auto& hit : index.find(QString::fromUtf8(c.query)))
            got << QStringLiteral("%1:%2").arg(hit.file).arg(hit.line);
        EXPECT_EQ(got, c.lines) << c.query;
    }
    // The marks stand on the words in the text as shown.
    const auto hit = index.find(QStringLiteral("kun zlutoucky")).front();
    QStringList marked;
    // Each mark is a start and a length into hit.text, counted in characters of the text as shown,
    // diacritics and all.
    for (const auto& [start, length] : hit.marks)
        marked << hit.text.mid(start, length);
    EXPECT_EQ(marked, (QStringList{QStringLiteral("žluťoučký"), QStringLiteral("kůň")}));

    // Of a line of megabytes a hit shows a window round the word, marked.
    article::ArticleIndex big;
    // One line of about four million characters with the word in the middle.
    big.add("d.txt", "Dlouhy",
            {QString(2'000'000, u'a') + QStringLiteral(" kůň ") + QString(2'000'000, u'b')});
    const auto far = big.find(QStringLiteral("kun"));
    ASSERT_EQ(far.size(), 1u);
    // The shown text is cut to a window of at most kShownChars plus two characters, and the mark's
    // offsets count within that window, not within the original line.
    EXPECT_LE(far[0].text.size(), article::ArticleIndex::kShownChars + 2);
    ASSERT_EQ(far[0].marks.size(), 1u);
    EXPECT_EQ(far[0].text.mid(far[0].marks[0].first, far[0].marks[0].second),
              QStringLiteral("kůň"));
}

namespace {

// The sentences of a page's rows, one a string, as a listener hears them.
QStringList sentencesOf(const QStringList& rows) {
    const article::ReadingText r(rows);
    QStringList out;
    const auto& starts = r.sentenceStarts();
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const int end = i + 1 < starts.size() ? starts[i + 1] : r.size();
        // simplified() folds the row breaks and blanks between pieces into single spaces, so the
        // expectations read as plain sentences.
        out << r.text().mid(starts[i], end - starts[i]).simplified();
    }
    return out;
}

} // namespace

// The cases keep a sentence going past abbreviations (např., tj., č.), dates and amounts (3. 5.
// 2024, 3.50) and an initial (J.), and keep a closing quote after the full stop with its sentence.
// With no rows at all there is still one empty sentence.
TEST(ReadingText, SplitsCzechSentencesWhereAListenerWould) {
    const struct {
        QStringList rows;
        QStringList sentences;
    } cases[] = {
        {{u"Jedna věta. Druhá věta! Třetí?"_s}, {u"Jedna věta."_s, u"Druhá věta!"_s, u"Třetí?"_s}},
        {{u"Je to např. Praha, tj. hlavní město č. 1. Konec."_s},
         {u"Je to např. Praha, tj. hlavní město č. 1."_s, u"Konec."_s}},
        {{u"Vyšlo 3. 5. 2024 za 3.50 Kč. Další."_s},
         {u"Vyšlo 3. 5. 2024 za 3.50 Kč."_s, u"Další."_s}},
        {{u"Řekl: „Přijdu.“ Pak odešel."_s}, {u"Řekl: „Přijdu.“"_s, u"Pak odešel."_s}},
        {{u"Napsal J. Novák. Tečka."_s}, {u"Napsal J. Novák."_s, u"Tečka."_s}},
        // A line without closing punctuation: a heading before a capital,
        // the sentence going on before lower case.
        {{u"Nadpis"_s, u"Text pod ním,"_s, u"který pokračuje."_s},
         {u"Nadpis"_s, u"Text pod ním, který pokračuje."_s}},
        {{u"Bez tečky"_s, u" "_s, u"a po prázdném řádku."_s},
         {u"Bez tečky"_s, u"a po prázdném řádku."_s}},
        {{}, {u""_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sentencesOf(c.rows), c.sentences) << c.rows.join(u'|').toStdString();
}

TEST(ReadingText, AnswersEveryOffsetByEveryUnitAtOnce) {
    using R = article::ReadingText;
    // The rows are joined with one character between them: "Ahoj světe." has 11 characters, so the
    // second row starts at 12 and ends at 23.
    const R r({u"Ahoj světe."_s, u"Druhý řádek"_s});
    const int n = r.size(); // 23
    ASSERT_EQ(n, 23);
    const struct {
        int offset;
        R::Unit unit;
        R::Span at, before, after;
    } cases[] = {
        {0, R::Line, {0, 12}, {0, 0}, {12, 23}},       {12, R::Line, {12, 23}, {0, 12}, {23, 23}},
        {n, R::Line, {12, 23}, {0, 12}, {23, 23}},     {n, R::Word, {18, 23}, {12, 18}, {23, 23}},
        {n, R::Sentence, {12, 23}, {0, 12}, {23, 23}}, {n, R::Character, {n, n}, {22, 23}, {n, n}},
        {5, R::Word, {5, 12}, {0, 5}, {12, 18}},       {-1, R::Word, {0, 0}, {0, 0}, {n, n}},
        {n + 7, R::Sentence, {n, n}, {0, 0}, {n, n}},  {3, R::Whole, {0, n}, {0, 0}, {n, n}},
    };
    // From the table: offset 23 lies in the last line and word, a word span takes its trailing
    // blank ("Druhý " is 12..18), Whole is 0..23 from anywhere, and offsets before the start or
    // past the end give empty spans at the ends rather than failing.
    for (const auto& c : cases) {
        EXPECT_EQ(r.at(c.offset, c.unit), c.at) << c.offset << " " << c.unit;
        EXPECT_EQ(r.before(c.offset, c.unit), c.before) << c.offset << " " << c.unit;
        EXPECT_EQ(r.after(c.offset, c.unit), c.after) << c.offset << " " << c.unit;
    }
}
