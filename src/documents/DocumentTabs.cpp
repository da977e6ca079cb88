/*
 * Keeps the open documents in tab order, which of them is current, and the two recent lists. It
 * opens documents from files, untitled or from recovery copies, saves them, and closes them with a
 * prompt. An open goes through the fit check and loading into a memo that is owned by a local
 * pointer, and only then joins the list through Add, which connects its signals and activates it.
 * Activation can be held back by TActivationHold. The list owns its documents: they are deleted by
 * DiscardDocument, by the destructor, or removed from the list when they are destroyed elsewhere.
 */
#include "documents/DocumentTabs.h"

#include "documents/Backups.h"
#include "documents/DocumentsLog.h"
#include "documents/EncodingChoice.h"
#include "documents/EncodingMemory.h"
#include "documents/FileFit.h"
#include "documents/MRUFileList.h"
#include "documents/MainWindow.h"
#include "documents/SchemeBinding.h"
#include "documents/TodoFile.h"
#include "documents/eSyntaxMemo.h"
#include "filetypes/FileAssoc.h"
#include "filetypes/ParserModule.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/LinePlace.h"
#include "platform/Paths.h"
#include "settings/Settings.h"
#include "ui/MessageBoxes.h"
#include "ui/Progress.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <tuple>
#include <utility>

#include <optional>

