/*
 * Builds the Preferences page: the backup and save group, the startup group, and the default file
 * type, default folder and right-margin fields. It keeps each spinner and workspace list enabled
 * and coloured to match its tick box. The tick handlers run from the boxes' toggled signals, and
 * also directly at construction and from ShowWorkspaces, because toggled fires only on a change.
 * The autoBackup_ and keepUndos_ flags follow their boxes through both the setters and the
 * handlers. The default folder gains a trailing "/" when read, and Browse uses the PickFolder
 * callback that the owner supplies.
 */
#include "features/options/PreferencesPage.h"

#include "documents/DocumentsLog.h"
#include "filetypes/FileTypeTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace options {
namespace {

// Window colour for a field that takes input, button-face colour for one that does not.
void Colour(QWidget* field, bool input) {
    // Only the Base role of the widget's own palette is replaced, so its other roles stay as they
    // were. The colour is taken from the application palette at the time of the call.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(input ? QPalette::Base : QPalette::Button));
    field->setPalette(palette);
}

}  // namespace

void SelectText(QComboBox* box, const QString& text) {
    // MatchFixedString compares whole texts without case. When nothing matches, findText gives -1,
    // which clears the selection instead of keeping the old one.
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString));
}

TPreferencesPage::TPreferencesPage(QWidget* parent) : QWidget(parent) {
    auto* page = this;
    setObjectName(QStringLiteral("DefaultsTab"));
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
    // Nothing is selected at first (see below), so extOpt stays empty until setExtOpt finds a
    // matching entry.
    cbDefFileType->addItems(filetypes::DefaultFileTypeTexts());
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
    // The spinner shows 80 until setRightMarginColumn runs, and values outside 1..999 are clamped
    // by the spinner.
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

    connect(cbAutoSave, &QCheckBox::toggled, this, &TPreferencesPage::cbAutoSaveClick);
    connect(cbVersions, &QCheckBox::toggled, this, &TPreferencesPage::cbVersionsClick);
    connect(cbKeepUndos, &QCheckBox::toggled, this, &TPreferencesPage::cbKeepUndosClick);
    connect(cbSaveWorkSpace, &QCheckBox::toggled, this, &TPreferencesPage::cbSaveWorkSpaceClick);
    connect(cbOpenWS, &QCheckBox::toggled, this, &TPreferencesPage::cbOpenWSClick);
    connect(buttonBrowse, &QPushButton::clicked, this, &TPreferencesPage::DoDirPickerClick);

    // The state the page starts in, before any setting is copied in.
    SpinEdit1->setRange(1, 99);
    BackupCount->setRange(1, 9);
    SpinEdit1->setValue(1);
    BackupCount->setValue(1);
    cbDefFileType->setCurrentIndex(-1);
    // All boxes start unticked and no toggled has fired yet, so these direct calls disable and
    // grey out the spinners and lists.
    cbAutoSaveClick();
    cbVersionsClick();
    cbSaveWorkSpaceClick();
    cbOpenWSClick();
    // Both workspace lists and their labels start disabled whatever the ticks say; ShowWorkspaces
    // enables them again when names exist.
    for (QWidget* w : {static_cast<QWidget*>(cbExitWSNameList), static_cast<QWidget*>(cbWSList),
                       static_cast<QWidget*>(staticSaveWS), static_cast<QWidget*>(staticWS)})
        w->setEnabled(false);
}

void TPreferencesPage::ShowWorkspaces(const QString& saveWSName, const QString& autoOpenWS) {
    auto select = [](QComboBox* box, const QString& name) {
        // An empty name picks the first entry when there is one. For example, lists holding "A"
        // and "B" show "A", and an empty list shows nothing.
        if (name.isEmpty())
            box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        else
            SelectText(box, name);
    };
    select(cbExitWSNameList, saveWSName);
    select(cbWSList, autoOpenWS);
    // With no names, the tick box itself is disabled. The handler runs afterwards, so the list
    // ends enabled only when the box is ticked.
    const bool exitNames = cbExitWSNameList->count() > 0;
    cbSaveWorkSpace->setEnabled(exitNames);
    cbExitWSNameList->setEnabled(exitNames);
    cbSaveWorkSpaceClick();
    const bool openNames = cbWSList->count() > 0;
    cbOpenWS->setEnabled(openNames);
    cbWSList->setEnabled(openNames);
    cbOpenWSClick();
}

QString TPreferencesPage::Folder() const {
    const QString text = defaultFolder->text();
    // An empty box stays empty: the program folder then serves as the default folder.
    if (text.isEmpty() || text.endsWith(u'/')) return text;
    return text + u'/';
}

void TPreferencesPage::setAutoBackup(bool on) {
    // The flag is set here as well, because setChecked on an unchanged box emits no toggled and
    // cbVersionsClick would then not run.
    autoBackup_ = on;
    cbVersions->setChecked(on);
}

void TPreferencesPage::setKeepUndos(bool on) {
    keepUndos_ = on;
    cbKeepUndos->setChecked(on);
}

// ---- tick rules ------------------------------------------------------------------------

void TPreferencesPage::cbAutoSaveClick() {
    const bool on = cbAutoSave->isChecked();
    SpinEdit1->setEnabled(on);
    StaticText3->setEnabled(on);
    Colour(SpinEdit1, on);
    // Focus moves only while the page is visible, so values copied in before the dialog is shown
    // do not take the focus.
    if (on && isVisible()) SpinEdit1->setFocus();
}

void TPreferencesPage::cbVersionsClick() {
    const bool on = cbVersions->isChecked();
    autoBackup_ = on;
    BackupCount->setEnabled(on);
    StaticText2->setEnabled(on);
    Colour(BackupCount, on);
    if (on && isVisible()) BackupCount->setFocus();
}

void TPreferencesPage::cbKeepUndosClick() { keepUndos_ = cbKeepUndos->isChecked(); }

void TPreferencesPage::cbSaveWorkSpaceClick() {
    const bool on = cbSaveWorkSpace->isChecked();
    cbExitWSNameList->setEnabled(on);
    staticSaveWS->setEnabled(on);
    Colour(cbExitWSNameList, on);
    if (on && isVisible()) cbExitWSNameList->setFocus();
}

void TPreferencesPage::cbOpenWSClick() {
    const bool on = cbOpenWS->isChecked();
    cbWSList->setEnabled(on);
    // Unlike the other tick handlers, this one never moves the focus.
    staticWS->setEnabled(on);
    Colour(cbWSList, on);
}

// ---- the default folder ------------------------------------------------------------------

void TPreferencesPage::DoDirPickerClick() {
    // Without a picker, Browse only logs a warning, and the folder field stays as it was.
    if (!PickFolder) {
        qCWarning(lcFeatures) << "no folder picker in this window";
        return;
    }
    // The picker starts at the folder as Folder() reads it, with its trailing "/". Whatever text
    // it returns replaces the field, even an empty one.
    defaultFolder->setText(PickFolder(window(), Folder()));
}

}  // namespace options
