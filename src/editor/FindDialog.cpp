/*
 * Builds a modeless Find dialog whose pattern field, option boxes and direction buttons feed a
 * single FindNext signal. Each edit of the text and each toggle of an option runs Check, which
 * asks ShowPatternError whether the pattern can be used, enables Find Next only then, and shows
 * the reason under the field. Find Next emits the text, the options read from the boxes and
 * whether Down is checked; Cancel only hides the dialog, so its fields keep their values for the
 * next show.
 */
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

namespace editor {

// Only a non-empty regular-expression pattern is compiled to test it; plain text is always usable,
// and an empty field is never usable even though it shows no error.
bool ShowPatternError(QLabel* label, const QString& text, const TSearchOptions& options) {
    QString why;
    if (options.regex && !text.isEmpty()) {
        const TTextMatcher matcher(text, options);
        if (!matcher.IsValid()) why = matcher.Error();
    }
    label->setText(why);
    label->setVisible(!why.isEmpty());
    return why.isEmpty() && !text.isEmpty();
}

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Find"));
    setModal(false);

    text_ = new QLineEdit(this);
    auto* label = new QLabel(tr("Fi&nd what:"), this);
    label->setBuddy(text_);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("PatternError"));
    error_->setStyleSheet(QStringLiteral("color: #c00000"));
    error_->hide();
    matchCase_ = new QCheckBox(tr("Match &case"), this);
    wholeWord_ = new QCheckBox(tr("Match &whole word only"), this);
    regex_ = new QCheckBox(tr("Regular e&xpression"), this);

    auto* direction = new QGroupBox(tr("Direction"), this);
    up_ = new QRadioButton(tr("&Up"), direction);
    down_ = new QRadioButton(tr("&Down"), direction);
    // Down starts checked, so the first FindNext is emitted with down true.
    down_->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(up_);
    dirLayout->addWidget(down_);

    findNext_ = new QPushButton(tr("&Find Next"), this);
    findNext_->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(text_, 0, 1, 1, 2);
    grid->addWidget(findNext_, 0, 3);
    grid->addWidget(error_, 1, 1, 1, 2);
    grid->addWidget(matchCase_, 2, 0, 1, 2);
    grid->addWidget(direction, 2, 2, 3, 1);
    grid->addWidget(cancel, 2, 3);
    grid->addWidget(wholeWord_, 3, 0, 1, 2);
    grid->addWidget(regex_, 4, 0, 1, 2);

    connect(text_, &QLineEdit::textChanged, this, &TFindDialog::Check);
    for (QCheckBox* box : {matchCase_, wholeWord_, regex_})
        connect(box, &QCheckBox::toggled, this, &TFindDialog::Check);
    connect(findNext_, &QPushButton::clicked, this,
            [this] { emit FindNext(text_->text(), Options(), down_->isChecked()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

void TFindDialog::Check() {
    findNext_->setEnabled(ShowPatternError(error_, text_->text(), Options()));
}

void TFindDialog::SetFindText(const QString& text) {
    // A changed text emits textChanged, so Check runs and Find Next follows the new pattern.
    text_->setText(text);
    // With all of it selected, the next typed character replaces the seeded pattern.
    text_->selectAll();
    text_->setFocus();
}

QString TFindDialog::FindText() const { return text_->text(); }

TSearchOptions TFindDialog::Options() const {
    return {matchCase_->isChecked(), wholeWord_->isChecked(), regex_->isChecked()};
}

}  // namespace editor
