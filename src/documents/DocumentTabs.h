#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QFileDialog;
class QLabel;
class QTabWidget;
class QTreeWidget;

namespace settings {
class TSettings;
}

namespace filetypes {
class FileTypeAssociations;
}

namespace documents {

class IMainWindow;
class eSyntaxMemo;
class TMRUFileList;

// The document tabs and the File commands: opening, creating, activating, saving and
// closing documents, the recent lists, the open and save dialogs, and the tab-switch
// protocol that keeps each document's todo notes with it.
class TDocumentTabs : public QObject {
    Q_OBJECT
public:
    // The literal filters of the open and save dialogs.
    static const QStringList kOpenFilter;  // description, pattern, description, ...
    static const QString kSaveFilter;      // "Any file (*.*)|*.*|...|"

    TDocumentTabs(documents::IMainWindow* window, settings::TSettings* settings, QTabWidget* pcMemo,
                  QTreeWidget* todoView, QLabel* editFileName, QObject* parent = nullptr);
    ~TDocumentTabs() override;

    eSyntaxMemo* CurrentMemo() const;
    eSyntaxMemo* MemoAt(int index) const;
    int Count() const;
    QTabWidget* Tabs() const { return pcMemo_; }

    bool OpenDocument(const QString& fileName);
    int OpenOrActivate(const QString& name);
    static bool IsEditableFile(const QString& path);
    static QString LongPathName(const QString& path);
    void ActivateDocument(int index);
    bool CloseDocument(int index);
    void DiscardDocument(eSyntaxMemo* document);
    bool CloseAllDocuments();
    bool DoSave();
    bool SaveDocumentAs();
    bool ExecuteSaveDialog(QString& name);
    void AddToRecentLists(const QString& name);
    QString UntitledName() const;

    // The File commands and their update handlers.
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
    // The default extension that a save-dialog filter entry (1-based) gives; empty
    // when the filter has no such entry.
    static QString DefaultExtForFilter(int index);
    static int FilterIndexFor(const QString& name);

    // Where documents get their schemes; none leaves them plain.
    void SetFileTypes(filetypes::FileTypeAssociations* fileTypes) { fileTypes_ = fileTypes; }

    TMRUFileList* RecentFiles() const { return mru1_; }
    TMRUFileList* RecentFolders() const { return mru2_; }
    QFileDialog* SaveDialog1() const { return saveDialog_; }
    // Why the last save failed; empty when it was cancelled.
    const QString& LastSaveError() const { return lastSaveError_; }

signals:
    // The documents changed: one opened, closed or switched.
    void DocumentsChanged();

private:
    void pcMemoChange(int index);
    void ReportSaveFailure();
    void AttachScheme(eSyntaxMemo* memo, const QString& name);
    // In the status bar: why a big file came up without word wrap or colouring.
    void SayWhatLoadingSwitchedOff(const eSyntaxMemo* memo);
    void SetTabCaption(eSyntaxMemo* memo);
    int IndexOf(eSyntaxMemo* memo) const;

    documents::IMainWindow* window_;
    settings::TSettings* settings_;
    QTabWidget* pcMemo_;
    QTreeWidget* todoView_;
    QLabel* editFileName_;
    TMRUFileList* mru1_;
    TMRUFileList* mru2_;
    QFileDialog* saveDialog_;
    filetypes::FileTypeAssociations* fileTypes_ = nullptr;
    QPointer<eSyntaxMemo> shownMemo_;  // whose notes the todo view holds
    quint16 untitledCounter_ = 0;
    QString lastSaveError_;
};

}  // namespace documents
