/*
 * Edits a copy of an editor's customise data in four tabs: the colours and font style of each
 * scheme style, the keys of each command, the code templates, and the auto-replace entries. Each
 * page takes its list by value, edits it in place and hands it back through an accessor; the
 * dialog's Result gathers those lists unless the dialog was cancelled. In every page, row i of the
 * list widget (or the tree item holding i in its UserRole data) stands for element i of the page's
 * QList. Showing a value in a field is kept from counting as an edit by QSignalBlocker or the
 * loading_ flag. After every edit the two code-entry pages signal the dialog, which runs
 * CodeEntryProblem over all entries and enables OK only while none fails.
 */
#include "editor/CustomizeDialog.h"

#include "ui/AccessibleNames.h"
#include "ui/Dialogs.h"

#include <Qsci/qscicommand.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editor {
namespace {

// The separator between name and description in an entry's header line, written the same way as in
// the store's "[" + name + " | " + description + "]" format.
const QLatin1String kBar(" | ");

// Zero means no key and shows as an empty cell. Any other value is a combined Qt key code, shown
// in the platform's own notation.
QString KeyText(int key) {
    return key ? QKeySequence(key).toString(QKeySequence::NativeText) : QString();
}

bool HasLineBreak(const QString& text) { return text.contains('\n') || text.contains('\r'); }

// The test the store's reader applies to every line.
bool LooksLikeHeader(const QString& line) {
    // "[x | y]" passes, while "[x|y]" does not, because the bar must have its spaces. Index 0
    // holds the '[', so requiring an index above 0 only rules out a missing bar.
    return line.startsWith('[') && line.endsWith(']') && line.indexOf(kBar) > 0;
}

// An invalid (unset) colour leaves the 16x16 icon fully transparent. A valid one fills a square
// inset by one pixel and adds a one-pixel black frame.
QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    if (colour.isValid()) {
        QPainter painter(&pixmap);
        painter.fillRect(pixmap.rect().adjusted(1, 1, -1, -1), colour);
        painter.setPen(Qt::black);
        painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    }
    return QIcon(pixmap);
}

// Turning autoDefault off stops a focused page button from becoming the dialog's default, so Enter
// goes to OK instead of clicking that button.
QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

QString CodeEntryProblem(const TCodeEntry& entry) {
    // The rules are tried in order and the first one that fails is reported. For example, an empty
    // name is reported before any problem in the description or the text.
    if (entry.Name.isEmpty()) return QStringLiteral("the name is empty");
    if (HasLineBreak(entry.Name)) return QStringLiteral("the name must not contain a line break");
    // The header line separates name from description with this same bar, so a name containing it
    // could not be told apart from the description when read back.
    if (entry.Name.contains(kBar)) return QStringLiteral("the name must not contain \" | \"");
    // "a |" followed by the separator reads back as the name "a".
    if (entry.Name.endsWith(QLatin1String(" |")))
        return QStringLiteral("the name must not end with \" |\"");
    if (HasLineBreak(entry.Description))
        return QStringLiteral("the description must not contain a line break");
    // Only '\n' separates the text's lines here, so a carriage return anywhere is refused.
    if (entry.Text.contains('\r'))
        return QStringLiteral("the text must not contain a carriage return");
    const QStringList lines = entry.Text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (LooksLikeHeader(lines[i]))
            return QStringLiteral("line %1 of the text looks like an entry header").arg(i + 1);
    // Whatever the rules above missed, the file itself is the judge.
    if (TCodeStore::Parse(TCodeStore::Serialize({entry})) != QList<TCodeEntry>{entry})
        return QStringLiteral("the store file would not keep it as it is");
    return {};
}

// ---------------------------------------------------------------- colours

