#include "features/options/OptionsDialog.h"

#include "features/options/BrowseFileTypeDlg.h"
#include "features/options/ShellRegistration.h"
#include "filetypes/Associations.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "settings/eRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Help.h"
#include "ui/MessageBoxes.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

namespace options {

using settings::eRegistry;

namespace {

const QStringList kDefFileTypes = {
    QStringLiteral(".asp  (ASP)"),    QStringLiteral(".c  (C)"),
    QStringLiteral(".cpp  (C++)"),    QStringLiteral(".htm  (HTML)"),
    QStringLiteral(".ini  (Config)"), QStringLiteral(".java  (Java)"),
    QStringLiteral(".pas (PASCAL)"),  QStringLiteral(".sql  (SQL)"),
    QStringLiteral(".txt  (Text)"),
};
const QStringList kEditAs = {
    QStringLiteral(".asp  (ASP)"),      QStringLiteral(".c  (C)"),
    QStringLiteral(".cpp  (C++)"),      QStringLiteral(".htm  (HTML)"),
    QStringLiteral(".ini  (Config)"),   QStringLiteral(".java  (Java)"),
    QStringLiteral(".js (JavaScript)"), QStringLiteral(".pas (PASCAL)"),
    QStringLiteral(".sql  (SQL)"),      QStringLiteral(".txt  (Text)"),
};
const QString kClasses = QStringLiteral("Software\\Classes\\");
const QString kOldAssociation = QStringLiteral("oldassociation");
const int kTopics[] = {591, 592, 593};

QString VerbKey(const QString& type) {
    return kClasses + type + QStringLiteral("\\Shell\\EditScrivlet\\");
}

// Window colour for a field that takes input, button-face colour for one that does not.
void Colour(QWidget* field, bool input) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(input ? QPalette::Base : QPalette::Button));
    field->setPalette(palette);
}

// A single selection in a combo box by text without regard to case; none when absent.
void SelectText(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString));
}

QLabel* Explanation(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The hive side of taking an ordinary extension and of giving it back.
void TakeOver(eRegistry& reg, const QString& currentType) {
    reg.WriteString(kOldAssociation, currentType);
    reg.WriteString(QString(), kDocumentType);
}

void GiveBack(eRegistry& reg) {
    if (reg.ValueExists(kOldAssociation)) {
        reg.WriteString(QString(), reg.ReadString(kOldAssociation));
        reg.DeleteValue(kOldAssociation);
    } else {
        reg.WriteString(QString(), QString());
    }
}

}  // namespace

QString ItemExtension(const QString& text) {
    const int paren = text.indexOf(u'(');
    return (paren < 0 ? text : text.left(paren)).trimmed();
}

TFormOptions::TFormOptions(QWidget* parent)
    : QDialog(parent), associations_(std::make_unique<filetypes::eTAssociations>()) {
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Scrivlet Options"));
    // No title-bar buttons and no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(499, 446);

    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    DefaultsTab = CreatePreferences();
    FileAssociationTab = CreateAssociations();
    tabAdvanced = CreateAdvanced();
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
    CreateForm();
}

TFormOptions::~TFormOptions() {
    // The focus leaves the dialog's widgets while QWidget's destructor runs, after this
    // class is gone: the application's signal must not reach it then.
    disconnect(qApp, nullptr, this, nullptr);
}

