/*
 * Builds two dialogs for spelling. The spell dialog shows one problem word of a TSpellCheck at a
 * time, and its answer buttons run their action through Answer, which moves the check on with Next
 * and either shows the next word or closes the dialog. It places itself beside the editor when
 * first shown, and after each word it moves out of the way of the word's selection rectangle. The
 * configuration dialog edits dictionaries, the user's words and option flags in its own widgets
 * only. It hands them to the checker in accept, and reject asks before throwing away changes when
 * changed_ is set.
 */
#include "features/spelling/SpellDialog.h"

#include "features/spelling/AddictSpell.h"
#include "features/spelling/Parser.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/StoredFile.h"
#include "ui/AccessibleNames.h"
#include "ui/Dialogs.h"
#include "ui/Help.h"
#include "ui/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace spelling {

namespace {

// Captions the button with the checker's text for the identifier; the parent widget owns the
// button.
QPushButton* Button(TSpellText text, QWidget* parent) {
    return new QPushButton(TAddictSpell::Text(text), parent);
}

// Caption text of a group box: the list pads it with blanks.
QString GroupTitle(TSpellText text) { return TAddictSpell::Text(text).trimmed(); }

}  // namespace

// ---- the spell dialog ----------------------------------------------------------------

TSpellDialog::TSpellDialog(TSpellCheck& check, TAddictSpell& checker, QWidget* parent)
    : QDialog(parent), check_(check), checker_(checker) {
    setObjectName("SpellDialog");
    setWindowTitle(TAddictSpell::Text(stCaption));
    auto* grid = new QGridLayout(this);
    ProblemLabel = new QLabel(this);
    WordEdit = new QLineEdit(this);
    WordEdit->setReadOnly(true);
    ProblemLabel->setBuddy(WordEdit);  // named by what the label says of the word shown
    auto* replaceLabel = new QLabel(TAddictSpell::Text(stReplaceWith), this);
    ReplaceEdit = new QLineEdit(this);
    replaceLabel->setBuddy(ReplaceEdit);
    auto* suggestionsLabel = new QLabel(TAddictSpell::Text(stSuggestions), this);
    SuggestionList = new QListWidget(this);
    ui::NameByLabel(suggestionsLabel, SuggestionList);
    WordCount = new QLabel(this);
    grid->addWidget(ProblemLabel, 0, 0);
    grid->addWidget(WordEdit, 1, 0);
    grid->addWidget(replaceLabel, 2, 0);
    grid->addWidget(ReplaceEdit, 3, 0);
    grid->addWidget(suggestionsLabel, 4, 0);
    // The list spans six rows (5 to 10) of column 0, so that the twelve buttons in rows 0 to 11 of
    // column 1 line up beside the left-hand controls, with the word count in row 11.
    grid->addWidget(SuggestionList, 5, 0, 6, 1);
    grid->addWidget(WordCount, 11, 0);

    IgnoreButton = Button(stIgnore, this);
    IgnoreAllButton = Button(stIgnoreAll, this);
    ChangeButton = Button(stChange, this);
    ChangeAllButton = Button(stChangeAll, this);
    AddButton = Button(stAdd, this);
    AutoCorrectButton = Button(stAutoCorrect, this);
    // Auto-Correct only shows when the checker has an auto-correct list set.
    AutoCorrectButton->setVisible(bool(checker_.AutoCorrect));
    DeleteButton = Button(stDelete, this);
    SuggestButton = Button(stSuggest, this);
    UndoButton = Button(stUndoLast, this);
    OptionsButton = Button(stOptions, this);
    HelpButton = Button(stHelp, this);
    CancelButton = Button(stCancel, this);
    int row = 0;
    for (QPushButton* b : {IgnoreButton, IgnoreAllButton, ChangeButton, ChangeAllButton, AddButton,
                           AutoCorrectButton, DeleteButton, SuggestButton, UndoButton,
                           OptionsButton, HelpButton, CancelButton}) {
        // With auto-default off, a button that has focus does not become the Enter default, so
        // Enter stays with the default that ShowWord picks (Change, or Delete for a repeated
        // word).
        b->setAutoDefault(false);
        grid->addWidget(b, row++, 1);
    }
    ChangeButton->setDefault(true);

    // Every answer goes through Answer, so after the action the check moves on to the next word or
    // the dialog closes.
    connect(IgnoreButton, &QPushButton::clicked, this,
            [this] { Answer([this] { check_.Ignore(); }); });
    connect(IgnoreAllButton, &QPushButton::clicked, this,
            [this] { Answer([this] { check_.IgnoreAllOf(); }); });
    // Change with the word as it stands changes nothing: it is taken as Ignore.
    connect(ChangeButton, &QPushButton::clicked, this, [this] {
        Answer([this] {
            if (ReplaceEdit->text() == check_.Word())
                check_.Ignore();
            else
                check_.Change(ReplaceEdit->text());
        });
    });
    connect(ChangeAllButton, &QPushButton::clicked, this,
            [this] { Answer([this] { check_.ChangeAllTo(ReplaceEdit->text()); }); });
    connect(AddButton, &QPushButton::clicked, this, [this] { Answer([this] { check_.Add(); }); });
    connect(AutoCorrectButton, &QPushButton::clicked, this,
            [this] { Answer([this] { check_.AutoCorrectTo(ReplaceEdit->text()); }); });
    connect(HelpButton, &QPushButton::clicked, this,
            [this] { ui::ShowHelp(checker_.HelpContextDialog); });
    // F1 clicks Help, so both take the same path.
    auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
    connect(f1, &QShortcut::activated, HelpButton, &QPushButton::click);
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { Answer([this] { check_.Delete(); }); });
    connect(UndoButton, &QPushButton::clicked, this,
            [this] { Answer([this] { check_.UndoLast(); }); });
    // Cancel bypasses Answer: the check is not moved on and the dialog closes at once.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Suggest leaves the check on the same word; it only refills the list with suggestions for
    // whatever is typed in the replacement box.
    connect(SuggestButton, &QPushButton::clicked, this, [this] {
        SuggestionList->clear();
        SuggestionList->addItems(checker_.Suggest(ReplaceEdit->text()));
    });
    // The checker's options are reapplied to the running check only when the configuration dialog
    // is accepted.
    connect(OptionsButton, &QPushButton::clicked, this, [this] {
        TSpellConfigDialog config(checker_, this);
        if (ui::Dialogs::instance().exec(config) == QDialog::Accepted) check_.ApplyOptions();
    });
    // Picking a suggestion copies it into the replacement box; an empty text, as when the list is
    // cleared, leaves the box as it is.
    connect(SuggestionList, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) ReplaceEdit->setText(text);
    });
    // A double click acts as Change, so the rule that an unchanged word counts as Ignore holds
    // here too.
    connect(SuggestionList, &QListWidget::itemDoubleClicked, ChangeButton, &QPushButton::click);
    // Shows the word the check stands on when the dialog is built.
    ShowWord();
}