namespace documents {
namespace {

// An extension is refused when it contains any of these, so "zipx" is refused too, because it
// contains "zip".
const QStringList kRefusedExtensions = {"exe", "avi", "bmp", "dcu", "dll", "drv", "lnk",
                                        "mdb", "mba", "obj", "ocx", "tlb", "wav", "zip"};

}  // namespace

// The first list is fed file names and the second their folders; see AddToRecentLists.
TDocumentTabs::TDocumentTabs(IMainWindow* window, settings::TSettings* settings, QObject* parent)
    : QObject(parent),
      window_(window),
      settings_(settings),
      mru1_(new TMRUFileList(10, QStringLiteral("MRU1Items"), this)),
      mru2_(new TMRUFileList(5, QStringLiteral("MRU2Items"), this)) {}
namespace {

// Until a window is attached: errors still come up, the rest has nowhere to go.
class NoWindow : public IMainWindow {
public:
    // Status text with no window to show it goes to the documents log category; empty text is
    // dropped.
    void SetStatusMessage(const QString& text) override {
        if (!text.isEmpty()) qCInfo(lcDocuments).noquote() << text;
    }
    void ShowError(const QString& text) override { ui::ShowError(text); }
    void SelectExplorerFolder(const QString&) override {}
};

}  // namespace

// Callers never test for a window: without one they get a shared NoWindow that reports errors and
// logs status messages.
IMainWindow& TDocumentTabs::Window() const {
    static NoWindow none;
    return window_ ? *window_ : none;
}

// Deletes the documents without the AboutToClose and Closed signals or the to-do writing that
// DiscardDocument does; FreeAll is the path that includes them.
TDocumentTabs::~TDocumentTabs() {
    current_ = nullptr;
    while (!documents_.isEmpty()) delete documents_.takeLast();
}

// Discards from the last document back to the first, with no prompt about changes.
void TDocumentTabs::FreeAll() {
    while (!documents_.isEmpty()) DiscardDocument(documents_.last());
}

// Gives -1 for null and for a document not in the list.
int TDocumentTabs::IndexOf(const eSyntaxMemo* memo) const {
    return memo ? int(documents_.indexOf(const_cast<eSyntaxMemo*>(memo))) : -1;
}

// The default folder, "~untitled", the counter and the default extension; with a counter of 3 the
// name ends in "~untitled3" plus the extension. The counter is not advanced here.
QString TDocumentTabs::UntitledName() const {
    return settings_->pDefaultFolder() + QStringLiteral("~untitled") +
           QString::number(untitledCounter_) + settings_->pDefaultFileExt;
}

// ---- opening ----------------------------------------------------------------

bool TDocumentTabs::IsEditableFile(const QString& path) {
    QString p = path;
    // The root and the empty path name no document.
    if (p.isEmpty() || QDir::cleanPath(p) == QLatin1String("/")) return false;
    // One trailing slash is dropped, so "/a/b/" is checked as "/a/b"; a path ending in two slashes
    // is refused.
    if (p.endsWith('/')) {
        p.chop(1);
        if (p.endsWith('/')) return false;
    }
    const QFileInfo info(p);
    // A symbolic link counts even when its target is missing; a folder never counts.
    if (!(info.exists() || info.isSymLink()) || info.isDir()) return false;
    const QString ext = platform::Paths::ExtractFileExt(p).toLower();
    for (const QString& refused : kRefusedExtensions)
        if (ext.contains(refused)) return false;
    return true;
}

QString TDocumentTabs::LongPathName(const QString& path) {
    return platform::Paths::LongPathName(path);
}

// An empty name opens a new untitled document and skips the file checks. With failure given, the
// reason is stored there; without it, the reason is shown in a box.
bool TDocumentTabs::OpenDocument(const QString& fileName, QString* failure) {
    auto fail = [&](const QString& reason) {
        if (failure)
            *failure = reason;
        else
            ui::ShowError(reason);
        return false;
    };
    const QString refused = QStringLiteral("Can't open document  ") + fileName;
    if (!fileName.isEmpty() && !IsEditableFile(fileName)) return fail(refused);
    try {
        const QString name = LongPathName(fileName);
        const TOpenResult result = Open(name);
        // A file that could not be loaded leaves the current document where it was.
        if (result.status == TOpenResult::Status::Failed) return fail(result.reason);
        // A declined open returns false with no reason, which OpenDocuments does not count as a
        // failure.
        if (result.status == TOpenResult::Status::Declined) return false;
        // The explorer follows only named files, and only while no activation hold is in force.
        if (!fileName.isEmpty() && activationHolds_ == 0) Window().SelectExplorerFolder(name);
        ActivateDocument(result.index);
    } catch (const platform::EFOpenError&) {
        return fail(refused);
    }
    return true;
}

// An argument that ParseLinePlace accepts is not a file: it places the caret in the file that
// follows it. It is dropped after that file, whether the file opened or not.
void TDocumentTabs::OpenDocuments(const QStringList& fileNames) {
    QStringList failures;
    std::optional<platform::TLinePlace> place;
    for (const QString& fileName : fileNames) {
        if (const auto named = platform::ParseLinePlace(fileName)) {
            place = named;
            continue;
        }
        QString why;
        // A file the user chose not to open is no failure.
        if (OpenDocument(fileName, &why)) {
            if (place) PlaceCaret(CurrentMemo(), place->line, place->column);
        } else if (!why.isEmpty()) {
            failures << why;
        }
        place.reset();
    }
    if (!failures.isEmpty())
        ui::ShowError(QStringLiteral("These files could not be opened:"), ui::ListForBox(failures));
}

// The line goes through CaretToLine. The column is 1-based and counted in characters from the
// line's start: column 5 moves 4 characters past the start. A column of 1 or less leaves the caret
// at the start of the line.
void TDocumentTabs::PlaceCaret(eSyntaxMemo* memo, int line, int column) {
    if (!memo) return;
    memo->CaretToLine(line);
    if (column <= 1) return;
    // CaretLine counts from 1, while Scintilla counts lines from 0.
    const auto lineIndex = (unsigned long)(memo->CaretLine() - 1);
    const long start = memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lineIndex);
    const long end = memo->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, lineIndex);
    long at = memo->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, (unsigned long)start,
                                  long(column - 1));
    // Scintilla gives 0 for a position it cannot reach, which lands at or before the start and is
    // therefore taken as the line's end.
    if (at <= start || at > end) at = end;  // past the end of the line: its end
    memo->SelectRange(int(at), 0);
}

