#pragma once

#include <QStackedWidget>
#include <QString>

class QAbstractItemView;
class QListView;
class QTreeView;

namespace explorer {

class TFileListModel;

// The files of one folder (folders and hidden files not listed, read only, sorted by
// name) in four view styles: 0 large icons, 1 small icons, 2 list, 3 report. A drag
// carries the file as the in-program document drag object. The folder is read on a worker
// thread; the views lay out and ask for pictures only as far as they show.
class TSystemListView : public QStackedWidget {
    Q_OBJECT
public:
    explicit TSystemListView(QWidget* parent = nullptr);

    int ViewStyle() const { return style_; }
    // Out-of-range styles are ignored.
    void SetViewStyle(int style);
    void SetFolder(const QString& folder);
    // Files whose names start with "." are left out unless shown.
    void SetShowHidden(bool shown);
    QString Folder() const;
    // The selected file's full path; empty when none is selected.
    QString SelectedPath() const;
    // Selects a listed file (for the keyboard and tests); false when it is not listed.
    bool SelectPath(const QString& path);
    QAbstractItemView* CurrentView() const;
    TFileListModel* Model() const { return model_; }

signals:
    // A double click on an item (a click on empty space is none).
    void ItemActivated();

private:
    TFileListModel* model_;
    QListView* list_;
    QTreeView* report_;
    int style_ = -1;
};

}  // namespace explorer
