#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QStringList>

#include <functional>

class QWidget;

namespace help {

// The tip-of-the-day component: its settings and the dialog it shows. The dialog shows
// one tip at a time, starting at a random one, with a next-tip button and the check box
// that decides whether it comes up at start.
class TTips {
public:
    TTips();

    // The option "show at start-up": the check box's state when the dialog opens.
    bool ShowAtStartUp = true;
    QString ShowAgainCaption = QStringLiteral("&Show this dialog box next time");
    QString NextCaption = QStringLiteral("&Next tip");
    QString CloseCaption = QStringLiteral("&Close");
    QColor PanelsColor;
    QFont TipsHelpFont;
    QIcon TipsPicture;
    QStringList TipsToShow;
    std::function<void(bool checked)> OnShowAgainCheckBoxClick;
    // The window the dialog belongs to; it goes when that window closes.
    QWidget* Owner = nullptr;

    // Runs the dialog through the dialog seam.
    void Execute();
    // The tip shown first by the next Execute; random unless set.
    int FirstTip = -1;
};

// The twelve tips, in order.
const QStringList& DefaultTips();

}  // namespace help
