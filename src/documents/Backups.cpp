#include "documents/Backups.h"

#include "documents/DocumentTabs.h"
#include "documents/DocumentsLog.h"
#include "documents/EncodingMemory.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/StoredFile.h"
#include "settings/Settings.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/WaitCursor.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>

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

// The lists of the program (the version index, the recovery log) are small.
constexpr qint64 kMaxListBytes = 16 * platform::kMiB;

QHash<QString, QString> ReadVersionIndex() {
    QHash<QString, QString> index;
    const platform::StoredFile file = platform::ReadStoredFile(VersionIndexPath(), kMaxListBytes);
    if (file.status == platform::StoredFile::Refused)
        platform::ReportUnreadable(VersionIndexPath(), file.reason);
    for (const QByteArray& line : file.bytes.split('\n')) {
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
    if (!platform::WriteFileAtomically(VersionIndexPath(), text, &reason, nullptr,
                                       platform::PrivateFileMode(VersionIndexPath())))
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

// A folder of the program's own, readable by the user alone.
QString PrivateFolder(const QString& name) {
    const QString folder = Paths::ProgramFolder() + name + u'/';
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        qCWarning(lcDocuments) << "folder" << folder << "not made:" << std::strerror(errno);
    return folder;
}

// A name in a log line: as it stands, or quoted with C escapes where a tab or a line break
// would cut the line. Names as written before (absolute, never starting with a quote)
// read as they stand.
QString EncodeName(const QString& name) {
    const bool plain = !name.startsWith(u'"') && !name.contains(u'\t') && !name.contains(u'\n') &&
                       !name.contains(u'\r');
    if (plain) return name;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : name) {
        switch (c.unicode()) {
            case '\t':
                quoted += QStringLiteral("\\t");
                break;
            case '\n':
                quoted += QStringLiteral("\\n");
                break;
            case '\r':
                quoted += QStringLiteral("\\r");
                break;
            case '\\':
                quoted += QStringLiteral("\\\\");
                break;
            case '"':
                quoted += QStringLiteral("\\\"");
                break;
            default:
                quoted += c;
        }
    }
    return quoted + u'"';
}

QString DecodeName(const QString& field) {
    if (field.size() < 2 || !field.startsWith(u'"') || !field.endsWith(u'"')) return field;
    QString name;
    for (qsizetype i = 1; i + 1 < field.size(); ++i) {
        QChar c = field[i];
        if (c == u'\\' && i + 2 < field.size()) {
            const QChar next = field[++i];
            c = next == u't'   ? QChar(u'\t')
                : next == u'n' ? QChar(u'\n')
                : next == u'r' ? QChar(u'\r')
                               : next;
        }
        name += c;
    }
    return name;
}

// A file moved to another name, across file systems too.
bool MoveFile(const QString& from, const QString& to, QString* reason);

// The file as it stands, under a second name, replaced in one step; no more open to others
// than the file itself. Only a regular file is copied: a pipe would never end.
bool CopyFileAtomically(const QString& from, const QString& to, QString* reason) {
    const platform::StoredFile file =
        platform::ReadStoredFile(from, editor::TSyntaxMemo::MaxFileSize);
    if (!file.ok()) {
        *reason = file.reason;
        return false;
    }
    return platform::WriteFileAtomically(to, file.bytes, reason, nullptr, platform::CopyMode(from));
}

bool MoveFile(const QString& from, const QString& to, QString* reason) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (errno != EXDEV) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!CopyFileAtomically(from, to, reason)) return false;
    QFile::remove(from);
    return true;
}

// When a copy was last written, as the lists show it.
QString CopyTime(const QString& copy) {
    return QLocale().toString(QFileInfo(copy).lastModified(), QLocale::ShortFormat);
}

// How a list names a copy: the file it belongs to (or that it was untitled), its folder,
// and when it was written.
QString Describe(const TBackups::Entry& entry) {
    if (entry.original.isEmpty()) {
        QString name = Paths::ExtractFileName(entry.copy);
        if (name.endsWith(QLatin1String(".~bk"))) name.chop(4);
        return QStringLiteral("%1 (untitled), copy of %2").arg(name, CopyTime(entry.copy));
    }
    return QStringLiteral("%1 in %2, copy of %3")
        .arg(Paths::ExtractFileName(entry.original), Paths::ExtractFilePath(entry.original),
             CopyTime(entry.copy));
}

