#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>

class QTimer;

namespace settings {
class TSettings;
}

namespace documents {

class IMainWindow;
class TDocumentTabs;
class eSyntaxMemo;

// Numbered versions made at each save, recovery copies of the modified documents written
// on a timer with the crash-recovery log that lists them, and the offer to restore them
// at the next start. Follows the open-documents list; the writing of the copies and the
// log happens off the user-interface thread, one run at a time. The copies and versions
// live in the program's own folder, never among the user's documents.
class TBackups : public QObject {
    Q_OBJECT
public:
    static const QString kMakingBackups;    // status panel 3 during a run
    static const QString kRecoverQuestion;  // the question at start

    TBackups(TDocumentTabs& documents, IMainWindow& window, settings::TSettings& settings,
             QString logPath, QObject* parent = nullptr);
    ~TBackups() override;

    // Where the recovery copies and the numbered versions go (created on demand, private).
    static QString RecoveryFolder();
    static QString VersionsFolder();

    QTimer* BackupTimer() const { return timer_; }
    const QString& LogPath() const { return logPath_; }
    // The timer follows the settings: the auto-save interval, running exactly while
    // auto-save is on.
    void ArmTimer();
    void StopTimer();
    void BackupTimerFired();

    // Starts a run: the modified documents, in tab order, to their recovery copies, then
    // the log listing them. WaitForWrites waits until the run is complete.
    void AutoSaveDocuments();
    void WaitForWrites();

    // The versions of the document's file before it is saved over (when they are on).
    void MakeBackupVersions(eSyntaxMemo* memo);
    // The copies the log lists that can still be read are named in the question; each one
    // restored opens under the file it belongs to (an untitled one stays untitled), with
    // the copy's text and modified. Those not restored stay reachable through
    // OpenRecoveryCopies. No question when nothing can be restored.
    void RecoverDocuments(const QString& logPath);
    // The recovery copies that no open document holds, listed to open or delete.
    void OpenRecoveryCopies();

    // The program ends without closing its documents: every modified one goes to its
    // recovery copy and the log stays for the next start; with none modified the log goes
    // (a normal end). Once per run; false when a document could not be written.
    bool SaveForEnd();

    // The log's lines: the copy, optionally a tab and the file it belongs to. A name with
    // a tab, a line break or a leading quote is written quoted, with C escapes.
    struct Entry {
        QString copy;
        QString original;
        bool operator==(const Entry&) const = default;
    };
    static QString LogLines(const QList<Entry>& entries);
    static QList<Entry> ParseLog(const QString& text);

private:
    struct Run;
    struct Outcome;

    void Follow(eSyntaxMemo* memo);
    void Collect();
    void Finished(const Outcome& outcome);
    // A document that became unmodified holds no text its file does not: its copy goes.
    void DropCopyOfSaved(eSyntaxMemo* memo);
    // The document's text is in its recovery copy already.
    bool CopyIsCurrent(const eSyntaxMemo* memo) const;
    Entry EntryFor(const eSyntaxMemo* memo) const;
    static QList<Entry> ReadLog(const QString& path);
    void WriteLog(const QList<Entry>& entries);
    // Opens each; those that did not open are returned, with the reasons in *failures.
    QList<Entry> Restore(const QList<Entry>& entries, QStringList* failures);
    // The copies left for later (not restored), kept in the recovery folder.
    static QString LeftOverPath();
    QList<Entry> LeftOver() const;
    void KeepLeftOver(const QList<Entry>& entries, const QList<Entry>& gone = {});
    bool IsHeld(const QString& copy) const;
    QString VersionBase(const QString& folder, const QString& name, const QString& source);

    TDocumentTabs& documents_;
    IMainWindow& window_;
    settings::TSettings& settings_;
    const QString logPath_;
    QTimer* timer_;
    // Per document: changes to its text, and how many of them its recovery copy holds.
    QHash<const eSyntaxMemo*, quint64> changes_;
    QHash<const eSyntaxMemo*, quint64> savedChanges_;
    // Per modified document, the buffer its text is taken into for the writing: kept from
    // run to run, so that a run copies the text without asking the system for memory.
    QHash<const eSyntaxMemo*, QByteArray> snapshots_;
    std::unique_ptr<Run> running_;
    std::future<std::shared_ptr<Outcome>> writes_;
    // Read from the log at start and not yet answered: an end now keeps them listed.
    QList<Entry> unanswered_;
    bool ended_ = false;
};

}  // namespace documents