QWidget* TFormOptions::CreatePreferences() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("DefaultsTab"));
    auto name = [](QWidget* w, const char* n) {
        w->setObjectName(QString::fromLatin1(n));
        return w;
    };

    auto* GroupBox1 = new QGroupBox(QStringLiteral("Backups and Save"), page);
    name(GroupBox1, "GroupBox1");
    cbAutoSave = new QCheckBox(QStringLiteral("Save my work to a recovery file every:"));
    name(cbAutoSave, "cbAutoSave");
    SpinEdit1 = new QSpinBox;
    name(SpinEdit1, "SpinEdit1");
    StaticText3 = new QLabel(QStringLiteral("minutes"));
    name(StaticText3, "StaticText3");
    cbVersions = new QCheckBox(QStringLiteral("Multiple backup versions"));
    name(cbVersions, "cbVersions");
    BackupCount = new QSpinBox;
    name(BackupCount, "BackupCount");
    StaticText2 = new QLabel(QStringLiteral("versions"));
    name(StaticText2, "StaticText2");
    cbKeepUndos = new QCheckBox(QStringLiteral("Keep undo list between saves"));
    name(cbKeepUndos, "cbKeepUndos");
    cbSaveWorkSpace = new QCheckBox(QStringLiteral("Save workspace on exit"));
    name(cbSaveWorkSpace, "cbSaveWorkSpace");
    staticSaveWS = new QLabel(QStringLiteral("Workspaces"));
    name(staticSaveWS, "staticSaveWS");
    cbExitWSNameList = new QComboBox;
    name(cbExitWSNameList, "cbExitWSNameList");
    auto* backups = new QGridLayout(GroupBox1);
    backups->addWidget(cbAutoSave, 0, 0);
    backups->addWidget(SpinEdit1, 0, 1);
    backups->addWidget(StaticText3, 0, 2);
    backups->addWidget(cbVersions, 1, 0);
    backups->addWidget(BackupCount, 1, 1);
    backups->addWidget(StaticText2, 1, 2);
    backups->addWidget(cbKeepUndos, 2, 0);
    backups->addWidget(cbSaveWorkSpace, 3, 0);
    backups->addWidget(staticSaveWS, 4, 0, Qt::AlignRight);
    backups->addWidget(cbExitWSNameList, 4, 1, 1, 2);
    backups->setColumnStretch(0, 1);
    // Each field is known by the words beside it, not by its group's title.
    StaticText3->setBuddy(SpinEdit1);
    StaticText2->setBuddy(BackupCount);
    staticSaveWS->setBuddy(cbExitWSNameList);

    auto* gbStartup = new QGroupBox(QStringLiteral("On Startup:"), page);
    name(gbStartup, "gbStartup");
    cbOpenWS = new QCheckBox(QStringLiteral("Open Workspace"));
    name(cbOpenWS, "cbOpenWS");
    staticWS = new QLabel(QStringLiteral("Workspaces"));
    name(staticWS, "staticWS");
    cbWSList = new QComboBox;
    name(cbWSList, "cbWSList");
    cbNewDoc = new QCheckBox(QStringLiteral("Open new document"));
    name(cbNewDoc, "cbNewDoc");
    auto* startup = new QGridLayout(gbStartup);
    startup->addWidget(cbOpenWS, 0, 0);
    startup->addWidget(staticWS, 0, 1, Qt::AlignRight);
    startup->addWidget(cbWSList, 0, 2);
    startup->addWidget(cbNewDoc, 1, 0);
    startup->setColumnStretch(0, 1);
    staticWS->setBuddy(cbWSList);

    auto* StaticText7 = new QLabel(QStringLiteral("Default File Types for New Files"));
    name(StaticText7, "StaticText7");
    cbDefFileType = new QComboBox;
    name(cbDefFileType, "cbDefFileType");
    cbDefFileType->addItems(kDefFileTypes);
    auto* StaticText1 = new QLabel(QStringLiteral("Default folder"));
    name(StaticText1, "StaticText1");
    defaultFolder = new QLineEdit;
    name(defaultFolder, "defaultFolder");
    buttonBrowse = new QPushButton(QStringLiteral("Browse..."));
    name(buttonBrowse, "buttonBrowse");
    auto* files = new QGridLayout;
    files->addWidget(StaticText7, 0, 0);
    files->addWidget(cbDefFileType, 0, 1);
    files->addWidget(StaticText1, 1, 0);
    files->addWidget(defaultFolder, 1, 1);
    files->addWidget(buttonBrowse, 1, 2);
    StaticText7->setBuddy(cbDefFileType);
    StaticText1->setBuddy(defaultFolder);
    // The column of the right-margin line (View, Right Margin), for every document.
    auto* marginLabel = new QLabel(QStringLiteral("Right margin at &column"));
    RightMarginEdit = new QSpinBox;
    name(RightMarginEdit, "RightMarginEdit");
    RightMarginEdit->setRange(1, 999);
    RightMarginEdit->setValue(80);
    marginLabel->setBuddy(RightMarginEdit);
    files->addWidget(marginLabel, 2, 0);
    files->addWidget(RightMarginEdit, 2, 1, Qt::AlignLeft);
    files->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox1);
    layout->addWidget(gbStartup);
    layout->addLayout(files);
    layout->addStretch(1);

    connect(cbAutoSave, &QCheckBox::toggled, this, &TFormOptions::cbAutoSaveClick);
    connect(cbVersions, &QCheckBox::toggled, this, &TFormOptions::cbVersionsClick);
    connect(cbKeepUndos, &QCheckBox::toggled, this, &TFormOptions::cbKeepUndosClick);
    connect(cbSaveWorkSpace, &QCheckBox::toggled, this, &TFormOptions::cbSaveWorkSpaceClick);
    connect(cbOpenWS, &QCheckBox::toggled, this, &TFormOptions::cbOpenWSClick);
    connect(buttonBrowse, &QPushButton::clicked, this, &TFormOptions::DoDirPickerClick);
    return page;
}