// A copy that can be offered: a regular file that is there.
bool Readable(const QString& copy) {
    struct stat st {};
    return ::stat(QFile::encodeName(copy).constData(), &st) == 0 && S_ISREG(st.st_mode);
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
    connect(&documents_, &TDocumentTabs::ModifiedChanged, this, &TBackups::DropCopyOfSaved);
    connect(&documents_, &TDocumentTabs::AutoSaveSettingsChanged, this, &TBackups::ArmTimer);
}

TBackups::~TBackups() { WaitForWrites(); }

QString TBackups::RecoveryFolder() { return PrivateFolder(QStringLiteral("recovery")); }

QString TBackups::VersionsFolder() { return PrivateFolder(QStringLiteral("backups")); }

void TBackups::DropCopyOfSaved(eSyntaxMemo* memo) {
    if (!memo || memo->Modified()) return;
    // A run still writing the copy would bring it back, older than the file, and only
    // its end tells whether the copy there is this document's.
    WaitForWrites();
    if (!memo->HasAutoSaveCopy()) return;
    memo->DropAutoSaveCopy();
    savedChanges_.remove(memo);
}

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
    const QString folder = RecoveryFolder();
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
            const bool written = !text.write || platform::WriteFileAtomically(
                                                    text.entry.copy, text.bytes, &reason, nullptr,
                                                    platform::CopyMode(text.entry.original));
            outcome->failed.push_back(written ? QString()
                                              : text.entry.copy + QStringLiteral(": ") + reason);
            if (written || text.hadCopy) listed << text.entry;
        }
        QString reason;
        if (!platform::WriteFileAtomically(log, LogLines(listed).toUtf8(), &reason, nullptr,
                                           platform::PrivateFileMode(log)))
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
        text += EncodeName(entry.copy);
        if (!entry.original.isEmpty()) text += u'\t' + EncodeName(entry.original);
        text += u'\n';
    }
    return text;
}

QList<TBackups::Entry> TBackups::ParseLog(const QString& text) {
    QList<Entry> entries;
    // One copy per line, optionally followed by a tab and the file it was a copy of.
    for (const QString& line : text.split(u'\n')) {
        QString field = line;
        if (field.endsWith(u'\r')) field.chop(1);
        if (field.isEmpty()) continue;
        const qsizetype tab = field.indexOf(u'\t');
        entries << (tab < 0 ? Entry{DecodeName(field), {}}
                            : Entry{DecodeName(field.left(tab)), DecodeName(field.mid(tab + 1))});
    }
    return entries;
}

QList<TBackups::Entry> TBackups::ReadLog(const QString& path) {
    const platform::StoredFile file = platform::ReadStoredFile(path, kMaxListBytes);
    if (file.status == platform::StoredFile::Refused)
        qCWarning(lcDocuments) << path << "not read:" << file.reason;
    return ParseLog(QString::fromUtf8(file.bytes));
}

void TBackups::WriteLog(const QList<Entry>& entries) {
    QString reason;
    if (!platform::WriteFileAtomically(logPath_, LogLines(entries).toUtf8(), &reason, nullptr,
                                       platform::PrivateFileMode(logPath_)))
        qCWarning(lcDocuments) << "the crash-recovery log was not written:" << reason;
}

// ---- recovery -------------------------------------------------------------------------

