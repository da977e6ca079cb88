/*
 * Watches the files of the open documents for changes by other programs and decides what each
 * document does about them. Folder-watcher notifications, window activation, a document becoming
 * current and a save all lead to Check, which compares the document's DiskStamp with the disk.
 * Notifications go through Schedule, ArmTimer and RunDue, so each document is looked at no more
 * often than the settle and reload intervals allow. The result either reloads a document without
 * edits in place, keeping its old text for one Undo, or sets a notice that the bar answers with
 * Reload, KeepMine, Compare or the watching choices. The per-document TState in states_ and the
 * path index byPath_ are kept in step by Track and Untrack.
 */
#include "documents/OutsideChanges.h"

#include "documents/DocumentTabs.h"
#include "documents/DocumentsLog.h"
#include "documents/FileFit.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Error.h"
#include "platform/FolderWatcher.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/Progress.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>

namespace documents {
namespace {

namespace Paths = platform::Paths;

// The question of a save over a file that another program changed or removed.
TOverwrite AskBeforeOverwrite(const QString& text, const QString& writeCaption) {
    // Yes becomes the write answer and No becomes Save As; any other result, including Escape or
    // closing the box, returns Cancel.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(writeCaption);
    box.button(QMessageBox::No)->setText(QStringLiteral("Save As..."));
    // The pictures of Yes and No would say something else.
    for (auto which : {QMessageBox::Yes, QMessageBox::No}) box.button(which)->setIcon(QIcon());
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (ui::Dialogs::instance().exec(box)) {
        case QMessageBox::Yes:
            return TOverwrite::Write;
        case QMessageBox::No:
            return TOverwrite::SaveAs;
        default:
            return TOverwrite::Cancel;
    }
}

}  // namespace

// Every document gets a TState through Track, both the ones already open and the ones opened
// later; the overwrite check and the window's event filter hook the save and the activation into
// this object.
TOutsideChanges::TOutsideChanges(TDocumentTabs& documents, IMainWindow& window, QObject* parent)
    : QObject(parent),
      documents_(documents),
      window_(window),
      watcher_(new platform::TFolderWatcher(this)) {
    clock_.start();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TOutsideChanges::RunDue);
    connect(watcher_, &platform::TFolderWatcher::EntryChanged, this,
            &TOutsideChanges::EntryChanged);
    connect(watcher_, &platform::TFolderWatcher::FolderChanged, this,
            &TOutsideChanges::FolderChanged);

    auto follow = [this](eSyntaxMemo* memo) {
        // Untrack on destruction stops states_ and byPath_ from keeping a key to a freed editor.
        connect(memo, &QObject::destroyed, this, [this, memo] { Untrack(memo); });
        Track(memo);
    };
    // Documents that are already open are followed further down, after the signals are connected.
    connect(&documents_, &TDocumentTabs::Opened, this, follow);
    connect(&documents_, &TDocumentTabs::Renamed, this, [this](eSyntaxMemo* memo) {
        // Save As gave the document another file.
        if (states_.contains(memo) && states_[memo].path != memo->FileName) Track(memo);
    });
    // Untrack runs on close and again on destroy; the second call finds no entry and returns.
    connect(&documents_, &TDocumentTabs::AboutToClose, this, &TOutsideChanges::Untrack);
    // The document shown is looked at closely: the user is about to work in it.
    connect(&documents_, &TDocumentTabs::CurrentChanged, this, [this](eSyntaxMemo* memo) {
        if (memo && Watching(memo)) Check(memo, true);
    });
    // Only documents that have a TState are handled; the rest are ignored.
    connect(&documents_, &TDocumentTabs::ModifiedChanged, this, [this](eSyntaxMemo* memo) {
        auto it = states_.find(memo);
        if (it == states_.end()) return;
        // The first edit after a reload ends its Undo: that would now take the edit too.
        if (memo->Modified() && it->hasPrevious && !reloading_) {
            it->hasPrevious = false;
            it->previousText.clear();
            emit Reloaded(memo);
        }
        // A save settles what the notice was about.
        if (!memo->Modified() && (it->notice != TOutsideNotice::None || memo->FileGone))
            Check(memo, false);
    });
    for (eSyntaxMemo* memo : documents_.Documents()) follow(memo);
    // Save calls BeforeOverwrite before it writes over the document's own file.
    documents_.SetOverwriteCheck([this](eSyntaxMemo* memo) { return BeforeOverwrite(memo); });
    // The filter goes on the top-level window, so every WindowActivate of the program's main
    // window reaches eventFilter.
    if (QWidget* area = window_.DocumentArea()) area->window()->installEventFilter(this);
}