QWidget* TFormOptions::CreateAssociations() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("FileAssociationTab"));
    auto* gbFileAssociation = new QGroupBox(QStringLiteral("New Association"), page);
    gbFileAssociation->setObjectName(QStringLiteral("gbFileAssociation"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit;
    Edit2->setObjectName(QStringLiteral("Edit2"));
    buttonBrowseFileTypes = new QPushButton(QStringLiteral("Browse..."));
    buttonBrowseFileTypes->setObjectName(QStringLiteral("buttonBrowseFileTypes"));
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(kEditAs);
    ComboBox1->setCurrentIndex(-1);
    buttonAddFileType = new QPushButton;
    buttonAddFileType->setObjectName(QStringLiteral("buttonAddFileType"));
    auto* group = new QGridLayout(gbFileAssociation);
    // Each field is known by the words beside it, not by its group's title.
    auto labelled = [group](const QString& text, QWidget* field, int row) {
        auto* label = new QLabel(text);
        label->setBuddy(field);
        group->addWidget(label, row, 0);
        group->addWidget(field, row, 1);
    };
    labelled(QStringLiteral("New file type   (e.g. .idl)"), Edit1, 0);
    group->addWidget(buttonBrowseFileTypes, 0, 2);
    labelled(QStringLiteral("Description  (e.g. COM file)"), Edit2, 1);
    labelled(QStringLiteral("Edit as:"), ComboBox1, 2);
    group->addWidget(buttonAddFileType, 2, 2);
    group->setColumnStretch(1, 1);

    lbFileAssocList = new QListWidget;
    lbFileAssocList->setObjectName(QStringLiteral("lbFileAssocList"));
    buttonDelete = new QPushButton;
    buttonDelete->setObjectName(QStringLiteral("buttonDelete"));
    auto* below = new QHBoxLayout;
    below->addStretch(1);
    below->addWidget(buttonDelete);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(gbFileAssociation);
    auto* listLabel = new QLabel(QStringLiteral("Current associations:"));
    listLabel->setBuddy(lbFileAssocList);
    lbFileAssocList->setAccessibleName(QStringLiteral("Current associations"));
    layout->addWidget(listLabel);
    layout->addWidget(lbFileAssocList, 1);
    layout->addLayout(below);

    AddAssociationAction = new QAction(QStringLiteral("Add"), this);
    AddAssociationAction->setObjectName(QStringLiteral("AddAssociationAction"));
    DeleteAssociationAction = new QAction(QStringLiteral("Delete"), this);
    DeleteAssociationAction->setObjectName(QStringLiteral("DeleteAssociationAction"));
    DeleteAssociationAction->setShortcut(QKeySequence(Qt::Key_Delete));
    DeleteAssociationAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(DeleteAssociationAction);
    // The buttons follow their actions' captions and enabled states.
    auto bind = [](QPushButton* button, QAction* action) {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
        connect(action, &QAction::changed, button, [button, action] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
        });
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    };
    bind(buttonAddFileType, AddAssociationAction);
    bind(buttonDelete, DeleteAssociationAction);

    connect(AddAssociationAction, &QAction::triggered, this, &TFormOptions::buttonAddFileTypeClick);
    connect(DeleteAssociationAction, &QAction::triggered, this,
            &TFormOptions::DeleteAssociationActionExecute);
    // A click on an item's check box selects it too, as a click on its text does.
    connect(lbFileAssocList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        lbFileAssocList->setCurrentItem(item);
        lbFileAssocListClick();
    });
    connect(lbFileAssocList, &QListWidget::currentRowChanged, this,
            &TFormOptions::DeleteAssociationActionUpdate);
    // Moving through the list with the keys shows each entry, as a click does.
    connect(lbFileAssocList, &QListWidget::currentItemChanged, this, [this] {
        if (lbFileAssocList->hasFocus()) lbFileAssocListClick();
    });
    connect(Edit1, &QLineEdit::textChanged, this, &TFormOptions::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TFormOptions::Edit2Change);
    connect(ComboBox1, &QComboBox::editTextChanged, this, &TFormOptions::ComboBox1Change);
    connect(buttonBrowseFileTypes, &QPushButton::clicked, this,
            &TFormOptions::buttonBrowseFileTypesClick);
    connect(qApp, &QApplication::focusChanged, this, &TFormOptions::DeleteAssociationActionUpdate);
    return page;
}