TColoursPage::TColoursPage(QList<TStyleEntry> styles, QWidget* parent)
    : QWidget(parent), styles_(std::move(styles)) {
    list_ = new QListWidget(this);
    list_->setObjectName("styles");
    // Rows are added in the same order as styles_ and never added or removed later, so Current can
    // use the row number as an index.
    for (const TStyleEntry& style : styles_) list_->addItem(style.Description);
    auto* listLabel = new QLabel("&Styles:", this);
    ui::NameByLabel(listLabel, list_);

    fore_ = Button("Foreground...", "foreground", this);
    back_ = Button("Background...", "background", this);
    bold_ = new QCheckBox("Bold", this);
    bold_->setObjectName("bold");
    italic_ = new QCheckBox("Italic", this);
    italic_->setObjectName("italic");
    underline_ = new QCheckBox("Underline", this);
    underline_->setObjectName("underline");
    preview_ = new QLabel("The quick brown fox 0123 {}[]();", this);
    preview_->setObjectName("preview");
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::StyledPanel);
    preview_->setMinimumHeight(60);
    preview_->setAutoFillBackground(true);
    default_ = Button("Default", "defaultStyle", this);
    auto* resetAll = Button("Reset All", "resetAll", this);

    auto* left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(list_);
    auto* colours = new QHBoxLayout;
    colours->addWidget(fore_);
    colours->addWidget(back_);
    colours->addStretch();
    auto* resets = new QHBoxLayout;
    resets->addWidget(default_);
    resets->addWidget(resetAll);
    resets->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(colours);
    right->addWidget(bold_);
    right->addWidget(italic_);
    right->addWidget(underline_);
    right->addWidget(preview_);
    right->addStretch();
    right->addLayout(resets);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowStyle(); });
    connect(fore_, &QPushButton::clicked, this, [this] { PickColour(true); });
    connect(back_, &QPushButton::clicked, this, [this] { PickColour(false); });
    // The checkboxes react to clicked rather than toggled. ShowStyle's setChecked does not emit
    // clicked, so redrawing the controls never writes back into a look.
    connect(bold_, &QCheckBox::clicked, this,
            [this](bool on) { ChangeLook([on](TStyleLook& look) { look.Bold = on; }); });
    connect(italic_, &QCheckBox::clicked, this,
            [this](bool on) { ChangeLook([on](TStyleLook& look) { look.Italic = on; }); });
    connect(underline_, &QCheckBox::clicked, this,
            [this](bool on) { ChangeLook([on](TStyleLook& look) { look.Underline = on; }); });
    // Default resets only the selected style; Reset All resets every style. Either way only the
    // selected style is redrawn, since it is the only one on screen.
    connect(default_, &QPushButton::clicked, this, [this] {
        if (TStyleEntry* style = Current()) style->Look = style->Default;
        ShowStyle();
    });
    connect(resetAll, &QPushButton::clicked, this, [this] {
        for (TStyleEntry& style : styles_) style.Look = style.Default;
        ShowStyle();
    });

    if (!styles_.isEmpty()) list_->setCurrentRow(0);
    // setCurrentRow already triggers ShowStyle through currentRowChanged. This call still matters
    // for an empty list, where no row changes and the controls must be disabled.
    ShowStyle();
}

TStyleEntry* TColoursPage::Current() {
    const int row = list_->currentRow();
    // When nothing is selected, currentRow is -1, which yields nullptr. Every caller that edits
    // checks for nullptr first.
    return row >= 0 && row < styles_.size() ? &styles_[row] : nullptr;
}

void TColoursPage::ShowStyle() {
    const TStyleEntry* style = Current();
    for (QWidget* w : {static_cast<QWidget*>(fore_), static_cast<QWidget*>(back_),
                       static_cast<QWidget*>(bold_), static_cast<QWidget*>(italic_),
                       static_cast<QWidget*>(underline_), static_cast<QWidget*>(default_)})
        w->setEnabled(style != nullptr);
    // With no style selected, a default-constructed look fills the checkboxes, swatches and
    // preview.
    const TStyleLook look = style ? style->Look : TStyleLook{};
    bold_->setChecked(look.Bold);
    italic_->setChecked(look.Italic);
    underline_->setChecked(look.Underline);
    fore_->setIcon(Swatch(look.Fore));
    back_->setIcon(Swatch(look.Back));

    // Unset colours show as the editor's own text colours.
    QPalette palette = preview_->palette();
    palette.setColor(QPalette::WindowText,
                     look.Fore.isValid() ? look.Fore : this->palette().color(QPalette::Text));
    palette.setColor(QPalette::Window,
                     look.Back.isValid() ? look.Back : this->palette().color(QPalette::Base));
    preview_->setPalette(palette);
    // The preview uses the system's fixed-pitch font, with the style's bold, italic and underline
    // applied on top.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    font.setUnderline(look.Underline);
    preview_->setFont(font);
}

void TColoursPage::ChangeLook(const std::function<void(TStyleLook&)>& change) {
    // The change applies to the selected style only. The redraw runs even when nothing is
    // selected, so the controls always match Current.
    if (TStyleEntry* style = Current()) change(style->Look);
    ShowStyle();
}

