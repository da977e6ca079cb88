/*
 * Shows a notice bar for the current document when its file was changed, removed or keeps changing
 * on disk, with only the answers that fit that case. Show rebuilds the bar from
 * TOutsideChanges::Notice for the given memo and is re-run on tab changes, on changes to the
 * modified flag and on notices for the current memo. Each button forwards to TOutsideChanges or
 * TDocumentTabs for whatever memo is current at click time, so the buttons never keep a memo of
 * their own. AddButton must run after the constructor installs the horizontal layout, since it
 * appends to layout().
 */
#include "features/changes/ChangeBar.h"

#include "documents/DocumentTabs.h"
#include "documents/OutsideChanges.h"
#include "documents/eSyntaxMemo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace changes {

using documents::TOutsideNotice;

TChangeBar::TChangeBar(documents::TDocumentTabs& documents, documents::TOutsideChanges& changes,
                       QWidget* parent)
    : QFrame(parent), documents_(documents), changes_(changes) {
    setObjectName(QStringLiteral("OutsideChangeBar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setAutoFillBackground(true);
    // Fixed background and text colours so the bar stands out from the documents whatever the
    // style.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc8));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 4, 2);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("OutsideChangeText"));
    text_->setWordWrap(true);
    // Stretch 1 gives the label all the spare width; the buttons keep their own size at the right.
    layout->addWidget(text_, 1);
    reload_ = AddButton("ReloadButton", tr("&Reload"));
    keepMine_ = AddButton("KeepMineButton", tr("&Keep Mine"));
    compare_ = AddButton("CompareButton", tr("Co&mpare"));
    save_ = AddButton("SaveAgainButton", tr("&Save"));
    close_ = AddButton("CloseDocumentButton", tr("&Close"));
    stopWatching_ = AddButton("StopWatchingButton", tr("S&top Watching"));
    keepWatching_ = AddButton("KeepWatchingButton", tr("Keep &Watching"));
    dismiss_ = AddButton("DismissButton", tr("Dismiss"));

    // Looked up on each click, not captured, so a button acts on the document current at that
    // moment.
    auto current = [this] { return documents_.CurrentMemo(); };
    connect(reload_, &QPushButton::clicked, this, [this, current] { changes_.Reload(current()); });
    connect(keepMine_, &QPushButton::clicked, this,
            [this, current] { changes_.KeepMine(current()); });
    connect(compare_, &QPushButton::clicked, this,
            [this, current] { changes_.Compare(current()); });
    connect(save_, &QPushButton::clicked, this, [this, current] {
        documents::TDocumentTabs::ReportSaveFailure(documents_.Save(current()));
    });
    // Close acts on the current tab's index, the way TDocumentTabs closes documents.
    connect(close_, &QPushButton::clicked, this,
            [this] { documents_.CloseDocument(documents_.CurrentIndex()); });
    connect(stopWatching_, &QPushButton::clicked, this,
            [this, current] { changes_.StopWatching(current()); });
    connect(keepWatching_, &QPushButton::clicked, this,
            [this, current] { changes_.KeepWatching(current()); });
    connect(dismiss_, &QPushButton::clicked, this,
            [this, current] { changes_.Dismiss(current()); });

    // The memo the signal carries is the one shown.
    connect(&documents_, &documents::TDocumentTabs::CurrentChanged, this, &TChangeBar::Show);
    // The Changed text depends on whether the document has edits, so a change to the modified flag
    // rebuilds it.
    connect(&documents_, &documents::TDocumentTabs::ModifiedChanged, this,
            [this, current] { Show(current()); });
    connect(&changes_, &documents::TOutsideChanges::NoticeChanged, this,
            [this, current](documents::eSyntaxMemo* memo) {
                // Notices for background documents are ignored until their tab becomes current,
                // when CurrentChanged shows them.
                if (memo == current()) Show(memo);
            });
    // Shows the notice of the document already current, or hides the bar when it has none.
    Show(current());
}

// Appends to the layout made in the constructor, so buttons are laid out in the order they are
// added.
QPushButton* TChangeBar::AddButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    // The keys stay with the document: a click answers, a key press types.
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    return button;
}

QString TChangeBar::Text() const { return text_->text(); }

void TChangeBar::Show(documents::eSyntaxMemo* memo) {
    // No memo counts as no notice, which hides the bar.
    const TOutsideNotice notice = memo ? changes_.Notice(memo) : TOutsideNotice::None;
    // Every button starts hidden, so each case shows only its own answers.
    for (QPushButton* button :
         {reload_, keepMine_, compare_, save_, close_, stopWatching_, keepWatching_, dismiss_})
        button->hide();
    const QString title = memo ? memo->Title() : QString();
    QString text;
    switch (notice) {
        case TOutsideNotice::None:
            hide();
            return;
        case TOutsideNotice::Changed: {
            text = memo->Modified()
                       ? tr("%1 was changed on disk by another program. Your edits are kept "
                            "until you choose.")
                             .arg(title)
                       : tr("%1 was changed on disk by another program.").arg(title);
            const QString reason = changes_.NoticeReason(memo);
            // A reason from TOutsideChanges is appended, so the user learns why no reload
            // happened.
            if (!reason.isEmpty()) text += ' ' + tr("It was not reloaded: %1").arg(reason);
            reload_->show();
            keepMine_->show();
            compare_->show();
            break;
        }
        case TOutsideNotice::Gone:
            text = tr("%1 was removed or moved away on disk by another program.").arg(title);
            save_->show();
            close_->show();
            dismiss_->show();
            break;
        case TOutsideNotice::KeepsChanging:
            text = tr("%1 keeps changing on disk; it is reloaded each time.").arg(title);
            stopWatching_->show();
            keepWatching_->show();
            break;
    }
    text_->setText(text);
    show();
}

}  // namespace changes