QWidget* TFormOptions::CreateAdvanced() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabAdvanced"));
    bCreateShortcut = new QPushButton(QStringLiteral("Create Shortcut"));
    bCreateShortcut->setObjectName(QStringLiteral("bCreateShortcut"));
    cbAddToStartMenu = new QCheckBox(QStringLiteral("Add to Start menu"));
    cbAddToStartMenu->setObjectName(QStringLiteral("cbAddToStartMenu"));
    bRestoreDefaults = new QPushButton(QStringLiteral("Restore Defaults"));
    bRestoreDefaults->setObjectName(QStringLiteral("bRestoreDefaults"));
    bClearHistory = new QPushButton(QStringLiteral("Clear History"));
    bClearHistory->setObjectName(QStringLiteral("bClearHistory"));

    auto* grid = new QGridLayout(page);
    grid->addWidget(bCreateShortcut, 0, 0, Qt::AlignTop);
    grid->addWidget(
        Explanation(QStringLiteral("Creates a shortcut to Scrivlet and places it on your "
                                   "desktop."),
                    page),
        0, 1);
    grid->addWidget(cbAddToStartMenu, 1, 1);
    grid->addWidget(bRestoreDefaults, 2, 0, Qt::AlignTop);
    auto* restore = new QVBoxLayout;
    restore->addWidget(Explanation(QStringLiteral("Restores all settings to the default values "
                                                  "set when Scrivlet was installed."),
                                   page));
    restore->addWidget(Explanation(QStringLiteral("Note that any previous default settings or "
                                                  "custom page settings will be lost."),
                                   page));
    grid->addLayout(restore, 2, 1);
    grid->addWidget(bClearHistory, 3, 0, Qt::AlignTop);
    grid->addWidget(
        Explanation(QStringLiteral("Clears the list of recently opened files which appear in "
                                   "the Recent Files list under the File drop down menu."),
                    page),
        3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(16);

    connect(bCreateShortcut, &QPushButton::clicked, this, &TFormOptions::bCreateShortcutClick);
    connect(bRestoreDefaults, &QPushButton::clicked, this, &TFormOptions::bRestoreDefaultsClick);
    connect(bClearHistory, &QPushButton::clicked, this, &TFormOptions::bClearHistoryClick);
    return page;
}

// The state the form starts in, before any setting is copied in.
void TFormOptions::CreateForm() {
    pcOptions->setCurrentWidget(DefaultsTab);
    SpinEdit1->setRange(1, 99);
    BackupCount->setRange(1, 9);
    SpinEdit1->setValue(1);
    BackupCount->setValue(1);
    cbDefFileType->setCurrentIndex(-1);
    cbAutoSaveClick();
    cbVersionsClick();
    cbSaveWorkSpaceClick();
    cbOpenWSClick();
    for (QWidget* w : {static_cast<QWidget*>(cbExitWSNameList), static_cast<QWidget*>(cbWSList),
                       static_cast<QWidget*>(staticSaveWS), static_cast<QWidget*>(staticWS)})
        w->setEnabled(false);
    associations_->LoadAssociations();
}

int TFormOptions::ShowModal() {
    FillAssociationList();
    AddAssociationAction->setEnabled(false);
    DeleteAssociationAction->setEnabled(false);
    DoFormShow();
    ShowMenuTick();
    return ui::Dialogs::instance().exec(*this);
}

void TFormOptions::DoFormShow() {
    SelectText(ComboBox1, cbDefFileType->currentText());
    auto select = [](QComboBox* box, const QString& name) {
        if (name.isEmpty())
            box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        else
            SelectText(box, name);
    };
    select(cbExitWSNameList, saveWSName_);
    select(cbWSList, autoOpenWS_);
    const bool exitNames = cbExitWSNameList->count() > 0;
    cbSaveWorkSpace->setEnabled(exitNames);
    cbExitWSNameList->setEnabled(exitNames);
    cbSaveWorkSpaceClick();
    const bool openNames = cbWSList->count() > 0;
    cbOpenWS->setEnabled(openNames);
    cbWSList->setEnabled(openNames);
    cbOpenWSClick();
}

// ---- properties ------------------------------------------------------------------------

QString TFormOptions::extOpt() const { return ItemExtension(cbDefFileType->currentText()); }