// Clearing the check keeps the tabs from calling into this object after it is gone.
TOutsideChanges::~TOutsideChanges() { documents_.SetOverwriteCheck({}); }

// ---- which files are watched -------------------------------------------------------------

void TOutsideChanges::Track(eSyntaxMemo* memo) {
    // Re-tracking resets everything: notice, reload count, watching choice and the kept previous
    // text.
    if (states_.contains(memo)) Untrack(memo);
    // The entry exists even when the function returns early. Such a document has an empty path, so
    // Watching is false and Check ignores it.
    TState& state = states_[memo];
    // Only a file the document itself loaded or saved: a document restored from a copy
    // knows nothing yet of the file it belongs to.
    if (memo->FileName.isEmpty() || memo->DiskStamp.path != memo->FileName) return;
    state.path = memo->FileName;
    state.folder = Paths::ExtractFilePath(state.path);
    watcher_->WatchFile(state.path);
    // Several documents can show one file, so byPath_ maps a path to a list.
    byPath_[state.path].append(memo);
}

void TOutsideChanges::Untrack(eSyntaxMemo* memo) {
    auto it = states_.find(memo);
    if (it == states_.end()) return;
    if (!it->path.isEmpty()) {
        watcher_->UnwatchFile(it->path);
        // The path's list is dropped once it is empty, so EntryChanged finds no stale path.
        auto& list = byPath_[it->path];
        list.removeAll(memo);
        if (list.isEmpty()) byPath_.remove(it->path);
    }
    states_.erase(it);
}

TOutsideNotice TOutsideChanges::Notice(const eSyntaxMemo* memo) const {
    // An unknown document yields a default TState: None and an empty reason.
    return states_.value(memo).notice;
}

QString TOutsideChanges::NoticeReason(const eSyntaxMemo* memo) const {
    return states_.value(memo).reason;
}

bool TOutsideChanges::Watching(const eSyntaxMemo* memo) const {
    const auto it = states_.constFind(memo);
    return it != states_.cend() && !it->path.isEmpty() && it->watching;
}

// ---- when to look ------------------------------------------------------------------------

void TOutsideChanges::EntryChanged(const QString& path) {
    const auto it = byPath_.constFind(path);
    if (it == byPath_.cend()) return;
    // Each document that shows the file is scheduled; Schedule ignores the ones already pending or
    // not watched.
    for (eSyntaxMemo* memo : *it) Schedule(memo);
}

void TOutsideChanges::FolderChanged(const QString& folder) {
    // A folder notification does not name the file, so every document in that folder is scheduled.
    // A replace done as a removal and a creation is caught this way.
    for (auto it = states_.begin(); it != states_.end(); ++it)
        if (it->folder == folder) Schedule(const_cast<eSyntaxMemo*>(it.key()));
}

void TOutsideChanges::Schedule(eSyntaxMemo* memo) {
    TState& state = states_[memo];
    // A pending document keeps its first due time, so a burst of notifications leads to one look.
    if (!state.watching || state.pending) return;
    state.pending = true;
    // The first look after opening is Now()+SettleDelay, because lastLookMs starts far in the
    // past. Example: now=1000 and the last look was at 800, so due = max(1100, 1300) = 1300.
    state.dueMs = std::max(Now() + SettleDelay, state.lastLookMs + ReloadInterval);
    ArmTimer();
}

