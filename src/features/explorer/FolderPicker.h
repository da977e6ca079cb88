#pragma once

#include <QDialog>
#include <QString>

class QFileSystemModel;
class QTreeView;

namespace explorer {

// The model of a folder tree: the file system with one column, the folders' names.
QFileSystemModel* NewFolderModel(QObject* parent);
// A read-only tree of the file system's folders on the given model (set up here), as the
// explorer pane and the folder picker show it.
QTreeView* NewFolderTree(QWidget* parent, QFileSystemModel* folders);

// "Folder Browser": a folder tree to choose a folder from. Cancel keeps the folder it was
// opened with.
class TFolderPickerDlg : public QDialog {
    Q_OBJECT
public:
    TFolderPickerDlg(QWidget* owner, const QString& initialFolder);

    const QString& Selected() const { return selected_; }
    // Stores the folder and selects it in the tree.
    void SetSelected(const QString& folder);
    void DoOkClick();

    QTreeView* SystemTreeView1;

private:
    QFileSystemModel* folders_;
    QString selected_;
};

}  // namespace explorer