void TFormOptions::setExtOpt(const QString& ext) {
    // An empty text is in no entry, as the text search of the original finds nothing.
    if (ext.isEmpty()) return;
    for (int i = 0; i < cbDefFileType->count(); ++i) {
        if (cbDefFileType->itemText(i).contains(ext)) {
            cbDefFileType->setCurrentIndex(i);
            return;
        }
    }
}

quint32 TFormOptions::startOpt() const {
    return (cbNewDoc->isChecked() ? 0x2u : 0u) | (cbOpenWS->isChecked() ? 0x4u : 0u);
}

void TFormOptions::setStartOpt(quint32 options) {
    cbNewDoc->setChecked(options & 0x2);
    cbOpenWS->setChecked(options & 0x4);
}

QString TFormOptions::AutoOpenWS() const { return cbWSList->currentText(); }

QString TFormOptions::defFolder() const {
    const QString text = defaultFolder->text();
    // An empty box stays empty: the program folder then serves as the default folder.
    if (text.isEmpty() || text.endsWith(u'/')) return text;
    return text + u'/';
}

void TFormOptions::setDefFolder(const QString& folder) { defaultFolder->setText(folder); }

bool TFormOptions::saveWS() const { return cbSaveWorkSpace->isChecked(); }

void TFormOptions::setSaveWS(bool on) {
    cbSaveWorkSpace->setChecked(on);
    cbSaveWorkSpaceClick();
}

QString TFormOptions::saveWSName() const { return cbExitWSNameList->currentText(); }

bool TFormOptions::AutoSave() const { return cbAutoSave->isChecked(); }

void TFormOptions::setAutoSave(bool on) { cbAutoSave->setChecked(on); }

int TFormOptions::rightMarginColumn() const { return RightMarginEdit->value(); }

void TFormOptions::setRightMarginColumn(int column) { RightMarginEdit->setValue(column); }

int TFormOptions::AutoSaveInterval() const { return SpinEdit1->value(); }

void TFormOptions::setAutoSaveInterval(int minutes) { SpinEdit1->setValue(qBound(1, minutes, 99)); }

void TFormOptions::setAutoBackup(bool on) {
    autoBackup_ = on;
    cbVersions->setChecked(on);
}

int TFormOptions::Versions() const { return BackupCount->value(); }

void TFormOptions::setVersions(int count) { BackupCount->setValue(qBound(1, count, 9)); }

void TFormOptions::setKeepUndos(bool on) {
    keepUndos_ = on;
    cbKeepUndos->setChecked(on);
}

bool TFormOptions::AddToStartMenu() const { return cbAddToStartMenu->isChecked(); }

void TFormOptions::setWorkSpaces(const QStringList& names) {
    cbWSList->addItems(names);
    cbExitWSNameList->addItems(names);
}

// ---- tick rules ------------------------------------------------------------------------

void TFormOptions::cbAutoSaveClick() {
    const bool on = cbAutoSave->isChecked();
    SpinEdit1->setEnabled(on);
    StaticText3->setEnabled(on);
    Colour(SpinEdit1, on);
    if (on && isVisible()) SpinEdit1->setFocus();
}

void TFormOptions::cbVersionsClick() {
    const bool on = cbVersions->isChecked();
    autoBackup_ = on;
    BackupCount->setEnabled(on);
    StaticText2->setEnabled(on);
    Colour(BackupCount, on);
    if (on && isVisible()) BackupCount->setFocus();
}

void TFormOptions::cbKeepUndosClick() { keepUndos_ = cbKeepUndos->isChecked(); }

void TFormOptions::cbSaveWorkSpaceClick() {
    const bool on = cbSaveWorkSpace->isChecked();
    cbExitWSNameList->setEnabled(on);
    staticSaveWS->setEnabled(on);
    Colour(cbExitWSNameList, on);
    if (on && isVisible()) cbExitWSNameList->setFocus();
}

void TFormOptions::cbOpenWSClick() {
    const bool on = cbOpenWS->isChecked();
    cbWSList->setEnabled(on);
    staticWS->setEnabled(on);
    Colour(cbWSList, on);
}

// ---- the default folder ------------------------------------------------------------------

void TFormOptions::DoDirPickerClick() {
    if (!PickFolder) {
        qCWarning(lcFeatures) << "no folder picker in this window";
        return;
    }
    defaultFolder->setText(PickFolder(this, defFolder()));
}

// ---- the one-shot tools ------------------------------------------------------------------

