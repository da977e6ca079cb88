#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace ui {

enum class ConfirmButtons { YesNo, YesNoCancel, OkCancel };

// The error box: caption "Scrivlet Error", an OK button and no icon; the detail, when
// given, stands under the text (the system's reason for a failure).
void ShowError(const QString& text, const QString& detail = QString());

// A question captioned "Confirm"; returns the button chosen (Cancel, or No for a
// Yes/No box, when the box is closed).
QMessageBox::StandardButton Confirm(const QString& text, ConfirmButtons buttons);

// A notice captioned "Information" with an OK button.
void Inform(const QString& text);

// From now on the notices of the layers without windows come up as error boxes.
void InstallNoticeBoxes();

// Lines for the detail of a box, one a line, that stays within the screen however many and
// however long they are (names sent by another program): the first few, each shortened,
// and how many more there are.
QString ListForBox(const QStringList& lines);

// A plain box with an OK button and the given caption ("Scrivlet" by default).
void ShowMessage(const QString& text, const QString& caption = QStringLiteral("Scrivlet"));

}  // namespace ui
