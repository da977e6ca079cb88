#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>

class QsciLexer;
class QsciScintillaBase;

namespace spelling {

// Whether the character ends a web or mail address that a check passes over.
bool EndsAddress(QChar c);

// Which characters make up words: the 8-bit codes by a table (the set the checker gives),
// beyond them the letters, digits and combining marks of any script and whatever else
// the set names (a dictionary's typographic apostrophe).
class TWordChars {
public:
    TWordChars() = default;
    explicit TWordChars(const QString& chars) { Set(chars); }
    void Set(const QString& chars);
    bool Contains(QChar c) const {
        const char16_t code = c.unicode();
        if (code < 256) return table_[code];
        return c.isLetterOrNumber() || c.isMark() || extra_.contains(c);
    }
    std::array<bool, 256>& Table() { return table_; }

private:
    std::array<bool, 256> table_{};
    QString extra_;
};

// The styles of a colouring whose text is prose: comments and strings in code, the text
// between the tags of a web page. Without one (no colouring, plain text, mail) every
// character is checked.
using TProseStyles = std::shared_ptr<const std::array<bool, 256>>;
TProseStyles ProseStylesOf(const QsciLexer* lexer);
// The styles of the text between two byte positions (coloured already), one for each
// UTF-16 unit of its text.
QByteArray StylesOf(QsciScintillaBase& editor, long start, long end, bool utf8);

// What of a token the dictionary is asked about: without the ignored prefix and suffix,
// nothing at all for tokens without letters, in capitals or with digits when the options
// say so. The typographic apostrophe counts as the plain one here.
struct TWordRule {
    QString IgnorePrefix;
    QStringList IgnoreSuffixes;
    bool SkipUpcase = false;
    bool SkipNumbers = false;
    // False when the token is not to be checked; else the core's start and length.
    bool Core(QStringView token, int& start, int& length) const;
};

// The words of a text for checking as you type: lines of a document (line breaks
// included), with a style for each UTF-16 unit when the colouring decides what is
// prose. Addresses are skipped when skipInternet is set, markup from < to > when
// skipHTML is. Calls found(start, length) for each word, in UTF-16 units.
struct TScanOptions {
    bool SkipInternet = true;
    bool SkipHTML = false;
};
void ScanWords(QStringView text, const TWordChars& chars, const unsigned char* styles,
               const std::array<bool, 256>* prose, const TScanOptions& options,
               const std::function<void(int start, int length)>& found);

}  // namespace spelling
