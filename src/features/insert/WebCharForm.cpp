/*
 * Shows a fixed list of named special characters and HTML entities, and inserts the text in
 * parentheses of the chosen entry. InsertItem extracts that text into insertString_ and calls
 * OnInsertWebChar, which reads it through InsertString. The form stays open for more insertions
 * until Cancel clears the string and rejects.
 */
#include "features/insert/WebCharForm.h"

#include "ui/AccessibleNames.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace insert {

QStringList TWebCharForm::Items() {
    return {
        QStringLiteral("Non-breaking space (&nbsp;)"),
        QStringLiteral("Em Dash (\u2014)"),  // 0x97 in Windows-1252
        QStringLiteral("En Dask (\u2013)"),  // 0x96
        QStringLiteral("Copyright (\u00A9)"),
        QStringLiteral("Trademark (&#153;)"),
        QStringLiteral("Registered Trademark (\u00AE)"),
        QStringLiteral("Ellipsis (\u2026)"),  // 0x85
        QStringLiteral("Single Open Quote(')"),
        QStringLiteral("Single Close Quote(')"),
        QStringLiteral("Single Straight Quote (')"),
        QStringLiteral("Double Open Quote (\")"),
        QStringLiteral("Double Close Quote (\")"),
        QStringLiteral("Double Straight Quote (&quot;)"),
    };
}

TWebCharForm::TWebCharForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("WebCharForm");
    setWindowTitle(tr("Web Character Map"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Select the character and press the Insert button."), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    ListBox1 = new QListWidget(this);
    ui::NameByLabel(label, ListBox1);
    QFont arial(QStringLiteral("Arial"));
    ListBox1->setFont(arial);
    ListBox1->addItems(Items());
    // Each row gets a height of 14 pixels; a width of 0 leaves the width to the list.
    for (int i = 0; i < ListBox1->count(); ++i) ListBox1->item(i)->setSizeHint(QSize(0, 14));
    layout->addWidget(ListBox1, 1);
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(tr("Insert"), this);
    Button2 = new QPushButton(tr("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    // The form is fixed at 250 by 261 pixels and centred on the primary screen's available area
    // when there is a screen.
    setFixedSize(250, 261);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        // Insert is enabled only while the current item is also selected; a deselected current
        // item does not count.
        Button1->setEnabled(ListBox1->currentItem() && ListBox1->currentItem()->isSelected());
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TWebCharForm::InsertItem);
    connect(Button1, &QPushButton::clicked, this, &TWebCharForm::InsertItem);
    connect(Button2, &QPushButton::clicked, this, [this] {
        insertString_.clear();
        reject();
    });
}

void TWebCharForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Insert starts disabled at each show, until an item is selected.
    Button1->setEnabled(false);
}

void TWebCharForm::InsertItem() {
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !item->isSelected()) return;
    const QString text = item->text();
    // The first '(' and the first ')' bound the text, and the ')' must come after the '(':
    // "Non-breaking space (&nbsp;)" gives "&nbsp;". Without both, the string is empty and the
    // callback still runs.
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.indexOf(')');
    insertString_ = open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : QString();
    if (OnInsertWebChar) OnInsertWebChar();
}

}  // namespace insert
