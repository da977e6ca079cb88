/*
 * Adapts a QScintilla-based editor to the checker's parser interface by sending Scintilla messages
 * directly. For UTF-8 documents, Scintilla's byte positions are turned into UTF-16 offsets through
 * a line character index that lives as long as the parser. In 8-bit documents, offsets equal
 * positions. One line's text, start offset and styles are cached together with the line count, and
 * a connection to the editor's text-changing signal drops all of them. GetNextWord walks columns
 * line by line and leaves WordPos and WordLen behind, and SelectWord, ReplaceWord and the next
 * call rely on them.
 */
#include "features/spelling/SyntaxMemoSpellParser.h"

#include "documents/eSyntaxMemo.h"
#include "features/spelling/WordScan.h"

#include <Qsci/qsciscintillabase.h>

namespace spelling {

TSyntaxMemoSpellParser::TSyntaxMemoSpellParser(documents::eSyntaxMemo* editor)
    : TParser(editor), Editor(editor), utf8_(editor->IsUtf8()) {
    // The UTF-16 line index is what SCI_INDEXPOSITIONFROMLINE and SCI_LINEFROMINDEXPOSITION read.
    // It is released in the destructor.
    if (utf8_)
        Send(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX,
             QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16);
    // Any edit, including ReplaceWord's own, drops every cache, so no line text or styles from
    // before the change are served.
    textChanged_ = QObject::connect(editor, &editor::TSyntaxMemo::TextChanging, editor, [this] {
        cachedLine_ = -1;
        stylesLine_ = -1;
        lineCount_ = -1;
    });
    RangeEnd = TextLength();
    Line = 0;
    // Clamping to 1 keeps the division below from dividing by zero. For example, a 600 px viewport
    // with 15 px lines gives HalfPage 20.
    LineHeight = qMax(1, int(Send(QsciScintillaBase::SCI_TEXTHEIGHT, 0)));
    HalfPage = editor->viewport()->height() / LineHeight / 2;
    // Re-applying the base's current set makes WordCharTable agree with it from the start.
    SetWordChars(WordChars);
}

TSyntaxMemoSpellParser::~TSyntaxMemoSpellParser() {
    // The lambda captures this, so it is disconnected before the parser goes away.
    QObject::disconnect(textChanged_);
    if (utf8_)
        Send(QsciScintillaBase::SCI_RELEASELINECHARACTERINDEX,
             QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16);
}

long TSyntaxMemoSpellParser::Send(unsigned int msg, unsigned long w, long l) const {
    return Editor->SendScintilla(msg, w, l);
}

// ---- the editor as lines and offsets ----------------------------------------

int TSyntaxMemoSpellParser::LineCount() const {
    if (lineCount_ < 0) {
        // Scintilla reports one line even for empty text. Counting 0 instead makes GetNextWord
        // stop at once.
        lineCount_ = Send(QsciScintillaBase::SCI_GETLENGTH) == 0
                         ? 0
                         : int(Send(QsciScintillaBase::SCI_GETLINECOUNT));
    }
    return lineCount_;
}

const QString& TSyntaxMemoSpellParser::LineText(int line) const {
    if (line == cachedLine_) return cachedText_;
    cachedLine_ = line;
    cachedOffset_ = -1;
    cachedText_.clear();
    // An out-of-range line is cached as empty text, so repeated asks stay cheap.
    if (line < 0 || line >= LineCount()) return cachedText_;
    const long start = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // The end excludes the line break, which matches columns that count only the line's own text.
    long end = Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    // The range pointer points into the editor's buffer and is decoded into cachedText_ at once.
    const auto* bytes = reinterpret_cast<const char*>(
        Send(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
    cachedText_ = Editor->Decode(QByteArrayView(bytes, end - start));
    return cachedText_;
}

int TSyntaxMemoSpellParser::LineOffset(int line) const {
    if (line == cachedLine_) {
        // The start offset is computed lazily, and only the cached line's is kept.
        if (cachedOffset_ < 0) cachedOffset_ = LineOffsetOf(line);
        return cachedOffset_;
    }
    return LineOffsetOf(line);
}

int TSyntaxMemoSpellParser::LineOffsetOf(int line) const {
    if (!utf8_) return int(Send(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    return int(Send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line,
                    QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16));
}

int TSyntaxMemoSpellParser::LineOfOffset(int offset) const {
    if (!utf8_) return int(Send(QsciScintillaBase::SCI_LINEFROMPOSITION, offset));
    return int(Send(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION, offset,
                    QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16));
}

// For example, in the UTF-8 line "é x" the 'x' is 3 bytes past the line start but 2 UTF-16 units
// past it, so its offset is LineOffset plus 2.
int TSyntaxMemoSpellParser::OffsetOfPosition(long position) const {
    if (!utf8_) return int(position);
    const long line = Send(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const long start = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    return LineOffset(int(line)) +
           int(Send(QsciScintillaBase::SCI_COUNTCODEUNITS, start, position));
}

// This is the reverse of OffsetOfPosition: the units past the line's start offset are turned back
// into bytes from the line's byte start.
long TSyntaxMemoSpellParser::PositionOfOffset(int offset) const {
    if (!utf8_) return offset;
    const int line = LineOfOffset(offset);
    const long start = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    return Send(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, start, offset - LineOffset(line));
}

int TSyntaxMemoSpellParser::TextLength() const {
    return OffsetOfPosition(Send(QsciScintillaBase::SCI_GETLENGTH));
}

// ---- the walk -----------------------------------------------------------------

void TSyntaxMemoSpellParser::SetWordChars(const QString& chars) {
    // Both the base's set and the fast lookup table must change together, or IsWordChar and the
    // base would disagree.
    TParser::SetWordChars(chars);
    WordCharTable.Set(chars);
}

void TSyntaxMemoSpellParser::SetProseStyles(TProseStyles prose) {
    prose_ = std::move(prose);
    // Resetting the styles line forces the next IsProse call to read fresh styles under the new
    // set.
    stylesLine_ = -1;
}

bool TSyntaxMemoSpellParser::IsProse(int col) const {
    // IsProse reads the styles of cachedLine_, so LineText must already have been called for the
    // line being asked about.
    if (!prose_) return true;
    if (stylesLine_ != cachedLine_) {
        stylesLine_ = cachedLine_;
        styles_.clear();
        const long start = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, cachedLine_);
        const long end = Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, cachedLine_);
        // Colouring is lazy: the line is coloured before its styles are read.
        if (Send(QsciScintillaBase::SCI_GETENDSTYLED) < end)
            Send(QsciScintillaBase::SCI_COLOURISE, start, end);
        styles_ = StylesOf(*Editor, start, end, utf8_);
        // When the style count does not match the line's UTF-16 length, the styles are dropped,
        // and every column of the line then counts as prose.
        if (styles_.size() != cachedText_.size()) styles_.clear();
    }
    if (col < 1 || col > styles_.size()) return true;
    // The style byte indexes the prose table directly.
    return (*prose_)[static_cast<unsigned char>(styles_[col - 1])];
}

void TSyntaxMemoSpellParser::SetRange(int start, int end) {
    TParser::SetRange(start, end);
    Line = LineOfOffset(start);
    // Col is WordPos as the base just set it, less the line's start offset. For example, with line
    // start 20 and WordPos 25, Col is 5.
    Col = WordPos - LineOffset(Line);
    MoveToWordStart();
}

void TSyntaxMemoSpellParser::MoveToWordStart() {
    const QString& s = LineText(Line);
    // The loop steps back while the character at Col is a word character. In "ab cd" with Col 5
    // ('d'), it stops at the space in column 3.
    while (Col > 1 && s.size() >= Col && IsWordChar(s[Col - 1])) {
        --Col;
        --WordPos;
    }
    // Unless the walk reached column 1, it stops on the non-word character, so one step forward
    // lands on the word's first letter. In the example, that is column 4, the 'c'.
    if (Col > 1) {
        ++Col;
        ++WordPos;
    }
}

void TSyntaxMemoSpellParser::StartAtCaret() {
    SetRange(OffsetOfPosition(Editor->SelectionStart()), RangeEnd);
}

// The end comes from the selection end, while the start stays where StartAtCaret left WordPos.
void TSyntaxMemoSpellParser::LimitToSelection() {
    SetRange(WordPos, OffsetOfPosition(Editor->SelectionEnd()));
}

void TSyntaxMemoSpellParser::GetNextWord(QString& word) {
    // Both flags are cleared on every call, so only an address found by this call is accepted or
    // excluded from the repeat check.
    AcceptToken = false;
    NoRepeatCheck = false;
    word.clear();
    const int lines = LineCount();
    if (lines == 0 || lines < Line) {
        AtEnd = true;
        return;
    }
    // Col skips past the previous word, or past the replacement, because ReplaceWord resets
    // WordLen.
    Col += WordLen;
    auto nextLine = [&]() {
        if (++Line >= lines) {
            AtEnd = true;
            return false;
        }
        Col = 1;
        return true;
    };
    for (;;) {
        const QString& s = LineText(Line);
        const int length = int(s.size());
        if (length < Col) {
            if (!nextLine()) return;
            continue;
        }
        // A line whose first character is a quote character is skipped whole.
        if (SkipQuoted && length > 0 && QuoteChars.contains(s[0])) {
            Col = length + 1;
            continue;
        }
        // A tag is skipped up to its '>', even across lines. The next pass then steps over the '>'
        // as a non-word character.
        if (SkipHTML && Col >= 1 && s[Col - 1] == QLatin1Char('<')) {
            NoRepeatCheck = true;
            for (;;) {
                const QString& t = LineText(Line);
                if (Col >= 1 && Col <= t.size() && t[Col - 1] == QLatin1Char('>')) break;
                if (++Col > t.size() && !nextLine()) return;
            }
            continue;
        }
        if (Col < 1 || !IsWordChar(s[Col - 1]) || !IsProse(Col)) {
            ++Col;
            continue;
        }
        // WordPos counts from 1: column 1 of a line starting at offset 20 gives 21.
        WordPos = LineOffset(Line) + Col;
        // A word that starts beyond the range ends the walk, even if it would have been shorter
        // than the remaining text.
        if (WordPos > RangeEnd) {
            AtEnd = true;
            return;
        }
        WordLen = 1;
        while (Col + WordLen <= length && IsWordChar(s[Col + WordLen - 1]) &&
               IsProse(Col + WordLen))
            ++WordLen;
        if (SkipInternet && Col + WordLen <= length) {
            CurWord = s.mid(Col - 1, WordLen);
            const QChar next = s[Col + WordLen - 1];
            const QString lower = CurWord.toLower();
            const bool address = next == QLatin1Char('@') ||
                                 (next == QLatin1Char(':') && (lower == QLatin1String("http") ||
                                                               lower == QLatin1String("ftp") ||
                                                               lower == QLatin1String("news")));
            if (address) {
                while (Col + WordLen <= length && !EndsAddress(s[Col + WordLen - 1])) ++WordLen;
                AcceptToken = true;
                NoRepeatCheck = true;
            }
        }
        CurWord = s.mid(Col - 1, WordLen);
        word = CurWord;
        return;
    }
}

void TSyntaxMemoSpellParser::SelectWord() {
    // Subtracting 1 turns the 1-based WordPos into a 0-based offset, and both ends are converted
    // to byte positions for Scintilla.
    const long start = PositionOfOffset(WordPos - 1);
    const long end = PositionOfOffset(WordPos - 1 + WordLen);
    Editor->SelectRange(int(start), int(end - start));
}

void TSyntaxMemoSpellParser::ReplaceWord(const QString& text) {
    TParser::ReplaceWord(text);
    Editor->ReplaceSelection(text);
    // WordLen becomes the replacement's length, so the next word is looked for right after the new
    // text.
    WordLen = int(text.size());
}

bool TSyntaxMemoSpellParser::DeleteSpaceAtWord() {
    if (Line < 0 || Line >= LineCount()) return false;
    const QString& s = LineText(Line);
    // Only a space at the word's column lets the base's deletion go ahead. Any other character, or
    // a column outside the line, gives false.
    if (Col < 1 || s.size() < Col || s[Col - 1] != QLatin1Char(' ')) return false;
    return TParser::DeleteSpaceAtWord();
}

void TSyntaxMemoSpellParser::GetSelectedText(QString& text) { text = Editor->SelectedText(); }

bool TSyntaxMemoSpellParser::BlankSince(int line, int col) const {
    // Only spaces and tabs count as blank from (line, col) up to the column just before Col on the
    // current line. A start past the current line is blank by default.
    for (int l = line; l <= Line; ++l) {
        const QString& s = LineText(l);
        const int from = l == line ? col : 1;
        const int to = l == Line ? Col - 1 : int(s.size());
        for (int c = qMax(from, 1); c <= qMin(to, int(s.size())); ++c)
            if (s[c - 1] != QLatin1Char(' ') && s[c - 1] != QLatin1Char('\t')) return false;
    }
    return true;
}

// ---- where the word is on the screen ---------------------------------------------

void TSyntaxMemoSpellParser::GetControlRect(QRect& r) {
    const QPoint origin = Editor->viewport()->mapToGlobal(QPoint(0, 0));
    // The rectangle starts at the viewport's origin but takes the size of the whole editor widget.
    r = QRect(origin, Editor->size());
}

void TSyntaxMemoSpellParser::GetSelectionRect(QRect& r) {
    // Scintilla gives viewport coordinates for byte positions, so selection positions are passed
    // unconverted.
    auto point = [this](long pos) {
        return Editor->viewport()->mapToGlobal(
            QPoint(int(Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos)),
                   int(Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos))));
    };
    const QPoint start = point(Editor->SelectionStart());
    const QPoint end = point(Editor->SelectionEnd());
    // The bottom is one line height below the end's top, which covers the last line of the
    // selection.
    r = QRect(start, QPoint(end.x(), end.y() + LineHeight));
}

void TSyntaxMemoSpellParser::ScrollToSelection() {
    const long line = Send(QsciScintillaBase::SCI_LINEFROMPOSITION, Editor->SelectionStart());
    const long shown = Send(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, line);
    Send(QsciScintillaBase::SCI_LINESCROLL, 0,
         shown - HalfPage - Send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
}

}  // namespace spelling