void TDocumentTabs::NewDocument() {
    try {
        OpenDocument(QString());
    } catch (const std::exception& e) {
        // A new document has no file that could fail; anything else is a fault to hear of.
        qCWarning(lcDocuments) << "New failed:" << e.what();
    }
}

// The counter advances for each name tried, so the returned name is used up. After 65536 taken
// names, the last one tried is returned even though it exists.
QString TDocumentTabs::FreeUntitledName() {
    // A name that a file in the folder has, one left by an earlier run (Paste New stores
    // its document at once) or the user's own, is never handed out.
    QString name;
    for (int tried = 0; tried <= 0xFFFF; ++tried) {
        name = UntitledName();
        ++untitledCounter_;
        const QFileInfo onDisk(name);
        if (!onDisk.exists() && !onDisk.isSymLink()) break;
    }
    return name;
}

TOpenResult TDocumentTabs::Open(const QString& requested) {
    using Status = TOpenResult::Status;
    // A document is untitled because it has no file, whatever its name says.
    const bool untitled = requested.isEmpty();
    QString name = requested;
    if (untitled) {
        name = FreeUntitledName();
    } else {
        // A document already open under exactly this name is activated rather than loaded a second
        // time.
        for (int i = 0; i < Count(); ++i) {
            if (MemoAt(i)->FileName == name) {
                ActivateDocument(i);
                return {Status::Activated, i, {}};
            }
        }
    }

    // A second request for a name whose load has not finished is declined. The scope guard takes
    // the name out of loading_ on every return and on every exception.
    if (!untitled && loading_.contains(name)) {
        qCInfo(lcDocuments) << name << "is being opened already";
        return {Status::Declined, -1, {}};
    }
    if (!untitled) loading_.insert(name);
    const auto loaded = qScopeGuard([&] { loading_.remove(name); });

    // Only a file that failed to open (forget true) leaves the first recent list; a file refused
    // by the fit check stays in it.
    auto notLoaded = [&](const QString& why, bool forget) {
        if (forget) mru1_->Remove(name);
        return TOpenResult{Status::Failed, -1, why};
    };
    // Nothing is made or touched before the file is known to fit.
    const QString shortName = platform::Paths::ExtractFileName(name);
    // The progress starts without a total; once the file is known to fit, it restarts with the
    // file's size.
    ui::TProgress progress(QStringLiteral("Opening %1").arg(shortName), 0, true);
    bool plain = false;
    if (!untitled) {
        try {
            QString refusal;
            const TFileFit fit = CheckFileFits(name, progress, &refusal);
            if (fit == TFileFit::Refused) return notLoaded(refusal, false);
            if (fit == TFileFit::NotOpened) {
                Window().SetStatusMessage(QStringLiteral("%1 was not opened").arg(shortName));
                return {Status::Declined, -1, {}};
            }
            plain = fit == TFileFit::OpenPlain;
        } catch (const platform::EFOpenError& e) {
            return notLoaded(e.message(), true);
        }
    }

    // The document joins the list last, so it is complete when it is first seen.
    std::unique_ptr<eSyntaxMemo> owned(NewMemo(name));
    eSyntaxMemo* memo = owned.get();
    if (untitled) {
        // An untitled document has an empty FileName, a title taken from the generated name, and
        // its recovery copies in the recovery folder.
        memo->FileName.clear();
        memo->SetTitle(shortName);
        memo->SetAutoSavePath(TBackups::RecoveryFolder());
    } else {
        try {
            progress.Restart(QStringLiteral("Opening %1").arg(shortName), QFileInfo(name).size());
            memo->LoadDocument(name, &progress, plain, RememberedEncoding(name));
            memo->FileName = name;
            memo->SetTitle(shortName);
            memo->SetAutoSavePath(TBackups::RecoveryFolder());
            // The read-only flag reflects whether the file could be written at the time it was
            // opened.
            memo->ReadOnly = !platform::IsWritableFile(name);
            LoadTodoItems(memo);
        } catch (const ui::ECancelled&) {
            Window().SetStatusMessage(QStringLiteral("Opening %1 cancelled").arg(shortName));
            return {Status::Declined, -1, {}};
        } catch (const platform::EFOpenError& e) {
            return notLoaded(e.message(), true);
        }
    }
    // Add activates the new document, which is last in the list, so Count() - 1 is its index.
    Add(std::move(owned));
    if (!untitled) {
        AddToRecentLists(name);
        qCDebug(lcDocuments) << "opened" << name;
    }
    SayWhatLoadingSwitchedOff(memo);
    return {Status::Opened, Count() - 1, {}};
}

