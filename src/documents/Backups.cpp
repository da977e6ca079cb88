#include "documents/Backups.h"

#include "documents/DocumentTabs.h"
#include "documents/EncodingMemory.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "settings/Settings.h"
#include "ui/MessageBoxes.h"
#include "ui/WaitCursor.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace documents {
namespace {

namespace Paths = platform::Paths;

// Numbered alternatives tried before a document goes without versions.
constexpr int kMaxAlternatives = 1000;
// A timer that fires more often than this would leave no time for anything else.
constexpr int kShortestInterval = 1000;

// Which document each name of numbered versions belongs to, one "name<TAB>file" line
// each: versions persist across runs, and two files of one name must never share them.
QString VersionIndexPath() { return Paths::ProgramFolder() + QStringLiteral("versions.lst"); }

QHash<QString, QString> ReadVersionIndex() {
    QHash<QString, QString> index;
    QFile file(VersionIndexPath());
    if (!file.open(QIODevice::ReadOnly)) return index;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            index.insert(QFile::decodeName(line.left(tab)), QFile::decodeName(line.mid(tab + 1)));
    }
    return index;
}

void WriteVersionIndex(const QHash<QString, QString>& index) {
    QStringList bases = index.keys();
    bases.sort();
    QByteArray text;
    for (const QString& base : bases)
        text += QFile::encodeName(base) + '\t' + QFile::encodeName(index.value(base)) + '\n';
    QString reason;
    if (!platform::WriteFileAtomically(VersionIndexPath(), text, &reason))
        qCWarning(lcDocuments) << "the index of numbered versions was not written:" << reason;
}

// The files of base + ".bk" + one character, in case-insensitive order.
QStringList VersionsOf(const QString& base) {
    const QString folder = Paths::ExtractFilePath(base);
    const QString prefix = Paths::ExtractFileName(base) + QStringLiteral(".bk");
    QStringList found;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& name : names)
        if (name.size() == prefix.size() + 1 && name.startsWith(prefix)) found << folder + name;
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return found;
}

// The file as it stands, under a second name, replaced in one step.
bool CopyFileAtomically(const QString& from, const QString& to, QString* reason) {
    QFile file(from);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError) {
        *reason = file.errorString();
        return false;
    }
    return platform::WriteFileAtomically(to, bytes, reason);
}

}  // namespace

const QString TBackups::kMakingBackups = QStringLiteral("Making backups of opened documents...");
const QString TBackups::kRecoverQuestion = QStringLiteral(
    "One or more files were opened during an abnormal shutdown.  Scrivlet can try to restore "
    "these files.  Restore files?");

// What one run writes, taken on the user-interface thread; the writing needs nothing else.
struct TBackups::Run {
    struct Copy {
        QPointer<eSyntaxMemo> memo;
        quint64 changes = 0;
        Entry entry;
        bool write = false;    // false: the copy holds this text already
        bool hadCopy = false;  // an earlier copy stays listed should this one fail
    };
    std::vector<Copy> copies;
    QStringList failures;
};

struct TBackups::Outcome {
    std::vector<QString> failed;  // per copy: why it was not written, empty when it was
    QString logFailure;
};

TBackups::TBackups(TDocumentTabs& documents, IMainWindow& window, settings::TSettings& settings,
                   QString logPath, QObject* parent)
    : QObject(parent),
      documents_(documents),
      window_(window),
      settings_(settings),
      logPath_(std::move(logPath)),
      timer_(new QTimer(this)) {
    timer_->setObjectName(QStringLiteral("BackupTimer"));
    connect(timer_, &QTimer::timeout, this, &TBackups::BackupTimerFired);
    for (eSyntaxMemo* memo : documents_.Documents()) Follow(memo);
    connect(&documents_, &TDocumentTabs::Opened, this, &TBackups::Follow);
    // A closing document deletes its copy: no write of a run may bring it back.
    connect(&documents_, &TDocumentTabs::AboutToClose, this, [this] { WaitForWrites(); });
    connect(&documents_, &TDocumentTabs::Closed, this, [this](eSyntaxMemo* memo) {
        changes_.remove(memo);
        savedChanges_.remove(memo);
        snapshots_.remove(memo);
    });
    connect(&documents_, &TDocumentTabs::Saving, this, &TBackups::MakeBackupVersions);
    connect(&documents_, &TDocumentTabs::DefaultFolderChanged, this,
            &TBackups::DefaultFolderChanged);
    connect(&documents_, &TDocumentTabs::AutoSaveSettingsChanged, this, &TBackups::ArmTimer);
}

