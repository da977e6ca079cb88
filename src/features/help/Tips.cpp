/*
 * Holds the default tip texts and a TTips component that shows them in a modal "Tip of the Day"
 * box. Execute picks the first tip to show and builds the dialog on the stack. It colours the
 * panel for light or dark desktops, then blocks until the box closes. The Next button cycles
 * through TipsToShow. The check box writes ShowAtStartUp as it is toggled and passes each change
 * on to the optional OnShowAgainCheckBoxClick callback.
 */
#include "features/help/Tips.h"

#include "ui/Colours.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace help {

// The list is a function-local static, built on the first call and used as the starting TipsToShow
// of every TTips.
const QStringList& DefaultTips() {
    static const QStringList tips = {
        QStringLiteral("You can quickly open a workspace by dragging the workspace's icon over "
                       "the document tab area and dropping it."),
        QStringLiteral("You can create a shortcut to a document by dragging the Scrivlet icon "
                       "(just above the document you are editing) and dropping it in the "
                       "desired folder or your Window's desktop"),
        QStringLiteral("You can open a file for editing in Scrivlet by dragging it from the "
                       "Window's Explorer or from your desktop and dropping it in the Open "
                       "Documents tabs area."),
        QStringLiteral("You can paste the contents of an entire disk file into your document "
                       "without opening it first.  Just select Insert|Document from Scrivlet's "
                       "Edit menu."),
        QStringLiteral("Scrivlet's Multiple Backup Versions feature allows you to maintain "
                       "multiple versions of your document.  See the Options dialog under "
                       "Scrivlet's View dropdown menu and Online help for more info."),
        QStringLiteral("Scrivlet's Code Templates feature allows you to insert multiple lines of "
                       "text into your document with just a single keystroke.  See the "
                       "Customize dialog under Scrivlet's View menu and Online help for more "
                       "info."),
        QStringLiteral("You can view your HTML document within your browser quickly by "
                       "selecting the Preview menu item under Scrivlet's File menu or pressing "
                       "the Preview toolbar button.  No need to save your file first."),
        QStringLiteral("You can quickly place or remove a bookmark by clicking the mouse pointer "
                       "in the document gutter at the desired location."),
        QStringLiteral("Use Scrivlet's Todo List feature to keep a list of tasks to do for each "
                       "document or keep track of changes you have made.  Select Todo List "
                       "under Scrivlet's View menu to toggle the Todo list on and off."),
        QStringLiteral("Wish you could make Scrivlet work a little differently?  Use the Key "
                       "Assignments feature to customize Scrivlet to work the way you want.  "
                       "See the Customize dialog under Scrivlet's View menu and Online help for "
                       "more info."),
        QStringLiteral("Use CTL+SHIFT+F4 accelerator key combination to close all opened files."),
        QStringLiteral("Use CTL+G acceletor key combination to quickly jump to a line number."),
    };
    return tips;
}

// These are defaults only; a caller may replace the colour, font or tip list before calling
// Execute.
TTips::TTips()
    : PanelsColor(QColor::fromRgb(255, 255, 222)),
      TipsHelpFont(QStringLiteral("Tahoma")),
      TipsToShow(DefaultTips()) {
    TipsHelpFont.setBold(true);
    TipsHelpFont.setPointSize(8);
}

void TTips::Execute() {
    // With no tips, no dialog appears and FirstTip is left unchanged.
    if (TipsToShow.isEmpty()) return;
    // FirstTip wraps by modulo, so 14 with 12 tips starts at index 2. When FirstTip is negative,
    // bounded gives a random index from 0 to size minus 1.
    int index = FirstTip >= 0 ? FirstTip % TipsToShow.size()
                              : int(QRandomGenerator::global()->bounded(TipsToShow.size()));
    // The reset means a chosen FirstTip applies only to the next Execute; later calls start at a
    // random tip.
    FirstTip = -1;

    QDialog dialog(Owner);
    // The help commands look for a direct child dialog with this name to reject it when the main
    // window hides.
    dialog.setObjectName(QStringLiteral("Tips1"));
    dialog.setWindowTitle(QStringLiteral("Tip of the Day"));
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* panel = new QFrame(&dialog);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setAutoFillBackground(true);
    // On a dark desktop the pale panel would glare and its text take the desktop's light ink.
    const bool dark = ui::IsDarkPalette();
    // On a dark palette the panel colour is passed through DarkPaper; otherwise it is used as
    // given.
    const QColor back = dark ? ui::DarkPaper(PanelsColor) : PanelsColor;
    // The starting ink, black or its dark-palette form, is handed to ReadableInk together with the
    // chosen background.
    const QColor ink = ui::ReadableInk(dark ? ui::DarkInk(Qt::black) : QColor(Qt::black), back);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Text, ink);
    panel->setPalette(palette);
    auto* picture = new QLabel(panel);
    picture->setPixmap(TipsPicture.pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    auto* heading = new QLabel(QStringLiteral("Did you know..."), panel);
    heading->setFont(TipsHelpFont);
    auto* text = new QLabel(panel);
    text->setObjectName(QStringLiteral("TipText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The minimum height keeps the panel from shrinking when a short tip is shown.
    text->setMinimumHeight(110);
    auto* words = new QVBoxLayout;
    words->addWidget(heading);
    words->addWidget(text, 1);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(picture, 0, Qt::AlignTop);
    panelLayout->addLayout(words, 1);

    auto* showAgain = new QCheckBox(ShowAgainCaption, &dialog);
    showAgain->setObjectName(QStringLiteral("ShowAgainCheckBox"));
    showAgain->setChecked(ShowAtStartUp);
    auto* next = new QPushButton(NextCaption, &dialog);
    next->setObjectName(QStringLiteral("NextButton"));
    // With auto-default off, Enter goes to the default Close button rather than to Next.
    next->setAutoDefault(false);
    auto* close = new QPushButton(CloseCaption, &dialog);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showAgain, 1);
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    dialog.resize(420, 230);

    // The lambdas capture index and text by reference. This is valid only because exec below
    // blocks within this frame until the dialog closes.
    auto show = [&] { text->setText(TipsToShow.at(index)); };
    show();
    QObject::connect(next, &QPushButton::clicked, &dialog, [&] {
        // The index wraps around: with 12 tips, index 11 goes to 0.
        index = (index + 1) % TipsToShow.size();
        show();
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    // ShowAtStartUp changes on every toggle, not only when the box closes, and the callback runs
    // only if one is set.
    QObject::connect(showAgain, &QCheckBox::toggled, &dialog, [this](bool checked) {
        ShowAtStartUp = checked;
        if (OnShowAgainCheckBoxClick) OnShowAgainCheckBoxClick(checked);
    });
    // The dialog and all its child widgets are destroyed when Execute returns.
    ui::Dialogs::instance().exec(dialog);
}

}  // namespace help
