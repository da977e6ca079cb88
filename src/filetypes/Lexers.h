#pragma once

#include "filetypes/SchemeKind.h"

#include <Qsci/qscilexercustom.h>

#include <memory>
#include <vector>

class QsciScintilla;

namespace filetypes {

// The colouring of a scheme: one per module class, in the fixed-pitch system font for
// every style so that columns line up. Never nullptr: plain text gets TPlainLexer.
std::unique_ptr<QsciLexer> CreateLexer(SchemeKind kind);

// A lexer of our own that may colour several editors at once (a scheme is shared by all
// documents of its language) and styles only what Scintilla asks for.
class TContainerLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    using QsciLexerCustom::QsciLexerCustom;

    void setEditor(QsciScintilla* editor) override;
    void styleText(int start, int end) override;

    // Styles whole lines from the one holding start through the one holding end - 1.
    void StyleRange(QsciScintilla& editor, int start, int end);

protected:
    // Styles one line (text holds its line break); state is what the previous line
    // left, or InitialState() on the first line. Returns the state for the next line.
    virtual int StyleLine(const char* text, int length, int state, char* styles) const = 0;
    virtual int InitialState() const { return 0; }

private slots:
    void OnStyleNeeded(int position);

private:
    std::vector<char> styles_;
};

// Everything in the default style.
class TPlainLexer : public TContainerLexer {
    Q_OBJECT
public:
    enum { Default = 0 };
    explicit TPlainLexer(QObject* parent = nullptr);
    const char* language() const override { return "Plain text"; }
    QString description(int style) const override;

protected:
    int StyleLine(const char* text, int length, int state, char* styles) const override;
};

// Mail messages: the header block up to the first empty line, quoted lines whose
// nesting levels alternate colours, and the signature after a "-- " line.
class TEMailLexer : public TContainerLexer {
    Q_OBJECT
public:
    enum {
        Default = 0,
        HeaderName = 1,
        HeaderValue = 2,
        Quote = 3,
        NestedQuote = 4,
        Signature = 5
    };
    explicit TEMailLexer(QObject* parent = nullptr);
    const char* language() const override { return "E-mail message"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;

protected:
    int StyleLine(const char* text, int length, int state, char* styles) const override;
};

// Our parser-script language: "//" and "/* */" comments, quoted strings, numbers,
// keywords (any case) and "[Section]" lines.
class TTSMLexer : public TContainerLexer {
    Q_OBJECT
public:
    enum {
        Default = 0,
        Comment = 1,
        String = 2,
        Keyword = 3,
        Section = 4,
        Number = 5,
        Operator = 6
    };
    explicit TTSMLexer(QObject* parent = nullptr);
    const char* language() const override { return "Parser script"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    static bool IsKeyword(const char* word, int length);

protected:
    int StyleLine(const char* text, int length, int state, char* styles) const override;
};

}  // namespace filetypes