void TOutsideChanges::ArmTimer() {
    qint64 due = -1;
    // The single timer serves every document: it is set for the earliest due time among the
    // pending ones.
    for (const TState& state : std::as_const(states_))
        if (state.pending && (due < 0 || state.dueMs < due)) due = state.dueMs;
    if (due < 0) return;
    const int wait = int(std::max<qint64>(0, due - Now()));
    // A running timer is shortened but never pushed later. With 300 ms remaining and a new wait of
    // 100, it restarts at 100; with a wait of 400, it keeps 300.
    if (!timer_.isActive() || timer_.remainingTime() > wait) timer_.start(wait);
}

bool TOutsideChanges::Busy(const eSyntaxMemo* memo) const {
    // Nothing changes under a question, long work or the document's own save.
    return reloading_ || memo->Saving() || ui::TProgress::Current() ||
           QApplication::activeModalWidget();
}

void TOutsideChanges::RunDue() {
    const qint64 now = Now();
    QList<eSyntaxMemo*> due;
    // The due documents are collected first because Check can reload a document and emit signals
    // that change states_ while it works.
    for (auto it = states_.begin(); it != states_.end(); ++it)
        if (it->pending && it->dueMs <= now) due << const_cast<eSyntaxMemo*>(it.key());
    for (eSyntaxMemo* memo : due) {
        auto it = states_.find(memo);
        if (it == states_.end()) continue;  // closed meanwhile
        // A busy document stays pending with a later due time. Schedule would not move it, since
        // it returns early while pending is already set.
        if (Busy(memo)) {
            it->dueMs = Now() + ReloadInterval;
            continue;
        }
        it->pending = false;
        it->lastLookMs = Now();
        // A timed look is shallow: size and time only.
        Check(memo, false);
    }
    ArmTimer();
}

bool TOutsideChanges::eventFilter(QObject* watched, QEvent* event) {
    // Several activations before the queued call runs lead to one CheckAll.
    if (event->type() == QEvent::WindowActivate && !activationCheckQueued_) {
        // After the activation is through: a reload is no work for the middle of it.
        activationCheckQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            activationCheckQueued_ = false;
            CheckAll();
        });
    }
    return QObject::eventFilter(watched, event);
}

void TOutsideChanges::CheckAll() {
    // The list is copied, and IndexOf skips any document closed by the work of an earlier check in
    // the same pass.
    const QList<eSyntaxMemo*> all = documents_.Documents();
    for (eSyntaxMemo* memo : all)
        if (documents_.IndexOf(memo) >= 0 && Watching(memo))
            Check(memo, memo == documents_.CurrentMemo());
}

// ---- what was found ----------------------------------------------------------------------

