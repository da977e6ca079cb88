#pragma once

#include <QAbstractTableModel>
#include <QCollator>
#include <QFileSystemWatcher>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace explorer {

struct TFileEntry {
    QString name;
    qint64 size = 0;
    qint64 modified = 0;  // milliseconds since 1970 UTC
    QString type;         // the description of its kind, by its extension
    QString mime;         // the name of its kind, for its picture
};

// The files of one folder (no folders), in four columns: name, size, type and date
// modified. The folder is read and sorted on a worker thread and shown when read whole, so
// a folder of any size never holds up the window; later changes on disk come in as rows
// inserted and removed, keeping the selection and the scroll position of the views.
class TFileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum { PathRole = Qt::UserRole + 1 };

    explicit TFileListModel(QObject* parent = nullptr);
    ~TFileListModel() override;

    void SetFolder(const QString& folder);
    // The folder shown, without a trailing "/".
    QString Folder() const { return folder_; }
    // Files whose names start with "." are left out unless shown.
    void SetShowHidden(bool shown);
    // True while the folder, or a change to it, is being read.
    bool Reading() const { return shown_ != asked_; }

    QString FileName(int row) const { return files_.at(row).name; }
    QString FilePath(int row) const;
    // The row of a listed file; -1 when it is not listed.
    int RowOf(const QString& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void Read(bool resortOnly = false);
    void Take(quint64 generation, const QString& folder, QList<TFileEntry> files, bool resorted,
              int column, Qt::SortOrder order);
    void Merge(const QList<TFileEntry>& files);
    bool Before(const TFileEntry& a, const TFileEntry& b) const;
    QIcon Icon(const QString& mime) const;

    QString folder_;
    QString listed_;  // the folder files_ belongs to, in this order:
    int sortedColumn_ = 0;
    Qt::SortOrder sortedOrder_ = Qt::AscendingOrder;
    bool showHidden_ = false;
    int column_ = 0;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    QList<TFileEntry> files_;
    QCollator collator_;
    quint64 asked_ = 0, shown_ = 0;
    std::shared_ptr<std::atomic<quint64>> latest_;
    QThread thread_;
    QObject* reader_;
    QFileSystemWatcher watcher_;
    QTimer changed_;
    mutable QHash<QString, QIcon> icons_;
};

}  // namespace explorer
