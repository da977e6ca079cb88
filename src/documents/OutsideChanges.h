#pragma once

#include "documents/DiskStamp.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <deque>

namespace platform {
class TFolderWatcher;
}

namespace documents {

class IMainWindow;
class TDocumentTabs;
class eSyntaxMemo;
enum class TOverwrite;

// What a document's bar says about its file.
enum class TOutsideNotice {
    None,
    // Another program changed the file and the document was not reloaded (it holds
    // edits, asking is on, or the reload could not be done): Reload, Keep mine, Compare.
    Changed,
    // The file was removed or moved away.
    Gone,
    // Reloaded again and again (a log being written): offer to stop watching it.
    KeepsChanging,
};

// Notices what other programs do to the files of the open documents: through
// notifications on their folders while the program runs, when the window is activated,
// when a document is shown, and before a save writes over its file. A document without
// edits is reloaded in place (caret line, scroll position and bookmarks kept, and the
// text before the reload kept for one Undo); one with edits gets a notice and keeps
// them; Save asks before it writes over a file that changed since it was loaded. The
// document's own saves never count.
class TOutsideChanges : public QObject {
    Q_OBJECT
public:
    TOutsideChanges(TDocumentTabs& documents, IMainWindow& window, QObject* parent = nullptr);
    ~TOutsideChanges() override;

    // How long notifications settle before the file is looked at (a replace comes as a
    // removal and a creation), and the least time between two looks at one document:
    // a file written a thousand times a second is reloaded twice a second.
    static inline int SettleDelay = 100;
    static inline int ReloadInterval = 500;
    // This many reloads within KeepsChangingSpan milliseconds offer to stop watching.
    static inline int KeepsChangingCount = 6;
    static inline int KeepsChangingSpan = 5000;
    // The text before a reload is kept for its Undo up to this size.
    static inline qint64 UndoLimit = 64ll << 20;

    // Documents without edits are not reloaded at once but get the Changed notice.
    bool AskBeforeReload = false;

    TOutsideNotice Notice(const eSyntaxMemo* memo) const;
    // For a Changed notice that came of a failed reload: why.
    QString NoticeReason(const eSyntaxMemo* memo) const;
    bool Watching(const eSyntaxMemo* memo) const;
    platform::TFolderWatcher& Watcher() const { return *watcher_; }

    // Looks at the document's file now. Deep: its content too, even where its size and
    // time say nothing changed.
    void Check(eSyntaxMemo* memo, bool deep);
    // Every watched document, the current one deeply: the window was activated.
    void CheckAll();

    // The answers of the bar. Reload asks first when the document holds edits; false
    // when it did not happen (declined, or the file could not be read: then said why).
    bool Reload(eSyntaxMemo* memo);
    // The document's text stays and counts as modified; Save writes it without asking.
    void KeepMine(eSyntaxMemo* memo);
    // The file as it is on disk now, opened read-only in a tab of its own; nullptr when
    // it could not be (said why).
    eSyntaxMemo* Compare(eSyntaxMemo* memo);
    void StopWatching(eSyntaxMemo* memo);
    void KeepWatching(eSyntaxMemo* memo);
    void Dismiss(eSyntaxMemo* memo);
    // The text the last reload replaced, back as an edit (so the document then holds
    // edits against the file on disk).
    bool CanUndoReload(const eSyntaxMemo* memo) const;
    void UndoReload(eSyntaxMemo* memo);

    // Asked before Save writes a document over its own file.
    TOverwrite BeforeOverwrite(eSyntaxMemo* memo);

signals:
    void NoticeChanged(documents::eSyntaxMemo* memo);
    // A reload happened or was undone (the status note and its Undo follow).
    void Reloaded(documents::eSyntaxMemo* memo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the caret and the view stood, and the bookmarks, to put back after a reload.
    struct TView {
        int caretLine = 0;
        int caretColumn = 0;
        int firstVisibleLine = 0;
        int xOffset = 0;
        int bookmarkLines[10] = {};  // 1-based, 0 for none
    };
    struct TState {
        QString path;  // the file watched, empty when none
        QString folder;
        TOutsideNotice notice = TOutsideNotice::None;
        QString reason;
        bool watching = true;
        bool offeredStop = false;
        bool pending = false;
        qint64 dueMs = 0;
        qint64 lastLookMs = -(1ll << 40);
        std::deque<qint64> reloads;
        bool hasPrevious = false;
        QByteArray previousText;
        bool previousUtf8 = true;
        QString previousEncoding;  // what a save of the previous text wrote
        TView previousView;
    };

    void Track(eSyntaxMemo* memo);
    void Untrack(eSyntaxMemo* memo);
    void EntryChanged(const QString& path);
    void FolderChanged(const QString& folder);
    void Schedule(eSyntaxMemo* memo);
    void ArmTimer();
    void RunDue();
    bool Busy(const eSyntaxMemo* memo) const;
    void SetNotice(eSyntaxMemo* memo, TOutsideNotice notice, const QString& reason = {});
    void FollowWritable(eSyntaxMemo* memo, bool writable);
    void SetGone(eSyntaxMemo* memo, bool gone);
    // automatic: no question, and a file that would need one gets the notice instead.
    bool ReloadNow(eSyntaxMemo* memo, bool automatic);
    void CountReload(eSyntaxMemo* memo);
    static TView CaptureView(const eSyntaxMemo* memo);
    static void RestoreView(eSyntaxMemo* memo, const TView& view);
    qint64 Now() const { return clock_.elapsed(); }

    TDocumentTabs& documents_;
    IMainWindow& window_;
    platform::TFolderWatcher* watcher_;
    QHash<const eSyntaxMemo*, TState> states_;
    QHash<QString, QList<eSyntaxMemo*>> byPath_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool reloading_ = false;
    bool activationCheckQueued_ = false;
    int compareCount_ = 0;
};

}  // namespace documents
