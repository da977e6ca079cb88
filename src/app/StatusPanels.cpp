/*
 * Builds a status bar of four sunken labels and keeps pointers to them, so callers set panel text
 * by index. The caret view and the no-document view fill panels 0 to 2, and panel 3, the only one
 * that stretches, carries messages and hosts progress.
 */
#include "app/StatusPanels.h"

#include <QLabel>

namespace app {
namespace {

// Minimum widths of panels 0 to 3; SetPanelText grows a panel past its entry when the text needs
// it, never below it.
constexpr int kWidths[4] = {139, 130, 130, 250};

}  // namespace

TStatusPanels::TStatusPanels(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setFixedHeight(23);
    setSizeGripEnabled(true);
    const QString initial[4] = {QStringLiteral("Line: "), QStringLiteral("Pos: "), QString(),
                                QString()};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(initial[i], this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(3, 0, 3, 0);
        label->setMinimumWidth(kWidths[i]);
        if (i == 2) label->setAlignment(Qt::AlignCenter);
        // Stretch 1 on panel 3 alone, so any spare width goes to the message panel.
        addWidget(label, i == 3 ? 1 : 0);
        panels_[i] = label;
    }
}

// The index must be 0 to 3: panels_ holds exactly four labels.
QString TStatusPanels::PanelText(int index) const { return panels_[index]->text(); }

void TStatusPanels::SetPanelText(int index, const QString& text) {
    QLabel* panel = panels_[index];
    panel->setText(text);
    // Wider when the text needs it ("Line 143631 of 143631"): a narrow window squeezes a
    // panel down to its minimum, never below.
    panel->setMinimumWidth(qMax(kWidths[index], panel->sizeHint().width()));
}

void TStatusPanels::ShowCaret(int line, int lineCount, int column, bool insertMode) {
    SetPanelText(0, QStringLiteral("Line %1 of %2").arg(line).arg(lineCount));
    SetPanelText(1, QStringLiteral("Pos: %1").arg(column));
    SetPanelText(2, insertMode ? QStringLiteral("Insert") : QStringLiteral("Overwrite"));
}

QWidget* TStatusPanels::MessagePanel() const { return panels_[3]; }

void TStatusPanels::ShowNoDocument() {
    SetPanelText(0, QStringLiteral("Line "));
    SetPanelText(1, QStringLiteral("Pos: "));
    SetPanelText(2, QStringLiteral(" "));
}

}  // namespace app