void TOutsideChanges::Check(eSyntaxMemo* memo, bool deep) {
    auto it = states_.find(memo);
    // A document given another file by Save As but not yet re-tracked is not compared against the
    // old path.
    if (it == states_.end() || it->path.isEmpty() || it->path != memo->FileName) return;
    if (Busy(memo)) {
        Schedule(memo);
        return;
    }
    const TDiskComparison found = CompareWithDisk(memo->DiskStamp, deep);
    // A change in writability is followed whatever the rest of the result is, so the read-only
    // mark stays in step.
    if (found.writableChanged) FollowWritable(memo, found.now.writable);
    switch (found.change) {
        case TDiskChange::None:
            // Looked at closely and the same: what was seen now is the newer stamp.
            if (found.now.fingerprinted) memo->DiskStamp = found.now;
            SetGone(memo, false);
            if (it->notice == TOutsideNotice::Changed || it->notice == TOutsideNotice::Gone)
                SetNotice(memo, TOutsideNotice::None);
            return;
        case TDiskChange::Gone:
            // The removal is reported once: later looks find FileGone already set and return.
            if (memo->FileGone) return;
            SetGone(memo, true);
            SetNotice(memo, TOutsideNotice::Gone);
            if (memo == documents_.CurrentMemo())
                window_.SetStatusMessage(
                    QStringLiteral("%1 was removed or moved away by another program")
                        .arg(memo->Title()));
            return;
        case TDiskChange::Changed:
        case TDiskChange::Returned:
            break;
    }
    SetGone(memo, false);
    watcher_->Renew(it->folder);
    if (it->notice == TOutsideNotice::Changed) return;  // told already; the user decides
    // Edits are never thrown away on their own, and with AskBeforeReload on the user decides every
    // time.
    if (memo->Modified() || AskBeforeReload) {
        SetNotice(memo, TOutsideNotice::Changed);
        return;
    }
    // Only a successful automatic reload counts toward KeepsChanging.
    if (ReloadNow(memo, true)) CountReload(memo);
}

void TOutsideChanges::SetNotice(eSyntaxMemo* memo, TOutsideNotice notice, const QString& reason) {
    auto it = states_.find(memo);
    // Setting the same notice and reason again emits nothing, so listeners see only real changes.
    if (it == states_.end() || (it->notice == notice && it->reason == reason)) return;
    it->notice = notice;
    it->reason = reason;
    emit NoticeChanged(memo);
}

void TOutsideChanges::FollowWritable(eSyntaxMemo* memo, bool writable) {
    memo->DiskStamp.writable = writable;
    if (memo->ReadOnly == !writable) return;
    memo->ReadOnly = !writable;
    // Renamed makes the views show the document again; the tab strip redraws its caption and icon
    // from ReadOnly and FileGone. The Renamed handler here re-tracks only when the path differs,
    // so this does not loop.
    emit documents_.Renamed(memo);
}

void TOutsideChanges::SetGone(eSyntaxMemo* memo, bool gone) {
    if (memo->FileGone == gone) return;
    memo->FileGone = gone;
    emit documents_.Renamed(memo);
}

void TOutsideChanges::CountReload(eSyntaxMemo* memo) {
    TState& state = states_[memo];
    const qint64 now = Now();
    state.reloads.push_back(now);
    // Reload times older than KeepsChangingSpan drop out of the window. Example: reloads every 500
    // ms put six stamps in 2500 ms, and the sixth sets KeepsChanging.
    while (!state.reloads.empty() && state.reloads.front() < now - KeepsChangingSpan)
        state.reloads.pop_front();
    // Once KeepWatching has set offeredStop, the offer is never made again for this tracking.
    if (!state.offeredStop && int(state.reloads.size()) >= KeepsChangingCount)
        SetNotice(memo, TOutsideNotice::KeepsChanging);
}

// ---- reloading ---------------------------------------------------------------------------

TOutsideChanges::TView TOutsideChanges::CaptureView(const eSyntaxMemo* memo) {
    TView view;
    // The caret is kept as a line and a column rather than a byte position, so it survives text
    // that changed above it.
    const long pos = memo->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    view.caretLine = int(memo->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, pos));
    view.caretColumn = int(memo->SendScintilla(QsciScintilla::SCI_GETCOLUMN, pos));
    view.firstVisibleLine = int(memo->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE));
    view.xOffset = int(memo->SendScintilla(QsciScintilla::SCI_GETXOFFSET));
    for (int n = 0; n < eSyntaxMemo::kBookmarkCount; ++n)
        view.bookmarkLines[n] = memo->BookmarkLine(n);
    return view;
}

