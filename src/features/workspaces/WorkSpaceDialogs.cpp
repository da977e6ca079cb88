/*
 * Builds the workspace-name dialog with fixed geometry and reuses it, relabelled and with a
 * read-only list, for opening. TOpenWSDlg owns its TSaveWSDlg and switches off requireName_, so OK
 * accepts whatever the list shows; the accepted name lands in WorkSpace for the caller to read
 * after exec.
 */
#include "features/workspaces/WorkSpaceDialogs.h"

#include "platform/Log.h"
#include "ui/Dialogs.h"
#include "ui/Help.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace workspaces {

TSaveWSDlg::TSaveWSDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SaveWSDlg"));
    setWindowTitle(QStringLiteral("Save Workspace"));
    setFixedSize(384, 156);
    auto* Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 281, 137);
    auto* StaticText1 = new QLabel(QStringLiteral("Workspace name:"), this);
    StaticText1->setGeometry(32, 23, 200, 17);
    cbWorkSpace = new QComboBox(this);
    cbWorkSpace->setObjectName(QStringLiteral("cbWorkSpace"));
    cbWorkSpace->setEditable(true);
    // Typed names are not added to the list, so a new name reaches the caller only through
    // currentText.
    cbWorkSpace->setInsertPolicy(QComboBox::NoInsert);
    cbWorkSpace->setGeometry(32, 40, 241, 24);
    StaticText1->setBuddy(cbWorkSpace);
    OKBtn = new QPushButton(QStringLiteral("Save"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(300, 8, 75, 25);
    // Enter presses Save, which goes through the empty-name check.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(300, 38, 75, 25);
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(300, 68, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &TSaveWSDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TSaveWSDlg::HelpBtnClick);
}

void TSaveWSDlg::OKBtnClick() {
    const QString name = cbWorkSpace->currentText();
    // The open dialog skips this check; an empty name is then accepted and left for the caller to
    // reject.
    if (requireName_ && name.isEmpty()) {
        ui::Inform(QStringLiteral(
            "You must select a Workspace from the list or type the name of a new one"));
        return;
    }
    WorkSpace = name;
    accept();
}

void TSaveWSDlg::HelpBtnClick() { ui::ShowHelp(ui::kWorkspacesHelpTopic); }

TOpenWSDlg::TOpenWSDlg(QWidget* owner) : dialog_(new TSaveWSDlg(owner)) {
    dialog_->setObjectName(QStringLiteral("OpenWSDlg"));
    dialog_->setWindowTitle(QStringLiteral("Open Workspace"));
    dialog_->OKBtn->setText(QStringLiteral("Open"));
    // The friend declaration lets this switch off the empty-name check.
    dialog_->requireName_ = false;
    dialog_->cbWorkSpace->setEditable(false);
}

TOpenWSDlg::~TOpenWSDlg() { delete dialog_; }

void TOpenWSDlg::SetWorkSpaces(const QStringList& list) {
    QStringList sorted = list;
    // Lowercased, locale-aware order; stable, so names equal apart from case keep their input
    // order, e.g. "b", "A", "a" becomes "A", "a", "b".
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    dialog_->cbWorkSpace->clear();
    dialog_->cbWorkSpace->addItems(sorted);
    dialog_->cbWorkSpace->setCurrentIndex(sorted.isEmpty() ? -1 : 0);
}

int TOpenWSDlg::Execute() {
    // Cleared so that a name from an earlier run is not returned after Cancel.
    dialog_->WorkSpace.clear();
    return ui::Dialogs::instance().exec(*dialog_);
}

QString TOpenWSDlg::GetWorkSpace() const {
    // When no name was accepted, the combo's current item is returned instead.
    return dialog_->WorkSpace.isEmpty() ? dialog_->cbWorkSpace->currentText() : dialog_->WorkSpace;
}

}  // namespace workspaces