void TBackups::RecoverDocuments(const QString& logPath) {
    QList<Entry> entries;
    const platform::StoredFile log = platform::ReadStoredFile(logPath, kMaxListBytes);
    if (log.status == platform::StoredFile::Refused) {
        // Kept: the copies it lists may be all that is left of the user's work.
        ui::ShowError(
            QStringLiteral("The recovery log %1 cannot be read: %2. It was left as it is.")
                .arg(logPath, log.reason));
        return;
    }
    for (const Entry& entry : ParseLog(QString::fromUtf8(log.bytes))) {
        // A copy that is gone, or listed twice, has nothing more to give.
        if (entries.contains(entry) || IsHeld(entry.copy)) continue;
        if (Readable(entry.copy))
            entries << entry;
        else
            qCInfo(lcDocuments) << "recovery copy" << entry.copy << "is gone";
    }
    if (entries.isEmpty()) {
        QFile::remove(logPath);
        return;
    }
    unanswered_ = entries;
    // The box stays within the screen however many there are.
    constexpr qsizetype kListed = 15;
    QStringList names;
    for (const Entry& entry : entries.first(std::min(entries.size(), kListed)))
        names << Describe(entry);
    if (entries.size() > kListed)
        names << QStringLiteral("and %1 more").arg(entries.size() - kListed);
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Confirm"));
    box.setIcon(QMessageBox::Question);
    box.setText(kRecoverQuestion);
    box.setInformativeText(names.join(u'\n'));
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    const bool restore = ui::Dialogs::instance().exec(box) == QMessageBox::Ok;
    unanswered_.clear();
    // Asked to end meanwhile: the copies are listed in the log of that end.
    if (ended_) return;
    QList<Entry> left = entries;
    if (restore) {
        ui::WaitCursor wait;
        QStringList failures;
        left = Restore(entries, &failures);
        if (!failures.isEmpty())
            ui::ShowError(QStringLiteral("These files could not be opened:"),
                          ui::ListForBox(failures));
        if (documents_.CurrentMemo() && !documents_.CurrentMemo()->FileName.isEmpty())
            window_.SelectExplorerFolder(documents_.CurrentMemo()->FileName);
        window_.SetStatusMessage({});
    }
    KeepLeftOver(left);
    // The restored documents stay listed until this run's own log replaces it: a crash
    // before then still finds them.
    QList<Entry> open;
    for (const eSyntaxMemo* memo : documents_.Documents())
        if (memo->Modified() && memo->HasAutoSaveCopy()) open << EntryFor(memo);
    if (open.isEmpty())
        QFile::remove(logPath);
    else
        WriteLog(open);
}

QList<TBackups::Entry> TBackups::Restore(const QList<Entry>& entries, QStringList* failures) {
    QList<Entry> left;
    for (const Entry& entry : entries) {
        QString why;
        if (documents_.OpenRecovered(entry.copy, entry.original, &why)) continue;
        left << entry;
        if (!why.isEmpty()) *failures << why;
    }
    return left;
}

bool TBackups::IsHeld(const QString& copy) const {
    for (const eSyntaxMemo* memo : documents_.Documents())
        if (memo->AutoSavePath() == copy) return true;
    return false;
}

QString TBackups::LeftOverPath() { return RecoveryFolder() + QStringLiteral("not-restored.lst"); }

QList<TBackups::Entry> TBackups::LeftOver() const {
    QList<Entry> entries;
    for (const Entry& entry : ReadLog(LeftOverPath()))
        if (!entries.contains(entry) && Readable(entry.copy) && !IsHeld(entry.copy))
            entries << entry;
    // Copies no list names (their log was lost): their text, as untitled documents.
    const QString folder = RecoveryFolder();
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.~bk")}, QDir::Files);
    for (const QString& name : names) {
        const QString copy = folder + name;
        const bool listed = std::any_of(entries.cbegin(), entries.cend(),
                                        [&](const Entry& e) { return e.copy == copy; });
        if (!listed && !IsHeld(copy)) entries << Entry{copy, {}};
    }
    return entries;
}

void TBackups::KeepLeftOver(const QList<Entry>& entries, const QList<Entry>& gone) {
    QList<Entry> kept;
    for (const Entry& entry : ReadLog(LeftOverPath()) + entries)
        if (!kept.contains(entry) && !gone.contains(entry) && Readable(entry.copy) &&
            !IsHeld(entry.copy))
            kept << entry;
    if (kept.isEmpty()) {
        QFile::remove(LeftOverPath());
        return;
    }
    QString reason;
    if (!platform::WriteFileAtomically(LeftOverPath(), LogLines(kept).toUtf8(), &reason))
        qCWarning(lcDocuments) << "the list of recovery copies was not written:" << reason;
}

