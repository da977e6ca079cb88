/*
 * Finds and filters the words of a text for spell checking. ScanWords walks UTF-16 text and takes
 * runs of characters that TWordChars accepts. When it is given per-unit styles and a prose table,
 * it takes only units whose style ProseStylesOf marked as prose, and by its options it passes over
 * markup and address-like runs. StylesOf builds that per-unit style array from an editor's bytes
 * so it lines up with the scanned text, and TWordRule::Core trims each token to the part a
 * dictionary is asked about. Prefix and suffix tests treat the typographic apostrophe as the plain
 * one.
 */
#include "features/spelling/WordScan.h"

#include "filetypes/Lexers.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintillabase.h>

#include <cstring>

namespace spelling {

namespace {

constexpr char16_t kTypographicApostrophe = u'\u2019';

// Maps U+2019 to a plain apostrophe so that "don’t" and "don't" compare equal in StartsWith and
// EndsWith.
QChar Plain(QChar c) { return c == QChar(kTypographicApostrophe) ? QLatin1Char('\'') : c; }

// Compares unit by unit after Plain; false when with is longer than s, and an empty with matches
// any s.
bool StartsWith(QStringView s, QStringView with) {
    if (with.size() > s.size()) return false;
    for (qsizetype i = 0; i < with.size(); ++i)
        if (Plain(s[i]) != Plain(with[i])) return false;
    return true;
}

bool EndsWith(QStringView s, QStringView with) {
    // The length test comes first so sliced never gets a negative start.
    return with.size() <= s.size() && StartsWith(s.sliced(s.size() - with.size()), with);
}

bool IsAddressScheme(QStringView word) {
    return word.compare(u"http", Qt::CaseInsensitive) == 0 ||
           word.compare(u"ftp", Qt::CaseInsensitive) == 0 ||
           word.compare(u"news", Qt::CaseInsensitive) == 0;
}

}  // namespace

// Whitespace, line breaks, quotes, brackets, commas and angle brackets end an address; everything
// else, including '.', '/', ':' and '@', stays inside it.
bool EndsAddress(QChar c) {
    switch (c.unicode()) {
        case '\r':
        case '\n':
        case '\t':
        case ' ':
        case '"':
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case ',':
        case '<':
        case '>':
        case '\'':
            return true;
        default:
            return false;
    }
}

// Rebuilds from scratch: codes below 256 go into the table, others into extra_ once each; NUL is
// dropped, so table entry 0 stays false.
void TWordChars::Set(const QString& chars) {
    table_.fill(false);
    extra_.clear();
    for (QChar c : chars) {
        if (c.unicode() == 0) continue;
        if (c.unicode() < 256)
            table_[c.unicode()] = true;
        else if (!extra_.contains(c))
            extra_ += c;
    }
}

// Null for no lexer or the plain and mail lexers, meaning every character is checked. Otherwise
// each of the 256 styles is prose when its lowercased description contains "comment" or "string"
// but not "keyword"; in a hypertext or xml lexer a style described "HTML double-quoted string" is
// then dropped while "HTML comment" stays.
TProseStyles ProseStylesOf(const QsciLexer* lexer) {
    if (!lexer || dynamic_cast<const filetypes::TPlainLexer*>(lexer) ||
        dynamic_cast<const filetypes::TEMailLexer*>(lexer))
        return nullptr;
    const char* name = lexer->lexer();
    const bool markup =
        name && (std::strcmp(name, "hypertext") == 0 || std::strcmp(name, "xml") == 0);
    auto prose = std::make_shared<std::array<bool, 256>>();
    for (int style = 0; style < 256; ++style) {
        const QString d = lexer->description(style).toLower();
        bool checked =
            (d.contains(QLatin1String("comment")) || d.contains(QLatin1String("string"))) &&
            !d.contains(QLatin1String("keyword"));
        if (markup) {
            // The text between tags is the page's prose; attribute values are not.
            if (d.startsWith(QLatin1String("html ")) || d.startsWith(QLatin1String("sgml ")))
                checked = checked && d.contains(QLatin1String("comment"));
            // In markup, style 0 counts as prose whatever its description says.
            if (style == 0) checked = true;
        }
        (*prose)[style] = checked;
    }
    return prose;
}

// Reads the raw bytes once, then asks the style of each byte that starts a character. In UTF-8 the
// continuation bytes (10xxxxxx) are skipped, and a lead byte of 0xF0 or above opens a four-byte
// character that is two UTF-16 units, so its style goes in twice: "é" (C3 A9) gives one style, a
// character opening with F0 gives two. The range must be styled already.
QByteArray StylesOf(QsciScintillaBase& editor, long start, long end, bool utf8) {
    QByteArray styles;
    styles.reserve(end - start);
    const auto* bytes = reinterpret_cast<const unsigned char*>(
        editor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
    for (long pos = start; pos < end; ++pos) {
        const unsigned char b = bytes[pos - start];
        if (utf8 && (b & 0xC0) == 0x80) continue;  // inside a character
        const char style = char(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
        styles += style;
        if (utf8 && b >= 0xF0) styles += style;  // a surrogate pair
    }
    return styles;
}

// Worked case: with IgnorePrefix "'" and IgnoreSuffixes {"'s"}, the token "'John's" gives from=1,
// rest "John's", suffix 2, to=5, so start 1 and length 4 ("John"); "’s" matches as well. The
// longest matching suffix wins, and one as long as the rest is not removed.
bool TWordRule::Core(QStringView token, int& start, int& length) const {
    int from = 0;
    int to = int(token.size());
    if (!IgnorePrefix.isEmpty() && StartsWith(token, IgnorePrefix)) from = int(IgnorePrefix.size());
    int suffix = 0;
    const QStringView rest = token.sliced(from);
    for (const QString& s : IgnoreSuffixes)
        if (rest.size() > s.size() && s.size() > suffix && EndsWith(rest, s))
            suffix = int(s.size());
    to -= suffix;
    // Nothing is left once prefix and suffix are gone.
    if (to <= from) return false;
    bool letters = false;
    bool lower = false;
    bool digits = false;
    // Only the core's characters decide letters, case and digits.
    for (int i = from; i < to; ++i) {
        const QChar c = token[i];
        letters = letters || c.isLetter();
        lower = lower || c.isLower();
        digits = digits || c.isDigit();
    }
    if (!letters) return false;
    if (SkipUpcase && !lower) return false;
    if (SkipNumbers && digits) return false;
    start = from;
    length = to - from;
    return true;
}

// A unit is in a word only when the set contains it and, when both styles and prose are given, its
// style is prose; styles must hold at least one entry per unit of text.
void ScanWords(QStringView text, const TWordChars& chars, const unsigned char* styles,
               const std::array<bool, 256>* prose, const TScanOptions& options,
               const std::function<void(int start, int length)>& found) {
    const int n = int(text.size());
    auto inWord = [&](int i) {
        return chars.Contains(text[i]) && (!prose || !styles || (*prose)[styles[i]]);
    };
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        // Jumps past the next '>'; with no closing '>' i runs to n+1 and the scan ends.
        if (options.SkipHTML && c == QLatin1Char('<')) {
            while (i < n && text[i] != QLatin1Char('>')) ++i;
            ++i;
            continue;
        }
        if (!inWord(i)) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && inWord(i)) ++i;
        if (options.SkipInternet && i < n) {
            const QChar next = text[i];
            if (next == QLatin1Char('@') ||
                (next == QLatin1Char(':') && IsAddressScheme(text.sliced(start, i - start)))) {
                while (i < n && !EndsAddress(text[i])) ++i;
                continue;
            }
        }
        // Start and length are UTF-16 offsets into text.
        found(start, i - start);
    }
}

}  // namespace spelling
