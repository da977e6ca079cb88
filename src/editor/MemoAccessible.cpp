/*
 * Gives assistive technology a text and editable-text view of TSyntaxMemo, counted in the memo's
 * TextOffset units while Scintilla works in byte positions. Install registers a factory once, and
 * that factory builds this class for widgets named as TSyntaxMemo. Each query maps offsets to byte
 * positions with PositionAtOffset, asks Scintilla, and maps results back with TextOffset. Piece
 * finds the character, word or line around a position, and the before, at and after queries build
 * on it through Answer. Events go through Announce to a listener set by SetAccessibleListener, or
 * to Qt's accessibility update when none is set.
 */
#include "editor/MemoAccessible.h"

#include "editor/TSyntaxMemo.h"

#include <QRect>

namespace editor {
namespace {

// Null until SetAccessibleListener sets it; while null, Announce hands events to Qt.
TAccessibleListener listener = nullptr;

// Answers only for a widget and only when the name given is TSyntaxMemo's; a null return lets Qt
// try other factories and its own interfaces.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (object && object->isWidgetType() &&
        className == QLatin1StringView(TSyntaxMemo::staticMetaObject.className()))
        return new TMemoAccessible(static_cast<TSyntaxMemo*>(object));
    return nullptr;
}

}  // namespace

void SetAccessibleListener(TAccessibleListener l) { listener = l; }

// True when a listener is set or a platform client is active, so callers can skip building events
// nobody hears.
bool AccessibleListening() { return listener || QAccessible::isActive(); }

void Announce(QAccessibleEvent& event) {
    if (listener)
        listener(&event);
    else
        QAccessible::updateAccessibility(&event);
}

TMemoAccessible::TMemoAccessible(TSyntaxMemo* memo)
    : QAccessibleWidget(memo, QAccessible::EditableText) {}

// The function-local static runs the installation once however often Install is called; C++
// initializes such a static once, even across threads.
void TMemoAccessible::Install() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

TSyntaxMemo& TMemoAccessible::Memo() const { return *static_cast<TSyntaxMemo*>(widget()); }

// Both text interfaces are this same object seen through another base; other types fall back to
// the widget's answer.
void* TMemoAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TMemoAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    // Editable and read-only are always opposite, both following the memo's read-only flag.
    s.editable = !Memo().isReadOnly();
    s.readOnly = Memo().isReadOnly();
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

void TMemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // Only index 0 exists; an empty selection (start equal to end) counts as none and leaves both
    // offsets 0.
    if (selectionIndex != 0 || selectionCount() == 0) return;
    *startOffset = Memo().TextOffset(Memo().SelectionStart());
    *endOffset = Memo().TextOffset(Memo().SelectionEnd());
}

int TMemoAccessible::selectionCount() const {
    return Memo().SelectionStart() != Memo().SelectionEnd() ? 1 : 0;
}

void TMemoAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TMemoAccessible::removeSelection(int selectionIndex) {
    // Collapses the selection onto the caret, so the caret stays where it is.
    if (selectionIndex == 0)
        Memo().SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, Memo().CaretPosition());
}

void TMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    // The start becomes Scintilla's anchor and the end the caret, so a reversed pair selects
    // backwards.
    Memo().SendScintilla(QsciScintillaBase::SCI_SETSEL, Memo().PositionAtOffset(startOffset),
                         Memo().PositionAtOffset(endOffset));
}

int TMemoAccessible::cursorPosition() const { return Memo().TextOffset(Memo().CaretPosition()); }

void TMemoAccessible::setCursorPosition(int position) {
    Memo().SendScintilla(QsciScintillaBase::SCI_GOTOPOS, Memo().PositionAtOffset(position));
}

QString TMemoAccessible::text(QAccessible::Text t) const {
    // The editor is known by its document; a name given to the widget comes first.
    if (t == QAccessible::Name && Memo().accessibleName().isEmpty()) return Memo().Title();
    return QAccessibleWidget::text(t);
}

QString TMemoAccessible::text(int startOffset, int endOffset) const {
    return Memo().TextRange(Memo().PositionAtOffset(startOffset),
                            Memo().PositionAtOffset(endOffset));
}

bool TMemoAccessible::Piece(long position, QAccessible::TextBoundaryType type, long* start,
                            long* end) const {
    TSyntaxMemo& memo = Memo();
    // Length in bytes: Piece works in byte positions throughout.
    const long length = memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    switch (type) {
        case QAccessible::CharBoundary:
            *start = position;
            *end = memo.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, position);
            // At the end of the text there is no character, so this fails there.
            return *start < length;
        // With the flag 1 only word characters count; when that finds nothing, the flag 0 takes
        // the run of same-kind characters around position, such as the spaces between two words.
        case QAccessible::WordBoundary:
            *start = memo.SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, position, 1l);
            *end = memo.SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, position, 1l);
            if (*start == *end) {  // between words: the run of other characters
                *start = memo.SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, position, 0l);
                *end = memo.SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, position, 0l);
            }
            return *start < *end;
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary:
        // Sentences and paragraphs are answered as whole lines.
        case QAccessible::LineBoundary: {
            const long line = memo.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
            *start = memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            // When there is no next line, a negative answer is taken as the end of the text.
            const long next = memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1);
            *end = next < 0 ? length : next;
            // The empty line after a final line break is a line too: the caret can be there.
            return *start < *end || *start == length;
        }
        // The whole text is one piece, even when it is empty.
        case QAccessible::NoBoundary:
            *start = 0;
            *end = length;
            return true;
    }
    return false;
}

