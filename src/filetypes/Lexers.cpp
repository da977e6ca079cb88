/*
 * Supplies the syntax colouring for each scheme. Where one fits, this is a built-in QScintilla
 * lexer; plain text, e-mail and parser scripts get container lexers that style whole lines
 * themselves. The container lexers share TContainerLexer's loop, which widens each request to
 * whole lines and asks the subclass's StyleLine for each line's style bytes. The loop also keeps a
 * per-line state in Scintilla's line states, so styling can restart at any line. CreateLexer puts
 * every described style of the lexer it returns in the system fixed-pitch font.
 */
#include "filetypes/Lexers.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace filetypes {

namespace {

QFont FixedFont(bool bold = false, bool italic = false) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Keeps each style's emphasis but puts it in the fixed-pitch font: some built-in
// lexers default comments to a serif face, which would break column alignment.
void UseFixedPitch(QsciLexer& lexer) {
    lexer.setDefaultFont(FixedFont());
    // Styles with no description are not used by the lexer and are skipped; 255 is the highest
    // style number Scintilla has.
    for (int style = 0; style <= 255; ++style) {
        if (lexer.description(style).isEmpty()) continue;
        const QFont wanted = lexer.defaultFont(style);
        lexer.setFont(FixedFont(wanted.bold(), wanted.italic()), style);
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Length of the line without its line break.
int ContentLength(const char* text, int length) {
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    return length;
}

}  // namespace

std::unique_ptr<QsciLexer> CreateLexer(SchemeKind kind) {
    std::unique_ptr<QsciLexer> lexer;
    // Kinds that share a module get the same lexer class.
    switch (ModuleKind(kind)) {
        case skASP:
        case skHTML:
            lexer = std::make_unique<QsciLexerHTML>();
            break;
        case skC:
        case skCpp:
            lexer = std::make_unique<QsciLexerCPP>();
            break;
        case skEMail:
            lexer = std::make_unique<TEMailLexer>();
            break;
        case skINI:
            lexer = std::make_unique<QsciLexerProperties>();
            break;
        case skJava:
            lexer = std::make_unique<QsciLexerJava>();
            break;
        case skJavaScript:
            lexer = std::make_unique<QsciLexerJavaScript>();
            break;
        case skPascal:
            lexer = std::make_unique<QsciLexerPascal>();
            break;
        case skSQL:
            lexer = std::make_unique<QsciLexerSQL>();
            break;
        case skTSM:
            lexer = std::make_unique<TTSMLexer>();
            break;
        case skPlain:
            lexer = std::make_unique<TPlainLexer>();
            break;
    }
    UseFixedPitch(*lexer);
    return lexer;
}

// --- TContainerLexer

void TContainerLexer::setEditor(QsciScintilla* editor) {
    // Bypass QsciLexerCustom's single-editor hook-up: a shared scheme must keep
    // colouring every document that uses it, not just the last one attached.
    QsciLexer::setEditor(editor);
    if (editor) {
        // UniqueConnection keeps a second attach of the same editor from styling twice per
        // request.
        connect(editor, &QsciScintillaBase::SCN_STYLENEEDED, this, &TContainerLexer::OnStyleNeeded,
                Qt::UniqueConnection);
    }
}

void TContainerLexer::OnStyleNeeded(int position) {
    auto* editor = qobject_cast<QsciScintilla*>(sender());
    // An editor that has since dropped or changed its lexer is none of ours any more.
    if (!editor || editor->lexer() != this) {
        // Drops every connection from that editor to this lexer, so it is not asked again.
        if (editor) disconnect(editor, nullptr, this, nullptr);
        return;
    }
    // Scintilla asks for styling up to position; it resumes where styling last stopped.
    const int start = int(editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
    StyleRange(*editor, start, position);
}

void TContainerLexer::styleText(int start, int end) {
    // QScintilla's own request for the lexer's current editor goes through the same range code.
    if (editor()) StyleRange(*editor(), start, end);
}

void TContainerLexer::StyleRange(QsciScintilla& editor, int start, int end) {
    using B = QsciScintillaBase;
    const int docLength = int(editor.SendScintilla(B::SCI_GETLENGTH));
    end = std::min(end, docLength);
    const int firstLine = int(editor.SendScintilla(B::SCI_LINEFROMPOSITION, start));
    const int lastLine = int(editor.SendScintilla(B::SCI_LINEFROMPOSITION, std::max(end - 1, 0)));
    // Example: in "ab\ncd\n" (length 6, three lines), a request for 4 to 5 becomes 3 to 6, the
    // whole of "cd\n".
    start = int(editor.SendScintilla(B::SCI_POSITIONFROMLINE, firstLine));
    // Take the line break too, so the next line starts styled from its beginning.
    end = lastLine + 1 < int(editor.SendScintilla(B::SCI_GETLINECOUNT))
              ? int(editor.SendScintilla(B::SCI_POSITIONFROMLINE, lastLine + 1))
              : docLength;
    // An empty range, such as in an empty document, has nothing to style.
    if (end <= start) return;

    const int length = end - start;
    // A direct pointer into the document's text, so StyleLine reads the bytes in place.
    const auto* text = reinterpret_cast<const char*>(editor.SendScintilla(
        B::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(length)));
    if (!text) return;
    // styles_ is reused between calls; every byte keeps style zero unless StyleLine sets another.
    styles_.assign(size_t(length), 0);

    int state = firstLine > 0 ? int(editor.SendScintilla(B::SCI_GETLINESTATE, firstLine - 1))
                              : InitialState();
    int offset = 0;
    for (int line = firstLine; offset < length; ++line) {
        const char* lineStart = text + offset;
        const char* newline =
            static_cast<const char*>(std::memchr(lineStart, '\n', size_t(length - offset)));
        // Each line's span includes its "\n", so StyleLine sees the break and ContentLength strips
        // it; the last line may have none.
        const int lineLength = newline ? int(newline - lineStart) + 1 : length - offset;
        state = StyleLine(lineStart, lineLength, state, styles_.data() + offset);
        // Storing the end state lets a later request start at the next line without restyling from
        // the top.
        editor.SendScintilla(B::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                             static_cast<long>(state));
        offset += lineLength;
    }
    editor.SendScintilla(B::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
    // All the bytes are applied in one call, from start onward.
    editor.SendScintilla(B::SCI_SETSTYLINGEX, static_cast<uintptr_t>(length),
                         static_cast<const char*>(styles_.data()));
}

// --- TPlainLexer

TPlainLexer::TPlainLexer(QObject* parent) : TContainerLexer(parent) {}

QString TPlainLexer::description(int style) const {
    return style == Default ? QStringLiteral("Default") : QString();
}

// Every byte keeps the zero that StyleRange filled in, and the state never changes.
int TPlainLexer::StyleLine(const char*, int, int state, char*) const { return state; }

// --- TEMailLexer

namespace {

enum EMailState { esStart = 0, esHeader = 1, esBody = 2, esSignature = 3 };

// "Name:" with a name of printable characters other than blank and colon.
int HeaderNameLength(const char* text, int length) {
    int i = 0;
    while (i < length && text[i] > ' ' && text[i] < 127 && text[i] != ':') ++i;
    // Example: "Subject: hi" gives 8, colon included. A leading blank, an empty name, or any byte
    // of 127 or above before the colon gives 0.
    return i > 0 && i < length && text[i] == ':' ? i + 1 : 0;
}

}  // namespace

TEMailLexer::TEMailLexer(QObject* parent) : TContainerLexer(parent) {}

QString TEMailLexer::description(int style) const {
    switch (style) {
        case Default:
            return QStringLiteral("Default");
        case HeaderName:
            return QStringLiteral("Header name");
        case HeaderValue:
            return QStringLiteral("Header value");
        case Quote:
            return QStringLiteral("Quoted text");
        case NestedQuote:
            return QStringLiteral("Nested quoted text");
        case Signature:
            return QStringLiteral("Signature");
    }
    return {};
}

QColor TEMailLexer::defaultColor(int style) const {
    switch (style) {
        case HeaderName:
            return QColor(0x00, 0x00, 0x80);
        case HeaderValue:
            return QColor(0x40, 0x40, 0x40);
        case Quote:
            return QColor(0x1f, 0x5f, 0xa8);
        case NestedQuote:
            return QColor(0x2e, 0x7d, 0x32);
        case Signature:
            return QColor(0x80, 0x80, 0x80);
    }
    return QColor(Qt::black);
}

QFont TEMailLexer::defaultFont(int style) const {
    // Header names are bold and signatures italic, all in the fixed-pitch font.
    return FixedFont(style == HeaderName, style == Signature);
}

int TEMailLexer::StyleLine(const char* text, int length, int state, char* styles) const {
    const int content = ContentLength(text, length);
    // Once the "-- " line is seen, every line to the end is signature.
    if (state == esSignature) {
        std::fill(styles, styles + length, char(Signature));
        return esSignature;
    }
    if (state == esStart || state == esHeader) {
        if (const int name = HeaderNameLength(text, content)) {
            std::fill(styles, styles + name, char(HeaderName));
            std::fill(styles + name, styles + length, char(HeaderValue));
            return esHeader;
        }
        // A line starting with a blank continues the header above it, but only after a header
        // line, never at the very start.
        if (state == esHeader && content > 0 && IsBlank(text[0])) {  // folded header
            std::fill(styles, styles + length, char(HeaderValue));
            return esHeader;
        }
        // The empty line ends the header; any other line means there was none.
        if (content == 0) return esBody;
    }
    // Reached by body lines and by the first line that is neither a header nor empty. The
    // delimiter must be exactly "-- " with nothing after it.
    if (content == 3 && std::memcmp(text, "-- ", 3) == 0) {
        std::fill(styles, styles + length, char(Signature));
        return esSignature;
    }
    int level = 0;
    // Counts the ">" marks among the leading ">" and blanks. Example: "> > text" has level 2 and
    // gets NestedQuote, while "> text" gets Quote.
    for (int i = 0; i < content && (text[i] == '>' || IsBlank(text[i])); ++i) {
        if (text[i] == '>') ++level;
    }
    if (level > 0) std::fill(styles, styles + length, char(level % 2 ? Quote : NestedQuote));
    // Unquoted body lines keep style zero.
    return esBody;
}

// --- TTSMLexer

namespace {

enum TSMState { tsCode = 0, tsComment = 1 };

bool IsWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }

}  // namespace

TTSMLexer::TTSMLexer(QObject* parent) : TContainerLexer(parent) {}

QString TTSMLexer::description(int style) const {
    switch (style) {
        case Default:
            return QStringLiteral("Default");
        case Comment:
            return QStringLiteral("Comment");
        case String:
            return QStringLiteral("String");
        case Keyword:
            return QStringLiteral("Keyword");
        case Section:
            return QStringLiteral("Section");
        case Number:
            return QStringLiteral("Number");
        case Operator:
            return QStringLiteral("Operator");
    }
    return {};
}

QColor TTSMLexer::defaultColor(int style) const {
    switch (style) {
        case Comment:
            return QColor(0x00, 0x7f, 0x00);
        case String:
            return QColor(0xa3, 0x15, 0x15);
        case Keyword:
            return QColor(0x00, 0x00, 0x9f);
        case Section:
            return QColor(0x80, 0x00, 0x80);
        case Number:
            return QColor(0x00, 0x7f, 0x7f);
        case Operator:
            return QColor(0x40, 0x40, 0x40);
    }
    return QColor(Qt::black);
}

QFont TTSMLexer::defaultFont(int style) const {
    // Keywords and sections are bold, comments italic.
    return FixedFont(style == Keyword || style == Section, style == Comment);
}

bool TTSMLexer::IsKeyword(const char* word, int length) {
    static const char* const kKeywords[] = {
        "case",    "default",  "else",  "end",     "exclude", "include",   "insensitive",
        "keyword", "keywords", "match", "options", "range",   "sensitive", "set",
        "state",   "states",   "style", "styles",  "symbol",  "symbols",   "token",
        "tokens",  "until",    "word",  "words",
    };
    // No keyword is longer than "insensitive" (11 letters), and this limit also keeps the copy
    // inside lower.
    if (length > 11) return false;
    char lower[12];
    for (int i = 0; i < length; ++i) {
        const char c = word[i];
        // Only ASCII letters are lowered, so "Keywords" and "KEYWORDS" both match.
        lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    for (const char* keyword : kKeywords) {
        if (std::string_view(keyword) == std::string_view(lower, size_t(length))) return true;
    }
    return false;
}

int TTSMLexer::StyleLine(const char* text, int length, int state, char* styles) const {
    const int content = ContentLength(text, length);
    int i = 0;
    const auto mark = [&](int from, int to, int style) {
        std::fill(styles + from, styles + to, char(style));
    };
    while (i < content && IsBlank(text[i])) ++i;
    // A "[" as the first non-blank of a line outside a comment opens a section, styled through its
    // "]", or to the line end if there is none.
    if (state == tsCode && i < content && text[i] == '[') {
        const int from = i;
        while (i < content && text[i] != ']') ++i;
        if (i < content) ++i;
        mark(from, i, Section);
    }
    while (i < content) {
        const int from = i;
        const char c = text[i];
        if (state == tsComment) {
            while (i < content && !(text[i] == '*' && i + 1 < content && text[i + 1] == '/')) ++i;
            if (i < content) {
                i += 2;
                state = tsCode;
            }
            mark(from, i, Comment);
        } else if (c == '/' && i + 1 < content && text[i + 1] == '/') {
            i = content;
            mark(from, i, Comment);
        } else if (c == '/' && i + 1 < content && text[i + 1] == '*') {
            i += 2;
            state = tsComment;
            mark(from, i, Comment);
        } else if (c == '"' || c == '\'') {
            ++i;
            while (i < content && text[i] != c) i += text[i] == '\\' ? 2 : 1;
            // A backslash at the very end can take i past content; min pulls it back.
            i = std::min(i + 1, content);
            mark(from, i, String);
        } else if (IsDigit(c)) {
            while (i < content && (IsWordChar(text[i]) || text[i] == '.')) ++i;
            mark(from, i, Number);
        } else if (IsWordStart(c)) {
            while (i < content && IsWordChar(text[i])) ++i;
            // Words that are not keywords keep style zero.
            if (IsKeyword(text + from, i - from)) mark(from, i, Keyword);
        } else {
            ++i;
            // The c != 0 test matters because strchr finds the string's own terminator when asked
            // for a zero byte.
            if (c != 0 && std::strchr("=:;,.()[]{}<>|+-*/!&^~?%#@$", c)) mark(from, i, Operator);
        }
    }
    // The line break belongs to an open comment, so its colour runs to the edge.
    if (state == tsComment) mark(content, length, Comment);
    // Only an open block comment carries into the next line; every other line returns tsCode.
    return state;
}

}  // namespace filetypes