void TColoursPage::PickColour(bool foreground) {
    TStyleEntry* style = Current();
    if (!style) return;
    const QColor current = foreground ? style->Look.Fore : style->Look.Back;
    // An unset colour opens the picker at black for the foreground and at white for the
    // background.
    QColorDialog dialog(current.isValid() ? current : (foreground ? Qt::black : Qt::white), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(foreground ? "Foreground" : "Background");
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted) return;
    const QColor chosen = dialog.currentColor();
    // An invalid colour leaves the look unchanged. Once a colour is set, it can only be unset here
    // through Default or Reset All.
    if (!chosen.isValid()) return;
    ChangeLook([&](TStyleLook& look) { (foreground ? look.Fore : look.Back) = chosen; });
}

// ---------------------------------------------------------------- keys

TKeysPage::TKeysPage(QList<TKeyEntry> keys, QWidget* parent)
    : QWidget(parent), keys_(std::move(keys)) {
    filter_ = new QLineEdit(this);
    filter_->setObjectName("filter");
    filter_->setPlaceholderText("Command or key");
    filter_->setClearButtonEnabled(true);
    auto* filterLabel = new QLabel("F&ilter:", this);
    filterLabel->setBuddy(filter_);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName("commands");
    ui::NameControl(tree_, "Commands");
    tree_->setHeaderLabels({"Command", "Key", "Alternate key"});
    tree_->setRootIsDecorated(false);
    tree_->setAllColumnsShowFocus(true);
    tree_->setUniformRowHeights(true);
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Each item stores its own index into keys_. The filter only hides items and never removes or
    // reorders them, so topLevelItem(row) also stays item row, which ShowRow relies on.
    for (int row = 0; row < keys_.size(); ++row) {
        auto* item = new QTreeWidgetItem(tree_);
        item->setData(0, Qt::UserRole, row);
    }
    // The texts are filled in only after every item exists, because ShowRow looks items up by
    // position.
    for (int row = 0; row < keys_.size(); ++row) ShowRow(row);

    keyEdit_ = new QKeySequenceEdit(this);
    keyEdit_->setObjectName("key");
    alternateEdit_ = new QKeySequenceEdit(this);
    alternateEdit_->setObjectName("alternateKey");
    clearKey_ = Button("Clear", "clearKey", this);
    clearAlternate_ = Button("Clear", "clearAlternateKey", this);
    default_ = Button("Default", "defaultKeys", this);
    note_ = new QLabel(this);
    note_->setObjectName("keyNote");
    note_->setWordWrap(true);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(keyEdit_, 1);
    keyRow->addWidget(clearKey_);
    auto* alternateRow = new QHBoxLayout;
    alternateRow->addWidget(alternateEdit_, 1);
    alternateRow->addWidget(clearAlternate_);
    auto* form = new QFormLayout;
    form->addRow("&Key:", keyRow);
    form->addRow("Alternate k&ey:", alternateRow);
    // The form's labels get their buddies only for widgets, not for rows of widgets.
    for (auto [row, edit] : {std::pair{0, keyEdit_}, std::pair{1, alternateEdit_}})
        if (auto* label =
                qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            ui::NameByLabel(label, edit);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(form, 1);
    bottom->addWidget(default_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(tree_, 1);
    layout->addLayout(bottom);
    layout->addWidget(note_);

    connect(filter_, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    // Changing the selection clears the note, so a message about a taken key shows only while the
    // command it concerns is still selected.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
        note_->clear();
        ShowCommand();
    });
    connect(keyEdit_, &QKeySequenceEdit::keySequenceChanged, this, [this] { KeyEdited(false); });
    connect(alternateEdit_, &QKeySequenceEdit::keySequenceChanged, this,
            [this] { KeyEdited(true); });
    connect(clearKey_, &QPushButton::clicked, this, [this] { AssignKey(false, 0); });
    connect(clearAlternate_, &QPushButton::clicked, this, [this] { AssignKey(true, 0); });
    connect(default_, &QPushButton::clicked, this, [this] { RestoreDefaults(); });

    // The first command is selected when there is one. ShowCommand then runs even with no
    // commands, so the key controls get disabled.
    if (tree_->topLevelItemCount()) tree_->setCurrentItem(tree_->topLevelItem(0));
    ShowCommand();
}

int TKeysPage::CurrentRow() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    // Returns -1 when no item is current. Every method that changes keys_ returns early on a
    // negative row.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TKeysPage::ShowRow(int row) {
    QTreeWidgetItem* item = tree_->topLevelItem(row);
    const TKeyEntry& entry = keys_[row];
    item->setText(0, entry.Description);
    item->setText(1, KeyText(entry.Key));
    item->setText(2, KeyText(entry.AlternateKey));
}

