#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace documents {
struct TFeatureContext;
class IMainWindow;
class TDocumentTabs;
}  // namespace documents

namespace file {

class TFileDialogs;

// The File commands on the open documents: new, open, close, save, revert and the
// recent files and folders, with the enabling that follows the documents.
class TFileCommands : public QObject {
    Q_OBJECT
public:
    TFileCommands(const documents::TFeatureContext& context, QObject* parent);
    ~TFileCommands() override;

    void New1Click();
    void Open1Click();
    void Save1Click();
    void Saveas1Click();
    void Close1Click();
    void DoCloseAll();
    void DoRevertAction(QAction* revert);
    void FileSaveActionUpdate(QAction* save);
    void RevertActionUpdate(QAction* revert);
    void MRUFileList1MRUItemClick(const QString& fileName);
    void MRUFileList2MRUItemClick(const QString& fileName);

    TFileDialogs& Dialogs() const { return *dialogs_; }

private:
    void UpdateActions();

    documents::TDocumentTabs& documents_;
    documents::IMainWindow& window_;
    TFileDialogs* dialogs_;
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
