#pragma once

#include <QObject>

class QAction;

namespace documents {
class IMainWindow;
}

namespace edit {

// Undo, the clipboard commands and Select All on the current document.
class TEditCommands : public QObject {
    Q_OBJECT
public:
    TEditCommands(documents::IMainWindow* window, QAction* undo, QAction* cut, QAction* copy,
                  QAction* paste, QAction* selectAll, QObject* parent = nullptr);

    void DoUndoAction();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void SelectAll1Click();
    // Cut and Copy with a selection, Paste with text on the clipboard; all off without a
    // document.
    void UpdateClipboardActions();
    // Undo while the document can undo.
    void UpdateUndo();

private:
    documents::IMainWindow* window_;
    QAction* undo_;
    QAction* cut_;
    QAction* copy_;
    QAction* paste_;
    QAction* selectAll_;
};

}  // namespace edit
