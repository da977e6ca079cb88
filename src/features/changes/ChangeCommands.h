#pragma once

#include <QObject>

class QAction;
class QToolButton;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
class TOutsideChanges;
}  // namespace documents

namespace changes {

class TChangeBar;

// What other programs do to the open files, as the window shows it: the bar above the
// documents, the Undo of a reload in the status bar, and whether a document without
// edits is reloaded at once or asked about (a setting of its own, kept in the registry).
class TChangeCommands : public QObject {
    Q_OBJECT
public:
    TChangeCommands(const documents::TFeatureContext& context, QObject* parent);

    documents::TOutsideChanges& Changes() const { return *changes_; }
    TChangeBar* Bar() const { return bar_; }

    // Where the setting lives.
    static QString Key();

private:
    void ShowUndo();
    void StoreAsking(bool ask);

    documents::TDocumentTabs& documents_;
    documents::TOutsideChanges* changes_;
    TChangeBar* bar_;
    QToolButton* undoReload_;
    QAction* AskBeforeReloadAction;
};

}  // namespace changes