void TKeysPage::ShowCommand() {
    const int row = CurrentRow();
    for (QWidget* w : {static_cast<QWidget*>(keyEdit_), static_cast<QWidget*>(alternateEdit_),
                       static_cast<QWidget*>(clearKey_), static_cast<QWidget*>(clearAlternate_),
                       static_cast<QWidget*>(default_)})
        w->setEnabled(row >= 0);
    // Without these blockers, setKeySequence would emit keySequenceChanged and run KeyEdited,
    // which would assign the shown key again and could take it from other commands.
    const QSignalBlocker keyBlock(keyEdit_);
    const QSignalBlocker alternateBlock(alternateEdit_);
    keyEdit_->setKeySequence(row >= 0 ? QKeySequence(keys_[row].Key) : QKeySequence());
    alternateEdit_->setKeySequence(row >= 0 ? QKeySequence(keys_[row].AlternateKey)
                                            : QKeySequence());
}

void TKeysPage::ApplyFilter() {
    // Matching is case-insensitive and by substring, over the description and both key texts. A
    // filter that is empty after trimming shows every command.
    const QString text = filter_->text().trimmed();
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree_->topLevelItem(i);
        bool shown = text.isEmpty();
        for (int column = 0; column < 3 && !shown; ++column)
            shown = item->text(column).contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
    }
}

void TKeysPage::KeyEdited(bool alternate) {
    const QKeySequence sequence = (alternate ? alternateEdit_ : keyEdit_)->keySequence();
    // The field empties itself when it starts recording; the Clear buttons remove keys.
    if (sequence.isEmpty()) return;
    // Only the first chord of a recorded sequence is kept, as a combined key-and-modifiers code.
    AssignKey(alternate, sequence[0].toCombined());
}

bool TKeysPage::AssignKey(bool alternate, int key) {
    const int row = CurrentRow();
    if (row < 0) return false;
    // Key 0 skips the check because it means clearing. A refused key leaves keys_ unchanged, and
    // ShowCommand puts the stored key back into the edit field.
    if (key != 0 && !QsciCommand::validKey(key)) {
        note_->setText(QStringLiteral("%1 cannot be used as a key").arg(KeyText(key)));
        ShowCommand();
        return false;
    }
    const QStringList from = Take(row, alternate, key);
    // The note names only the other commands that lost the key; it is empty when none did.
    note_->setText(from.isEmpty() ? QString()
                                  : QStringLiteral("%1 was taken from %2")
                                        .arg(KeyText(key), from.join(QLatin1String(", "))));
    ShowCommand();
    return true;
}

void TKeysPage::RestoreDefaults() {
    const int row = CurrentRow();
    if (row < 0) return;
    QStringList notes;
    // The main key is restored before the alternate key. Each one may take its default from other
    // commands, and the notes for both are joined on separate lines.
    for (bool alternate : {false, true}) {
        const int key = alternate ? keys_[row].DefaultAlternateKey : keys_[row].DefaultKey;
        const QStringList from = Take(row, alternate, key);
        if (!from.isEmpty())
            notes << QStringLiteral("%1 was taken from %2")
                         .arg(KeyText(key), from.join(QLatin1String(", ")));
    }
    note_->setText(notes.join('\n'));
    ShowCommand();
}

QStringList TKeysPage::Take(int row, bool alternate, int key) {
    QStringList from;
    // Every index returned by ReleaseKey is redrawn, and named in the result unless it is this row
    // or already listed.
    for (qsizetype i : ReleaseKey(keys_, key)) {
        // The command's own other slot gives the key up without a word.
        if (i != row && !from.contains(keys_[i].Description)) from << keys_[i].Description;
        ShowRow(int(i));
    }
    (alternate ? keys_[row].AlternateKey : keys_[row].Key) = key;
    ShowRow(row);
    return from;
}

// ---------------------------------------------------------------- code entries

