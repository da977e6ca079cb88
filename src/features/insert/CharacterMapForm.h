#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace insert {

// Picks characters of codes 0 to 255 (as Windows-1252) from a 32 x 8 grid; several can
// be inserted before the form closes.
class TCharacterMapForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kColumns = 32;
    static constexpr int kRows = 8;

    explicit TCharacterMapForm(QWidget* parent = nullptr);

    // The character chosen last, as it is inserted (status panel 0 shows it as the grid
    // does); empty for code 0, which inserts nothing.
    QString InsCharacter() const;
    std::function<void()> OnInsertCharClick;
    void SetGridFont(const QFont& font);
    // The character a code stands for, as it is inserted.
    static QString CharOf(int code);
    // The same as the grid shows it: control codes as their pictures (U+2400...).
    static QString DisplayOf(int code);

    QLineEdit* Edit1;
    QPushButton* SpeedButton1;  // Insert
    QPushButton* SpeedButton2;  // Cancel
    QTableWidget* StringGrid1;
    QLabel* Panel[3];

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int row, int column);
    void InsertChar();

    QString chosen_;
};

}  // namespace insert
