#include "documents/eSyntaxMemo.h"

#include "documents/DocumentsLog.h"
#include "documents/MainWindow.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMenu>
#include <QScopedValueRollback>

#include <sys/stat.h>
#include <cmath>

namespace documents {
namespace {

namespace Paths = platform::Paths;

// Numbered alternatives tried before giving up on a copy name.
constexpr int kMaxAlternatives = 1000;

// The copies (revert and recovery) that open documents use, by path, so that no two
// documents of this process ever write the same one.
QHash<QString, const void*>& copyOwners() {
    static QHash<QString, const void*> owners;
    return owners;
}

// One spelling per file: the folder canonical, the name as it stands (the name itself may
// be a link, which then is a file of its own).
QString copyKey(const QString& path) {
    const QFileInfo info(path);
    return Paths::IncludeTrailingSeparator(Paths::LongPathName(info.absolutePath())) +
           info.fileName();
}

bool present(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

void registerCopy(const QString& path, const void* owner) {
    if (!path.isEmpty()) copyOwners().insert(copyKey(path), owner);
}

void unregisterCopy(const QString& path, const void* owner) {
    if (path.isEmpty()) return;
    const QString key = copyKey(path);
    if (copyOwners().value(key) == owner) copyOwners().remove(key);
}

// Keeps the undo history out of a save, also when the save fails.
class DetachedHistory {
public:
    explicit DetachedHistory(editor::TSyntaxMemo& memo) : memo_(memo) { memo_.DetachUndoHistory(); }
    ~DetachedHistory() { memo_.AttachUndoHistory(); }
    DetachedHistory(const DetachedHistory&) = delete;
    DetachedHistory& operator=(const DetachedHistory&) = delete;

private:
    editor::TSyntaxMemo& memo_;
};

}  // namespace

eSyntaxMemo::eSyntaxMemo(IMainWindow* owner, QWidget* parent)
    : editor::TSyntaxMemo(parent), owner_(owner) {
    connect(this, &TSyntaxMemo::SearchFailed, this, [](bool down) {
        ui::Inform(down ? QStringLiteral("Scrivlet has reached the end of the document.  ")
                        : QStringLiteral("Scrivlet has reached the start of the document.  "));
    });
    connect(this, &TSyntaxMemo::GutterClicked, this, [this](int line) {
        try {
            ToggleBookmarkAt(line);
        } catch (const std::exception& e) {
            // A click in the gutter never ends in an error box.
            qCWarning(lcDocuments) << "bookmark at line" << line << "not toggled:" << e.what();
        }
    });
    SetOptions(
        (Options() | editor::smoWordWrap) &
        ~editor::TSyntaxMemoOptions(editor::smoProcessDroppedFiles | editor::smoTitleAsFilename));
}

eSyntaxMemo::~eSyntaxMemo() {
    todoList_.reset();
    for (const QString& failure : WriteStores())
        qCWarning(lcDocuments).noquote() << "at close:" << failure;
    SetParser(nullptr);
    if (Highlighter()) SetHighlighter(nullptr);
    Release(backupFile_, backupStamp_, true);
    Release(autoSavePath_, autoSaveStamp_, true);
}

QList<ToDoListItem>& eSyntaxMemo::TodoList() {
    if (!todoList_) todoList_ = std::make_unique<QList<ToDoListItem>>();
    return *todoList_;
}

// ---- own copies -------------------------------------------------------------

eSyntaxMemo::FileStamp eSyntaxMemo::StampOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool eSyntaxMemo::Owns(const QString& path, const FileStamp& stamp) const {
    return !path.isEmpty() && stamp.size >= 0 && StampOf(path) == stamp;
}

// Whether a copy may be written at candidate: the copy this document already has there
// (or reserved and not yet written), or a name no file and no other document uses. The
// document's own file never serves as a copy.
bool eSyntaxMemo::Usable(const QString& candidate, const QString& current,
                         const FileStamp& stamp) const {
    const QString key = copyKey(candidate);
    if (!FileName.isEmpty() && key == copyKey(FileName)) return false;
    if (!current.isEmpty() && key == copyKey(current))
        return !present(candidate) || Owns(candidate, stamp);
    if (present(candidate)) return false;
    const void* owner = copyOwners().value(key);
    return owner == nullptr || owner == this;
}

void eSyntaxMemo::Release(QString& path, FileStamp& stamp, bool removeFile) {
    if (removeFile && Owns(path, stamp)) QFile::remove(path);
    unregisterCopy(path, this);
    path.clear();
    stamp = {};
}

void eSyntaxMemo::Claim(QString& path, FileStamp& stamp, const QString& newPath) {
    if (path == newPath) return;
    unregisterCopy(path, this);
    path = newPath;
    stamp = {};
    registerCopy(path, this);
}

void eSyntaxMemo::WriteDetached(const QString& path, int mode, bool copy) {
    DetachedHistory detached(*this);
    SaveToFile(path, mode, copy);
}

QStringList eSyntaxMemo::WriteStores() {
    // Each store on its own: a failure with one must not cost the other.
    QStringList failures;
    auto write = [&](editor::TCodeStore& store, const QString& file) {
        if (file.isEmpty()) return;
        try {
            store.SaveToFile(file);
        } catch (const platform::Error& e) {
            failures << e.message();
        }
    };
    write(AutoReplace(), AutoRepStorage);
    write(CodeTemplates(), CodeStorage);
    return failures;
}

// ---- files ------------------------------------------------------------------

void eSyntaxMemo::LoadDocument(const QString& fileName, ui::TProgress* progress, bool plain,
                               const QString& encoding) {
    TDiskStamp stamp = TDiskStamp::Of(fileName);
    LoadFromFile(fileName, progress, plain, encoding);
    DiskStamp = std::move(stamp);
}

void eSyntaxMemo::SaveDocument(const QString& fileName, bool keepUndos, bool makeRevertCopy) {
    const QString target = fileName.isEmpty() ? Title() : fileName;
    if (target.isEmpty()) throw platform::Error(QStringLiteral("No Filename Specified"));
    const QScopedValueRollback saving(saving_, true);
    ReadOnly = false;
    // The revert copy holds the text of this save: the saved file itself under a second
    // name, so that the text is written once. It is written on its own where the file
    // cannot be linked, and when the save fails.
    const QString revertCopy = makeRevertCopy ? RevertCopyPath(target) : QString();
    try {
        if (keepUndos) {
            WriteDetached(target);
            MarkSaved();
        } else {
            SaveToFile(target);
        }
    } catch (const platform::EFWriteError&) {
        throw;  // a full disk or an I/O error: Save may work once that is mended
    } catch (const platform::EFCreateError&) {
        ReadOnly = true;
        StoreRevertCopy(revertCopy, QString());
        throw;
    }
    StoreRevertCopy(revertCopy, target);
    // Taken after the revert copy, whose link to the file moves the file's change time.
    DiskStamp = TDiskStamp::Of(target);
}

void eSyntaxMemo::MakeRevertCopy(const QString& fileName) {
    StoreRevertCopy(RevertCopyPath(fileName), QString());
}

QString eSyntaxMemo::RevertCopyPath(const QString& fileName) const {
    if (fileName.isEmpty()) return {};
    const QString folder = Paths::ExtractFilePath(fileName);
    const QString name = Paths::ExtractFileName(fileName);
    const qsizetype dot = name.indexOf(u'.');
    const QString documented = folder + (dot < 0 ? name : name.left(dot)) + ".ebk";
    const QString excluded = copyKey(fileName);
    for (int i = -1; i <= kMaxAlternatives; ++i) {
        const QString candidate = i < 0    ? documented
                                  : i == 0 ? folder + name + ".ebk"
                                           : folder + name + '.' + QString::number(i) + ".ebk";
        if (copyKey(candidate) != excluded && Usable(candidate, backupFile_, backupStamp_))
            return candidate;
    }
    return {};
}

// The copy at path: savedFile linked there where it can be, else the text written again.
void eSyntaxMemo::StoreRevertCopy(const QString& path, const QString& savedFile) {
    if (path.isEmpty()) return;
    QString reason;
    if (savedFile.isEmpty() || !platform::LinkFileAtomically(savedFile, path, &reason)) {
        if (!savedFile.isEmpty())
            qCInfo(lcDocuments) << "revert copy" << path << "written, not linked:" << reason;
        try {
            // No more open to others than the document's file.
            WriteDetached(path, platform::CopyMode(FileName), true);
        } catch (const std::exception& e) {
            // The save goes on without a fresh revert copy.
            qCWarning(lcDocuments) << "revert copy" << path << "not written:" << e.what();
            return;
        }
    }
    if (path != backupFile_) Release(backupFile_, backupStamp_, true);
    Claim(backupFile_, backupStamp_, path);
    backupStamp_ = StampOf(path);
}

void eSyntaxMemo::Revert() {
    if (backupFile_.isEmpty() || !QFileInfo(backupFile_).isFile()) return;
    if (!Owns(backupFile_, backupStamp_)) return;  // someone else's file now
    // The load replaces the text only once the copy is read, so a failure keeps the edits.
    LoadFromFile(backupFile_, nullptr, LongLineMode(), Encoding().Name);
    SetModified(false);
}

QString eSyntaxMemo::ChooseAutoSavePath(const QString& folder) const {
    const QString base = Paths::IncludeTrailingSeparator(folder) + Paths::ExtractFileName(Title());
    for (int i = 0; i <= kMaxAlternatives; ++i) {
        const QString candidate = i == 0 ? base + ".~bk" : base + '.' + QString::number(i) + ".~bk";
        if (Usable(candidate, autoSavePath_, autoSaveStamp_)) return candidate;
    }
    return {};
}

void eSyntaxMemo::SetAutoSavePath(const QString& folder) {
    if (folder.isEmpty() || Title().isEmpty()) return;
    const QString chosen = ChooseAutoSavePath(folder);
    if (chosen.isEmpty() || chosen == autoSavePath_) return;
    FileStamp moved;
    // The old copy is ours: it moves to the new name instead of being left behind.
    if (Owns(autoSavePath_, autoSaveStamp_) && QFile::copy(autoSavePath_, chosen)) {
        moved = StampOf(chosen);
        QFile::remove(autoSavePath_);
    }
    Claim(autoSavePath_, autoSaveStamp_, chosen);
    autoSaveStamp_ = moved;
}

void eSyntaxMemo::AutoSave() {
    PrepareAutoSave();
    // A copy of unsaved text is no more open to others than its file, private when untitled.
    WriteDetached(autoSavePath_,
                  platform::CopyMode(RecoveredFrom.isEmpty() ? FileName : RecoveredFrom), true);
    AutoSaveWritten();
}

QString eSyntaxMemo::PrepareAutoSave() {
    if (autoSavePath_.isEmpty())
        throw platform::EFCreateError(QStringLiteral("AutoSaveFile name not set"));
    // Options are applied whole (word wrap of the whole text included): only when needed.
    if (Options() & editor::smoTitleAsFilename) SetOption(editor::smoTitleAsFilename, false);
    // A file that appeared at our name meanwhile is not ours to overwrite.
    if (!Usable(autoSavePath_, autoSavePath_, autoSaveStamp_))
        SetAutoSavePath(Paths::ExtractFilePath(autoSavePath_));
    if (!Usable(autoSavePath_, autoSavePath_, autoSaveStamp_))
        throw platform::EFCreateError::ForFile(autoSavePath_, QStringLiteral("File exists"));
    return autoSavePath_;
}

void eSyntaxMemo::AutoSaveWritten() { autoSaveStamp_ = StampOf(autoSavePath_); }

bool eSyntaxMemo::HasAutoSaveCopy() const { return Owns(autoSavePath_, autoSaveStamp_); }

void eSyntaxMemo::KeepAutoSaveCopy() { Release(autoSavePath_, autoSaveStamp_, false); }

void eSyntaxMemo::AdoptAutoSaveCopy(const QString& copy) {
    if (copy != autoSavePath_) Release(autoSavePath_, autoSaveStamp_, true);
    Claim(autoSavePath_, autoSaveStamp_, copy);
    autoSaveStamp_ = StampOf(copy);
}

void eSyntaxMemo::DropAutoSaveCopy() { Release(autoSavePath_, autoSaveStamp_, true); }

void eSyntaxMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* popup = owner_ ? owner_->DocumentPopup() : nullptr;
    if (!popup) {
        TSyntaxMemo::contextMenuEvent(event);
        return;
    }
    popup->popup(event->globalPos());
    event->accept();
}

void eSyntaxMemo::Customize() {
    bool confirmed = false;
    QStringList failures;
    try {
        confirmed = ShowCustomizeDialog();
    } catch (const platform::Error& e) {
        // Thrown only once confirmed: the colours and keys are in use but not stored.
        confirmed = true;
        failures << e.message();
    }
    failures += WriteStores();
    if (failures.isEmpty()) return;
    if (confirmed) {
        // What lives only in memory would be gone at exit: the user must hear of it.
        ui::ShowError(QStringLiteral("The customised settings could not all be stored"),
                      failures.join(u'\n'));
    } else {
        for (const QString& failure : failures) qCWarning(lcDocuments).noquote() << failure;
    }
}

// ---- bookmarks --------------------------------------------------------------

void eSyntaxMemo::GotoBookmark(int index) {
    if (index >= 0 && index < kBookmarkCount) TSyntaxMemo::GotoBookmark(index);
}

void eSyntaxMemo::ToggleBookmarkAt(int line) {
    if (line == -1) line = CaretLine();
    // Joining lines can leave several bookmarks on one line: toggling removes each of
    // them, and leaves every other bookmark where it is.
    const auto removeBookmarks = [this](int at, quint16 marks) {
        for (int n = 0; n < kBookmarkCount; ++n)
            if (marks & (1u << n)) SetBookmark(n, at, 1);  // it is there, so this removes it
    };
    constexpr quint16 kBookmarkBits = (1u << kBookmarkCount) - 1;
    const quint16 marks = GetLineMarks(line);
    if (marks == 0) {
        const int n = FirstFreeBookmark();
        if (n == -1)
            ui::Inform(QStringLiteral("All bookmarks are in use"));
        else
            SetBookmark(n, line, 1);
    } else if (marks & kBookmarkBits) {
        removeBookmarks(line, marks & kBookmarkBits);
    } else if (marks & kWrappedLineMark) {
        // A wrapped continuation: the bookmark belongs to the line it continues.
        const quint16 above = GetLineMarks(line - 1);
        if (above & kBookmarkBits) {
            removeBookmarks(line - 1, above & kBookmarkBits);
            return;
        }
        if (above != 0) ClearLineMarks(line - 1);
        const int n = FirstFreeBookmark();
        if (n == -1)
            ui::Inform(QStringLiteral("All bookmarks are in use"));
        else
            SetBookmark(n, line - 1, 1);
    } else {
        ClearLineMarks(line);
        const int n = FirstFreeBookmark();
        if (n == -1)
            QApplication::beep();
        else
            SetBookmark(n, line, 1);
    }
}

quint16 eSyntaxMemo::GetLineMarks(int line) const { return LineMarks(line); }

void eSyntaxMemo::ClearLineMarks(int line) {
    TSyntaxMemo::ClearLineMarks(line);
    viewport()->update();
}

int eSyntaxMemo::FirstFreeBookmark() const {
    for (int n = 0; n < kBookmarkCount; ++n)
        if (!IsBookmarkSet(n)) return n;
    return -1;
}

bool eSyntaxMemo::HasBookmarks() const {
    for (int n = 0; n < kBookmarkCount; ++n)
        if (IsBookmarkSet(n)) return true;
    return false;
}

// ---- insertions -------------------------------------------------------------

void eSyntaxMemo::InsertText(const QString& text) {
    InsertTextAtCaret(text);
    setFocus();
}

void eSyntaxMemo::InsertLines(const QStringList& lines) {
    const QString lineBreak = QString::fromLatin1(LineBreak());
    for (const QString& line : lines) {
        InsertText(line);
        InsertText(lineBreak);
    }
}

void eSyntaxMemo::InsertTimeDate() {
    InsertText(TimeDateText(QDateTime::currentDateTime(), QLocale::system()));
}

QString eSyntaxMemo::TimeDateText(const QDateTime& when, const QLocale& locale) {
    // Qt's long time format ends in the zone's name ("UTC"), which a time typed into a
    // text never carries: drop the zone letters that are not quoted text.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString time;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (quoted || c != u't') time += c;
    }
    return locale.toString(when.time(), time.simplified()) + u' ' +
           locale.toString(when.date(), QLocale::ShortFormat);
}

void eSyntaxMemo::InsertHTMLColor() {
    QColorDialog dialog(QColor(Qt::black), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted) return;
    const QColor color = dialog.currentColor();
    InsertText(QString::asprintf("#%02X%02X%02X", color.red(), color.green(), color.blue()));
}

void eSyntaxMemo::InsertTitle() { InsertText(Title()); }

void eSyntaxMemo::InsertFile(const QString& fileName) { InsertFromFile(fileName); }

}  // namespace documents