TBackups::~TBackups() { WaitForWrites(); }

void TBackups::Follow(eSyntaxMemo* memo) {
    changes_.insert(memo, 0);
    connect(memo, &editor::TSyntaxMemo::TextChanging, this, [this, memo] { ++changes_[memo]; });
}

// ---- the timer ------------------------------------------------------------------------

void TBackups::ArmTimer() {
    timer_->setInterval(std::max(settings_.pBackUpInterval, kShortestInterval));
    if (settings_.AutoSaveOn && !ended_)
        timer_->start();
    else
        timer_->stop();
}

void TBackups::StopTimer() { timer_->stop(); }

void TBackups::BackupTimerFired() {
    timer_->stop();
    window_.SetStatusMessage(kMakingBackups);
    try {
        AutoSaveDocuments();
    } catch (const std::exception& e) {
        qCWarning(lcDocuments) << "auto-save run failed:" << e.what();
        window_.SetStatusMessage({});
    }
    // The message goes when the run's writes are done (Finished).
    if (!ended_ && settings_.AutoSaveOn) timer_->start();
}

// ---- auto-save ------------------------------------------------------------------------

bool TBackups::CopyIsCurrent(const eSyntaxMemo* memo) const {
    const auto saved = savedChanges_.constFind(memo);
    return saved != savedChanges_.cend() && *saved == changes_.value(memo) &&
           memo->HasAutoSaveCopy();
}

TBackups::Entry TBackups::EntryFor(const eSyntaxMemo* memo) const {
    return {memo->AutoSavePath(),
            memo->RecoveredFrom.isEmpty() ? memo->FileName : memo->RecoveredFrom};
}

void TBackups::AutoSaveDocuments() {
    if (writes_.valid()) {
        // The last run is still writing; the next tick takes up what this one would.
        qCInfo(lcDocuments) << "auto-save run skipped: the previous one is still writing";
        window_.SetStatusMessage({});
        return;
    }
    auto run = std::make_unique<Run>();
    // What the writing needs, its own copies of the texts and names: it goes on elsewhere.
    struct Text {
        Entry entry;
        QByteArray bytes;
        bool write;
        bool hadCopy;
    };
    std::vector<Text> texts;
    const QString folder = settings_.pDefaultFolder();
    for (eSyntaxMemo* memo : documents_.Documents()) {
        if (!memo->Modified()) {
            snapshots_.remove(memo);
            continue;
        }
        // One document that cannot be written does not stop the others.
        try {
            memo->SetAutoSavePath(folder);
            memo->PrepareAutoSave();
            Run::Copy copy;
            copy.memo = memo;
            copy.changes = changes_.value(memo);
            copy.entry = EntryFor(memo);
            copy.hadCopy = memo->HasAutoSaveCopy();
            copy.write = !CopyIsCurrent(memo);
            QByteArray bytes;
            if (copy.write) {
                QByteArray& buffer = snapshots_[memo];
                // A restored copy is read in the encoding it was written in.
                RememberEncoding(copy.entry.copy, memo->BytesInto(buffer)
                                                      ? memo->Encoding().Name
                                                      : QStringLiteral("UTF-8"));
                bytes = buffer;  // shared with the writing until the run is collected
            }
            texts.push_back({copy.entry, bytes, copy.write, copy.hadCopy});
            run->copies.push_back(std::move(copy));
        } catch (const platform::Error& e) {
            run->failures << e.message();
        }
    }

    running_ = std::move(run);
    writes_ = std::async(std::launch::async, [this, texts = std::move(texts), log = logPath_] {
        auto outcome = std::make_shared<Outcome>();
        QList<Entry> listed;
        for (const Text& text : texts) {
            QString reason;
            const bool written =
                !text.write || platform::WriteFileAtomically(text.entry.copy, text.bytes, &reason);
            outcome->failed.push_back(written ? QString()
                                              : text.entry.copy + QStringLiteral(": ") + reason);
            if (written || text.hadCopy) listed << text.entry;
        }
        QString reason;
        if (!platform::WriteFileAtomically(log, LogLines(listed).toUtf8(), &reason))
            outcome->logFailure = log + QStringLiteral(": ") + reason;
        QMetaObject::invokeMethod(this, &TBackups::Collect, Qt::QueuedConnection);
        return outcome;
    });
}

