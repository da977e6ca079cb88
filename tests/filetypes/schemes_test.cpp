/*
 * Tests the mapping from "Edit as" texts to scheme kinds, the module class, script and name for
 * each kind, and the lexers CreateLexer builds. The e-mail, TSM and plain container lexers are
 * checked by colouring text in an offscreen QsciScintilla and reading back the style at chosen
 * positions. The last tests use TSyntaxMemoParser to check two things. Every style must keep
 * readable contrast on light and dark palettes. Styles still at their defaults must follow a
 * palette change, while user-chosen ones stay.
 */
#include "filetypes/Lexers.h"
#include "filetypes/SchemeKind.h"

#include "common/TestSupport.h"
#include "editor/SyntaxMemoParser.h"
#include "ui/Colours.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

using namespace filetypes;
using B = QsciScintillaBase;

namespace {

TEST(SchemeKindOf, ClassifiesEditAsTexts) {
    // Worked cases: ".asp.cpp" gives ASP, and "pascal.js" and "tsm.js" give Pascal and TSM, so
    // those tests come before C++ and JavaScript. "javascript" gives Java, "Definitions" gives INI
    // from its inner "ini", ".cs" gives C, and the uppercase spellings at the end match nothing.
    const struct {
        const char* editAs;
        SchemeKind kind;
    } cases[] = {
        // What the options dialog offers.
        {".asp  (ASP)", skASP},
        {".c  (C)", skC},
        {".cpp  (C++)", skCpp},
        {".htm  (HTML)", skHTML},
        {".ini  (Config)", skINI},
        {".java  (Java)", skJava},
        {".js (JavaScript)", skJavaScript},
        {".pas (PASCAL)", skPascal},
        {".sql  (SQL)", skSQL},
        {".txt  (Text)", skPlain},
        // Typed texts: plain substrings, case-sensitive, first test wins.
        {"", skPlain},
        {"Definitions", skINI},
        {".eml", skEMail},
        {"my.tsm", skTSM},
        {".html", skHTML},
        {".cs", skC},
        {".asp.cpp", skASP},
        {"javascript", skJava},
        {"pascal.js", skPascal},
        {"tsm.js", skTSM},
        {".CPP  (C++)", skPlain},
        {".JS (JAVASCRIPT)", skPlain},
        {"TSM", skPlain},
        {"INI", skPlain},
        {".Htm", skPlain},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SchemeKindOf(QString::fromUtf8(c.editAs)), c.kind) << c.editAs;
    }
}

TEST(SchemeKind, ModulesAndNames) {
    // One class per kind in enum order; C and C++ at indexes 1 and 2 share TCppParser.
    const char* classes[kSchemeKindCount] = {
        "TASPParser",    "TCppParser", "TCppParser",  "TEMailParser",
        "THTMLParser",   "TINIParser", "TJavaParser", "TJavaScriptParser",
        "TPascalParser", "TSQLParser", "TTSMParser",  "TPlainParser",
    };
    std::set<QString> names;
    for (int k = 0; k < kSchemeKindCount; ++k) {
        const auto kind = SchemeKind(k);
        EXPECT_EQ(ModuleClassName(kind), QString::fromLatin1(classes[k])) << k;
        EXPECT_FALSE(SchemeName(kind).isEmpty()) << k;
        names.insert(SchemeName(kind));
    }
    // One name per module: C and C++ share theirs.
    EXPECT_EQ(names.size(), size_t(11));
    EXPECT_EQ(SchemeName(skC), SchemeName(skCpp));
    // ModuleKind folds C into C++, which is why C also reads Cppscript.txt.
    EXPECT_EQ(ModuleKind(skC), skCpp);
    EXPECT_EQ(ParserScriptName(skC), "Cppscript.txt");
    EXPECT_EQ(ParserScriptName(skPlain), "PlainText.txt");
    // Anything else is served by the plain-text module.
    EXPECT_EQ(ModuleKind(SchemeKind(42)), skPlain);
    // The values -1, 12 and 42 all lie outside 0 to kSchemeKindCount - 1, and each maps to the
    // plain-text class and name.
    EXPECT_EQ(ModuleClassName(SchemeKind(-1)), "TPlainParser");
    EXPECT_EQ(SchemeName(SchemeKind(12)), SchemeName(skPlain));
}