// A scheme that fails to attach is reported, but the memo is still returned and opens without it.
eSyntaxMemo* TDocumentTabs::NewMemo(const QString& name) {
    auto* memo = new eSyntaxMemo(window_);
    try {
        AttachScheme(memo, name);
    } catch (const std::exception& e) {
        Window().ShowError(QString::fromUtf8(e.what()));
    }
    // Before the text: a change of the view's settings lays out its lines again.
    memo->SetRightMargin(settings_->RightMarginColumn);
    memo->SetOption(editor::smoShowRMargin, settings_->RightMarginShown);
    return memo;
}

// Takes ownership from the unique_ptr; from here on, the list or the destroyed handler is
// responsible for the memo.
void TDocumentTabs::Add(std::unique_ptr<eSyntaxMemo> owned) {
    eSyntaxMemo* memo = owned.release();
    documents_.append(memo);
    connect(memo, &editor::TSyntaxMemo::ModifiedChanged, this,
            [this, memo] { emit ModifiedChanged(memo); });
    connect(memo, &editor::TSyntaxMemo::Refused, this,
            [this](const QString& why) { Window().SetStatusMessage(why); });
    // What a paste switched off for the text's size is said as an open says it.
    auto limits = [memo] {
        return std::tuple(memo->LongLineMode(), memo->LargeFileMode(), memo->WrapLimited());
    };
    // seen holds the three limits as they were at connection. A note is repeated only when one of
    // them changes, for example when a paste turns on long-line mode.
    connect(memo, &editor::TSyntaxMemo::StateChanged, this,
            [this, memo, limits, seen = limits()]() mutable {
                if (const auto now = limits(); now != seen) {
                    seen = now;
                    SayWhatLoadingSwitchedOff(memo);
                }
                if (memo == current_) emit CurrentStateChanged();
            });
    // Should anything else free a document, the list lets go of it.
    connect(memo, &QObject::destroyed, this, [this, memo] {
        documents_.removeAll(memo);
        if (current_ == memo) current_ = nullptr;
    });
    // Opened is emitted while the previous document is still current; activation follows.
    emit Opened(memo);
    ActivateDocument(Count() - 1);
}