TCodeEntriesPage::TCodeEntriesPage(QList<TCodeEntry> entries, const Captions& captions,
                                   QWidget* parent)
    : QWidget(parent), entries_(std::move(entries)), kind_(captions.EntryKind) {
    list_ = new QListWidget(this);
    list_->setObjectName("entries");
    ui::NameControl(list_, captions.List);
    // As on the colours page, row i of the list is entries_[i]. Add and Delete change both
    // together so the indexes stay in step.
    for (const TCodeEntry& entry : entries_) list_->addItem(ItemText(entry));
    auto* add = Button("Add", "add", this);
    delete_ = Button("Delete", "delete", this);

    name_ = new QLineEdit(this);
    name_->setObjectName("name");
    description_ = new QLineEdit(this);
    description_->setObjectName("description");
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("text");
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(delete_);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(list_, 1);
    left->addLayout(buttons);
    auto* form = new QFormLayout;
    form->addRow(captions.Name, name_);
    form->addRow(captions.Description, description_);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    if (!captions.Hint.isEmpty()) {
        auto* hint = new QLabel(captions.Hint, this);
        hint->setObjectName("hint");
        hint->setWordWrap(true);
        right->addWidget(hint);
    }
    auto* textLabel = new QLabel(captions.Text, this);
    textLabel->setBuddy(text_);
    right->addWidget(textLabel);
    right->addWidget(text_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);

    connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowEntry(); });
    connect(add, &QPushButton::clicked, this, [this] { Add(); });
    connect(delete_, &QPushButton::clicked, this, [this] { Delete(); });
    // Each field writes only its own part, so what the user leaves alone stays as it came.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int row = list_->currentRow();
        if (row < 0) return;
        entries_[row].Name = text;
        Edited();
    });
    connect(description_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int row = list_->currentRow();
        if (row < 0) return;
        entries_[row].Description = text;
        Edited();
    });
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        const int row = list_->currentRow();
        // QPlainTextEdit's textChanged fires on setPlainText too, so loading_ stops ShowEntry from
        // counting as an edit. toRawText separates blocks with U+2029, which is turned back into
        // '\n' here.
        if (loading_ || row < 0) return;
        // The raw text keeps no-break spaces and line separators that toPlainText() changes.
        entries_[row].Text =
            text_->document()->toRawText().replace(QChar::ParagraphSeparator, '\n');
        Edited();
    });

    if (!entries_.isEmpty()) list_->setCurrentRow(0);
    // This covers an empty list, which selects nothing and must still disable the fields.
    ShowEntry();
}

QString TCodeEntriesPage::ItemText(const TCodeEntry& entry) {
    if (entry.Name.isEmpty() && entry.Description.isEmpty()) return QStringLiteral("(no name)");
    // For example, name "for" with description "loop" shows "for - loop"; an empty name with
    // description "x" shows " - x".
    return entry.Description.isEmpty() ? entry.Name : entry.Name + " - " + entry.Description;
}

void TCodeEntriesPage::ShowEntry() {
    const int row = list_->currentRow();
    // currentRow is -1 when nothing is selected, and the upper bound is checked as well before any
    // entry is read.
    const bool any = row >= 0 && row < entries_.size();
    loading_ = true;
    name_->setText(any ? entries_[row].Name : QString());
    description_->setText(any ? entries_[row].Description : QString());
    text_->setPlainText(any ? entries_[row].Text : QString());
    loading_ = false;
    for (QWidget* w : {static_cast<QWidget*>(name_), static_cast<QWidget*>(description_),
                       static_cast<QWidget*>(text_), static_cast<QWidget*>(delete_)})
        w->setEnabled(any);
}

void TCodeEntriesPage::Edited() {
    const int row = list_->currentRow();
    // Only the current row's list text is refreshed. Every caller checks that row is not negative
    // before calling this.
    list_->item(row)->setText(ItemText(entries_[row]));
    emit EntriesChanged();
}

void TCodeEntriesPage::Add() {
    // A new entry has an empty name, which Problem reports, so OK stays disabled until the entry
    // is named or deleted.
    entries_.append(TCodeEntry{});
    list_->addItem(ItemText(entries_.last()));
    // Selecting the new row fires currentRowChanged, which shows the empty entry in the fields
    // before focus moves to the name.
    list_->setCurrentRow(int(entries_.size()) - 1);
    name_->setFocus();
    emit EntriesChanged();
}

void TCodeEntriesPage::Delete() {
    const int row = list_->currentRow();
    if (row < 0) return;
    entries_.removeAt(row);
    delete list_->takeItem(row);
    // The row after the deleted one, else the new last (by value: std::min's reference to a
    // local makes GCC's release build warn).
    const int last = int(entries_.size()) - 1;
    if (last >= 0) list_->setCurrentRow(row < last ? row : last);
    // Called explicitly because after the last entry is deleted no row is selected, yet the fields
    // must still be cleared and disabled.
    ShowEntry();
    emit EntriesChanged();
}