TEST(CreateLexer, OneDefinitionPerModuleInTheFixedFont) {
    const struct {
        SchemeKind kind;
        const std::type_info& type;
    } cases[] = {
        {skASP, typeid(QsciLexerHTML)},
        {skC, typeid(QsciLexerCPP)},
        {skCpp, typeid(QsciLexerCPP)},
        {skEMail, typeid(TEMailLexer)},
        {skHTML, typeid(QsciLexerHTML)},
        {skINI, typeid(QsciLexerProperties)},
        {skJava, typeid(QsciLexerJava)},
        {skJavaScript, typeid(QsciLexerJavaScript)},
        {skPascal, typeid(QsciLexerPascal)},
        {skSQL, typeid(QsciLexerSQL)},
        {skTSM, typeid(TTSMLexer)},
        {skPlain, typeid(TPlainLexer)},
        {SchemeKind(99), typeid(TPlainLexer)},
    };
    // The expected family is the system's fixed-pitch font.
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    for (const auto& c : cases) {
        const auto lexer = CreateLexer(c.kind);
        ASSERT_TRUE(lexer) << c.kind;
        const QsciLexer& ref = *lexer;
        // typeid on the dereferenced lexer gives its dynamic type, so a subclass would not pass as
        // the expected class.
        EXPECT_EQ(typeid(ref), c.type) << c.kind;
        EXPECT_EQ(lexer->defaultFont().family(), fixed) << c.kind;
        // Styles 0 to 127 are probed; those without a description are not defined by the lexer and
        // are skipped.
        for (int style = 0; style < 128; ++style) {
            if (lexer->description(style).isEmpty()) continue;
            EXPECT_EQ(lexer->font(style).family(), fixed) << c.kind << " style " << style;
        }
    }
}

