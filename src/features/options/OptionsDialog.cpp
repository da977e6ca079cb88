/*
 * Builds the three-tab options dialog and exposes each setting as a getter and setter that read or
 * write a control on the Preferences or Advanced page. The owner should call the setters,
 * setWorkSpaces, setSaveWSName and setAutoOpenWS before ShowModal. The two names are only held
 * until then, and ShowModal selects them in the already filled lists. ShowModal also refills the
 * association list and matches the association page's type combo to the default file type. OK
 * registers and saves the associations, applies the Advanced page's menu tick and accepts. Restore
 * Defaults and Clear History come from the Advanced page, are handed to the owner's callbacks, and
 * are followed by resetting the controls.
 */
#include "features/options/OptionsDialog.h"

#include "features/options/AdvancedPage.h"
#include "features/options/AssociationsPage.h"
#include "features/options/PreferencesPage.h"
#include "filetypes/Associations.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "ui/Dialogs.h"
#include "ui/Help.h"
#include "ui/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace options {
namespace {

// Help topics, one for each tab in tab order; buttonHelpClick indexes this array by the current
// tab.
const int kTopics[] = {591, 592, 593};

}  // namespace

TFormOptions::TFormOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Scrivlet Options"));
    // No title-bar buttons and no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(499, 446);

    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    DefaultsTab = new TPreferencesPage;
    FileAssociationTab = new TAssociationsPage;
    tabAdvanced = new TAdvancedPage;
    pcOptions->addTab(DefaultsTab, QStringLiteral("Preferences"));
    pcOptions->addTab(FileAssociationTab, QStringLiteral("File Associations"));
    pcOptions->addTab(tabAdvanced, QStringLiteral("Advanced"));

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    buttonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonHelp = new QPushButton(QStringLiteral("Help"), this);
    buttonHelp->setObjectName(QStringLiteral("buttonHelp"));
    // Enter anywhere but on another button is OK; Esc is Cancel (QDialog's reject).
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b != OK) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OK);
    buttons->addWidget(buttonCancel);
    buttons->addWidget(buttonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcOptions, 1);
    layout->addLayout(buttons);

    connect(OK, &QPushButton::clicked, this, &TFormOptions::OKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttonHelp, &QPushButton::clicked, this, &TFormOptions::buttonHelpClick);
    connect(tabAdvanced, &TAdvancedPage::RestoreDefaultsConfirmed, this,
            &TFormOptions::RestoreDefaults);
    connect(tabAdvanced, &TAdvancedPage::ClearHistoryConfirmed, this, &TFormOptions::ClearHistory);
    pcOptions->setCurrentWidget(DefaultsTab);
}

TFormOptions::~TFormOptions() = default;

int TFormOptions::ShowModal() {
    // The list is refilled from storage each time the dialog is shown, so ticks left from an
    // earlier, cancelled showing are discarded.
    FileAssociationTab->FillAssociationList();
    // The match is on the whole text and ignores case. When the default type has no match in the
    // combo, its selection is cleared.
    SelectText(FileAssociationTab->ComboBox1, DefaultsTab->cbDefFileType->currentText());
    // This must come after setWorkSpaces has filled the two lists, or the stored names find
    // nothing to select.
    DefaultsTab->ShowWorkspaces(saveWSName_, autoOpenWS_);
    tabAdvanced->ShowMenuTick();
    return ui::Dialogs::instance().exec(*this);
}

// ---- properties ------------------------------------------------------------------------

QString TFormOptions::extOpt() const {
    // This is the current entry's text before its first "(", trimmed. A text such as ".txt (Text)"
    // gives ".txt", and no current entry gives an empty string.
    return ItemExtension(DefaultsTab->cbDefFileType->currentText());
}

void TFormOptions::setExtOpt(const QString& ext) {
    // An empty text is in no entry, as the text search of the original finds nothing.
    if (ext.isEmpty()) return;
    for (int i = 0; i < DefaultsTab->cbDefFileType->count(); ++i) {
        // The match is a case-sensitive search for the text anywhere in the entry, and the first
        // entry that contains it wins. When no entry matches, the current selection is kept.
        if (DefaultsTab->cbDefFileType->itemText(i).contains(ext)) {
            DefaultsTab->cbDefFileType->setCurrentIndex(i);
            return;
        }
    }
}

// Only two bits are kept: 0x2 for a new document and 0x4 for opening a workspace. For example,
// setStartOpt(7) reads back as 6.
quint32 TFormOptions::startOpt() const {
    return (DefaultsTab->cbNewDoc->isChecked() ? 0x2u : 0u) |
           (DefaultsTab->cbOpenWS->isChecked() ? 0x4u : 0u);
}

void TFormOptions::setStartOpt(quint32 options) {
    DefaultsTab->cbNewDoc->setChecked(options & 0x2);
    DefaultsTab->cbOpenWS->setChecked(options & 0x4);
}

QString TFormOptions::AutoOpenWS() const { return DefaultsTab->cbWSList->currentText(); }