void TOutsideChanges::RestoreView(eSyntaxMemo* memo, const TView& view) {
    const int lines = memo->LineCount();
    // The caret line is clamped to the new text; SCI_FINDCOLUMN then stops at the end of a shorter
    // line.
    const int line = std::clamp(view.caretLine, 0, std::max(lines - 1, 0));
    const long pos = memo->SendScintilla(QsciScintilla::SCI_FINDCOLUMN, line, view.caretColumn);
    memo->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, pos);
    memo->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, view.firstVisibleLine);
    memo->SendScintilla(QsciScintilla::SCI_SETXOFFSET, view.xOffset);
    // Every bookmark marker is cleared first, because the reload moved or removed the lines they
    // were on.
    for (int n = 0; n < eSyntaxMemo::kBookmarkCount; ++n)
        memo->SendScintilla(QsciScintilla::SCI_MARKERDELETEALL, n);
    for (int n = 0; n < eSyntaxMemo::kBookmarkCount; ++n) {
        const int at = view.bookmarkLines[n];
        // Bookmark lines are 1-based with 0 meaning none; a bookmark beyond the new last line is
        // dropped.
        if (at > 0 && at <= lines) memo->SetBookmark(n, at, 1);
    }
}

bool TOutsideChanges::ReloadNow(eSyntaxMemo* memo, bool automatic) {
    auto it = states_.find(memo);
    if (it == states_.end()) return false;
    const QString name = memo->FileName;
    const TView view = CaptureView(memo);
    const long length = memo->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    QByteArray previous;
    // Text over UndoLimit is not kept, so such a reload has no Undo. An empty document keeps
    // nothing but can still be undone.
    if (length > 0 && length <= UndoLimit) {
        previous.resize(length);
        // SCI_GETTEXT writes length characters plus a terminating zero; the extra byte fits
        // because QByteArray always keeps one past its size.
        memo->SendScintilla(QsciScintilla::SCI_GETTEXT, length + 1ul, previous.data());
    }
    const bool previousUtf8 = memo->IsUtf8();
    const QString previousEncoding = memo->Encoding().Name;
    try {
        ui::TProgress progress(QStringLiteral("Reloading %1").arg(memo->Title()), 0, true);
        // Long-line mode is already plain text, so the size and line check that could turn it
        // plain is skipped.
        bool plain = memo->LongLineMode();
        if (!plain) {
            QString refusal;
            // A manual reload lets CheckFileFits ask its questions; an automatic one does not.
            switch (CheckFileFits(name, progress, &refusal, !automatic)) {
                case TFileFit::Open:
                    break;
                case TFileFit::OpenPlain:
                    plain = true;
                    break;
                case TFileFit::Refused:
                    SetNotice(memo, TOutsideNotice::Changed, refusal);
                    return false;
                case TFileFit::NotOpened:
                    // Long lines want a question: not one the user did not ask for.
                    SetNotice(memo, TOutsideNotice::Changed);
                    return false;
            }
        }
        // The progress now measures the file's bytes.
        progress.Restart(QStringLiteral("Reloading %1").arg(memo->Title()), QFileInfo(name).size());
        // reloading_ is set while the file loads, which makes Busy true and keeps the
        // ModifiedChanged handler from treating the load as an edit.
        const QScopedValueRollback busy(reloading_, true);
        // The file is read in the document's encoding; UTF-8 is found again as at opening.
        const editor::TEncoding& encoding = memo->Encoding();
        // An empty encoding name lets the load detect UTF-8 again; any other encoding is forced.
        memo->LoadDocument(name, &progress, plain, encoding.IsUtf8() ? QString() : encoding.Name);
    } catch (const ui::ECancelled&) {
        SetNotice(memo, TOutsideNotice::Changed);
        return false;
    } catch (const platform::Error& e) {
        SetNotice(memo, TOutsideNotice::Changed, e.message());
        qCWarning(lcDocuments).noquote() << "not reloaded:" << e.message();
        return false;
    }
    // The lookup is done again because the load can emit signals that close the document. The load
    // itself succeeded, so the result is still true.
    it = states_.find(memo);
    if (it == states_.end()) return true;
    RestoreView(memo, view);
    // The load set a new DiskStamp, and its writability is carried into ReadOnly.
    FollowWritable(memo, memo->DiskStamp.writable);
    // A null previous is an over-limit text; an empty document still has an Undo back to nothing.
    it->hasPrevious = !previous.isNull() || length == 0;
    it->previousText = std::move(previous);
    it->previousUtf8 = previousUtf8;
    it->previousEncoding = previousEncoding;
    it->previousView = view;
    // A KeepsChanging offer stays through further reloads until the user answers it.
    if (it->notice != TOutsideNotice::KeepsChanging) SetNotice(memo, TOutsideNotice::None);
    window_.SetStatusMessage(
        QStringLiteral("%1 was reloaded: another program changed it").arg(memo->Title()));
    emit Reloaded(memo);
    return true;
}

