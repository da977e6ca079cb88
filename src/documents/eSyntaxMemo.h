#pragma once

#include "documents/DiskStamp.h"
#include "editor/TSyntaxMemo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace ui {
class QDateTime;
class QLocale;
class TProgress;
}  // namespace ui

namespace documents {

class IMainWindow;

// One todo note of a document.
struct ToDoListItem {
    QString Text;
    bool Checked = false;
};

// A document: the editor control with its file, revert copy, recovery copy, code
// template and auto-replace files, read-only flag and todo notes.
class eSyntaxMemo : public editor::TSyntaxMemo {
    Q_OBJECT
public:
    // The owner gives the context menu.
    explicit eSyntaxMemo(IMainWindow* owner, QWidget* parent = nullptr);
    ~eSyntaxMemo() override;

    QString CodeStorage;
    QString AutoRepStorage;
    QString FileName;
    // A document restored from a recovery copy: the file it was a copy of (empty when it
    // was untitled). Save As proposes it.
    QString RecoveredFrom;
    bool ReadOnly = false;
    // What the document last loaded or saved of its file (a load notes the file as it was
    // before reading it, so a change made meanwhile is seen).
    TDiskStamp DiskStamp;
    // Its file was removed or moved away by another program.
    bool FileGone = false;
    // While its own save runs: what happens to its file meanwhile is the save's doing.
    bool Saving() const { return saving_; }

    const QString& BackupFile() const { return backupFile_; }
    const QString& AutoSavePath() const { return autoSavePath_; }
    // The recovery copy in Folder, named after the title; never a path another open
    // document uses, nor a file that is not this document's own copy.
    void SetAutoSavePath(const QString& folder);

    // Created empty on first use.
    QList<ToDoListItem>& TodoList();
    bool HasTodoList() const { return todoList_ != nullptr; }

    // Throws platform::EFOpenError, or ui::ECancelled (see LoadFromFile).
    void LoadDocument(const QString& fileName, ui::TProgress* progress = nullptr,
                      bool plain = false, const QString& encoding = {});
    // Writes the text to FileName (or Title). A failure is reported by exception with
    // the file and the system's reason; the file on disk and the document stay as they
    // were, and ReadOnly is set when the file could not be created.
    void SaveDocument(const QString& fileName, bool keepUndos, bool makeRevertCopy);
    // Writes the revert copy beside the file; a failure never stops the save.
    void MakeRevertCopy(const QString& fileName);
    void Revert();
    void AutoSave();  // throws platform::EFCreateError
    // AutoSave in two steps, so that the writing can happen elsewhere: the path to write
    // (checked as AutoSave checks it; throws as it does), then, once written, the copy
    // taken for this document's own.
    QString PrepareAutoSave();
    void AutoSaveWritten();
    // Whether the recovery copy on disk is still the one this document last wrote.
    bool HasAutoSaveCopy() const;
    // The recovery copy stays on disk when the document goes: the program ends without
    // closing it, and the next start offers it back.
    void KeepAutoSaveCopy();
    // A copy restored into this document becomes its own: it goes when the document is
    // saved or discarded.
    void AdoptAutoSaveCopy(const QString& copy);
    // The text is safely in the file: the copy goes.
    void DropAutoSaveCopy();
    // The customise dialog, then both stores written; what could not be stored after OK
    // is shown with its file and reason.
    void Customize();

    void GotoBookmark(int index);
    void ToggleBookmarkAt(int line);
    quint16 GetLineMarks(int line) const;
    void ClearLineMarks(int line);
    int FirstFreeBookmark() const;
    bool HasBookmarks() const;

    void InsertText(const QString& text);
    void InsertLines(const QStringList& lines);
    void InsertTimeDate();
    // The locale's long time (seconds, no zone name) and its short date.
    static QString TimeDateText(const QDateTime& when, const QLocale& locale);
    void InsertHTMLColor();
    void InsertTitle();
    void InsertFile(const QString& fileName);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // What a copy looked like on disk when this document last wrote it; a file that no
    // longer matches is not ours any more.
    struct FileStamp {
        quint64 dev = 0;
        quint64 ino = 0;
        qint64 size = -1;  // -1: nothing written
        qint64 mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const QString& path);
    bool Owns(const QString& path, const FileStamp& stamp) const;
    bool Usable(const QString& candidate, const QString& current, const FileStamp& stamp) const;
    void Release(QString& path, FileStamp& stamp, bool removeFile);
    void Claim(QString& path, FileStamp& stamp, const QString& newPath);
    QString ChooseAutoSavePath(const QString& folder) const;
    // Writes the auto-replace list and the code templates; what failed, each with its
    // file and reason.
    QStringList WriteStores();
    // With a mode, the file gets those permission bits. A copy is written whole, in UTF-8
    // when its encoding cannot hold the text.
    void WriteDetached(const QString& path, int mode = -1, bool copy = false);
    QString RevertCopyPath(const QString& fileName) const;
    void StoreRevertCopy(const QString& path, const QString& savedFile);

    IMainWindow* owner_ = nullptr;
    QString backupFile_;
    QString autoSavePath_;
    FileStamp backupStamp_;
    FileStamp autoSaveStamp_;
    std::unique_ptr<QList<ToDoListItem>> todoList_;
    bool saving_ = false;
};

}  // namespace documents
