#pragma once

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

namespace insert {

// Picks HTML entities and special characters from a short list; the form stays open
// so several can be inserted.
class TWebCharForm : public QDialog {
    Q_OBJECT
public:
    explicit TWebCharForm(QWidget* parent = nullptr);

    // The list's items: a label and the inserted text in parentheses.
    static QStringList Items();

    const QString& InsertString() const { return insertString_; }
    std::function<void()> OnInsertWebChar;

    QListWidget* ListBox1;
    QPushButton* Button1;  // Insert
    QPushButton* Button2;  // Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    void InsertItem();

    QString insertString_;
};

}  // namespace insert
