/*
 * Edits the list of file-type associations on the options dialog. It offers a form for a new
 * extension, description and edit-as type, a checkable list of current associations, and Add and
 * Delete actions whose buttons mirror them. The list's rows and the records in associations_ are
 * kept side by side: each row reads "extension (description)", and ItemExtension recovers the key
 * that finds the record. FillAssociationList reloads both from storage, the form and list handlers
 * edit them, and ApplyAssociations turns each row's tick into an entry for ApplyAssociationTicks.
 * The Add and Delete states are recomputed from focus, selection and the form's text.
 */
#include "features/options/AssociationsPage.h"

#include "features/options/BrowseFileTypeDlg.h"
#include "features/options/ShellRegistration.h"
#include "filetypes/Associations.h"
#include "filetypes/FileTypeTable.h"
#include "platform/Error.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace options {

// The extension is the text before the first '(', trimmed: ".idl (COM file)" gives ".idl", and
// text without '(' is returned whole, trimmed.
QString ItemExtension(const QString& text) {
    const int paren = text.indexOf(u'(');
    return (paren < 0 ? text : text.left(paren)).trimmed();
}

TAssociationsPage::TAssociationsPage(QWidget* parent)
    : QWidget(parent), associations_(std::make_unique<filetypes::eTAssociations>()) {
    auto* page = this;
    setObjectName(QStringLiteral("FileAssociationTab"));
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
    // Typed text is not added to the choices, and index -1 starts the field empty.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(filetypes::EditAsTexts());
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

    // The actions are owned by the page; the buttons are bound to them below, so enabling an
    // action enables its button too.
    AddAssociationAction = new QAction(QStringLiteral("Add"), this);
    AddAssociationAction->setObjectName(QStringLiteral("AddAssociationAction"));
    DeleteAssociationAction = new QAction(QStringLiteral("Delete"), this);
    DeleteAssociationAction->setObjectName(QStringLiteral("DeleteAssociationAction"));
    // The Delete key triggers the action only while the focus is within this page.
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
        // A button press triggers the action, so buttons, the shortcut and direct triggers all run
        // the same slot.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    };
    bind(buttonAddFileType, AddAssociationAction);
    bind(buttonDelete, DeleteAssociationAction);

    connect(AddAssociationAction, &QAction::triggered, this,
            &TAssociationsPage::buttonAddFileTypeClick);
    connect(DeleteAssociationAction, &QAction::triggered, this,
            &TAssociationsPage::DeleteAssociationActionExecute);
    // A click on an item's check box selects it too, as a click on its text does.
    connect(lbFileAssocList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        lbFileAssocList->setCurrentItem(item);
        lbFileAssocListClick();
    });
    // Every change of current row re-evaluates Delete, changes made from code included.
    connect(lbFileAssocList, &QListWidget::currentRowChanged, this,
            &TAssociationsPage::DeleteAssociationActionUpdate);
    // Moving through the list with the keys shows each entry, as a click does.
    connect(lbFileAssocList, &QListWidget::currentItemChanged, this, [this] {
        // Only when the list has focus, so rows changed from code do not overwrite the form.
        if (lbFileAssocList->hasFocus()) lbFileAssocListClick();
    });
    connect(Edit1, &QLineEdit::textChanged, this, &TAssociationsPage::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TAssociationsPage::Edit2Change);
    connect(ComboBox1, &QComboBox::editTextChanged, this, &TAssociationsPage::ComboBox1Change);
    connect(buttonBrowseFileTypes, &QPushButton::clicked, this,
            &TAssociationsPage::buttonBrowseFileTypesClick);
    // Delete is disabled while the form's fields have focus, so following the focus keeps the
    // Delete key for the text fields.
    connect(qApp, &QApplication::focusChanged, this,
            &TAssociationsPage::DeleteAssociationActionUpdate);
    // The records are loaded now; the list itself is filled by FillAssociationList.
    associations_->LoadAssociations();
}

TAssociationsPage::~TAssociationsPage() {
    // The focus leaves the page's widgets while QWidget's destructor runs, after this
    // class is gone: the application's signal must not reach it then.
    disconnect(qApp, nullptr, this, nullptr);
}