// An empty original means the copy belongs to an untitled document. When the original is open and
// unmodified, that document takes the copy's text instead of a new one being made.
bool TDocumentTabs::OpenRecovered(const QString& copy, const QString& original, QString* failure) {
    const QString name = original.isEmpty() ? QString() : LongPathName(original);
    const QString shortName = platform::Paths::ExtractFileName(name.isEmpty() ? copy : name);
    eSyntaxMemo* open = nullptr;
    for (eSyntaxMemo* memo : documents_)
        if (!name.isEmpty() && memo->FileName == name) open = memo;
    // Loading the copy here would overwrite the document's own unsaved changes, so it is refused
    // and the copy is kept.
    if (open && open->Modified()) {
        *failure = QStringLiteral(
                       "%1 is open with changes of its own; its recovery copy %2 "
                       "stays under File, Recovery Copies")
                       .arg(name, copy);
        return false;
    }
    ui::TProgress progress(QStringLiteral("Opening %1").arg(shortName), 0, true);
    try {
        QString refusal;
        const TFileFit fit = CheckFileFits(copy, progress, &refusal);
        if (fit == TFileFit::Refused) {
            *failure = refusal;
            return false;
        }
        // The user chose not to open the copy: false with no reason, as with a declined open.
        if (fit == TFileFit::NotOpened) return false;
        // An untitled one is coloured as its copy's name says without ".~bk".
        QString schemeName = name.isEmpty() ? copy : name;
        // For example, "notes.txt.~bk" is coloured as "notes.txt".
        if (name.isEmpty() && schemeName.endsWith(QLatin1String(".~bk"))) schemeName.chop(4);
        // owned stays null when the open document is reused, so nothing is deleted or added for
        // it.
        std::unique_ptr<eSyntaxMemo> owned(open ? nullptr : NewMemo(schemeName));
        eSyntaxMemo* memo = open ? open : owned.get();
        progress.Restart(QStringLiteral("Opening %1").arg(shortName), QFileInfo(copy).size());
        memo->LoadDocument(copy, &progress, fit == TFileFit::OpenPlain, RememberedEncoding(copy));
        if (owned) {
            memo->FileName = name;
            if (name.isEmpty()) {
                // The untitled document gets a fresh untitled title, not the copy's name; its
                // FileName stays empty.
                memo->SetTitle(platform::Paths::ExtractFileName(FreeUntitledName()));
            } else {
                memo->SetTitle(shortName);
                // A missing original is not marked read-only, so a save can create it again.
                memo->ReadOnly = QFileInfo::exists(name) && !platform::IsWritableFile(name);
                LoadTodoItems(memo);
            }
        }
        // The memo takes the copy over as its recovery copy. It is marked modified because its
        // text is not in the file it belongs to.
        memo->AdoptAutoSaveCopy(copy);
        memo->SetModified(true);
        if (owned)
            Add(std::move(owned));
        else
            ActivateDocument(IndexOf(memo));
        if (!name.isEmpty()) AddToRecentLists(name);
        SayWhatLoadingSwitchedOff(memo);
    } catch (const ui::ECancelled&) {
        return false;
    } catch (const platform::EFOpenError& e) {
        *failure = e.message();
        return false;
    }
    return true;
}

void TDocumentTabs::SayWhatLoadingSwitchedOff(const eSyntaxMemo* memo) {
    if (const QString note = LoadingNote(memo); !note.isEmpty()) Window().SetStatusMessage(note);
}

namespace {

QString WrapNote() {
    return QStringLiteral("Word wrap is off for files over %1 MiB")
        .arg(editor::TSyntaxMemo::WrapSizeLimit >> 20);
}
const QString kLongLinesNote = QStringLiteral("Long lines: colouring and word wrap are off");
const QString kLargeFileNote = QStringLiteral("Large file: colouring and word wrap are off");

}  // namespace

// Only one note is given, in this order of precedence: long lines, then large file, then limited
// wrap.
QString TDocumentTabs::LoadingNote(const eSyntaxMemo* memo) {
    if (memo->LongLineMode()) return kLongLinesNote;
    if (memo->LargeFileMode()) return kLargeFileNote;
    // The shift turns bytes into MiB; a limit of 8388608 bytes reads as 8.
    if (memo->WrapLimited()) return WrapNote();
    return {};
}

// Matches the same texts that LoadingNote produces, so a status message can be recognised as one
// of these notes.
bool TDocumentTabs::IsLoadingNote(const QString& text) {
    return text == kLongLinesNote || text == kLargeFileNote || text == WrapNote();
}

// The scheme that the association list gives the name's extension.
void TDocumentTabs::AttachScheme(eSyntaxMemo* memo, const QString& name) {
    // Without an association list, the memo keeps whatever scheme it already has.
    if (fileTypes_) documents::ApplyScheme(fileTypes_->ParserForFile(name), memo);
}

// A negative index is treated as 0 and an index past the end is ignored. While a hold is in force
// and some document is current, only the latest request is remembered; with no document current,
// activation happens at once.
void TDocumentTabs::ActivateDocument(int index) {
    if (Count() == 0) return;
    if (index <= 0) index = 0;
    if (index >= Count()) return;
    eSyntaxMemo* memo = MemoAt(index);
    if (activationHolds_ > 0 && current_) {
        heldActivation_ = memo;
        return;
    }
    SetCurrent(memo);
    memo->setFocus();
}

