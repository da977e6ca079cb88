#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
}  // namespace documents

namespace file {

// The File commands on the open documents: new, open, close, save, revert and the
// recent files, with the enabling that follows the documents.
class TFileCommands : public QObject {
    Q_OBJECT
public:
    TFileCommands(const documents::TFeatureContext& context, QObject* parent);
    ~TFileCommands() override;

private:
    void UpdateActions();

    documents::TDocumentTabs& documents_;
    QAction* FileNewAction;
    QAction* FileOpenAction;
    QAction* FileCloseAction;
    QAction* CloseAllAction;
    QAction* FileSaveAction;
    QAction* FileSaveAsAction;
    QAction* RevertAction;
    QMenu* MRUFileList1;
};

}  // namespace file