int TAssociationsPage::AddSorted(const QString& text) {
    int row = 0;
    // A linear scan finds the first row that sorts after the text, ignoring case, and rows equal
    // to it stay before it; with rows ".c (C)" and ".h (H)", ".d (D)" goes to row 1.
    while (row < lbFileAssocList->count() &&
           QString::compare(lbFileAssocList->item(row)->text(), text, Qt::CaseInsensitive) <= 0)
        ++row;
    auto* item = new QListWidgetItem(text);
    // Every row gets a tick box that starts unticked; callers set the real state.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    lbFileAssocList->insertItem(row, item);
    return row;
}

QListWidgetItem* TAssociationsPage::SelectedItem() const {
    const QList<QListWidgetItem*> selected = lbFileAssocList->selectedItems();
    // The first selected row, or null when none is selected.
    return selected.isEmpty() ? nullptr : selected.first();
}

void TAssociationsPage::FillAssociationList() {
    // The records are cleared and reloaded, so the list shows storage and not earlier edits that
    // were never applied.
    associations_->Clear();
    associations_->LoadAssociations();
    lbFileAssocList->clear();
    for (int i = 0; i < associations_->Count(); ++i) {
        const filetypes::eTAssociation& a = associations_->Items(i);
        const int row = AddSorted(QStringLiteral("%1 (%2)").arg(a.Extension, a.Description));
        // A row is ticked when AssociationTaken reports its extension.
        lbFileAssocList->item(row)->setCheckState(AssociationTaken(a.Extension) ? Qt::Checked
                                                                                : Qt::Unchecked);
    }
    // In a fresh list nothing is typed or selected yet, so both actions start disabled.
    AddAssociationAction->setEnabled(false);
    DeleteAssociationAction->setEnabled(false);
}

void TAssociationsPage::ApplyAssociations() {
    QList<AssociationTick> ticks;
    for (int row = 0; row < lbFileAssocList->count(); ++row) {
        const QListWidgetItem* item = lbFileAssocList->item(row);
        const QString ext = ItemExtension(item->text());
        const int index = associations_->IndexOfExtension(ext);
        // A row whose extension has no record is still sent, with an empty description.
        ticks.append({ext, index >= 0 ? associations_->Items(index).Description : QString(),
                      item->checkState() == Qt::Checked});
    }
    // Every row is sent, ticked or not, with its tick as the third field.
    ApplyAssociationTicks(ticks);
}

void TAssociationsPage::buttonAddFileTypeClick() {
    const QString ext = Edit1->text();
    for (int row = 0; row < lbFileAssocList->count(); ++row) {
        // An existing row for the same extension, compared exactly, is replaced: the row and its
        // record are removed first.
        if (ItemExtension(lbFileAssocList->item(row)->text()) == ext) {
            associations_->DeleteAt(associations_->IndexOfExtension(ext));
            delete lbFileAssocList->takeItem(row);
            break;
        }
    }
    filetypes::eTAssociation record{ComboBox1->currentText(), ext, Edit2->text()};
    // The new row's sorted position also places the record; qMin keeps that index within the
    // record list.
    const int row = AddSorted(QStringLiteral("%1 (%2)").arg(ext, Edit2->text()));
    associations_->Insert(qMin(row, associations_->Count()), std::move(record));
    // A new association starts ticked.
    lbFileAssocList->item(row)->setCheckState(Qt::Checked);
    // Add stays disabled until the form is edited again.
    AddAssociationAction->setEnabled(false);
}

void TAssociationsPage::DeleteAssociationActionExecute() {
    QListWidgetItem* item = SelectedItem();
    if (!item) return;
    // The extension is read before the item is deleted, because its text goes with it.
    const QString ext = ItemExtension(item->text());
    delete item;
    const int index = associations_->IndexOfExtension(ext);
    if (index >= 0) {
        associations_->DeleteAt(index);
        try {
            // GiveBackExtension runs only for an extension that had a record; its platform error
            // is shown but does not bring back the deleted row or record.
            GiveBackExtension(ext);
        } catch (const platform::Error& e) {
            ui::ShowError(e.message());
        }
    }
    // The form is emptied so it no longer shows the deleted entry.
    Edit1->clear();
    Edit2->clear();
    ComboBox1->setEditText(QString());
    AddAssociationAction->setEnabled(false);
    DeleteAssociationActionUpdate();
}

