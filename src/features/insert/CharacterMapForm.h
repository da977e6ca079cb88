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

    // The character chosen last (status panel 0).
    QString InsCharacter() const;
    std::function<void()> OnInsertCharClick;
    void SetGridFont(const QFont& font);
    // The character of a code, as the grid shows it.
    static QString CharOf(int code);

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
};

}  // namespace insert