bool TOutsideChanges::Reload(eSyntaxMemo* memo) {
    if (!memo || !states_.contains(memo)) return false;
    if (memo->Modified() &&
        ui::Confirm(QStringLiteral("Discard your changes to %1 and load the file as it is on disk?")
                        .arg(memo->Title()),
                    ui::ConfirmButtons::YesNo) != QMessageBox::Yes)
        return false;
    // On failure, only a reason recorded by ReloadNow is shown. A cancel or a refused question
    // leaves the reason empty and shows nothing.
    if (ReloadNow(memo, false)) return true;
    const QString reason = NoticeReason(memo);
    if (!reason.isEmpty()) ui::ShowError(QStringLiteral("Reload failed"), reason);
    return false;
}

bool TOutsideChanges::CanUndoReload(const eSyntaxMemo* memo) const {
    return states_.value(memo).hasPrevious;
}

void TOutsideChanges::UndoReload(eSyntaxMemo* memo) {
    auto it = states_.find(memo);
    if (it == states_.end() || !it->hasPrevious) return;
    // The kept text is taken out at once, so there is only ever one Undo per reload.
    const QByteArray text = std::exchange(it->previousText, {});
    it->hasPrevious = false;
    // The kept bytes are in the old UTF-8 or code-page mode; in the other mode they would become
    // other characters. Reloaded still fires so the Undo offer disappears.
    if (memo->IsUtf8() != it->previousUtf8) {
        // The bytes would read as other characters now.
        window_.SetStatusMessage(
            QStringLiteral("The text before the reload of %1 cannot come back: the file's "
                           "encoding changed")
                .arg(memo->Title()));
        emit Reloaded(memo);
        return;
    }
    {
        const QScopedValueRollback busy(reloading_, true);
        // The whole text is replaced inside one undo action, so a single Undo in the editor
        // reverses the undo of the reload.
        memo->SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
        memo->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, 0ul,
                            memo->SendScintilla(QsciScintilla::SCI_GETLENGTH));
        memo->SendScintilla(QsciScintilla::SCI_REPLACETARGET, uintptr_t(text.size()),
                            text.constData());
        memo->SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);
    }
    // The text is saved as it was before, in its encoding (held as characters, it can be).
    if (memo->IsUtf8() && memo->Encoding().Name != it->previousEncoding)
        if (const auto encoding = editor::EncodingNamed(it->previousEncoding))
            memo->SetEncoding(*encoding);
    RestoreView(memo, it->previousView);
    window_.SetStatusMessage(
        QStringLiteral("%1: the text before the reload is back").arg(memo->Title()));
    // The document now differs from the disk; listeners such as the tab caption see the modified
    // state.
    emit documents_.ModifiedChanged(memo);
    emit Reloaded(memo);
}

// ---- the other answers -------------------------------------------------------------------