TDocumentTabs::TActivationHold::~TActivationHold() {
    // Only the release of the last hold activates. If the held document was closed in the
    // meantime, IndexOf gives -1, which activates the first document.
    if (--tabs_.activationHolds_ > 0) return;
    if (eSyntaxMemo* memo = std::exchange(tabs_.heldActivation_, nullptr))
        tabs_.ActivateDocument(tabs_.IndexOf(memo));
}

void TDocumentTabs::SetCurrent(eSyntaxMemo* memo) {
    // CurrentChanged is emitted only on an actual change.
    if (memo == current_) return;
    current_ = memo;
    emit CurrentChanged(memo);
}

void TDocumentTabs::AddToRecentLists(const QString& name) {
    // Names containing "~tf" are kept out of both recent lists.
    if (name.contains(QLatin1String("~tf"))) return;
    mru1_->Add(name);
    mru2_->Add(platform::Paths::ExtractFilePath(name));
}

// ---- saving -----------------------------------------------------------------

TSaveResult TDocumentTabs::Save(eSyntaxMemo* memo) {
    if (!memo) return TSaveResult::Failure(QStringLiteral("No document to save"));
    if (memo->FileName.isEmpty()) return SaveAs(memo);
    // With no overwrite check installed, the document is written to its own file.
    switch (overwriteCheck_ ? overwriteCheck_(memo) : TOverwrite::Write) {
        case TOverwrite::Write:
            break;
        case TOverwrite::SaveAs:
            return SaveAs(memo);
        case TOverwrite::Cancel:
            return {TSaveResult::Status::Cancelled, {}};
    }
    // Saving is emitted before anything is written.
    emit Saving(memo);
    const TSaveResult result = Write(memo, memo->FileName);
    // The document goes first: notes that cannot be written never keep it unsaved.
    if (result.Saved()) WriteTodoItems(memo);
    return result;
}

TSaveResult TDocumentTabs::SaveAs(eSyntaxMemo* memo) {
    if (!memo) return TSaveResult::Failure(QStringLiteral("No document to save"));
    // An untitled document offers its title; otherwise its file name is offered.
    QString name = memo->FileName.isEmpty() ? memo->Title() : memo->FileName;
    // A restored document goes back where it came from.
    if (!memo->RecoveredFrom.isEmpty()) name = memo->RecoveredFrom;
    if (!saveAsPrompt_) {
        qCWarning(lcDocuments) << "Save As of" << name << "without a way to ask for the name";
        return TSaveResult::Failure(QStringLiteral("No file name can be asked for"));
    }
    editor::TEncoding encoding = memo->Encoding();
    if (!saveAsPrompt_(name, encoding)) return {TSaveResult::Status::Cancelled, {}};
    // The encoding chosen in the prompt is applied before the text is written.
    if (!(encoding == memo->Encoding())) memo->SetEncoding(encoding);
    // The read-only flag speaks of the document's own file, not of the one it failed at.
    const bool readOnly = memo->ReadOnly;
    const TSaveResult result = Write(memo, name);
    if (!result.Saved()) {
        // The document keeps its old name: nothing was written under the new one.
        if (memo->ReadOnly != readOnly) {
            memo->ReadOnly = readOnly;
            emit Renamed(memo);
        }
        return result;
    }
    memo->FileName = name;
    memo->RecoveredFrom.clear();
    memo->ReadOnly = false;
    memo->SetTitle(platform::Paths::ExtractFileName(name));
    emit Renamed(memo);
    WriteTodoItems(memo);
    AddToRecentLists(name);
    // The file is already written here; a scheme failure reports a failed save even though the
    // text is on disk.
    try {
        AttachScheme(memo, name);
    } catch (const std::exception& e) {
        // The file is written; the document keeps its old scheme.
        return TSaveResult::Failure(QString::fromUtf8(e.what()));
    }
    return result;
}

