#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

namespace settings {
class TSettings;
}

namespace filetypes {
class FileTypeAssociations;
}

namespace editor {
struct TEncoding;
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

// What Save does with a document whose own file it is about to write over.
enum class TOverwrite { Write, SaveAs, Cancel };

// What one open came to.
struct TOpenResult {
    enum class Status {
        Activated,  // the file was open already: its document is current now
        Opened,     // a new document, current now
        Declined,   // the user declined or cancelled: nothing changed
        Failed,     // the file could not be loaded: reason says why
    };
    Status status = Status::Failed;
    // The document's index in the list when activated or opened.
    int index = -1;
    QString reason;

    bool Done() const { return status == Status::Activated || status == Status::Opened; }
};

// The open documents, in tab order: opening, creating, activating, saving and closing
// them, and the recent lists. It owns the documents and says what happens to them; the
// tab strip, the file-name strip, the todo pane, the status bar and the subsystems follow
// its signals. The File commands and their dialogs act on it from features/file.
class TDocumentTabs : public QObject {
    Q_OBJECT
public:
    // Asks for the name and the encoding to save a document in (both hold the proposal on
    // entry); false when the user cancelled.
    using TSaveAsPrompt = std::function<bool(QString& name, editor::TEncoding& encoding)>;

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
    // Opens each; those that could not be opened are listed in one error box. A
    // "+LINE[:COLUMN]" before a name puts the caret there.
    void OpenDocuments(const QStringList& fileNames);
    // The caret to a 1-based line and column (in characters), each kept within the text.
    static void PlaceCaret(eSyntaxMemo* memo, int line, int column);
    // A new untitled document; a fault is logged.
    void NewDocument();
    // Activates the document of a file (a long path name) when it is open, else opens it.
    // Shows nothing: a failure's reason is in the result. A file that is still loading
    // (its progress lets events in, a hand-over among them) is declined, not opened twice.
    TOpenResult Open(const QString& name);
    // A recovery copy's text as the document of `original` (untitled when empty), modified,
    // holding the copy as its own. A document of that file open without changes takes the
    // text. False with the reason in *failure when the copy could not be read or the file
    // is open with changes of its own.
    bool OpenRecovered(const QString& copy, const QString& original, QString* failure);
    static bool IsEditableFile(const QString& path);
    static QString LongPathName(const QString& path);
    void ActivateDocument(int index);
    // While one lives, a document opened or activated becomes current only when none is,
    // and the explorer is not moved to its folder; the last one asked for becomes current
    // when it ends. Opening many at once (a workspace) so shows, lays out and paints only
    // the document shown at the end; the others are laid out when first shown.
    class TActivationHold {
    public:
        explicit TActivationHold(TDocumentTabs& tabs) : tabs_(tabs) { ++tabs_.activationHolds_; }
        ~TActivationHold();
        TActivationHold(const TActivationHold&) = delete;
        TActivationHold& operator=(const TActivationHold&) = delete;

    private:
        TDocumentTabs& tabs_;
    };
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
    // Save and SaveAs of the current document.
    TSaveResult SaveCurrent() { return Save(CurrentMemo()); }
    TSaveResult SaveCurrentAs() { return SaveAs(CurrentMemo()); }
    // Who asks for the name in Save As; without one Save As fails and says so.
    void SetSaveAsPrompt(TSaveAsPrompt prompt) { saveAsPrompt_ = std::move(prompt); }
    void AddToRecentLists(const QString& name);
    QString UntitledName() const;
    // In the status bar: why a big file came up without word wrap or colouring.
    void SayWhatLoadingSwitchedOff(const eSyntaxMemo* memo);
    // That note of a document; empty when loading switched nothing off.
    static QString LoadingNote(const eSyntaxMemo* memo);
    static bool IsLoadingNote(const QString& text);

    // Asked before Save writes a document over its own file (whether another program
    // changed it meanwhile); without one Save writes.
    void SetOverwriteCheck(std::function<TOverwrite(eSyntaxMemo*)> check) {
        overwriteCheck_ = std::move(check);
    }

    // The window that shows errors and status messages; none until one is attached.
    void SetWindow(IMainWindow* window) { window_ = window; }

    // Where documents get their schemes; none leaves them plain.
    void SetFileTypes(filetypes::FileTypeAssociations* fileTypes) { fileTypes_ = fileTypes; }
    filetypes::FileTypeAssociations* FileTypes() const { return fileTypes_; }

    TMRUFileList* RecentFiles() const { return mru1_; }
    TMRUFileList* RecentFolders() const { return mru2_; }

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
    // A complete document joins the list and becomes current.
    void Add(std::unique_ptr<eSyntaxMemo> owned);
    // The next untitled name that no file has.
    QString FreeUntitledName();
    eSyntaxMemo* NewMemo(const QString& name);
    TSaveResult Write(eSyntaxMemo* memo, const QString& name);
    void AttachScheme(eSyntaxMemo* memo, const QString& name);
    void WriteTodoItems(eSyntaxMemo* memo);

    IMainWindow* window_;
    settings::TSettings* settings_;
    QList<eSyntaxMemo*> documents_;
    QSet<QString> loading_;  // files being checked or loaded by Open
    eSyntaxMemo* current_ = nullptr;
    int activationHolds_ = 0;
    QPointer<eSyntaxMemo> heldActivation_;
    TMRUFileList* mru1_;
    TMRUFileList* mru2_;
    TSaveAsPrompt saveAsPrompt_;
    filetypes::FileTypeAssociations* fileTypes_ = nullptr;
    quint16 untitledCounter_ = 0;
    std::function<TOverwrite(eSyntaxMemo*)> overwriteCheck_;
};

}  // namespace documents
