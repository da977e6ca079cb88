#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QPushButton;
class QTabWidget;

namespace options {

class TAdvancedPage;
class TAssociationsPage;
class TPreferencesPage;

// The options dialog: the user settings on "Preferences", the association list and the
// shell registration on "File Associations", and three one-shot tools on "Advanced", each
// page a widget of its own. Its properties are copied in and out by the options command;
// the settings themselves are not touched here except through the two callbacks.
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
    bool AutoBackup() const;
    void setAutoBackup(bool on);
    int Versions() const;
    void setVersions(int count);
    bool KeepUndos() const;
    void setKeepUndos(bool on);
    int rightMarginColumn() const;
    void setRightMarginColumn(int column);
    bool AddToStartMenu() const;
    void setWorkSpaces(const QStringList& names);
    std::function<void()> OnClearHistory;
    std::function<void()> OnRestoreDefaults;

    // The controls, named as the program names them; each page holds its own.
    QTabWidget* pcOptions = nullptr;
    TPreferencesPage* DefaultsTab = nullptr;
    TAssociationsPage* FileAssociationTab = nullptr;
    TAdvancedPage* tabAdvanced = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonHelp = nullptr;

    // The handlers, for the controls and for tests.
    void OKClick();
    void buttonHelpClick();

private:
    void RestoreDefaults();
    void ClearHistory();

    QString autoOpenWS_;
    QString saveWSName_;
};

}  // namespace options