void TFormOptions::bCreateShortcutClick() {
    if (ui::Confirm(QStringLiteral("Create a shortcut to Scrivlet?"), ui::ConfirmButtons::YesNo) !=
        QMessageBox::Yes)
        return;
    CreateShortcuts(cbAddToStartMenu->isChecked());
    bCreateShortcut->setEnabled(false);
}

void TFormOptions::CreateShortcuts(bool addToStartMenu) {
    // Named by the application title; a launcher of that name is replaced. The user learns
    // where it went, or why not.
    QStringList written;
    QStringList failed;
    QString note;
    auto write = [&](const QString& path) {
        QString reason;
        if (desktop::WriteLauncher(path, &reason))
            written << path;
        else
            failed << QStringLiteral("%1: %2").arg(path, reason);
    };
    const QString onDesktop = desktop::DesktopShortcutPath();
    if (QFileInfo(onDesktop).dir().exists())
        write(onDesktop);
    else
        failed << QStringLiteral("%1: there is no desktop folder").arg(onDesktop);
    if (addToStartMenu) {
        const QString installed = desktop::InstalledMenuEntry();
        if (installed.isEmpty())
            write(desktop::MenuShortcutPath());
        else
            note = QStringLiteral("\n\nScrivlet is in the applications menu already (%1).")
                       .arg(installed);
    }
    if (!failed.isEmpty()) {
        qCWarning(lcFeatures) << "shortcut not written:" << failed;
        for (const QString& path : written) failed << QStringLiteral("%1: written").arg(path);
        ui::ShowError(QStringLiteral("The shortcut to Scrivlet could not be written."),
                      ui::ListForBox(failed));
        return;
    }
    QApplication::beep();
    ui::Inform(QStringLiteral("The shortcut to Scrivlet was written to:\n") + written.join(u'\n') +
               note);
}

// The menu tick shows whether Scrivlet is in the applications menu: ticked and fixed when
// its installed entry puts it there, else ticked when the entry this program wrote is.
void TFormOptions::ShowMenuTick() {
    const QString installed = desktop::InstalledMenuEntry();
    cbAddToStartMenu->setChecked(!installed.isEmpty() ||
                                 QFileInfo::exists(desktop::MenuShortcutPath()));
    cbAddToStartMenu->setEnabled(installed.isEmpty());
    cbAddToStartMenu->setToolTip(
        installed.isEmpty() ? QString()
                            : QStringLiteral("Scrivlet's installed entry shows it in the menu (%1)")
                                  .arg(installed));
}

// OK leaves the menu as ticked: the entry written, or the one this program wrote removed.
void TFormOptions::FollowMenuTick() {
    if (!cbAddToStartMenu->isEnabled()) return;
    const QString path = desktop::MenuShortcutPath();
    QString reason;
    if (cbAddToStartMenu->isChecked()) {
        if (!QFileInfo::exists(path) && !desktop::WriteLauncher(path, &reason))
            ui::ShowError(QStringLiteral("The shortcut to Scrivlet could not be written."),
                          QStringLiteral("%1: %2").arg(path, reason));
    } else if (!desktop::RemoveMenuShortcut(&reason)) {
        ui::ShowError(QStringLiteral("The menu entry of Scrivlet could not be removed."),
                      QStringLiteral("%1: %2").arg(path, reason));
    }
}

void TFormOptions::bRestoreDefaultsClick() {
    if (ui::Confirm(QStringLiteral("Restore Scrivlet default settings?"),
                    ui::ConfirmButtons::YesNo) != QMessageBox::Yes)
        return;
    if (OnRestoreDefaults) OnRestoreDefaults();
    FillAssociationList();  // OK would store the page's list over the restored one
    bRestoreDefaults->setEnabled(false);
    setSaveWS(false);
    setStartOpt(0);
    QString folder = platform::Paths::ProgramFolder();
    if (folder.endsWith(u'/')) folder.chop(1);
    setDefFolder(folder);
    setExtOpt(QStringLiteral(".txt"));
    for (QCheckBox* box : {cbAutoSave, cbVersions, cbKeepUndos, cbSaveWorkSpace})
        box->setChecked(false);
    cbWSList->setCurrentIndex(-1);
    cbExitWSNameList->setCurrentIndex(-1);
    SpinEdit1->setValue(1);
    BackupCount->setValue(1);
    Edit1->clear();
    Edit2->clear();
}

void TFormOptions::bClearHistoryClick() {
    if (ui::Confirm(QStringLiteral("Clear list of recently opened files?"),
                    ui::ConfirmButtons::YesNo) != QMessageBox::Yes)
        return;
    if (!OnClearHistory) return;
    OnClearHistory();
    bClearHistory->setEnabled(false);
}

