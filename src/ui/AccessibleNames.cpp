/*
 * Gives controls accessible names taken from their label text, stripped of mnemonic marks.
 */
#include "ui/AccessibleNames.h"

#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>

namespace ui {

void NameByLabel(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    NameControl(control, label->text());
}

void NameControl(QWidget* control, const QString& text) {
    // Without the mnemonic marks ("&&" stands for "&"), as Qt names a buddy.
    QString name;
    // Each "&" is dropped and the character after it kept: "Save &As" gives "Save As", "&&" gives
    // "&", a trailing "&" vanishes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (++i == text.size()) break;
        }
        name += text[i];
    }
    control->setAccessibleName(name);
    if (qobject_cast<QKeySequenceEdit*>(control))
        for (QLineEdit* field : control->findChildren<QLineEdit*>()) field->setAccessibleName(name);
}

}  // namespace ui
