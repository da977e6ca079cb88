#pragma once

#include <QObject>

class QAction;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
}  // namespace documents

namespace edit {

// Undo, the clipboard commands and Select All on the current document.
class TEditCommands : public QObject {
    Q_OBJECT
public:
    TEditCommands(const documents::TFeatureContext& context, QObject* parent);

    void DoUndoAction();
    void DoRedoAction();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void SelectAll1Click();
    // Cut and Copy with a selection, Paste with text on the clipboard; all off without a
    // document.
    void UpdateClipboardActions();
    // Undo and Redo while the document can; Select All with a document.
    void UpdateUndo();

private:
    void UpdateSelectionActions();

    documents::TDocumentTabs& documents_;
    QAction* UndoAction;
    QAction* RedoAction;
    QAction* CutAction;
    QAction* CopyAction;
    QAction* PasteAction;
    QAction* SelectAllAction;
};

}  // namespace edit
