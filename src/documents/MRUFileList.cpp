/*
 * Keeps a recent list in memory, mirrors it into an attached menu after each change, and loads and
 * saves it as numbered string values under a per-user registry key. Add, Remove, Clear and Restore
 * all end in Rebuild. Store writes the whole list after removing the old numbered values.
 */
#include "documents/MRUFileList.h"

#include "documents/DocumentsLog.h"
#include "platform/Error.h"
#include "platform/RegistryHive.h"

#include <QApplication>

#include <QMenu>

namespace documents {

TMRUFileList::TMRUFileList(int maxItems, QString subKey, QObject* parent)
    : QObject(parent), max_(maxItems), subKey_(std::move(subKey)) {}

QString TMRUFileList::KeyPath() const {
    return QStringLiteral("Software\\Tavrix\\Scrivlet\\") + subKey_;
}

void TMRUFileList::Add(const QString& name) {
    if (name.isEmpty()) return;
    items_.removeAll(name);
    items_.prepend(name);
    while (items_.size() > max_) items_.removeLast();
    Rebuild();
}

void TMRUFileList::Remove(const QString& name) {
    items_.removeAll(name);
    Rebuild();
}

void TMRUFileList::Clear() {
    items_.clear();
    Rebuild();
}

void TMRUFileList::AttachMenu(QMenu* menu) {
    menu_ = menu;
    Rebuild();
}

void TMRUFileList::Rebuild() {
    if (!menu_) return;
    menu_->clear();
    for (int i = 0; i < items_.size(); ++i) {
        const QString name = items_[i];
        QString label = name;
        // Doubling each ampersand keeps an '&' in a path from being taken as a mnemonic.
        label.replace('&', QLatin1String("&&"));
        QAction* action =
            menu_->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(label) : label);
        // The name is captured by value, so a click reports this entry's own name.
        connect(action, &QAction::triggered, this, [this, name] { emit ItemClicked(name); });
    }
    menu_->setEnabled(!items_.isEmpty());
}

void TMRUFileList::Restore() {
    auto& hive = platform::RegistryHive::CurrentUser();
    items_.clear();
    for (int i = 0; i < max_; ++i) {
        const auto value = hive.Value(KeyPath(), QStringLiteral("F%1").arg(i));
        // Reading stops at the first missing number, so values after a gap are not loaded.
        if (!value) break;
        const QString name = value->ToString();
        // Empty and repeated names are skipped, which keeps the list free of duplicates.
        if (!name.isEmpty() && !items_.contains(name)) items_.append(name);
    }
    Rebuild();
}

void TMRUFileList::Store() const {
    auto& hive = platform::RegistryHive::CurrentUser();
    try {
        hive.CreateKey(KeyPath());
        for (const QString& old : hive.ValueNames(KeyPath()))
            if (old.startsWith('F', Qt::CaseInsensitive)) hive.DeleteValue(KeyPath(), old);
        for (int i = 0; i < items_.size(); ++i)
            hive.SetValue(KeyPath(),
                          platform::RegValue::String(QStringLiteral("F%1").arg(i), items_[i]));
        hive.Flush();
    } catch (const platform::Error& e) {
        // The list is only a convenience: the program goes on without it.
        qCWarning(lcDocuments).noquote() << "recent list not stored:" << e.message();
    }
}

void ClearHistory(TMRUFileList& files, TMRUFileList& folders) {
    files.Clear();
    folders.Clear();
    QApplication::beep();
}

}  // namespace documents
