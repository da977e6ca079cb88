#pragma once

#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace filetypes {
class eTAssociations;
}

namespace options {

// The options dialog's "File Associations" page: the list of associations, each ticked
// when the desktop opens it in Scrivlet, and the fields of a new one.
class TAssociationsPage : public QWidget {
    Q_OBJECT
public:
    explicit TAssociationsPage(QWidget* parent = nullptr);
    ~TAssociationsPage() override;

    // The list as stored, each item ticked as the shell has it.
    void FillAssociationList();
    // Registers the ticks with the shell. Throws settings::ERegistryException when a value
    // cannot be written; the items after it are then left as they were.
    void ApplyAssociations();
    void FillFromBrowse(const QString& item);
    filetypes::eTAssociations& Associations() { return *associations_; }

    // The controls, named as the program names them.
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* buttonBrowseFileTypes = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* buttonAddFileType = nullptr;
    QListWidget* lbFileAssocList = nullptr;
    QPushButton* buttonDelete = nullptr;
    QAction* AddAssociationAction = nullptr;
    QAction* DeleteAssociationAction = nullptr;

    // The handlers, for the controls and for tests.
    void buttonAddFileTypeClick();
    void DeleteAssociationActionExecute();
    void DeleteAssociationActionUpdate();
    void lbFileAssocListClick();
    void Edit1Change();
    void Edit2Change();
    void ComboBox1Change();
    void buttonBrowseFileTypesClick();

private:
    // Adds an item at its sorted place and returns its row.
    int AddSorted(const QString& text);
    QListWidgetItem* SelectedItem() const;

    std::unique_ptr<filetypes::eTAssociations> associations_;
};

// The extension of an item of the association list: its text before the first "(",
// trimmed.
QString ItemExtension(const QString& text);

}  // namespace options
