#pragma once

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

namespace options {

// "File Types": the extensions the system knows, each with its file type, to choose one
// for a new association. The list is filled when the dialog is created.
class TBrowseFileTypeDlg : public QDialog {
    Q_OBJECT
public:
    using ItemSelectedEvent = std::function<void(const QString& item)>;

    explicit TBrowseFileTypeDlg(QWidget* parent = nullptr);

    ItemSelectedEvent OnItemSelected;

    QListWidget* ListBox1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void OKBtnClick();

private:
    void FormCreate();
};

}  // namespace options