// An offscreen editor coloured by a lexer that outlives it.
struct Colourer {
    // Each test declares the lexer before the Colourer, so the lexer is destroyed after the
    // editor.
    explicit Colourer(QsciLexer* lexer) { editor.setLexer(lexer); }
    void setText(const QByteArray& text) {
        editor.SendScintilla(B::SCI_SETTEXT, text.constData());
        // Colouring from 0 to -1 styles the whole text at once, so every position has its final
        // style before styleAt reads it.
        editor.SendScintilla(B::SCI_COLOURISE, 0, -1L);
    }
    int styleAt(int position) const {
        return int(editor.SendScintilla(B::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
    }
    QsciScintilla editor;
};

// Checks the style at the first character of each marker text.
void expectStyles(const Colourer& colourer, const QByteArray& text,
                  const std::vector<std::pair<const char*, int>>& expected) {
    for (const auto& [marker, style] : expected) {
        // indexOf finds the first occurrence, so each marker must first appear where its style is
        // meant to be checked; "Ann <" and "Ann\r" tell the two Anns apart.
        const int at = int(text.indexOf(marker));
        // A missing marker ends the check instead of reading a style at -1.
        ASSERT_GE(at, 0) << marker;
        EXPECT_EQ(colourer.styleAt(at), style) << "at \"" << marker << '"';
    }
}

TEST(EMailLexer, HeaderQuotesAndSignature) {
    TEMailLexer lexer;
    Colourer c(&lexer);
    const QByteArray text =
        "From: Ann <ann@example.org>\r\n"
        "Subject: Hello\r\n"
        "  again\r\n"
        "\r\n"
        "Body: not a header\r\n"
        "> quoted\r\n"
        "> > twice\r\n"
        ">>> thrice\r\n"
        "-- \r\n"
        "Ann\r\n"
        "> sig line\r\n";
    c.setText(text);
    using L = TEMailLexer;
    // Header names include the colon, and the indented "again" continues the Subject value. After
    // the blank line, "Body:" is plain text. "> > twice" counts as nested while ">>> thrice" is a
    // plain quote. From "-- " onward every line, including the quoted one, is signature. Line ends
    // here are CRLF.
    expectStyles(c, text,
                 {{"From", L::HeaderName},
                  {": Ann", L::HeaderName},
                  {"Ann <", L::HeaderValue},
                  {"Subject", L::HeaderName},
                  {"again", L::HeaderValue},
                  {"Body", L::Default},
                  {"> quoted", L::Quote},
                  {"> > twice", L::NestedQuote},
                  {">>> thrice", L::Quote},
                  {"-- ", L::Signature},
                  {"Ann\r", L::Signature},
                  {"> sig", L::Signature}});
}

TEST(EMailLexer, WithoutHeaderAndAfterEdits) {
    TEMailLexer lexer;
    Colourer c(&lexer);
    // The first line is not a header, so "To: you" is body text; "--" without the trailing blank
    // is not a signature marker.
    QByteArray text = "Dear Ann,\nTo: you\n--\n> hi\n-- \nBob\n";
    c.setText(text);
    using L = TEMailLexer;
    expectStyles(c, text,
                 {{"Dear", L::Default},
                  {"To:", L::Default},
                  {"--\n", L::Default},
                  {"> hi", L::Quote},
                  {"Bob", L::Signature}});

    // Taking the signature marker out turns what followed back into body text.
    const int marker = int(text.indexOf("-- \n"));
    // Deletes the four bytes "-- \n" and then recolours.
    c.editor.SendScintilla(B::SCI_DELETERANGE, static_cast<unsigned long>(marker), 4L);
    c.editor.SendScintilla(B::SCI_COLOURISE, 0, -1L);
    EXPECT_EQ(c.styleAt(marker), L::Default);

    // A header line typed at the top makes a header block of the lines up to the blank.
    c.editor.SendScintilla(B::SCI_INSERTTEXT, 0UL, "X-Tag: 1\n\n");
    c.editor.SendScintilla(B::SCI_COLOURISE, 0, -1L);
    EXPECT_EQ(c.styleAt(0), L::HeaderName);
    EXPECT_EQ(c.styleAt(7), L::HeaderValue);
}

TEST(TSMLexer, CommentsStringsKeywordsSections) {
    TTSMLexer lexer;
    Colourer c(&lexer);
    const QByteArray text =
        "  [Keywords] // the list\n"
        "TOKEN Name = \"0x\" 123; /* open\n"
        "still closed */ state 'it\\'s' x\n"
        "[not a section after code] y\n";
    c.setText(text);
    using L = TTSMLexer;
    expectStyles(c, text,
                 {{"[Keywords", L::Section},
                  {"Keywords]", L::Section},
                  {"// the", L::Comment},
                  {"list", L::Comment},
                  {"TOKEN", L::Keyword},
                  {"Name", L::Default},
                  {"= \"", L::Operator},
                  {"\"0x", L::String},
                  {"123", L::Number},
                  {"/* open", L::Comment},
                  {"still", L::Comment},
                  {"*/ state", L::Comment},
                  {"state", L::Keyword},
                  {"'it", L::String},
                  {"s' x", L::String},
                  {"x\n", L::Default},
                  {"[not", L::Section},
                  {"y\n", L::Default}});
}

TEST(PlainLexer, StylesEverythingDefault) {
    TPlainLexer lexer;
    Colourer c(&lexer);
    const QByteArray text = "int main() { return 0; } // \"x\"\n[section]\n";
    c.setText(text);
    // GETENDSTYLED equal to the text length shows the lexer styled all of it, and every byte has
    // style 0.
    EXPECT_EQ(c.editor.SendScintilla(B::SCI_GETENDSTYLED), text.size());
    for (int i = 0; i < text.size(); ++i) EXPECT_EQ(c.styleAt(i), 0) << i;
}

TEST(ContainerLexer, SharedByTwoEditorsColoursBoth) {
    TEMailLexer lexer;
    Colourer first(&lexer);
    // Both editors share one lexer object, and each must still get its own text coloured.
    Colourer second(&lexer);  // attached last
    first.setText("> one\n");
    second.setText("> two\n");
    EXPECT_EQ(first.styleAt(0), TEMailLexer::Quote);
    EXPECT_EQ(second.styleAt(0), TEMailLexer::Quote);

    // The second editor dropping the lexer leaves the first coloured.
    second.editor.setLexer(nullptr);
    first.setText("A: b\n");
    EXPECT_EQ(first.styleAt(0), TEMailLexer::HeaderName);
}

// How long both passes take is measured by BM_EMailColourise* in bench/scheme_bench.cpp.
TEST(ContainerLexer, LargeMessageStylesOnlyWhatIsAsked) {
    QByteArray text = "From: a@example.org\nSubject: big\n\n";
    const QByteArray body = "Some body text for the message, line after line.\n> a quote\n";
    // The loop appends whole bodies until the text reaches 10 MiB, so the text always ends with
    // the "> a quote" line.
    text.reserve(10 * 1024 * 1024 + body.size());
    while (text.size() < 10 * 1024 * 1024) text += body;

    TEMailLexer lexer;
    QsciScintilla editor;
    editor.setLexer(&lexer);
    editor.SendScintilla(B::SCI_SETTEXT, text.constData());
    // Asking for the first 4000 bytes must not style far beyond them, checked as under 10000.
    editor.SendScintilla(B::SCI_COLOURISE, 0, 4000L);  // about a screenful
    EXPECT_LT(editor.SendScintilla(B::SCI_GETENDSTYLED), 10000);
    EXPECT_EQ(editor.SendScintilla(B::SCI_GETSTYLEAT, 0UL), TEMailLexer::HeaderName);

    // Jumping to the end styles the rest in one pass.
    editor.SendScintilla(B::SCI_COLOURISE, 0, -1L);
    // The position size - 3 falls on the "t" of "quote" in the final quote line.
    EXPECT_EQ(editor.SendScintilla(B::SCI_GETSTYLEAT, static_cast<unsigned long>(text.size() - 3)),
              TEMailLexer::Quote);
}

// Every style of every scheme reads against its background (WCAG AA), on a light and on a
// dark desktop; on the dark one the backgrounds are dark.
TEST(SchemeColours, EveryStyleReadsOnLightAndDarkPalettes) {
    for (const bool dark : {false, true}) {
        // PaletteScope switches the application palette to light or dark for its lifetime.
        testsupport::PaletteScope palette(dark);
        for (int k = 0; k < kSchemeKindCount; ++k) {
            const auto kind = SchemeKind(k);
            editor::TSyntaxMemoParser parser(CreateLexer(kind), SchemeName(kind));
            EXPECT_EQ(parser.Dark(), dark);
            const QsciLexer& lexer = *parser.Lexer();
            // 4.5 is the WCAG AA contrast ratio for normal text, and the default colour pair must
            // reach it.
            EXPECT_GE(ui::ContrastRatio(lexer.defaultColor(), lexer.defaultPaper()), 4.5);
            // A lightness under 128 counts as a dark background.
            EXPECT_EQ(lexer.defaultPaper().lightness() < 128, dark)
                << SchemeName(kind).toStdString();
            for (const editor::TStyleEntry& e : parser.Styles()) {
                SCOPED_TRACE(QStringLiteral("%1 on %2: %3 (%4 on %5)")
                                 .arg(SchemeName(kind), QLatin1String(dark ? "dark" : "light"),
                                      e.Description, e.Look.Fore.name(), e.Look.Back.name())
                                 .toStdString());
                // A newly built parser has no user choices, so each style's look equals its
                // default.
                EXPECT_EQ(e.Look, e.Default);
                EXPECT_GE(ui::ContrastRatio(e.Look.Fore, e.Look.Back), ui::kReadableContrast);
                EXPECT_EQ(e.Look.Back.lightness() < 128, dark);
            }
        }
    }
}

// A change of palette moves the styles still at their defaults; those the user chose stay.
TEST(SchemeColours, FollowThePaletteButKeepTheUsersOwn) {
    testsupport::PaletteScope light(false);
    editor::TSyntaxMemoParser parser(CreateLexer(skCpp), SchemeName(skCpp));
    QList<editor::TStyleEntry> styles = parser.Styles();
    const editor::TStyleLook own{QColor(0xAA, 0x00, 0x00), QColor(0xFF, 0xFF, 0xCC)};
    // Style 1 gets colours of the user's own while style 0 stays at its default.
    styles[1].Look = own;
    parser.SetStyles(styles);
    // The encoded form is expected to stay the same across the palette change, so it holds only
    // the user's choices, not the defaults that move.
    const QString stored = editor::TSyntaxMemoParser::EncodeStyles(parser.Styles());
    {
        testsupport::PaletteScope dark(true);
        // Under the dark palette, style 0 moves to the new dark default while style 1 keeps the
        // user's colours.
        parser.FollowPalette();
        const QList<editor::TStyleEntry> now = parser.Styles();
        EXPECT_EQ(now[1].Look, own);
        EXPECT_NE(now[0].Look, styles[0].Look);
        EXPECT_EQ(now[0].Look, now[0].Default);
        EXPECT_LT(now[0].Look.Back.lightness(), 128);
        EXPECT_EQ(editor::TSyntaxMemoParser::EncodeStyles(now), stored) << "only the user's";
    }
    // The dark scope has ended, so following the palette again brings style 0 back to its light
    // look.
    parser.FollowPalette();
    EXPECT_EQ(parser.Styles()[0].Look, styles[0].Look);
    EXPECT_EQ(parser.Styles()[1].Look, own);
}

}  // namespace