void TBackups::OpenRecoveryCopies() {
    WaitForWrites();
    const QList<Entry> entries = LeftOver();
    if (entries.isEmpty()) {
        ui::Inform(QStringLiteral("There are no recovery copies to open."));
        return;
    }
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("RecoveryCopiesDialog"));
    dialog.setWindowTitle(QStringLiteral("Recovery Copies"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(
        QStringLiteral("These recovery copies are not open. Open the checked ones?"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("RecoveryCopiesList"));
    for (const Entry& entry : entries) {
        auto* item = new QListWidgetItem(Describe(entry), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setToolTip(entry.copy);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&Open"), QDialogButtonBox::AcceptRole);
    QPushButton* remove =
        buttons->addButton(QStringLiteral("&Delete"), QDialogButtonBox::DestructiveRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    constexpr int kDelete = 2;
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(remove, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kDelete); });
    const int answer = ui::Dialogs::instance().exec(dialog);
    QList<Entry> chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) chosen << entries[i];
    if (chosen.isEmpty() || (answer != QDialog::Accepted && answer != kDelete)) return;
    if (answer == kDelete) {
        if (ui::Confirm(QStringLiteral("Delete the checked recovery copies? Their text is lost."),
                        ui::ConfirmButtons::YesNo) != QMessageBox::Yes)
            return;
        for (const Entry& entry : chosen)
            if (!QFile::remove(entry.copy))
                qCWarning(lcDocuments) << "recovery copy" << entry.copy << "not deleted";
        KeepLeftOver({}, chosen);
        return;
    }
    QStringList failures;
    const QList<Entry> left = Restore(chosen, &failures);
    QList<Entry> opened;
    for (const Entry& entry : chosen)
        if (!left.contains(entry)) opened << entry;
    KeepLeftOver({}, opened);
    if (!failures.isEmpty())
        ui::ShowError(QStringLiteral("These files could not be opened:"), ui::ListForBox(failures));
}

// ---- numbered versions ----------------------------------------------------------------

// The name the document's versions go under: the documented one where it is free or
// already this file's, a numbered alternative otherwise.
QString TBackups::VersionBase(const QString& folder, const QString& name, const QString& source) {
    const QString key = Paths::LongPathName(source);
    const QString dir = Paths::IncludeTrailingSeparator(Paths::LongPathName(folder));
    QHash<QString, QString> index = ReadVersionIndex();
    // Versions this file got elsewhere before (in the default folder) come along.
    QString earlier;
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        if (it.value() == key && Paths::ExtractFilePath(it.key()) != dir) earlier = it.key();
    for (int i = 0; i <= kMaxAlternatives; ++i) {
        const QString base = dir + name + (i == 0 ? QString() : u'.' + QString::number(i));
        if (index.value(base) == key) return base;
        // Another file's versions, or files that are not ours at all.
        if (!VersionsOf(base).isEmpty()) continue;
        index.insert(base, key);
        if (!earlier.isEmpty()) {
            for (const QString& version : VersionsOf(earlier)) {
                QString reason;
                const QString to = base + version.mid(earlier.size());
                if (!MoveFile(version, to, &reason))
                    qCWarning(lcDocuments) << "version" << version << "not moved:" << reason;
            }
            index.remove(earlier);
        }
        WriteVersionIndex(index);
        return base;
    }
    return {};
}

void TBackups::MakeBackupVersions(eSyntaxMemo* memo) {
    if (!memo || memo->FileName.isEmpty() || !settings_.AutoBackup) return;
    const QString name = Paths::ExtractFileName(memo->Title());
    if (name.isEmpty()) return;
    const QString base = VersionBase(VersionsFolder(), name, memo->FileName);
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
    if (ended_) return true;
    ended_ = true;
    timer_->stop();
    WaitForWrites();
    bool complete = true;
    QList<Entry> entries;
    const QString folder = RecoveryFolder();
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

}  // namespace documents
