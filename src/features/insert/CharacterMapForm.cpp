/*
 * Builds a modal character picker: a 32 x 8 grid of codes 0 to 255, a read-only line that collects
 * what has been inserted, Insert and Cancel buttons, and a three-panel status bar. A mouse release
 * on a cell calls Choose, which stores the code's text in chosen_ and shows the code in the
 * panels. Insert, or a double click, then runs InsertChar, which calls OnInsertCharClick so the
 * caller can read InsCharacter. The form stays open after each insertion, so several characters
 * can go in before Cancel or the close button ends it.
 */
#include "features/insert/CharacterMapForm.h"

#include "editor/TextCodec.h"
#include "ui/AccessibleNames.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace insert {

TCharacterMapForm::TCharacterMapForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("CharacterMapForm");
    setWindowTitle(tr("Character Map"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 4);
    auto* copied = new QLabel(tr("Copied:"), this);
    top->addWidget(copied);
    Edit1 = new QLineEdit(this);
    ui::NameByLabel(copied, Edit1);
    Edit1->setReadOnly(true);
    top->addWidget(Edit1, 1);
    SpeedButton1 = new QPushButton(tr("Insert"), this);
    SpeedButton2 = new QPushButton(tr("Cancel"), this);
    SpeedButton1->setAutoDefault(false);
    SpeedButton2->setAutoDefault(false);
    top->addWidget(SpeedButton1);
    top->addWidget(SpeedButton2);
    layout->addLayout(top);

    // Cell (r, c) holds code r * 32 + c, so row 2, column 1 is code 65; Choose computes the code
    // with the same formula.
    StringGrid1 = new QTableWidget(kRows, kColumns, this);
    ui::NameControl(StringGrid1, tr("Characters"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setMinimumSectionSize(16);
    StringGrid1->verticalHeader()->setMinimumSectionSize(16);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(16);
    StringGrid1->verticalHeader()->setDefaultSectionSize(16);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(DisplayOf(r * kColumns + c));
            item->setTextAlignment(Qt::AlignCenter);
            StringGrid1->setItem(r, c, item);
        }
    // The scroll bars are off, so the grid is sized to show every 16-pixel cell: 32 * 16 = 512 by
    // 8 * 16 = 128 pixels, plus the frame on both sides.
    StringGrid1->setFixedSize(kColumns * 16 + 2 * StringGrid1->frameWidth(),
                              kRows * 16 + 2 * StringGrid1->frameWidth());
    // Clicks are watched on the viewport, where the mouse events arrive, not on the table itself.
    StringGrid1->viewport()->installEventFilter(this);
    layout->addWidget(StringGrid1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    // A width of 0 marks the panel that takes the remaining room with a stretch of 1 instead of a
    // fixed width.
    const int widths[3] = {25, 75, 0};
    for (int i = 0; i < 3; ++i) {
        Panel[i] = new QLabel(this);
        if (widths[i]) {
            Panel[i]->setFixedWidth(widths[i]);
            Panel[i]->setAlignment(Qt::AlignCenter);
            status->addWidget(Panel[i]);
        } else {
            status->addWidget(Panel[i], 1);
        }
    }
    Panel[2]->setText(
        tr("Select the character to insert and press Insert or double click on the character"));
    layout->addWidget(status);
    // With the fixed-size constraint the dialog takes the size its layout asks for and cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Edit1->clear();
    // Insert is enabled only once the copied line has text, that is after a first insertion;
    // showEvent disables it again at each show.
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString& text) { SpeedButton1->setEnabled(!text.isEmpty()); });
    connect(SpeedButton1, &QPushButton::clicked, this, &TCharacterMapForm::InsertChar);
    // Cancel empties the copied line before closing.
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        Edit1->clear();
        reject();
    });
    // A double click both chooses the cell and inserts it at once.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        Choose(row, column);
        InsertChar();
    });
}

QString TCharacterMapForm::CharOf(int code) {
    if (code == 0) return {};  // a NUL typed by mistake would end the text for many programs
    const char byte = char(code);
    return editor::DecodeCp1252(QByteArrayView(&byte, 1));
}

QString TCharacterMapForm::DisplayOf(int code) {
    // Control codes have no glyph of their own: a blank or broken cell says nothing.
    if (code < 0x20) return QChar(char16_t(0x2400 + code));
    // DEL (0x7F) lies outside the 0x2400 + code run used below 0x20, so it gets its own picture;
    // by that run, code 9 gives U+2409.
    if (code == 0x7F) return QChar(char16_t(0x2421));
    return CharOf(code);
}

QString TCharacterMapForm::InsCharacter() const { return chosen_; }

void TCharacterMapForm::SetGridFont(const QFont& font) { StringGrid1->setFont(font); }

void TCharacterMapForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SpeedButton1->setEnabled(false);
}

bool TCharacterMapForm::eventFilter(QObject* watched, QEvent* event) {
    // Only a button release over a real cell chooses; a release on empty viewport space leaves the
    // choice as it was.
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QModelIndex index =
            StringGrid1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid()) Choose(index.row(), index.column());
    }
    // The event is passed on, so the table still handles its own selection and double clicks.
    return QDialog::eventFilter(watched, event);
}

void TCharacterMapForm::Choose(int row, int column) {
    const int code = row * kColumns + column;
    chosen_ = CharOf(code);
    Panel[0]->setText(DisplayOf(code));
    // Panel 1 shows the Alt+0 keypad code: code 65 gives "Alt+065", and code 200 gives "Alt+0200".
    Panel[1]->setText(QStringLiteral("Alt+0") + QString::number(code));
}

void TCharacterMapForm::InsertChar() {
    // Nothing is inserted before a cell has been chosen, or for code 0, whose CharOf is empty.
    if (!OnInsertCharClick || chosen_.isEmpty()) return;
    OnInsertCharClick();
    // The copied line gets the grid's form of the character (panel 0), not the inserted text; the
    // textChanged connection then enables Insert.
    Edit1->setText(Edit1->text() + Panel[0]->text());
}

}  // namespace insert
