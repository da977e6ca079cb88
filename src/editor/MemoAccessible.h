#pragma once

#include <QAccessibleWidget>

namespace editor {

class TSyntaxMemo;

// Where the editor's events for assistive technology go: to the platform's bridge while one
// listens, or to a listener put in its place (tests).
using TAccessibleListener = void (*)(QAccessibleEvent* event);
void SetAccessibleListener(TAccessibleListener listener);
bool AccessibleListening();
void Announce(QAccessibleEvent& event);

// What assistive technology sees of the editor control: its text in character offsets,
// converted through the document's line character index. It replaces the library's own
// interface, which counts the characters from the start of the text on every change and
// every caret move, however far down the caret is.
class TMemoAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit TMemoAccessible(TSyntaxMemo* memo);

    // Makes every TSyntaxMemo answer with this interface; once per program.
    static void Install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(QAccessible::Text t) const override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TSyntaxMemo& Memo() const;
    // The piece of text around a byte position; false where there is none.
    bool Piece(long position, QAccessible::TextBoundaryType type, long* start, long* end) const;
    QString Answer(long start, long end, int* startOffset, int* endOffset) const;
};

}  // namespace editor
