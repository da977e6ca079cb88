#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace spelling {

class TAddictSpell;
class TSpellCheck;

// The spell dialog: shows the word the check stopped at and acts on it; the check goes
// on until the end (accepted) or Cancel (rejected). It keeps clear of the word it shows.
class TSpellDialog : public QDialog {
    Q_OBJECT
public:
    TSpellDialog(TSpellCheck& check, TAddictSpell& checker, QWidget* parent);

    QLabel* ProblemLabel;
    QLineEdit* WordEdit;
    QLineEdit* ReplaceEdit;
    QListWidget* SuggestionList;
    QLabel* WordCount;
    QPushButton* IgnoreButton;
    QPushButton* IgnoreAllButton;
    QPushButton* ChangeButton;
    QPushButton* ChangeAllButton;
    QPushButton* AddButton;
    QPushButton* AutoCorrectButton;  // only with an auto-correct list
    QPushButton* DeleteButton;
    QPushButton* SuggestButton;
    QPushButton* UndoButton;
    QPushButton* OptionsButton;
    QPushButton* HelpButton;
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Runs an answer, then walks on to the next word or ends.
    void Answer(const std::function<void()>& action);
    void ShowWord();
    void KeepClear(bool first);

    TSpellCheck& check_;
    TAddictSpell& checker_;
    bool placed_ = false;
};

// The configuration: dictionaries and the visible options; OK keeps them in the
// configuration file.
class TSpellConfigDialog : public QDialog {
    Q_OBJECT
public:
    TSpellConfigDialog(TAddictSpell& checker, QWidget* parent);

    QListWidget* MainList;
    QListWidget* UserList;
    QComboBox* AddWordsTo;
    // The installed dictionaries by language: the one chosen becomes the main dictionary.
    QComboBox* LanguageBox;
    // The words of the user dictionary that words are added to.
    QListWidget* WordList;
    QLineEdit* NewWord;
    QPushButton* AddWordButton;
    QPushButton* RemoveWordButton;
    QList<QCheckBox*> OptionBoxes;  // one per option bit, hidden when not visible

    void accept() override;
    void reject() override;

private:
    void AddMain();
    void AddUser(bool create);
    void RefreshAddTo();
    void MarkMissing();

    TAddictSpell& checker_;
    bool changed_ = false;
    bool wordsChanged_ = false;
};

}  // namespace spelling