// Runs one answer, then moves the check on. An error from the action is shown, but the check still
// moves on. When Next finds no more words, the dialog closes with reject if the check was
// cancelled and with accept otherwise.
void TSpellDialog::Answer(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::Error& error) {
        ui::ShowError(error.message());
    }
    if (!check_.Next()) {
        if (check_.Cancelled())
            reject();
        else
            accept();
        return;
    }
    ShowWord();
}

// Fills the dialog for the current word. A repeated word can only be ignored, deleted or undone,
// so the word-changing buttons and the replacement box are disabled and Delete becomes the
// default. For a word not found, Change is the default and the replacement text is selected, so
// that typing replaces it.
void TSpellDialog::ShowWord() {
    const bool repeated = check_.Kind() == TSpellCheck::Repeated;
    ProblemLabel->setText(TAddictSpell::Text(repeated ? stRepeated : stNotFound));
    WordEdit->setText(check_.Word());
    ReplaceEdit->setText(check_.Word());
    SuggestionList->clear();
    // Selecting row 0 fires currentTextChanged, which overwrites the replacement box with the
    // first suggestion, so Enter (Change) takes that suggestion rather than the word itself.
    if (!repeated && checker_.Options().testFlag(soAutoSuggest)) {
        SuggestionList->addItems(checker_.Suggest(check_.Word()));
        // The first suggestion stands ready, so that Enter takes it.
        if (SuggestionList->count() > 0) SuggestionList->setCurrentRow(0);
    }
    for (QPushButton* b : {IgnoreAllButton, ChangeButton, ChangeAllButton, AddButton,
                           AutoCorrectButton, SuggestButton})
        b->setEnabled(!repeated);
    ReplaceEdit->setEnabled(!repeated);
    DeleteButton->setEnabled(repeated);
    UndoButton->setEnabled(check_.CanUndo());
    // The count is appended directly after the label text, with no separator added here.
    WordCount->setText(TAddictSpell::Text(stWordsChecked) + QString::number(check_.WordsChecked()));
    if (repeated) {
        DeleteButton->setDefault(true);
    } else {
        ChangeButton->setDefault(true);
        ReplaceEdit->setFocus();
        ReplaceEdit->selectAll();
    }
    // Before the first show, placed_ is false and showEvent does the full placement; after that,
    // each new word only moves the dialog off the word, not beside the editor again.
    if (placed_) KeepClear(false);
}

