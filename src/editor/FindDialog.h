#pragma once

#include "editor/TextMatcher.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace editor {

// The editor's own modeless Find dialog; one per document.
class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent);

    void SetFindText(const QString& text);
    QString FindText() const;
    TSearchOptions Options() const;
    QLineEdit* TextEdit() const { return text_; }
    QCheckBox* MatchCaseBox() const { return matchCase_; }
    QCheckBox* WholeWordBox() const { return wholeWord_; }
    QCheckBox* RegexBox() const { return regex_; }
    // Why the pattern cannot be used; hidden while it can.
    QLabel* ErrorLabel() const { return error_; }
    QRadioButton* UpButton() const { return up_; }
    QPushButton* FindNextButton() const { return findNext_; }

signals:
    void FindNext(const QString& text, const editor::TSearchOptions& options, bool down);

private:
    void Check();

    QLineEdit* text_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QLabel* error_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
    QPushButton* findNext_ = nullptr;
};

// Shows under a pattern field why the pattern cannot be used, and says whether it can.
bool ShowPatternError(QLabel* label, const QString& text, const TSearchOptions& options);

}  // namespace editor
