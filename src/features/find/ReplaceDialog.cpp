/*
 * A modeless find-and-replace dialog whose fields and option boxes are read through plain getters,
 * while the dialog itself only reports which button was pressed through the Find and Replace
 * signals. Each edit of the search text and each toggle of match case, whole word or regular
 * expression runs Check. Check asks editor::ShowPatternError to show or hide the error label and
 * enables the three action buttons only when the pattern is usable. The buttons start disabled, so
 * nothing can be sent before the first successful Check.
 */
#include "features/find/ReplaceDialog.h"

#include "editor/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace find {

TReplaceDialog::TReplaceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReplaceDialog1"));
    setWindowTitle(tr("Replace"));
    setModal(false);

    findText_ = new QLineEdit(this);
    findText_->setObjectName(QStringLiteral("FindText"));
    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    findLabel->setBuddy(findText_);
    replaceText_ = new QLineEdit(this);
    replaceText_->setObjectName(QStringLiteral("ReplaceText"));
    auto* replaceLabel = new QLabel(tr("Re&place with:"), this);
    replaceLabel->setBuddy(replaceText_);
    wholeWord_ = new QCheckBox(tr("Match &whole word only"), this);
    matchCase_ = new QCheckBox(tr("Match &case"), this);
    regex_ = new QCheckBox(tr("Regular e&xpression"), this);
    regex_->setObjectName(QStringLiteral("RegexBox"));
    selectionOnly_ = new QCheckBox(tr("&Selection only"), this);
    selectionOnly_->setObjectName(QStringLiteral("SelectionOnlyBox"));
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("PatternError"));
    error_->setStyleSheet(QStringLiteral("color: #c00000"));
    error_->hide();

    auto* direction = new QGroupBox(tr("Direction"), this);
    up_ = new QRadioButton(tr("&Up"), direction);
    down_ = new QRadioButton(tr("&Down"), direction);
    // The two radio buttons share the group box, so they exclude each other; downward is the
    // starting direction.
    down_->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up_);
    directionLayout->addWidget(down_);

    findNext_ = new QPushButton(tr("&Find Next"), this);
    findNext_->setDefault(true);
    replace_ = new QPushButton(tr("&Replace"), this);
    replaceAll_ = new QPushButton(tr("Replace &All"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    // Check runs only on a change, so an empty search text at first opening must start with the
    // buttons already off.
    for (QPushButton* b : {findNext_, replace_, replaceAll_}) b->setEnabled(false);

    auto* options = new QVBoxLayout;
    options->addStretch(1);
    options->addWidget(wholeWord_);
    options->addWidget(matchCase_);
    options->addWidget(regex_);
    options->addWidget(selectionOnly_);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {findNext_, replace_, replaceAll_, cancel}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto* grid = new QGridLayout;
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(findText_, 0, 1, 1, 2);
    // The error row sits between the find and replace rows and stays hidden until a pattern fails.
    grid->addWidget(error_, 1, 1, 1, 2);
    grid->addWidget(replaceLabel, 2, 0);
    grid->addWidget(replaceText_, 2, 1, 1, 2);
    grid->addLayout(options, 3, 0, 1, 2);
    grid->addWidget(direction, 3, 2);
    grid->setColumnStretch(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    setTabOrder(findText_, replaceText_);

    // Nothing can be found for an empty text or a broken pattern: the buttons wait.
    connect(findText_, &QLineEdit::textChanged, this, &TReplaceDialog::Check);
    // Only these three boxes feed Options, so only they can change whether the pattern is usable;
    // selection only and direction do not trigger a recheck.
    for (QCheckBox* box : {matchCase_, wholeWord_, regex_})
        connect(box, &QCheckBox::toggled, this, &TReplaceDialog::Check);
    connect(findNext_, &QPushButton::clicked, this, &TReplaceDialog::Find);
    // false asks for one replacement and true for all; the replacing is done by whoever is
    // connected to the signal.
    connect(replace_, &QPushButton::clicked, this, [this] { emit Replace(false); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { emit Replace(true); });
    // reject hides the dialog but keeps its widgets, so the texts and options are still there at
    // the next Open.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TReplaceDialog::FindText() const { return findText_->text(); }
QString TReplaceDialog::ReplaceText() const { return replaceText_->text(); }
bool TReplaceDialog::MatchCase() const { return matchCase_->isChecked(); }
bool TReplaceDialog::WholeWord() const { return wholeWord_->isChecked(); }
bool TReplaceDialog::Down() const { return down_->isChecked(); }
bool TReplaceDialog::Regex() const { return regex_->isChecked(); }
bool TReplaceDialog::SelectionOnly() const { return selectionOnly_->isChecked(); }

// The braces fill TSearchOptions in its declared field order: case, whole word, regex. Direction
// and selection only are read separately.
editor::TSearchOptions TReplaceDialog::Options() const {
    return {MatchCase(), WholeWord(), Regex()};
}

void TReplaceDialog::Check() {
    // The label is passed so the helper can set its message and visibility; a true result means
    // the text can be searched.
    const bool usable = editor::ShowPatternError(error_, FindText(), Options());
    for (QPushButton* b : {findNext_, replace_, replaceAll_}) b->setEnabled(usable);
}

// raise and activateWindow bring an already open dialog to the front. selectAll lets the first
// keystroke replace the previous search text.
void TReplaceDialog::Open() {
    show();
    raise();
    activateWindow();
    findText_->setFocus();
    findText_->selectAll();
}

}  // namespace find