// The full placement runs once per dialog, on the first show, when the frame size is known.
void TSpellDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        KeepClear(true);
    }
}

// First out of the way of the editor where the screen has room beside it, and always
// out of the way of the word: below it, or above when there is no room below.
void TSpellDialog::KeepClear(bool first) {
    QRect word;
    check_.Parser().GetSelectionRect(word);
    const QScreen* screen = this->screen();
    // Without a screen, a 1024×768 area is assumed.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect frame = frameGeometry();
    if (first) {
        QRect control;
        check_.Parser().GetControlRect(control);
        if (control.isValid()) {
            // Tries right of the editor, then left, below and above it; the first position where
            // the whole frame fits in the available area wins, and if none fits the frame stays
            // where it is.
            for (const QPoint& at : {QPoint(control.right() + 1, control.top()),
                                     QPoint(control.left() - frame.width(), control.top()),
                                     QPoint(control.left(), control.bottom() + 1),
                                     QPoint(control.left(), control.top() - frame.height())}) {
                if (area.contains(QRect(at, frame.size()))) {
                    frame.moveTopLeft(at);
                    break;
                }
            }
        }
    }
    // Example: word bottom at 500, gap 8, frame height 300, area bottom at 1040: 500 + 8 + 300 =
    // 808 ≤ 1040, so the top goes to 508. Otherwise the frame goes above the word, but never above
    // the top of the area.
    if (word.isValid() && frame.intersects(word)) {
        const int gap = 8;
        if (word.bottom() + gap + frame.height() <= area.bottom())
            frame.moveTop(word.bottom() + gap);
        else
            frame.moveTop(qMax(area.top(), word.top() - gap - frame.height()));
    }
    move(frame.topLeft());
}

// ---- the configuration dialog ---------------------------------------------------------