void TFormOptions::OKClick() {
    // The dialog is confirmed even when the registration fails part way: the error is
    // shown, the rest of the list is left and the list is not saved.
    try {
        ApplyAssociations();
        associations_->SaveAssociations();
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
    }
    FollowMenuTick();
    accept();
}

void TFormOptions::buttonHelpClick() {
    ui::ShowHelp(kTopics[qBound(0, pcOptions->currentIndex(), 2)]);
}

// ---- the association page ----------------------------------------------------------------

int TFormOptions::AddSorted(const QString& text) {
    int row = 0;
    while (row < lbFileAssocList->count() &&
           QString::compare(lbFileAssocList->item(row)->text(), text, Qt::CaseInsensitive) <= 0)
        ++row;
    auto* item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    lbFileAssocList->insertItem(row, item);
    return row;
}

QListWidgetItem* TFormOptions::SelectedItem() const {
    const QList<QListWidgetItem*> selected = lbFileAssocList->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// An HTML-type extension is ours through the verb unless its type is empty or already
// ours: then it follows its tick like any other, so a web page is never taken over
// silently.
static bool UsesVerb(const QString& ext, const QString& type) {
    return IsHtmlType(ext) && !type.isEmpty() && type != kDocumentType;
}

void TFormOptions::FillAssociationList() {
    associations_->Clear();
    associations_->LoadAssociations();
    lbFileAssocList->clear();
    eRegistry reg;
    reg.SetRootKey(platform::RootKey::LocalMachine);
    for (int i = 0; i < associations_->Count(); ++i) {
        const filetypes::eTAssociation& a = associations_->Items(i);
        const int row = AddSorted(QStringLiteral("%1 (%2)").arg(a.Extension, a.Description));
        const QString type = FileTypeOf(a.Extension);
        bool ticked = false;
        if (!UsesVerb(a.Extension, type)) {
            ticked = type == kDocumentType;
        } else if (reg.OpenKeyReadOnly(VerbKey(type))) {
            QStringList names;
            reg.GetValueNames(names);
            reg.CloseKey();
            ticked = names.contains(a.Extension, Qt::CaseInsensitive);
        }
        lbFileAssocList->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    AddAssociationAction->setEnabled(false);
    DeleteAssociationAction->setEnabled(false);
}

void TFormOptions::ApplyAssociations() {
    eRegistry reg;
    reg.SetRootKey(platform::RootKey::LocalMachine);
    // Web-page types that keep an "Open With" entry after this run.
    QSet<QString> openWith;
    QStringList released;
    for (int row = 0; row < lbFileAssocList->count(); ++row) {
        QListWidgetItem* item = lbFileAssocList->item(row);
        const QString ext = ItemExtension(item->text());
        const bool ticked = item->checkState() == Qt::Checked;
        const QString mime = MimeTypeOfExtension(ext);
        if (!reg.OpenKey(kClasses + ext, true)) {
            qCWarning(lcFeatures) << "cannot open the shell key of" << ext;
            continue;
        }
        const QString stored = reg.ReadString(QString());
        const QString type = stored.isEmpty() ? MimeTypeOfExtension(ext) : stored;
        if (!UsesVerb(ext, type)) {
            if (ticked && type != kDocumentType) {
                TakeOver(reg, type);
                const int index = associations_->IndexOfExtension(ext);
                desktop::TakeExtension(
                    ext, index >= 0 ? associations_->Items(index).Description : QString());
            } else if (!ticked && type == kDocumentType) {
                GiveBack(reg);
                desktop::ReleaseExtension(ext);
            }
            reg.CloseKey();
            continue;
        }
        reg.CloseKey();
        const QString verb = VerbKey(type);
        if (ticked) {
            if (!reg.KeyExists(verb)) {
                reg.OpenKey(verb, true);
                reg.WriteString(QString(), kVerbCaption);
                reg.CloseKey();
                reg.OpenKey(verb + QStringLiteral("command"), true);
                reg.WriteString(QString(), OpenCommand());
                reg.CloseKey();
            }
            reg.OpenKey(verb, true);
            reg.WriteString(ext, QString());
            reg.CloseKey();
            openWith.insert(mime);
        } else {
            if (reg.OpenKey(verb, false)) {
                reg.DeleteValue(ext);
                QStringList names;
                reg.GetValueNames(names);
                names.removeAll(QString());
                reg.CloseKey();
                if (names.isEmpty()) reg.DeleteKey(verb);
            }
            released << mime;
        }
    }
    for (const QString& mime : openWith) desktop::AddOpenWith(mime);
    for (const QString& mime : released)
        if (!openWith.contains(mime)) desktop::RemoveOpenWith(mime);
}

void TFormOptions::buttonAddFileTypeClick() {
    const QString ext = Edit1->text();
    for (int row = 0; row < lbFileAssocList->count(); ++row) {
        if (ItemExtension(lbFileAssocList->item(row)->text()) == ext) {
            associations_->DeleteAt(associations_->IndexOfExtension(ext));
            delete lbFileAssocList->takeItem(row);
            break;
        }
    }
    filetypes::eTAssociation record{ComboBox1->currentText(), ext, Edit2->text()};
    const int row = AddSorted(QStringLiteral("%1 (%2)").arg(ext, Edit2->text()));
    associations_->Insert(qMin(row, associations_->Count()), std::move(record));
    lbFileAssocList->item(row)->setCheckState(Qt::Checked);
    AddAssociationAction->setEnabled(false);
}

void TFormOptions::DeleteAssociationActionExecute() {
    QListWidgetItem* item = SelectedItem();
    if (!item) return;
    const QString ext = ItemExtension(item->text());
    delete item;
    const int index = associations_->IndexOfExtension(ext);
    if (index >= 0) {
        associations_->DeleteAt(index);
        try {
            eRegistry reg;
            reg.SetRootKey(platform::RootKey::LocalMachine);
            if (reg.OpenKey(kClasses + ext, false)) {
                if (reg.ReadString(QString()) == kDocumentType) {
                    GiveBack(reg);
                    desktop::ReleaseExtension(ext);
                }
                reg.CloseKey();
            }
        } catch (const platform::Error& e) {
            ui::ShowError(e.message());
        }
    }
    Edit1->clear();
    Edit2->clear();
    ComboBox1->setEditText(QString());
    AddAssociationAction->setEnabled(false);
    DeleteAssociationActionUpdate();
}

void TFormOptions::DeleteAssociationActionUpdate() {
    if (!DeleteAssociationAction) return;
    QWidget* focus = QApplication::focusWidget();
    const bool typing = focus && (focus == Edit1 || focus == Edit2 || focus == ComboBox1 ||
                                  ComboBox1->isAncestorOf(focus));
    DeleteAssociationAction->setEnabled(!typing && SelectedItem() != nullptr);
}

void TFormOptions::lbFileAssocListClick() {
    DeleteAssociationActionUpdate();
    if (lbFileAssocList->count() == 0) return;
    if (!SelectedItem()) lbFileAssocList->setCurrentRow(0);
    const int index = associations_->IndexOfExtension(ItemExtension(SelectedItem()->text()));
    if (index >= 0) {
        const filetypes::eTAssociation& a = associations_->Items(index);
        Edit1->setText(a.Extension);
        Edit2->setText(a.Description);
        ComboBox1->setEditText(a.EditAs);
    }
    AddAssociationAction->setEnabled(false);
    DeleteAssociationActionUpdate();
}

void TFormOptions::Edit1Change() {
    if (Edit1->hasFocus()) AddAssociationAction->setEnabled(!Edit1->text().isEmpty());
}

void TFormOptions::Edit2Change() { AddAssociationAction->setEnabled(!Edit1->text().isEmpty()); }

void TFormOptions::ComboBox1Change() { AddAssociationAction->setEnabled(!Edit1->text().isEmpty()); }

void TFormOptions::buttonBrowseFileTypesClick() {
    std::unique_ptr<TBrowseFileTypeDlg> dialog;
    {
        ui::WaitCursor wait;
        dialog = std::make_unique<TBrowseFileTypeDlg>(this);
        dialog->move(buttonBrowseFileTypes->mapToGlobal(QPoint(0, 0)));
        dialog->OnItemSelected = [this](const QString& item) { FillFromBrowse(item); };
    }
    ui::Dialogs::instance().exec(*dialog);
}

void TFormOptions::FillFromBrowse(const QString& item) {
    if (item.isEmpty()) return;
    const int tab = item.indexOf(u'\t');
    Edit1->setText(tab < 0 ? item : item.left(tab));
    const int open = item.indexOf(u'(', qMax(tab, 0));
    const int close = item.indexOf(u')', qMax(open, 0));
    Edit2->setText(open < 0 ? QString()
                            : item.mid(open + 1, (close < 0 ? item.size() : close) - open - 1));
    ComboBox1->setEditText(ComboBox1->itemText(ComboBox1->count() - 1));
}

}  // namespace options