// Converts the byte range to offsets for the caller and returns its text.
QString TMemoAccessible::Answer(long start, long end, int* startOffset, int* endOffset) const {
    *startOffset = Memo().TextOffset(start);
    *endOffset = Memo().TextOffset(end);
    return Memo().TextRange(start, end);
}

QString TMemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    long start = 0, end = 0;
    const long position = Memo().PositionAtOffset(offset);
    // A failed CharBoundary lookup is let through: at the end of the text no character is at
    // position, yet the one before it still is.
    if (!Piece(position, boundaryType, &start, &end) && boundaryType != QAccessible::CharBoundary)
        return {};
    // Steps back from whichever comes first, the piece's start or position, so the answer is the
    // whole piece before; e.g. for a word starting at byte 10, byte 9 gives the preceding run.
    const long before = qMin(start, position);
    // At the start of the text nothing comes before.
    if (before <= 0) return {};
    const long previous = Memo().SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE, before);
    if (!Piece(previous, boundaryType, &start, &end)) return {};
    return Answer(start, end, startOffset, endOffset);
}

QString TMemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    long start = 0, end = 0;
    if (!Piece(Memo().PositionAtOffset(offset), boundaryType, &start, &end)) return {};
    // Holds the piece at offset; the next piece is looked for at its end.
    const long first[2] = {start, end};
    // At the end of the text the piece found there is the same one again.
    if (!Piece(first[1], boundaryType, &start, &end) || start < first[1] ||
        (start == first[0] && end == first[1]))
        return {};
    return Answer(start, end, startOffset, endOffset);
}

QString TMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    long start = 0, end = 0;
    if (!Piece(Memo().PositionAtOffset(offset), boundaryType, &start, &end)) return {};
    return Answer(start, end, startOffset, endOffset);
}

int TMemoAccessible::characterCount() const {
    // The byte length converted to an offset is the number of characters.
    return Memo().TextOffset(Memo().SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

QRect TMemoAccessible::characterRect(int offset) const {
    TSyntaxMemo& memo = Memo();
    const long position = memo.PositionAtOffset(offset);
    const long after = memo.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, position);
    // The point is in viewport coordinates and is mapped to screen coordinates below.
    const int x = int(memo.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
    const int y = int(memo.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
    const int nextX = int(memo.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, after));
    const int nextY = int(memo.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, after));
    const long line = memo.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    // The height is that of the line holding the character.
    const int height = int(memo.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    // The last character of a line (or the line end) gets the width of a space.
    const int width = nextY == y && nextX > x
                          ? nextX - x
                          : int(memo.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0ul, " "));
    QRect rect(x, y, width, height);
    // Accessibility clients expect screen coordinates.
    rect.moveTo(memo.viewport()->mapToGlobal(rect.topLeft()));
    return rect;
}

int TMemoAccessible::offsetAtPoint(const QPoint& point) const {
    TSyntaxMemo& memo = Memo();
    // The point arrives in screen coordinates; POSITIONFROMPOINTCLOSE gives a negative position
    // when no character is near, and -1 is returned then.
    const QPoint p = memo.viewport()->mapFromGlobal(point);
    const long position =
        memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE, p.x(), p.y());
    return position < 0 ? -1 : memo.TextOffset(position);
}

void TMemoAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // SCI_SCROLLRANGE takes the secondary position first and the primary last, so the start of the
    // range is the part kept in view.
    Memo().SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, Memo().PositionAtOffset(endIndex),
                         Memo().PositionAtOffset(startIndex));
}

// No text attributes are reported: the range is empty, at offset itself.
QString TMemoAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

void TMemoAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void TMemoAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

// Deleting and inserting both come here; the text is encoded as the document stores it and
// replaces the target range in one step.
void TMemoAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    // Encode gives UTF-8 or CP1252 bytes, according to the document's code page.
    const QByteArray bytes = Memo().Encode(text);
    Memo().SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE,
                         Memo().PositionAtOffset(startOffset), Memo().PositionAtOffset(endOffset));
    // The byte length is passed explicitly, so the text may hold NUL bytes.
    Memo().SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(bytes.size()),
                         bytes.constData());
}

}  // namespace editor