QString TCodeEntriesPage::Problem() const {
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const QString why = CodeEntryProblem(entries_[i]);
        if (why.isEmpty()) continue;
        // A nameless entry is named by its kind and its 1-based position, for example "Code
        // template 3: the name is empty".
        const QString who = entries_[i].Name.isEmpty()
                                ? QStringLiteral("%1 %2").arg(kind_).arg(i + 1)
                                : QStringLiteral("%1 \"%2\"").arg(kind_, entries_[i].Name);
        return who + ": " + why;
    }
    return {};
}

// ---------------------------------------------------------------- the dialog

TCustomizeDialog::TCustomizeDialog(TCustomizeData data, QWidget* parent)
    : QDialog(parent), original_(std::move(data)) {
    setObjectName("customizeDialog");
    setWindowTitle("Customize - " + original_.SchemeName);
    resize(640, 460);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabs");
    // Each page gets its own copy of its list, so original_ stays as given and Result can return
    // it after a cancel.
    colours_ = new TColoursPage(original_.Styles, tabs_);
    colours_->setObjectName("colours");
    keys_ = new TKeysPage(original_.Keys, tabs_);
    keys_->setObjectName("keys");
    // Captions come in the order Name, Description, Text, Hint, EntryKind, List. Only the
    // templates page shows a hint.
    templates_ = new TCodeEntriesPage(
        original_.CodeTemplates,
        {"&Name:", "&Description:", "&Text:", "A \"|\" in the text marks where the caret goes.",
         "Code template", "Code templates"},
        tabs_);
    templates_->setObjectName("codeTemplates");
    autoReplace_ = new TCodeEntriesPage(
        original_.AutoReplace,
        {"&Replace:", "&Description:", "&With:", {}, "Auto-replace entry", "Auto-replace entries"},
        tabs_);
    autoReplace_->setObjectName("autoReplace");
    tabs_->addTab(colours_, "Colours");
    tabs_->addTab(keys_, "Keys");
    tabs_->addTab(templates_, "Code Templates");
    tabs_->addTab(autoReplace_, "Auto-Replace");

    problem_ = new QLabel(this);
    problem_->setObjectName("problem");
    problem_->setWordWrap(true);
    QPalette palette = problem_->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    problem_->setPalette(palette);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName("buttons");
    connect(buttons_, &QDialogButtonBox::accepted, this, &TCustomizeDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &TCustomizeDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(problem_);
    layout->addWidget(buttons_);

    // Only the code-entry pages can make the data unacceptable, so only their changes trigger a
    // new check.
    connect(templates_, &TCodeEntriesPage::EntriesChanged, this, [this] { UpdateProblem(); });
    connect(autoReplace_, &TCodeEntriesPage::EntriesChanged, this, [this] { UpdateProblem(); });
    // The initial check means that entries which are already unacceptable when the dialog opens
    // disable OK from the start.
    UpdateProblem();
}

QString TCustomizeDialog::Problem() const {
    const QString templates = templates_->Problem();
    // The templates page is checked first, and only one problem is shown at a time.
    return templates.isEmpty() ? autoReplace_->Problem() : templates;
}

void TCustomizeDialog::UpdateProblem() {
    const QString problem = Problem();
    problem_->setText(problem);
    // The label is hidden whenever there is no problem to show, and OK is enabled only in that
    // case.
    problem_->setVisible(!problem.isEmpty());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}

TCustomizeData TCustomizeDialog::Result() const {
    // cancelled_ starts false, so before either accept or reject runs, Result returns the edited
    // data.
    if (cancelled_) return original_;
    // The scheme name is not editable and comes back as it was given.
    return {original_.SchemeName, colours_->Styles(), keys_->Keys(), templates_->Entries(),
            autoReplace_->Entries()};
}

void TCustomizeDialog::accept() {
    // Enter can reach here past the disabled button.
    if (!Problem().isEmpty()) return;
    // Clearing the flag means a dialog that is executed again after a cancel reports its edits
    // once it is accepted.
    cancelled_ = false;
    QDialog::accept();
}

void TCustomizeDialog::reject() {
    // Escape and closing the window also lead here through QDialog, so any way out other than OK
    // returns the data as given.
    cancelled_ = true;
    QDialog::reject();
}

}  // namespace editor
