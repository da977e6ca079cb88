#pragma once

#include "editor/TextMatcher.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace find {

// The main window's modeless find-and-replace dialog. It keeps its texts and options
// between openings; its buttons only say what the user asked for.
class TReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget* parent);

    QString FindText() const;
    QString ReplaceText() const;
    bool MatchCase() const;
    bool WholeWord() const;
    bool Down() const;
    bool Regex() const;
    editor::TSearchOptions Options() const;
    // Replace All keeps to a selection of more than one line.
    bool SelectionOnly() const;
    // Shows the dialog, or brings it to the front, with the search text ready to type over.
    void Open();

    QLineEdit* FindEdit() const { return findText_; }
    QLineEdit* ReplaceEdit() const { return replaceText_; }
    QCheckBox* MatchCaseBox() const { return matchCase_; }
    QCheckBox* WholeWordBox() const { return wholeWord_; }
    QCheckBox* RegexBox() const { return regex_; }
    QCheckBox* SelectionOnlyBox() const { return selectionOnly_; }
    QLabel* ErrorLabel() const { return error_; }
    QRadioButton* UpButton() const { return up_; }
    QRadioButton* DownButton() const { return down_; }
    QPushButton* FindNextButton() const { return findNext_; }
    QPushButton* ReplaceButton() const { return replace_; }
    QPushButton* ReplaceAllButton() const { return replaceAll_; }

signals:
    void Find();
    void Replace(bool all);

private:
    void Check();

    QLineEdit* findText_ = nullptr;
    QLineEdit* replaceText_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QCheckBox* selectionOnly_ = nullptr;
    QLabel* error_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
    QPushButton* findNext_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* replaceAll_ = nullptr;
};

}  // namespace find