TSpellConfigDialog::TSpellConfigDialog(TAddictSpell& checker, QWidget* parent)
    : QDialog(parent), checker_(checker) {
    setObjectName("SpellConfigDialog");
    setWindowTitle(TAddictSpell::Text(stConfigCaption));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    // Dictionaries.
    auto* dictionaries = new QWidget(tabs);
    auto* dictLayout = new QVBoxLayout(dictionaries);
    // GroupTitle trims the blanks that the text list pads captions with.
    auto* mainGroup = new QGroupBox(GroupTitle(stMainDictionaries), dictionaries);
    auto* mainLayout = new QGridLayout(mainGroup);
    MainList = new QListWidget(mainGroup);
    MainList->setIconSize(QSize(16, 16));
    ui::NameControl(MainList, tr("Main dictionary list"));
    MainList->addItems(checker_.MainDictionaries());
    // Marks the main dictionaries that cannot be located as soon as the list is filled.
    MarkMissing();
    auto* mainAdd = Button(stMainAdd, mainGroup);
    auto* mainRemove = Button(stMainRemove, mainGroup);
    mainLayout->addWidget(MainList, 0, 0, 3, 1);
    mainLayout->addWidget(mainAdd, 0, 1);
    mainLayout->addWidget(mainRemove, 1, 1);
    auto* userGroup = new QGroupBox(GroupTitle(stUserDictionaries), dictionaries);
    auto* userLayout = new QGridLayout(userGroup);
    UserList = new QListWidget(userGroup);
    UserList->addItems(checker_.UserDictionaries());
    ui::NameControl(UserList, tr("User dictionary list"));
    auto* userAdd = Button(stUserAdd, userGroup);
    auto* userRemove = Button(stUserRemove, userGroup);
    auto* userNew = Button(stUserNew, userGroup);
    AddWordsTo = new QComboBox(userGroup);
    // Semicolons in the caption text are turned into colons for this label.
    auto* addToLabel = new QLabel(TAddictSpell::Text(stAddWordsTo).replace(';', ':'), userGroup);
    addToLabel->setBuddy(AddWordsTo);
    userLayout->addWidget(UserList, 0, 0, 3, 1);
    userLayout->addWidget(userAdd, 0, 1);
    userLayout->addWidget(userRemove, 1, 1);
    userLayout->addWidget(userNew, 2, 1);
    userLayout->addWidget(addToLabel, 3, 0);
    userLayout->addWidget(AddWordsTo, 4, 0);
    auto* languageRow = new QHBoxLayout;
    LanguageBox = new QComboBox(dictionaries);
    LanguageBox->setObjectName("LanguageBox");
    auto* languageLabel = new QLabel(tr("&Language:"), dictionaries);
    languageLabel->setBuddy(LanguageBox);
    // Each entry shows the language and carries the dictionary name as its data.
    for (const TAddictSpell::TInstalled& installed : TAddictSpell::InstalledDictionaries())
        LanguageBox->addItem(installed.Language, installed.Name);
    // Selects the entry whose data equals the first main dictionary; with no match, or with an
    // empty list, findData gives -1 and no entry is selected.
    LanguageBox->setCurrentIndex(LanguageBox->findData(checker_.MainDictionaries().value(0)));
    languageRow->addWidget(languageLabel);
    languageRow->addWidget(LanguageBox, 1);
    dictLayout->addLayout(languageRow);
    dictLayout->addWidget(mainGroup);
    dictLayout->addWidget(userGroup);
    tabs->addTab(dictionaries, TAddictSpell::Text(stDictionaries));
    RefreshAddTo();
    AddWordsTo->setCurrentText(checker_.AddWordsTo());
    // Choosing a language replaces the whole main list with that one dictionary.
    connect(LanguageBox, &QComboBox::activated, this, [this] {
        MainList->clear();
        MainList->addItem(LanguageBox->currentData().toString());
        MarkMissing();
        changed_ = true;
    });

    // The user's words: a small list to add to and remove from.
    auto* words = new QWidget(tabs);
    auto* wordsLayout = new QGridLayout(words);
    WordList = new QListWidget(words);
    WordList->setObjectName("WordList");
    ui::NameControl(WordList, tr("Your words"));
    WordList->addItems(checker_.UserWords());
    WordList->sortItems();
    NewWord = new QLineEdit(words);
    ui::NameControl(NewWord, tr("Word to add"));
    AddWordButton = new QPushButton(tr("A&dd Word"), words);
    RemoveWordButton = new QPushButton(tr("&Remove Word"), words);
    wordsLayout->addWidget(NewWord, 0, 0);
    wordsLayout->addWidget(AddWordButton, 0, 1);
    wordsLayout->addWidget(WordList, 1, 0, 2, 1);
    wordsLayout->addWidget(RemoveWordButton, 1, 1);
    tabs->addTab(words, tr("&Words"));
    connect(AddWordButton, &QPushButton::clicked, this, [this] {
        const QString word = NewWord->text().trimmed();
        // Ignores an empty word or one that contains whitespace. A duplicate is not added again,
        // but the box is still cleared.
        if (word.isEmpty() || word.contains(QRegularExpression("\\s"))) return;
        if (WordList->findItems(word, Qt::MatchExactly).isEmpty()) {
            WordList->addItem(word);
            WordList->sortItems();
            // wordsChanged_ is what makes accept hand the whole list to the checker; other changes
            // leave the user's words untouched.
            wordsChanged_ = changed_ = true;
        }
        NewWord->clear();
    });
    connect(NewWord, &QLineEdit::returnPressed, AddWordButton, &QPushButton::click);
    connect(RemoveWordButton, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = WordList->currentItem()) {
            delete item;
            wordsChanged_ = changed_ = true;
        }
    });

    // Options: one box per option, in three groups; only the visible options show.
    auto* options = new QWidget(tabs);
    auto* optLayout = new QVBoxLayout(options);
    // Each group pairs option flags with their caption texts; the flag is kept on the check box as
    // the "option" property, so that accept can read it back.
    const struct {
        TSpellText group;
        QList<std::pair<TSpellOption, TSpellText>> boxes;
    } groups[] = {
        {stIgnoreGroup,
         {{soUpcase, stOptUpcase},
          {soNumbers, stOptNumbers},
          {soHTML, stOptHTML},
          {soInternet, stOptInternet},
          {soQuoted, stOptQuoted}}},
        {stSuggestionsGroup,
         {{soAutoSuggest, stOptAutoSuggest}, {soPrimaryOnly, stOptPrimaryOnly}}},
        {stGeneralGroup,
         {{soRecheck, stOptRecheck},
          {soRepeated, stOptRepeated},
          {soDUalCaps, stOptDualCaps},
          {soUser1, stOptUser1},
          {soUser2, stOptUser2},
          {soUser3, stOptUser3},
          {soUser4, stOptUser4}}},
    };
    for (const auto& group : groups) {
        auto* box = new QGroupBox(GroupTitle(group.group), options);
        auto* boxLayout = new QVBoxLayout(box);
        bool any = false;
        for (const auto& [option, text] : group.boxes) {
            auto* check = new QCheckBox(TAddictSpell::Text(text), box);
            check->setProperty("option", int(option));
            check->setChecked(checker_.Options().testFlag(option));
            // Hidden boxes still sit in OptionBoxes, so accept writes their unchanged state back
            // and the hidden flags keep their values.
            const bool visible = checker_.VisibleOptions.testFlag(option);
            check->setVisible(visible);
            any = any || visible;
            boxLayout->addWidget(check);
            OptionBoxes << check;
            connect(check, &QCheckBox::toggled, this, [this] { changed_ = true; });
        }
        // The General group is always shown, because its two reset buttons are always there.
        if (group.group == stGeneralGroup) {
            auto* resetIgnore = Button(stResetIgnoreAll, box);
            auto* resetChange = Button(stResetChangeAll, box);
            boxLayout->addWidget(resetIgnore);
            boxLayout->addWidget(resetChange);
            // The resets clear the checker's Ignore All and Change All lists at once, without
            // waiting for OK and without setting changed_, so Cancel does not bring them back.
            connect(resetIgnore, &QPushButton::clicked, this,
                    [this] { checker_.IgnoreAll.clear(); });
            connect(resetChange, &QPushButton::clicked, this,
                    [this] { checker_.ChangeAll.clear(); });
            any = true;
        }
        box->setVisible(any);
        optLayout->addWidget(box);
    }
    optLayout->addStretch();
    tabs->addTab(options, TAddictSpell::Text(stOptionsPage));

    auto* buttons = new QHBoxLayout;
    auto* ok = Button(stOk, this);
    auto* cancel = Button(stConfigCancel, this);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mainAdd, &QPushButton::clicked, this, &TSpellConfigDialog::AddMain);
    connect(mainRemove, &QPushButton::clicked, this, [this] {
        delete MainList->currentItem();
        changed_ = true;
    });
    connect(userAdd, &QPushButton::clicked, this, [this] { AddUser(false); });
    connect(userNew, &QPushButton::clicked, this, [this] { AddUser(true); });
    connect(userRemove, &QPushButton::clicked, this, [this] {
        delete UserList->currentItem();
        // Keeps the Add Words To choices in step with the user list after a removal.
        RefreshAddTo();
        changed_ = true;
    });
    connect(AddWordsTo, &QComboBox::activated, this, [this] { changed_ = true; });
    // Activating a main dictionary that cannot be located reports it.
    connect(MainList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (checker_.DictionaryBase(item->text()).isEmpty())
            TAddictSpell::ReportMissing(item->text(), this);
    });
}