void TBackups::WaitForWrites() { Collect(); }

void TBackups::Collect() {
    if (!writes_.valid()) return;
    const std::shared_ptr<Outcome> outcome = writes_.get();
    Finished(*outcome);
}

void TBackups::Finished(const Outcome& outcome) {
    std::unique_ptr<Run> run = std::move(running_);
    if (!run) return;
    QStringList failures = run->failures;
    for (std::size_t i = 0; i < run->copies.size(); ++i) {
        const Run::Copy& copy = run->copies[i];
        if (!outcome.failed[i].isEmpty()) {
            failures << outcome.failed[i];
            continue;
        }
        if (!copy.memo || !copy.write) continue;
        copy.memo->AutoSaveWritten();
        savedChanges_.insert(copy.memo, copy.changes);
    }
    if (!outcome.logFailure.isEmpty()) failures << outcome.logFailure;
    for (const QString& failure : failures)
        qCWarning(lcDocuments).noquote() << "auto-save:" << failure;
    // One line for the whole run, never a box on every tick.
    if (failures.isEmpty())
        window_.SetStatusMessage({});
    else if (failures.size() == 1)
        window_.SetStatusMessage(QStringLiteral("Auto-save failed: ") + failures.first());
    else
        window_.SetStatusMessage(QStringLiteral("Auto-save failed for %1 files: %2")
                                     .arg(failures.size())
                                     .arg(failures.first()));
}

QString TBackups::LogLines(const QList<Entry>& entries) {
    QString text;
    for (const Entry& entry : entries) {
        text += entry.copy;
        if (!entry.original.isEmpty()) text += u'\t' + entry.original;
        text += u'\n';
    }
    return text;
}

QList<TBackups::Entry> TBackups::ReadLog(const QString& path) {
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return entries;
    // One copy per line, optionally followed by a tab and the file it was a copy of.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        QString text = line;
        if (text.endsWith(u'\r')) text.chop(1);
        if (text.isEmpty()) continue;
        const qsizetype tab = text.indexOf(u'\t');
        entries << (tab < 0 ? Entry{text, {}} : Entry{text.left(tab), text.mid(tab + 1)});
    }
    return entries;
}

void TBackups::WriteLog(const QList<Entry>& entries) {
    QString reason;
    if (!platform::WriteFileAtomically(logPath_, LogLines(entries).toUtf8(), &reason))
        qCWarning(lcDocuments) << "the crash-recovery log was not written:" << reason;
}

// ---- the default folder ---------------------------------------------------------------

void TBackups::DefaultFolderChanged(const QString& folder) {
    WaitForWrites();
    QList<Entry> entries;
    bool moved = false;
    for (eSyntaxMemo* memo : documents_.Documents()) {
        const QString before = memo->AutoSavePath();
        memo->SetAutoSavePath(folder);
        moved = moved || memo->AutoSavePath() != before;
        if (memo->Modified() && memo->HasAutoSaveCopy()) entries << EntryFor(memo);
    }
    // The copies moved: a crash before the next run must still find them.
    if (moved && QFile::exists(logPath_)) WriteLog(entries);
}

// ---- recovery -------------------------------------------------------------------------

void TBackups::RecoverDocuments(const QString& logPath) {
    const QList<Entry> entries = ReadLog(logPath);
    unanswered_ = entries;
    const bool restore =
        ui::Confirm(kRecoverQuestion, ui::ConfirmButtons::OkCancel) == QMessageBox::Ok;
    unanswered_.clear();
    // Asked to end meanwhile: the copies are listed in the log of that end.
    if (ended_) return;
    if (restore) {
        ui::WaitCursor wait;
        QStringList opened;
        QStringList failures;
        for (const Entry& entry : entries) {
            if (opened.contains(entry.copy)) continue;
            QString why;
            if (!documents_.OpenDocument(entry.copy, &why)) {
                failures << why;
                continue;
            }
            opened << entry.copy;
            eSyntaxMemo* memo = documents_.CurrentMemo();
            if (memo && !entry.original.isEmpty()) memo->RecoveredFrom = entry.original;
        }
        if (!failures.isEmpty())
            ui::ShowError(QStringLiteral("These files could not be opened:"), failures.join(u'\n'));
        if (!opened.isEmpty()) window_.SelectExplorerFolder(opened.first());
        window_.SetStatusMessage({});
    }
    QFile::remove(logPath);
}

