/*
 * Dialog helpers for a document's encoding: a modal list of the known encodings, the question
 * asked before a save when the text does not fit its encoding, an encoding combo box added to a
 * file dialog, and the labels the status bar and menus show. SettleUnencodable goes through
 * ChooseEncoding until the text fits or the user stops. AddEncodingChoice builds the combo box
 * that SelectEncoding fills in and SelectedEncoding reads back.
 */
#include "documents/EncodingChoice.h"

#include "documents/eSyntaxMemo.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace documents {

using editor::TEncoding;

std::optional<TEncoding> ChooseEncoding(const QString& caption, const TEncoding& current) {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("EncodingDialog"));
    dialog.setWindowTitle(caption);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("EncodingList"));
    for (const TEncoding& e : editor::KnownEncodings()) {
        list->addItem(e.Name);
        // Preselects the row whose name matches the current encoding; when no name matches, no row
        // is preselected.
        if (e.Name == current.Name) list->setCurrentRow(list->count() - 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double-click accepts with the clicked row as the current one.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(320, 420);
    // A cancel, or an accept with no row current, gives nullopt.
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted || !list->currentItem())
        return std::nullopt;
    // The chosen row's text is turned back into an encoding by name.
    return editor::EncodingNamed(list->currentItem()->text());
}

bool SettleUnencodable(eSyntaxMemo& memo) {
    // Loops because a newly chosen encoding may also fail on some character. Each pass asks
    // FirstUnencodable again, so the loop ends only when the text fits, UTF-8 is taken, or the
    // user cancels.
    for (;;) {
        const long at = memo.FirstUnencodable();
        // A negative position means every character fits the encoding.
        if (at < 0) return true;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Confirm"),
                        QStringLiteral("%1. Save %2 as UTF-8 instead?")
                            .arg(memo.UnencodableMessage(at), memo.Title()),
                        QMessageBox::NoButton);
        box.setObjectName(QStringLiteral("UnencodableBox"));
        QPushButton* utf8 = box.addButton(QStringLiteral("Save as UTF-8"), QMessageBox::AcceptRole);
        QPushButton* other =
            box.addButton(QStringLiteral("Choose Encoding..."), QMessageBox::ActionRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(utf8);
        ui::Dialogs::instance().exec(box);
        // UTF-8 is set and accepted without checking the text again.
        if (box.clickedButton() == utf8) {
            memo.SetEncoding(editor::Utf8Encoding());
            return true;
        }
        // Any button other than the two added ones, such as Cancel or closing the box, stops the
        // save.
        if (box.clickedButton() != other) return false;
        const auto chosen = ChooseEncoding(QStringLiteral("Save with Encoding"), memo.Encoding());
        if (!chosen) return false;
        // The chosen encoding is set, and the next pass checks the text against it.
        memo.SetEncoding(*chosen);
    }
}

QComboBox* AddEncodingChoice(QFileDialog& dialog) {
    auto* choice = new QComboBox(&dialog);
    choice->setObjectName(QStringLiteral("EncodingChoice"));
    for (const TEncoding& e : editor::KnownEncodings()) choice->addItem(e.Name);
    // The non-native dialog lays its fields out in a grid: one more row under them.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // rowCount is one past the last row, so the label and the choice go into a fresh row under
        // the fields.
        const int row = grid->rowCount();
        auto* label = new QLabel(QStringLiteral("&Encoding:"), &dialog);
        label->setBuddy(choice);
        grid->addWidget(label, row, 0);
        grid->addWidget(choice, row, 1);
    }
    return choice;
}

void SelectEncoding(QComboBox& choice, const TEncoding& encoding) {
    // An encoding not in the known list is appended, so the combo can still show it as selected.
    int index = choice.findText(encoding.Name);
    if (index < 0) {
        choice.addItem(encoding.Name);
        index = choice.count() - 1;
    }
    choice.setCurrentIndex(index);
}

std::optional<TEncoding> SelectedEncoding(const QComboBox& choice) {
    // The selection is read back by its name in the combo's text.
    return editor::EncodingNamed(choice.currentText());
}

QString EncodingLabel(const eSyntaxMemo& memo) {
    // Bytes kept adds a suffix after the encoding's name, and otherwise the name stands alone.
    return memo.KeepsBytes() ? memo.Encoding().Name + QStringLiteral(" (bytes kept)")
                             : memo.Encoding().Name;
}

QString LineBreakLabel(const QByteArray& lineBreak) {
    // Anything but CRLF or a lone CR, an empty break included, is shown as LF.
    return lineBreak == "\r\n" ? QStringLiteral("CRLF")
           : lineBreak == "\r" ? QStringLiteral("CR")
                               : QStringLiteral("LF");
}

}  // namespace documents