TSaveResult TDocumentTabs::Write(eSyntaxMemo* memo, const QString& name) {
    // A refusal to settle text that the encoding cannot hold cancels the save before any write.
    if (!SettleUnencodable(*memo)) return {TSaveResult::Status::Cancelled, {}};
    const bool readOnly = memo->ReadOnly;
    TSaveResult result;
    try {
        memo->SaveDocument(name, settings_->pKeepUndos, true);
        result.status = TSaveResult::Status::Saved;
        RememberEncoding(name, memo->Encoding().Name);
    } catch (const platform::EFWriteError& e) {
        result.reason = e.message();
    } catch (const platform::EFCreateError& e) {
        result.reason = e.message();
        // notCreated marks a file that could not be made, as opposed to one that could not be
        // written.
        result.notCreated = true;
    } catch (const platform::Error& e) {
        result.reason = e.message();
    }
    if (memo->ReadOnly != readOnly) emit Renamed(memo);
    // Listeners are told of the modified state whether the write succeeded or failed.
    emit ModifiedChanged(memo);
    return result;
}

void TDocumentTabs::WriteTodoItems(eSyntaxMemo* memo) {
    // Errors with the to-do notes are shown but never stop the save or the close that called this.
    try {
        SaveTodoItems(memo);
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
    }
}

void TDocumentTabs::ReportSaveFailure(const TSaveResult& result) {
    // A cancelled Save As is the user's choice, not a failure.
    if (result.status == TSaveResult::Status::Failed)
        ui::ShowError(QStringLiteral("Save File command failed"), result.reason);
}

// ---- closing ----------------------------------------------------------------

bool TDocumentTabs::CloseDocument(int index) {
    // A missing document counts as closed.
    eSyntaxMemo* memo = MemoAt(index);
    if (!memo) return true;
    bool closed = false;
    if (!memo->Modified()) {
        DiscardDocument(memo);
        closed = true;
    } else {
        const auto answer =
            ui::Confirm(memo->Title() + QStringLiteral(" has changed. Save changes?"),
                        ui::ConfirmButtons::YesNoCancel);
        if (answer == QMessageBox::Yes) {
            // A document whose file cannot be written is saved under another name.
            const TSaveResult result = memo->ReadOnly ? SaveAs(memo) : Save(memo);
            if (result.Saved()) {
                DiscardDocument(memo);
                closed = true;
            } else {
                ReportSaveFailure(result);
            }
        } else if (answer == QMessageBox::No) {
            DiscardDocument(memo);
            closed = true;
        }
    }
    return closed;
}

// AboutToClose fires while the document is still in the list; its to-do notes are written, then it
// leaves the list, Closed is emitted, a new current document is chosen, and only then is it
// deleted.
void TDocumentTabs::DiscardDocument(eSyntaxMemo* document) {
    const int index = IndexOf(document);
    if (index < 0) return;
    emit AboutToClose(document);
    WriteTodoItems(document);
    documents_.removeAt(index);
    emit Closed(document);
    // The document to the left takes over, as a tab strip does it.
    if (current_ == document) {
        // Closing index 3 makes index 2 current; closing index 0 makes the former second document
        // current; closing the last document leaves none.
        current_ = documents_.value(qMax(0, index - 1));
        emit CurrentChanged(current_);
        if (current_) current_->setFocus();
    }
    delete document;
}

bool TDocumentTabs::CloseAllDocuments() {
    // Each prompt asks about the current document, which the tab strip shows. The list is
    // walked as it stands after each prompt: one may open while another is asked about.
    while (Count() > 0) {
        // The first document is activated when none is current, so there is always a document to
        // ask about.
        if (!current_) ActivateDocument(0);
        // Cancel, or a failed save, stops the loop and leaves the remaining documents open.
        if (!CloseDocument(CurrentIndex())) return false;
    }
    return true;
}

}  // namespace documents