// ---- numbered versions ----------------------------------------------------------------

// The name the document's versions go under: the documented one where it is free or
// already this file's, a numbered alternative otherwise.
QString TBackups::VersionBase(const QString& folder, const QString& name, const QString& source) {
    const QString key = Paths::LongPathName(source);
    const QString dir = Paths::IncludeTrailingSeparator(Paths::LongPathName(folder));
    QHash<QString, QString> index = ReadVersionIndex();
    for (int i = 0; i <= kMaxAlternatives; ++i) {
        const QString base = dir + name + (i == 0 ? QString() : u'.' + QString::number(i));
        if (index.value(base) == key) return base;
        // Another file's versions, or files that are not ours at all.
        if (!VersionsOf(base).isEmpty()) continue;
        index.insert(base, key);
        WriteVersionIndex(index);
        return base;
    }
    return {};
}

void TBackups::MakeBackupVersions(eSyntaxMemo* memo) {
    if (!memo || memo->FileName.isEmpty() || !settings_.AutoBackup) return;
    const QString name = Paths::ExtractFileName(memo->Title());
    if (name.isEmpty()) return;
    const QString base = VersionBase(settings_.pDefaultFolder(), name, memo->FileName);
    if (base.isEmpty()) {
        qCWarning(lcDocuments) << "no free name for the versions of" << memo->FileName;
        return;
    }
    // The rotation goes by position in the sorted list, as the versions were always kept.
    // A rename does what a copy over the next name would, without copying a byte; a
    // version that is open as a document stays where it is and is copied.
    const QStringList listed = VersionsOf(base);
    auto isOpen = [this](const QString& path) {
        for (const eSyntaxMemo* open : documents_.Documents())
            if (open->FileName == path) return true;
        return false;
    };
    const int rotated = int(std::min<qsizetype>(listed.size(), std::max(settings_.BackupMax, 0)));
    for (int n = rotated - 1; n >= 0; --n) {
        const QString to = base + QStringLiteral(".bk") + QString::number(n + 1);
        if (listed[n] == to) continue;
        QString reason;
        bool done = false;
        if (isOpen(listed[n])) {
            done = CopyFileAtomically(listed[n], to, &reason);
        } else {
            done = std::rename(QFile::encodeName(listed[n]).constData(),
                               QFile::encodeName(to).constData()) == 0;
            if (!done) reason = QString::fromLocal8Bit(std::strerror(errno));
        }
        if (!done) qCWarning(lcDocuments) << "version" << listed[n] << "not kept:" << reason;
    }
    QString reason;
    if (!CopyFileAtomically(memo->FileName, base + QStringLiteral(".bk0"), &reason))
        qCWarning(lcDocuments) << "version of" << memo->FileName << "not made:" << reason;
}

// ---- ending ---------------------------------------------------------------------------

bool TBackups::SaveForEnd() {
    ended_ = true;
    timer_->stop();
    WaitForWrites();
    bool complete = true;
    QList<Entry> entries;
    const QString folder = settings_.pDefaultFolder();
    for (eSyntaxMemo* memo : documents_.Documents()) {
        if (!memo->Modified()) continue;
        try {
            memo->SetAutoSavePath(folder);
            if (!CopyIsCurrent(memo)) {
                memo->AutoSave();
                savedChanges_.insert(memo, changes_.value(memo));
            }
        } catch (const platform::Error& e) {
            complete = false;
            qCWarning(lcDocuments).noquote() << "at the end:" << e.message();
        }
        // An earlier copy is better than none.
        if (!memo->HasAutoSaveCopy()) continue;
        entries << EntryFor(memo);
        memo->KeepAutoSaveCopy();
    }
    for (const Entry& entry : unanswered_) {
        const bool listed = std::any_of(entries.cbegin(), entries.cend(),
                                        [&](const Entry& e) { return e.copy == entry.copy; });
        if (!listed) entries << entry;
    }
    // Nothing to offer back: the next start is an ordinary one.
    if (entries.isEmpty())
        QFile::remove(logPath_);
    else
        WriteLog(entries);
    return complete;
}

void TBackups::RemoveLog() {
    WaitForWrites();
    if (!ended_) QFile::remove(logPath_);
}

}  // namespace documents