QString TFormOptions::defFolder() const { return DefaultsTab->Folder(); }

void TFormOptions::setDefFolder(const QString& folder) {
    DefaultsTab->defaultFolder->setText(folder);
}

bool TFormOptions::saveWS() const { return DefaultsTab->cbSaveWorkSpace->isChecked(); }

void TFormOptions::setSaveWS(bool on) {
    DefaultsTab->cbSaveWorkSpace->setChecked(on);
    // setChecked emits toggled only when the state changes, so the direct call keeps the workspace
    // list's enabled state in step even when the tick is already at that value.
    DefaultsTab->cbSaveWorkSpaceClick();
}

QString TFormOptions::saveWSName() const { return DefaultsTab->cbExitWSNameList->currentText(); }

bool TFormOptions::AutoSave() const { return DefaultsTab->cbAutoSave->isChecked(); }

void TFormOptions::setAutoSave(bool on) { DefaultsTab->cbAutoSave->setChecked(on); }

int TFormOptions::rightMarginColumn() const { return DefaultsTab->RightMarginEdit->value(); }

void TFormOptions::setRightMarginColumn(int column) {
    DefaultsTab->RightMarginEdit->setValue(column);
}

int TFormOptions::AutoSaveInterval() const { return DefaultsTab->SpinEdit1->value(); }

void TFormOptions::setAutoSaveInterval(int minutes) {
    // Values are held to the spinner's range: 0 shows as 1 and 120 shows as 99.
    DefaultsTab->SpinEdit1->setValue(qBound(1, minutes, 99));
}

bool TFormOptions::AutoBackup() const { return DefaultsTab->AutoBackup(); }

void TFormOptions::setAutoBackup(bool on) { DefaultsTab->setAutoBackup(on); }

int TFormOptions::Versions() const { return DefaultsTab->BackupCount->value(); }

void TFormOptions::setVersions(int count) {
    // For example, 0 versions shows as 1 and 12 shows as 9.
    DefaultsTab->BackupCount->setValue(qBound(1, count, 9));
}

bool TFormOptions::KeepUndos() const { return DefaultsTab->KeepUndos(); }

void TFormOptions::setKeepUndos(bool on) { DefaultsTab->setKeepUndos(on); }

bool TFormOptions::AddToStartMenu() const { return tabAdvanced->cbAddToStartMenu->isChecked(); }

void TFormOptions::setWorkSpaces(const QStringList& names) {
    // Names are appended, so a second call lists each name twice.
    DefaultsTab->cbWSList->addItems(names);
    DefaultsTab->cbExitWSNameList->addItems(names);
}

// ---- the dialog's buttons and the Advanced page's requests --------------------------------

void TFormOptions::OKClick() {
    // The dialog is confirmed even when the registration fails part way: the error is
    // shown, the rest of the list is left and the list is not saved.
    try {
        FileAssociationTab->ApplyAssociations();
        FileAssociationTab->Associations().SaveAssociations();
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
    }
    // The menu tick is applied and the dialog accepted even after an association error.
    tabAdvanced->FollowMenuTick();
    accept();
}

void TFormOptions::buttonHelpClick() {
    // The bound keeps the index inside kTopics. A current index of -1 gives the first tab's topic.
    ui::ShowHelp(kTopics[qBound(0, pcOptions->currentIndex(), 2)]);
}

void TFormOptions::RestoreDefaults() {
    if (OnRestoreDefaults) OnRestoreDefaults();
    FileAssociationTab
        ->FillAssociationList();  // OK would store the page's list over the restored one
    setSaveWS(false);
    setStartOpt(0);
    // The program folder is stored without its trailing "/": "/opt/app/" becomes "/opt/app", and
    // Folder() adds the "/" back when the value is read.
    QString folder = platform::Paths::ProgramFolder();
    if (folder.endsWith(u'/')) folder.chop(1);
    setDefFolder(folder);
    // This selects the first default-type entry whose text contains ".txt".
    setExtOpt(QStringLiteral(".txt"));
    for (QCheckBox* box : {DefaultsTab->cbAutoSave, DefaultsTab->cbVersions,
                           DefaultsTab->cbKeepUndos, DefaultsTab->cbSaveWorkSpace})
        box->setChecked(false);
    // Index -1 shows no workspace, so AutoOpenWS and saveWSName then return empty text.
    DefaultsTab->cbWSList->setCurrentIndex(-1);
    DefaultsTab->cbExitWSNameList->setCurrentIndex(-1);
    DefaultsTab->SpinEdit1->setValue(1);
    DefaultsTab->BackupCount->setValue(1);
    FileAssociationTab->Edit1->clear();
    FileAssociationTab->Edit2->clear();
}

void TFormOptions::ClearHistory() {
    if (!OnClearHistory) return;
    OnClearHistory();
    // The button is disabled only when a callback exists and has run; without one, nothing
    // changes.
    tabAdvanced->bClearHistory->setEnabled(false);
}

}  // namespace options
