/*
 * Lists the regular files of one folder as a four-column table (name, size, type, modified) and
 * keeps the list current. SetFolder, SetShowHidden, sort and the folder watcher's debounced change
 * all call Read. Read stamps a generation number and queues the reading and sorting on a worker
 * thread. The worker drops its work once a newer generation is stored and posts the sorted list
 * back to Take on the model's thread. Take ignores everything but the latest request. It then
 * reorders the rows in place, merges a re-read of the same folder row by row, or resets the model.
 * Rows sort by the column's values first, then by names in natural order.
 */
#include "features/explorer/FileListModel.h"

#include "documents/DocumentsLog.h"

#include <QCollatorSortKey>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QScopeGuard>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace explorer {
namespace {

// The four columns are name, size, type and date; the constant bounds both sort and columnCount.
constexpr int kColumns = 4;

// Without a language (the "C" locale) Qt's collator compares code points and ignores the
// numbers: English order stands in.
QCollator NameCollator() {
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// The order of the columns' values, the name deciding between equal ones.
int CompareValues(int column, const TFileEntry& a, const TFileEntry& b) {
    // The results are -1, 0 or 1, since a bool true converts to 1. Column 0 always returns 0, so
    // the name decides on its own.
    switch (column) {
        case 1:
            return a.size < b.size ? -1 : a.size > b.size;
        case 2:
            return QString::compare(a.type, b.type, Qt::CaseInsensitive);
        case 3:
            return a.modified < b.modified ? -1 : b.modified < a.modified;
        default:
            return 0;
    }
}

// The kind of a file by its extension (all of it: ".tar.gz"), or by its whole name when it
// has none ("Makefile"); the files are never opened for it.
class TKinds {
public:
    void Describe(TFileEntry& file) {
        // The search starts at index 1, so ".bashrc" counts as having no extension and is looked
        // up by its whole name. "a.tar.gz" gives ".tar.gz".
        const qsizetype dot = file.name.indexOf(u'.', 1);
        if (dot < 0) {
            std::tie(file.type, file.mime) = Lookup(file.name);
            return;
        }
        const QString extension = file.name.mid(dot);
        auto known = kinds_.find(extension);
        if (known == kinds_.end())
            known = kinds_.insert(extension, Lookup(QStringLiteral("file") + extension));
        std::tie(file.type, file.mime) = *known;
    }

private:
    std::pair<QString, QString> Lookup(const QString& name) const {
        // MatchExtension decides by the name alone, so no file content is read.
        const QMimeType mime = db_.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        return {mime.comment(), mime.name()};
    }

    QMimeDatabase db_;
    QHash<QString, std::pair<QString, QString>> kinds_;
};

// The worker thread's part: the folder's files (symbolic links to files included), or
// nothing once a newer reading is asked. One stat per file, relative to the folder.
std::optional<QList<TFileEntry>> ReadFolder(const QString& folder, bool hidden,
                                            const std::function<bool()>& superseded) {
    QList<TFileEntry> files;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    // An unreadable folder is logged and yields an empty list, not nullopt, so it is shown as
    // empty rather than dropped.
    if (!dir) {
        qCWarning(lcFeatures) << "The explorer cannot list" << folder << ":"
                              << qt_error_string(errno);
        return files;
    }
    // The guard closes the directory on every return, including the superseded one.
    const auto closing = qScopeGuard([dir] { closedir(dir); });
    TKinds kinds;
    while (const dirent* entry = readdir(dir)) {
        // Superseded is checked before each entry, so a large folder stops early once a newer
        // reading is asked.
        if (superseded()) return std::nullopt;
        const char* name = entry->d_name;
        // "." and ".." are always skipped; other dot names are kept only when hidden files are
        // asked for.
        if (name[0] == '.' && (!hidden || name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        // Entries known to be folders skip the stat. Other types, including links and unknown
        // ones, go to fstatat, which follows links, and S_ISREG keeps only regular files.
        if (entry->d_type == DT_DIR) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        // The modification time is in milliseconds, e.g. 10 s and 250000000 ns give 10250.
        TFileEntry file{QFile::decodeName(name),
                        qint64(st.st_size),
                        qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                        {},
                        {}};
        kinds.Describe(file);
        files.push_back(std::move(file));
    }
    return files;
}

// Sorts by a column as the views show it: names in their natural order ("file2" before
// "file10", case aside), through sort keys made once per name.
void SortFiles(QList<TFileEntry>& files, int column, Qt::SortOrder order) {
    const QCollator collator = NameCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(files.size()));
    for (const TFileEntry& file : files) keys.push_back(collator.sortKey(file.name));
    std::vector<qsizetype> rows(size_t(files.size()));
    std::iota(rows.begin(), rows.end(), 0);
    // Row numbers are sorted instead of entries, so each comparison can use the precomputed sort
    // key at the same index.
    std::sort(rows.begin(), rows.end(), [&](qsizetype x, qsizetype y) {
        const TFileEntry &a = files[x], &b = files[y];
        if (const int c = CompareValues(column, a, b)) return c < 0;
        if (const int c = keys[size_t(x)].compare(keys[size_t(y)])) return c < 0;
        // The exact comparison keeps the order total when the collator calls two names equal, e.g.
        // "a" and "A".
        return a.name < b.name;
    });
    // Descending reverses the whole ascending order, so ties broken by name are reversed too.
    if (order == Qt::DescendingOrder) std::reverse(rows.begin(), rows.end());
    QList<TFileEntry> sorted;
    sorted.reserve(files.size());
    for (qsizetype row : rows) sorted.push_back(std::move(files[row]));
    files = std::move(sorted);
}

}  // namespace

TFileListModel::TFileListModel(QObject* parent)
    : QAbstractTableModel(parent),
      collator_(NameCollator()),
      latest_(std::make_shared<std::atomic<quint64>>(0)),
      reader_(new QObject) {
    // The reader object has no parent and lives on thread_, so functors queued to it run on the
    // worker thread.
    reader_->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("File list reader"));
    thread_.start();
    // Each directoryChanged restarts the single-shot timer, so a burst of changes leads to one
    // Read 200 ms after the last.
    changed_.setSingleShot(true);
    changed_.setInterval(200);
    connect(&changed_, &QTimer::timeout, this, [this] { Read(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &changed_,
            qOverload<>(&QTimer::start));
}

TFileListModel::~TFileListModel() {
    // The maximum value makes a running read count as superseded before the thread is stopped and
    // the reader deleted.
    latest_->store(~quint64(0));
    thread_.quit();
    thread_.wait();
    delete reader_;
}

void TFileListModel::SetFolder(const QString& folder) {
    // The path is made absolute and cleaned so that equal folders compare equal; the same folder
    // again does nothing.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (clean == folder_) return;
    folder_ = clean;
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    // Only an existing folder is watched; the previous folder's watch is removed first.
    if (QFileInfo(folder_).isDir()) watcher_.addPath(folder_);
    // The last folder's files go at once; this one's come when it is read.
    beginResetModel();
    files_.clear();
    // Because listed_ already names the new folder, its first reading matches in Take and arrives
    // through Merge as insertions into the empty list.
    listed_ = folder_;
    endResetModel();
    Read();
}

void TFileListModel::SetShowHidden(bool shown) {
    if (shown == showHidden_) return;
    showHidden_ = shown;
    // A changed hidden setting re-reads the folder, and Merge adds or removes only the dot files.
    if (!folder_.isEmpty()) Read();
}

void TFileListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumns || (column == column_ && order == order_)) return;
    column_ = column;
    order_ = order;
    // The shown rows are re-sorted without touching the disk only when no reading is pending and
    // they belong to the current folder; otherwise the folder is read again in the new order.
    if (!folder_.isEmpty()) Read(!Reading() && listed_ == folder_);
}

// Reading and sorting go to the worker thread; only the newest reading asked is shown.
void TFileListModel::Read(bool resortOnly) {
    // asked_ is changed only on the model's thread; latest_ is the atomic copy the worker polls.
    const quint64 generation = ++asked_;
    latest_->store(generation);
    // The values are copied so the worker never reads the model's members.
    const QString folder = folder_;
    const bool hidden = showHidden_;
    const int column = column_;
    const Qt::SortOrder order = order_;
    std::optional<QList<TFileEntry>> listed;
    if (resortOnly) listed = files_;
    QMetaObject::invokeMethod(
        reader_,
        [this, latest = latest_, generation, folder, hidden, column, order,
         listed = std::move(listed)]() mutable {
            const auto superseded = [&] { return latest->load() != generation; };
            const bool resorted = listed.has_value();
            std::optional<QList<TFileEntry>> files =
                resorted ? std::move(listed) : ReadFolder(folder, hidden, superseded);
            // Nothing is posted when the reading was cut short or a newer one was asked meanwhile.
            if (!files || superseded()) return;
            SortFiles(*files, column, order);
            QMetaObject::invokeMethod(
                this,
                [this, generation, folder, files = std::move(*files), resorted, column,
                 order]() mutable {
                    Take(generation, folder, std::move(files), resorted, column, order);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TFileListModel::Take(quint64 generation, const QString& folder, QList<TFileEntry> files,
                          bool resorted, int column, Qt::SortOrder order) {
    // A result from an older request or another folder is dropped; the newest one is still on its
    // way.
    if (generation != asked_ || folder != folder_) return;
    shown_ = generation;
    if (resorted) {
        // The same files in another order: the views keep their selection.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Each persistent index is mapped by file name into the new order; a name no longer
        // present gets an invalid index.
        const QModelIndexList before = persistentIndexList();
        QHash<QString, int> rows;
        if (!before.isEmpty())
            for (int row = 0; row < files.size(); ++row) rows.insert(files[row].name, row);
        QModelIndexList after;
        for (const QModelIndex& index : before) {
            // files_ still holds the old order here, so index.row() refers to the rows being
            // replaced.
            const int row = rows.value(files_.at(index.row()).name, -1);
            after << (row < 0 ? QModelIndex() : createIndex(row, index.column()));
        }
        changePersistentIndexList(before, after);
        files_ = std::move(files);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    } else if (listed_ == folder && sortedColumn_ == column && sortedOrder_ == order) {
        Merge(files);
    } else {
        beginResetModel();
        files_ = std::move(files);
        endResetModel();
    }
    listed_ = folder;
    sortedColumn_ = column;
    sortedOrder_ = order;
}

// The folder read again: the rows that went are removed and the new ones inserted where
// they sort, so the views keep their selection and scroll position.
void TFileListModel::Merge(const QList<TFileEntry>& files) {
    // The old rows are copied because files_ changes during the walk; row is the current position
    // in files_.
    const QList<TFileEntry> old = files_;
    qsizetype i = 0, j = 0, row = 0;
    const auto gone = [&](qsizetype k) {
        // An old entry is gone when the new list is used up or the old entry sorts before the next
        // new one.
        return j == files.size() || (old[k].name != files[j].name && Before(old[k], files[j]));
    };
    const auto comes = [&](qsizetype k) {
        return i == old.size() || (files[k].name != old[i].name && Before(files[k], old[i]));
    };
    while (i < old.size() || j < files.size()) {
        if (i < old.size() && j < files.size() && old[i].name == files[j].name) {
            const TFileEntry &was = old[i], &is = files[j];
            // The type comes from the mime name, so comparing mime covers it.
            if (was.size != is.size || was.modified != is.modified || was.mime != is.mime) {
                files_[row] = is;
                emit dataChanged(index(int(row), 0), index(int(row), kColumns - 1));
            }
            ++i, ++j, ++row;
        } else if (i < old.size() && gone(i)) {
            // A run of consecutive gone entries is removed in one call. For old [a,b,d] and new
            // [a,c,d], b is removed at row 1, c is inserted there, and a and d stay.
            qsizetype n = 1;
            while (i + n < old.size() && gone(i + n)) ++n;
            beginRemoveRows({}, int(row), int(row + n - 1));
            files_.remove(row, n);
            endRemoveRows();
            i += n;
        } else {
            // New entries that sort before the next old one, or all that remain once the old list
            // is used up, are inserted as one run.
            qsizetype n = 1;
            while (j + n < files.size() && comes(j + n)) ++n;
            beginInsertRows({}, int(row), int(row + n - 1));
            files_.insert(row, n, TFileEntry{});
            std::copy(files.begin() + j, files.begin() + j + n, files_.begin() + row);
            endInsertRows();
            row += n;
            j += n;
        }
    }
}

bool TFileListModel::Before(const TFileEntry& a, const TFileEntry& b) const {
    const auto less = [this](const TFileEntry& x, const TFileEntry& y) {
        if (const int c = CompareValues(sortedColumn_, x, y)) return c < 0;
        if (const int c = collator_.compare(x.name, y.name)) return c < 0;
        return x.name < y.name;
    };
    // Descending swaps the arguments. This must agree with SortFiles, or Merge would put rows in
    // the wrong place.
    return sortedOrder_ == Qt::AscendingOrder ? less(a, b) : less(b, a);
}

QString TFileListModel::FilePath(int row) const {
    // A "/" is added only when the folder does not already end with one, as the root "/" does.
    return folder_ + (folder_.endsWith(u'/') ? "" : "/") + files_.at(row).name;
}

int TFileListModel::RowOf(const QString& path) const {
    const QFileInfo info(path);
    // Only paths in the folder whose rows are shown can match; the search by name is linear.
    if (QDir::cleanPath(info.absolutePath()) != listed_) return -1;
    const QString name = info.fileName();
    for (int row = 0; row < files_.size(); ++row)
        if (files_[row].name == name) return row;
    return -1;
}

int TFileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(files_.size());
}

int TFileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const TFileEntry& file = files_.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            switch (index.column()) {
                case 0:
                    return file.name;
                case 1:
                    return QLocale::system().formattedDataSize(file.size);
                case 2:
                    return file.type;
                default:
                    // Column 3 and any higher column show the date in the system locale's short
                    // format.
                    return QLocale::system().toString(QDateTime::fromMSecsSinceEpoch(file.modified),
                                                      QLocale::ShortFormat);
            }
        case Qt::DecorationRole:
            return index.column() == 0 ? QVariant(Icon(file.mime)) : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        // PathRole gives the file's full path.
        case PathRole:
            return FilePath(index.row());
        default:
            return {};
    }
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case 0:
            return tr("Name");
        case 1:
            return tr("Size");
        case 2:
            return tr("Type");
        case 3:
            return tr("Date Modified");
        default:
            return {};
    }
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

// A picture per kind of file, looked up when a row of that kind is first shown.
QIcon TFileListModel::Icon(const QString& mime) const {
    auto known = icons_.find(mime);
    // An icon is looked up once per mime name: the theme's icon for it, else the generic one, else
    // the plain file icon.
    if (known == icons_.end()) {
        const QMimeType type = QMimeDatabase().mimeTypeForName(mime);
        const QIcon plain = QFileIconProvider().icon(QAbstractFileIconProvider::File);
        known = icons_.insert(
            mime,
            QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), plain)));
    }
    return *known;
}

}  // namespace explorer
