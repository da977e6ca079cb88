#pragma once

class QLabel;
class QString;
class QWidget;

namespace ui {

// Names a control by the label that stands beside it: the label's mnemonic moves the focus
// to the control, and a screen reader reads the label's text as the control's name. Item
// views, and the field inside a key-sequence edit, take no name from a buddy label, so the
// name is given to them as well.
void NameByLabel(QLabel* label, QWidget* control);

// Names a control that has no label of its own by the text a sighted user reads for it.
void NameControl(QWidget* control, const QString& text);

}  // namespace ui