void TOutsideChanges::KeepMine(eSyntaxMemo* memo) {
    if (!states_.contains(memo)) return;
    // The file as it is now becomes what the document knows: Save writes over it.
    if (!memo->FileGone) memo->DiskStamp = TDiskStamp::Of(memo->FileName);
    // The text is marked modified even without edits, so it will be written back over the other
    // program's version.
    memo->SetModified(true);
    SetNotice(memo, TOutsideNotice::None);
}

eSyntaxMemo* TOutsideChanges::Compare(eSyntaxMemo* memo) {
    if (!memo || memo->FileName.isEmpty()) return nullptr;
    const QString name = Paths::ExtractFileName(memo->FileName);
    // "~tf" keeps the copy out of the recent lists.
    const QString folder = Paths::IncludeTrailingSeparator(Paths::TempFolder()) +
                           QStringLiteral("~tf-disk-%1/").arg(++compareCount_);
    const QString copy = folder + name;
    if (!QDir().mkpath(folder) || !QFile::copy(memo->FileName, copy)) {
        ui::ShowError(QStringLiteral("The file on disk could not be opened"), memo->FileName);
        return nullptr;
    }
    // Opened as it is (the explorer stays where it is), and shown.
    const TOpenResult opened = documents_.Open(copy);
    if (opened.status == TOpenResult::Status::Failed) ui::ShowError(opened.reason);
    if (!opened.Done()) return nullptr;
    // After a successful Open, the opened document is taken as the current one.
    eSyntaxMemo* disk = documents_.CurrentMemo();
    disk->SetTitle(QStringLiteral("%1 (on disk)").arg(name));
    disk->ReadOnly = true;
    disk->setReadOnly(true);
    // A snapshot: nothing else writes it.
    if (states_.contains(disk)) states_[disk].watching = false;
    emit documents_.Renamed(disk);
    return disk;
}

void TOutsideChanges::StopWatching(eSyntaxMemo* memo) {
    auto it = states_.find(memo);
    if (it == states_.end()) return;
    it->watching = false;
    // Clearing pending makes the next RunDue skip the document, and Schedule refuses it while
    // watching is false.
    it->pending = false;
    SetNotice(memo, TOutsideNotice::None);
    // A document without a tracked file was never watched, so nothing is said.
    if (!it->path.isEmpty())
        window_.SetStatusMessage(
            QStringLiteral("%1 is no longer watched for changes by other programs")
                .arg(memo->Title()));
}

void TOutsideChanges::KeepWatching(eSyntaxMemo* memo) {
    auto it = states_.find(memo);
    if (it == states_.end()) return;
    // The document stays watched; offeredStop keeps CountReload from offering the stop again.
    it->offeredStop = true;
    SetNotice(memo, TOutsideNotice::None);
}

void TOutsideChanges::Dismiss(eSyntaxMemo* memo) { SetNotice(memo, TOutsideNotice::None); }

TOverwrite TOutsideChanges::BeforeOverwrite(eSyntaxMemo* memo) {
    const auto it = states_.constFind(memo);
    // A document that is untracked, has no file or was given another file by Save As is written
    // without asking.
    if (it == states_.cend() || it->path.isEmpty() || it->path != memo->FileName)
        return TOverwrite::Write;
    // The comparison is always deep here, so a write that kept the file's size and time is still
    // caught before it is overwritten.
    const TDiskComparison found = CompareWithDisk(memo->DiskStamp, true);
    switch (found.change) {
        case TDiskChange::None:
            return TOverwrite::Write;
        case TDiskChange::Gone:
            return AskBeforeOverwrite(
                QStringLiteral("%1 is no longer on disk: another program removed or moved it. "
                               "Save it there again?")
                    .arg(memo->FileName),
                QStringLiteral("Save"));
        case TDiskChange::Changed:
        case TDiskChange::Returned:
            break;
    }
    return AskBeforeOverwrite(
        QStringLiteral("%1 changed on disk since it was opened; overwrite?").arg(memo->FileName),
        QStringLiteral("Overwrite"));
}

}  // namespace documents
