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
// log happens off the user-interface thread, one run at a time.
class TBackups : public QObject {
    Q_OBJECT
public:
    static const QString kMakingBackups;    // status panel 3 during a run
    static const QString kRecoverQuestion;  // the question at start

    TBackups(TDocumentTabs& documents, IMainWindow& window, settings::TSettings& settings,
             QString logPath, QObject* parent = nullptr);
    ~TBackups() override;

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
    void RecoverDocuments(const QString& logPath);
    // Every open document's recovery copy moves to the new default folder.
    void DefaultFolderChanged(const QString& folder);

    // The program ends without closing its documents: every modified one goes to its
    // recovery copy and the log stays for the next start (none when nothing is
    // modified). False when a document could not be written.
    bool SaveForEnd();
    // A normal end: the log goes, unless SaveForEnd kept it.
    void RemoveLog();

private:
    struct Run;
    struct Outcome;
    struct Entry {
        QString copy;
        QString original;
    };

    void Follow(eSyntaxMemo* memo);
    void Collect();
    void Finished(const Outcome& outcome);
    // The document's text is in its recovery copy already.
    bool CopyIsCurrent(const eSyntaxMemo* memo) const;
    Entry EntryFor(const eSyntaxMemo* memo) const;
    static QString LogLines(const QList<Entry>& entries);
    static QList<Entry> ReadLog(const QString& path);
    void WriteLog(const QList<Entry>& entries);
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
