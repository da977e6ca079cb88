#pragma once

#include <QStatusBar>

class QLabel;

namespace app {

// The status bar's four panels: line, position, insert mode, and messages of long
// operations.
class TStatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusPanels(QWidget* parent = nullptr);

    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);

    // "Line 12 of 340", "Pos: 7", "Insert" / "Overwrite".
    void ShowCaret(int line, int lineCount, int column, bool insertMode);
    // "Line ", "Pos: " and a blank.
    void ShowNoDocument();
    // Panel 3, which long work's progress covers while it runs.
    QWidget* MessagePanel() const;

private:
    QLabel* panels_[4] = {};
};

}  // namespace app