void TAssociationsPage::DeleteAssociationActionUpdate() {
    // Returns early when called before the action exists.
    if (!DeleteAssociationAction) return;
    QWidget* focus = QApplication::focusWidget();
    // The combo box's own line edit is a child of it, hence the ancestor test.
    const bool typing = focus && (focus == Edit1 || focus == Edit2 || focus == ComboBox1 ||
                                  ComboBox1->isAncestorOf(focus));
    // Disabled while any form field has focus, so the Delete key there edits text instead of
    // deleting the association.
    DeleteAssociationAction->setEnabled(!typing && SelectedItem() != nullptr);
}

void TAssociationsPage::lbFileAssocListClick() {
    DeleteAssociationActionUpdate();
    if (lbFileAssocList->count() == 0) return;
    // With rows but no selection, the first row is selected and shown.
    if (!SelectedItem()) lbFileAssocList->setCurrentRow(0);
    const int index = associations_->IndexOfExtension(ItemExtension(SelectedItem()->text()));
    if (index >= 0) {
        const filetypes::eTAssociation& a = associations_->Items(index);
        Edit1->setText(a.Extension);
        Edit2->setText(a.Description);
        ComboBox1->setEditText(a.EditAs);
    }
    // Setting the fields fires Edit2Change and ComboBox1Change, which enable Add; Add is disabled
    // again here because the form now matches a stored record.
    AddAssociationAction->setEnabled(false);
    DeleteAssociationActionUpdate();
}

void TAssociationsPage::Edit1Change() {
    // Only typing enables Add here: text set from code while Edit1 lacks focus, as in
    // lbFileAssocListClick, leaves Add as it was.
    if (Edit1->hasFocus()) AddAssociationAction->setEnabled(!Edit1->text().isEmpty());
}

void TAssociationsPage::Edit2Change() {
    // Add needs an extension; a change to the description or the edit-as field alone cannot enable
    // it.
    AddAssociationAction->setEnabled(!Edit1->text().isEmpty());
}

void TAssociationsPage::ComboBox1Change() {
    AddAssociationAction->setEnabled(!Edit1->text().isEmpty());
}

void TAssociationsPage::buttonBrowseFileTypesClick() {
    std::unique_ptr<TBrowseFileTypeDlg> dialog;
    {
        // The wait cursor covers only the building of the browse dialog; the block ends it before
        // the modal run.
        ui::WaitCursor wait;
        dialog = std::make_unique<TBrowseFileTypeDlg>(this);
        // The dialog opens at the browse button's top-left corner on screen.
        dialog->move(buttonBrowseFileTypes->mapToGlobal(QPoint(0, 0)));
        // Each selection in the browse dialog fills the form at once.
        dialog->OnItemSelected = [this](const QString& item) { FillFromBrowse(item); };
    }
    ui::Dialogs::instance().exec(*dialog);
}

void TAssociationsPage::FillFromBrowse(const QString& item) {
    if (item.isEmpty()) return;
    const int tab = item.indexOf(u'\t');
    // The text before the tab is the extension: ".idl", a tab, then "Interface (IDL file)" gives
    // ".idl" here and "IDL file" below; with no tab, the whole item is taken.
    Edit1->setText(tab < 0 ? item : item.left(tab));
    // The '(' is searched for from the tab on; a missing ')' takes the rest of the text, and a
    // missing '(' leaves the description empty.
    const int open = item.indexOf(u'(', qMax(tab, 0));
    const int close = item.indexOf(u')', qMax(open, 0));
    Edit2->setText(open < 0 ? QString()
                            : item.mid(open + 1, (close < 0 ? item.size() : close) - open - 1));
    // Edit as is set to the combo box's last choice, or left empty when the box has no choices.
    ComboBox1->setEditText(ComboBox1->itemText(ComboBox1->count() - 1));
}

}  // namespace options
