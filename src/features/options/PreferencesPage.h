#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace options {

// The options dialog's "Preferences" page: backups and save, the start-up choices, the
// default file type and folder, the right margin; with the rules that enable a field by its
// tick.
class TPreferencesPage : public QWidget {
    Q_OBJECT
public:
    explicit TPreferencesPage(QWidget* parent = nullptr);

    // Selects the workspaces named (the first when none is) and enables the workspace
    // fields that have names to offer.
    void ShowWorkspaces(const QString& saveWSName, const QString& autoOpenWS);

    bool AutoBackup() const { return autoBackup_; }
    void setAutoBackup(bool on);
    bool KeepUndos() const { return keepUndos_; }
    void setKeepUndos(bool on);
    // The folder picker Browse opens: gives the folder chosen, or the one it was given.
    std::function<QString(QWidget* owner, const QString& folder)> PickFolder;
    // The folder as typed, with a final "/"; an empty box stays empty.
    QString Folder() const;

    // The controls, named as the program names them.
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

    // The handlers, for the controls and for tests.
    void cbAutoSaveClick();
    void cbVersionsClick();
    void cbKeepUndosClick();
    void cbSaveWorkSpaceClick();
    void cbOpenWSClick();
    void DoDirPickerClick();

private:
    bool autoBackup_ = false;
    bool keepUndos_ = false;
};

// A single selection in a combo box by text without regard to case; none when absent.
void SelectText(QComboBox* box, const QString& text);

}  // namespace options
