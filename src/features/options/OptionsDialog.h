#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace filetypes {
class eTAssociations;
}

namespace options {

// The options dialog: the user settings on "Preferences", the association list and the
// shell registration on "File Associations", and three one-shot tools on "Advanced".
// Its properties are copied in and out by the options command; the settings themselves
// are not touched here except through the two callbacks.
class TFormOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFormOptions(QWidget* parent = nullptr);
    ~TFormOptions() override;

    // Fills the association page, then runs the dialog through the dialog seam.
    int ShowModal();

    // The published properties.
    QString extOpt() const;
    void setExtOpt(const QString& ext);
    quint32 startOpt() const;
    void setStartOpt(quint32 options);
    QString AutoOpenWS() const;
    void setAutoOpenWS(const QString& name) { autoOpenWS_ = name; }
    QString defFolder() const;
    void setDefFolder(const QString& folder);
    bool saveWS() const;
    void setSaveWS(bool on);
    QString saveWSName() const;
    void setSaveWSName(const QString& name) { saveWSName_ = name; }
    bool AutoSave() const;
    void setAutoSave(bool on);
    int AutoSaveInterval() const;
    void setAutoSaveInterval(int minutes);
    bool AutoBackup() const { return autoBackup_; }
    void setAutoBackup(bool on);
    int Versions() const;
    void setVersions(int count);
    bool KeepUndos() const { return keepUndos_; }
    void setKeepUndos(bool on);
    int rightMarginColumn() const;
    void setRightMarginColumn(int column);
    bool AddToStartMenu() const;
    void setWorkSpaces(const QStringList& names);
    std::function<void()> OnClearHistory;
    std::function<void()> OnRestoreDefaults;
    // The folder picker Browse opens: gives the folder chosen, or the one it was given.
    std::function<QString(QWidget* owner, const QString& folder)> PickFolder;

    // The association page's routines.
    void FillAssociationList();
    // Throws settings::ERegistryException when a value cannot be written; the items
    // after it are then left as they were.
    void ApplyAssociations();
    void FillFromBrowse(const QString& item);
    void CreateShortcuts(bool addToStartMenu);
    void DoDirPickerClick();
    filetypes::eTAssociations& Associations() { return *associations_; }

    // The controls, named as the program names them.
    QTabWidget* pcOptions = nullptr;
    QWidget* DefaultsTab = nullptr;
    QWidget* FileAssociationTab = nullptr;
    QWidget* tabAdvanced = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonHelp = nullptr;

    QCheckBox* cbAutoSave = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QCheckBox* cbVersions = nullptr;
    QSpinBox* BackupCount = nullptr;
    QLabel* StaticText2 = nullptr;
    QCheckBox* cbKeepUndos = nullptr;
    QCheckBox* cbSaveWorkSpace = nullptr;
    QLabel* staticSaveWS = nullptr;
    QComboBox* cbExitWSNameList = nullptr;
    QCheckBox* cbOpenWS = nullptr;
    QLabel* staticWS = nullptr;
    QComboBox* cbWSList = nullptr;
    QCheckBox* cbNewDoc = nullptr;
    QComboBox* cbDefFileType = nullptr;
    QLineEdit* defaultFolder = nullptr;
    QSpinBox* RightMarginEdit = nullptr;
    QPushButton* buttonBrowse = nullptr;

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* buttonBrowseFileTypes = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* buttonAddFileType = nullptr;
    QListWidget* lbFileAssocList = nullptr;
    QPushButton* buttonDelete = nullptr;
    QAction* AddAssociationAction = nullptr;
    QAction* DeleteAssociationAction = nullptr;

    QPushButton* bCreateShortcut = nullptr;
    QCheckBox* cbAddToStartMenu = nullptr;
    QPushButton* bRestoreDefaults = nullptr;
    QPushButton* bClearHistory = nullptr;

    // The handlers, for the controls and for tests.
    void cbAutoSaveClick();
    void cbVersionsClick();
    void cbKeepUndosClick();
    void cbSaveWorkSpaceClick();
    void cbOpenWSClick();
    void bCreateShortcutClick();
    void bRestoreDefaultsClick();
    void bClearHistoryClick();
    void OKClick();
    void buttonHelpClick();
    void buttonAddFileTypeClick();
    void DeleteAssociationActionExecute();
    void DeleteAssociationActionUpdate();
    void lbFileAssocListClick();
    void Edit1Change();
    void Edit2Change();
    void ComboBox1Change();
    void buttonBrowseFileTypesClick();

private:
    void CreateForm();
    QWidget* CreatePreferences();
    QWidget* CreateAssociations();
    QWidget* CreateAdvanced();
    void DoFormShow();
    void ShowMenuTick();
    void FollowMenuTick();
    // Adds an item at its sorted place and returns its row.
    int AddSorted(const QString& text);
    QListWidgetItem* SelectedItem() const;

    std::unique_ptr<filetypes::eTAssociations> associations_;
    QString autoOpenWS_;
    QString saveWSName_;
    bool autoBackup_ = false;
    bool keepUndos_ = false;
};

// The extension of an item of the association list: its text before the first "(",
// trimmed.
QString ItemExtension(const QString& text);

}  // namespace options
