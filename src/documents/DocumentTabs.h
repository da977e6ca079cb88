#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QComboBox;
class QFileDialog;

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

// What one save came to.
struct TSaveResult {
    enum class Status { Saved, Cancelled, Failed };
    Status status = Status::Failed;
    // Failed: what to tell the user, with the file and the system's reason.
    QString reason;
    // Failed because the file could not be created or opened for writing at all (the
    // document is then marked read-only); other failures (a full disk) may pass on a retry.
    bool notCreated = false;

    bool Saved() const { return status == Status::Saved; }
    static TSaveResult Failure(QString why) { return {Status::Failed, std::move(why)}; }
};

// The open documents, in tab order, and the File commands: opening, creating,
// activating, saving and closing documents, the recent lists and the open and save
// dialogs. It owns the documents and says what happens to them; the tab strip, the
// file-name strip, the todo pane, the status bar and the subsystems follow its signals.
class TDocumentTabs : public QObject {
    Q_OBJECT
public:
    // The literal filters of the open and save dialogs.
    static const QStringList kOpenFilter;  // description, pattern, description, ...
    static const QString kSaveFilter;      // "Any file (*.*)|*.*|...|"

    TDocumentTabs(IMainWindow* window, settings::TSettings* settings, QObject* parent = nullptr);
    // Frees the documents still open, last first.
    ~TDocumentTabs() override;

    const QList<eSyntaxMemo*>& Documents() const { return documents_; }
    int Count() const { return int(documents_.size()); }
    eSyntaxMemo* MemoAt(int index) const { return documents_.value(index); }
    int IndexOf(const eSyntaxMemo* memo) const;
    eSyntaxMemo* CurrentMemo() const { return current_; }
    int CurrentIndex() const { return IndexOf(current_); }

    // A file, or a new document for an empty name. False when it could not be opened:
    // the reason goes to *failure when asked for, else into an error box; false without
    // a reason when the user declined or cancelled.
    bool OpenDocument(const QString& fileName, QString* failure = nullptr);
    // Opens each; those that could not be opened are listed in one error box.
    void OpenDocuments(const QStringList& fileNames);
    // The index of the tab activated, or -1 for a new tab and for a file that could not
    // be loaded (then *failure says why, or an error box did), or kNotOpened when the
    // user declined or cancelled.
    static constexpr int kNotOpened = -2;
    int OpenOrActivate(const QString& name, QString* failure = nullptr);
    static bool IsEditableFile(const QString& path);
    static QString LongPathName(const QString& path);
    void ActivateDocument(int index);
    bool CloseDocument(int index);
    void DiscardDocument(eSyntaxMemo* document);
    bool CloseAllDocuments();
    // Closes every document without a question, last first.
    void FreeAll();
    // The one way a document is written: its file (an untitled document asks for a name
    // through Save As first), its revert copy, then its todo notes. Reports nothing; the
    // caller says what failed (ReportSaveFailure).
    TSaveResult Save(eSyntaxMemo* memo);
    // Asks for a name and writes the document under it; it keeps its old name on failure.
    TSaveResult SaveAs(eSyntaxMemo* memo);
    // "Save File command failed" with the reason; nothing for a success or a cancel.
    static void ReportSaveFailure(const TSaveResult& result);
    // Save and SaveAs of the current document; LastSave() tells more.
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

    // The window that shows errors and status messages; none until one is attached.
    void SetWindow(IMainWindow* window) { window_ = window; }

    // Where documents get their schemes; none leaves them plain.
    void SetFileTypes(filetypes::FileTypeAssociations* fileTypes) { fileTypes_ = fileTypes; }
    filetypes::FileTypeAssociations* FileTypes() const { return fileTypes_; }

    TMRUFileList* RecentFiles() const { return mru1_; }
    TMRUFileList* RecentFolders() const { return mru2_; }
    QFileDialog* SaveDialog1() const { return saveDialog_.get(); }
    // What the last DoSave or SaveDocumentAs came to.
    const TSaveResult& LastSave() const { return lastSave_; }

signals:
    // In this order for one document: Opened, CurrentChanged (to it), ..., AboutToClose,
    // Closed, and CurrentChanged to the next one when it was current.
    void Opened(documents::eSyntaxMemo* memo);
    // nullptr when no document is left.
    void CurrentChanged(documents::eSyntaxMemo* memo);
    void AboutToClose(documents::eSyntaxMemo* memo);
    // Out of the list; freed right after the signal.
    void Closed(documents::eSyntaxMemo* memo);
    void ModifiedChanged(documents::eSyntaxMemo* memo);
    // A document is about to be written over its own file (not Save As): its numbered
    // versions are made first.
    void Saving(documents::eSyntaxMemo* memo);
    // Its file name, title or read-only flag changed.
    void Renamed(documents::eSyntaxMemo* memo);
    // The current document's caret, selection, text, insert mode or options changed.
    void CurrentStateChanged();
    // The options dialog changed the default folder (given with its trailing "/"): the
    // documents' recovery copies move there. The backups subsystem answers it.
    void DefaultFolderChanged(const QString& folder);
    // The options dialog changed the auto-save switch or interval: the backup timer is
    // armed anew from the settings. The backups subsystem answers it.
    void AutoSaveSettingsChanged();

private:
    IMainWindow& Window() const;
    void SetCurrent(eSyntaxMemo* memo);
    TSaveResult Write(eSyntaxMemo* memo, const QString& name);
    void AttachScheme(eSyntaxMemo* memo, const QString& name);
    // In the status bar: why a big file came up without word wrap or colouring.
    void SayWhatLoadingSwitchedOff(const eSyntaxMemo* memo);
    void WriteTodoItems(eSyntaxMemo* memo);

    IMainWindow* window_;
    settings::TSettings* settings_;
    QList<eSyntaxMemo*> documents_;
    eSyntaxMemo* current_ = nullptr;
    TMRUFileList* mru1_;
    TMRUFileList* mru2_;
    std::unique_ptr<QFileDialog> saveDialog_;
    QComboBox* encodingChoice_ = nullptr;  // in the save dialog
    filetypes::FileTypeAssociations* fileTypes_ = nullptr;
    quint16 untitledCounter_ = 0;
    TSaveResult lastSave_;
};

}  // namespace documents