void TSpellConfigDialog::AddMain() {
    QFileDialog dialog(this, TAddictSpell::Text(stOpenMain));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(TAddictSpell::Text(stDictionaryFiles) + " (*.dic)");
    // The file dialog runs modally, and nothing changes unless it is accepted with a file chosen.
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted) return;
    const QString name = dialog.selectedFiles().value(0);
    if (name.isEmpty()) return;
    MainList->addItem(name);
    MarkMissing();
    changed_ = true;
}

void TSpellConfigDialog::AddUser(bool create) {
    QFileDialog dialog(this, TAddictSpell::Text(create ? stNewUser : stOpenUser),
                       platform::Paths::ProgramFolder());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(create ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(create ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("udt");
    dialog.setNameFilter(TAddictSpell::Text(create ? stUserFile : stUserDictionaryFiles) +
                         " (*.udt)");
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted) return;
    QString name = dialog.selectedFiles().value(0);
    if (name.isEmpty()) return;
    // ProgramFolder ends in a slash, hence the appended '/'. A file directly in the program folder
    // is stored by its bare name.
    if (QFileInfo(name).absolutePath() + '/' == platform::Paths::ProgramFolder())
        name = QFileInfo(name).fileName();
    // For a new dictionary, appending no data at UserPath(name) checks that the file can be
    // written. On failure, the error is shown and nothing is added to the list.
    if (create) {
        const QString path = checker_.UserPath(name);
        QString reason;
        if (!platform::AppendToFile(path, {}, &reason)) {
            ui::ShowError(tr("Unable to write to %1").arg(path), reason);
            return;
        }
    }
    UserList->addItem(name);
    RefreshAddTo();
    changed_ = true;
}

// A dictionary that cannot be found stays listed, marked, until the user removes it.
void TSpellConfigDialog::MarkMissing() {
    for (int i = 0; i < MainList->count(); ++i) {
        QListWidgetItem* item = MainList->item(i);
        const bool missing = checker_.DictionaryBase(item->text()).isEmpty();
        // Found dictionaries have their icon and tooltip cleared, so marking again after a change
        // drops stale warnings.
        item->setIcon(missing ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
        item->setToolTip(missing ? TAddictSpell::Text(stNotLocated) : QString());
    }
}

// Rebuilds the choices from the user list and keeps the current choice if it is still listed;
// otherwise the combo box falls back to its first entry, or to none when the list is empty.
void TSpellConfigDialog::RefreshAddTo() {
    const QString current = AddWordsTo->currentText();
    AddWordsTo->clear();
    for (int i = 0; i < UserList->count(); ++i) AddWordsTo->addItem(UserList->item(i)->text());
    if (AddWordsTo->findText(current) >= 0) AddWordsTo->setCurrentText(current);
}

// Starts from the checker's current flags, so flags without a box keep their values. A failure
// while saving the user's words or the configuration is shown, but the dialog still closes as
// accepted, and the options and dictionaries have already been set.
void TSpellConfigDialog::accept() {
    TSpellOptions options = checker_.Options();
    for (QCheckBox* box : OptionBoxes)
        options.setFlag(TSpellOption(box->property("option").toInt()), box->isChecked());
    checker_.SetOptions(options);
    QStringList main, user;
    for (int i = 0; i < MainList->count(); ++i) main << MainList->item(i)->text();
    for (int i = 0; i < UserList->count(); ++i) user << UserList->item(i)->text();
    checker_.SetDictionaries(main, user, AddWordsTo->currentText());
    try {
        if (wordsChanged_) {
            QStringList list;
            for (int i = 0; i < WordList->count(); ++i) list << WordList->item(i)->text();
            checker_.SetUserWords(list);
        }
        checker_.SaveConfiguration();
    } catch (const platform::Error& error) {
        ui::ShowError(error.message());
    }
    QDialog::accept();
}

// Escape and the window's close button also come here. With changes pending, only Yes discards
// them; any other answer keeps the dialog open.
void TSpellConfigDialog::reject() {
    if (changed_) {
        QMessageBox box(QMessageBox::Question, TAddictSpell::Text(stConfigCaption),
                        TAddictSpell::Text(stExitUnsaved), QMessageBox::Yes | QMessageBox::No,
                        this);
        if (ui::Dialogs::instance().exec(box) != QMessageBox::Yes) return;
    }
    QDialog::reject();
}

}  // namespace spelling
