#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QMenu;

namespace documents {

// A recent-files list: newest first, no duplicates, at most a fixed number of entries,
// kept in the current user's hive under the settings key's subkey as "F0", "F1", ...
class TMRUFileList : public QObject {
    Q_OBJECT
public:
    TMRUFileList(int maxItems, QString subKey, QObject* parent = nullptr);

    const QStringList& Items() const { return items_; }
    int MaxItems() const { return max_; }
    // An entry already listed moves to the top; the oldest falls off the end.
    void Add(const QString& name);
    void Remove(const QString& name);
    void Clear();

    // Shows the entries in this menu, kept up to date.
    void AttachMenu(QMenu* menu);

    void Restore();
    // Failures to write are ignored: the list is only a convenience.
    void Store() const;

signals:
    void ItemClicked(const QString& name);

private:
    void Rebuild();
    QString KeyPath() const;

    int max_;
    QString subKey_;
    QStringList items_;
    QPointer<QMenu> menu_;
};

// The options dialog's Clear History: empties both recent lists and beeps.
void ClearHistory(TMRUFileList& files, TMRUFileList& folders);

}  // namespace documents
