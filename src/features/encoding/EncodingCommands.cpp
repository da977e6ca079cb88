/*
 * Builds the commands that reopen or save the current document in another encoding, plus a
 * checkable group of three line-break choices. The same actions appear in the File menu and in the
 * menus of two status-bar tool buttons. Update runs once at construction and again whenever the
 * document tabs report a new current document, a rename, a change of modified state or a change of
 * current state. It enables the commands only while a document is current and refreshes the button
 * texts and the checked line break. The menus have no parent and are deleted here; each button is
 * deleted only if nothing has adopted it.
 */
#include "features/encoding/EncodingCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/EncodingChoice.h"
#include "documents/EncodingMemory.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Error.h"
#include "ui/ActionRegistry.h"
#include "ui/MessageBoxes.h"
#include "ui/Progress.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

#include <utility>

namespace encoding {

using documents::eSyntaxMemo;
using documents::TDocumentTabs;

TEncodingCommands::TEncodingCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent), documents_(context.documents), window_(context.window) {
    ui::TActionRegistry& actions = context.actions;
    ReopenEncodingAction = actions.Create("ReopenEncodingAction", tr("Reopen with Encodin&g..."));
    SaveEncodingAction = actions.Create("SaveEncodingAction", tr("Save wit&h Encoding..."));

    lineBreakMenu_ = new QMenu(tr("Line &Breaks"));
    lineBreakMenu_->setObjectName(QStringLiteral("LineBreakMenu"));
    lineBreaks_ = new QActionGroup(this);
    // Each with a letter of its own: CRLF, LF, CR.
    for (const auto& [lineBreak, letter] :
         {std::pair{"\r\n", 0}, std::pair{"\n", 0}, std::pair{"\r", 1}}) {
        QString label = documents::LineBreakLabel(lineBreak);
        // The second value of each pair is the position where the mnemonic "&" goes, so 1 puts it
        // before the label's second character.
        label.insert(letter, u'&');
        QAction* action = lineBreakMenu_->addAction(tr("Line breaks: %1").arg(label));
        action->setCheckable(true);
        // The raw line-break bytes are kept as the action's data; both the triggered handler and
        // Update compare them with memo->LineBreak().
        action->setData(QByteArray(lineBreak));
        lineBreaks_->addAction(action);
    }
    connect(lineBreaks_, &QActionGroup::triggered, this, [this](QAction* action) {
        eSyntaxMemo* memo = documents_.CurrentMemo();
        // Picking the line break the document already uses does nothing, so SetLineBreaks runs
        // only for a real change.
        if (!memo || memo->LineBreak() == action->data().toByteArray()) return;
        memo->SetLineBreaks(action->data().toByteArray());
    });

    actions.Place(ReopenEncodingAction, ui::Place::FileMenu, 75, true);
    actions.Place(SaveEncodingAction, ui::Place::FileMenu, 76);
    actions.PlaceMenu(lineBreakMenu_, ui::Place::FileMenu, 77);

    // The encoding button's menu holds the same two actions as the File menu, so a click there
    // runs the same slots.
    encodingMenu_ = new QMenu;
    encodingMenu_->addAction(ReopenEncodingAction);
    encodingMenu_->addAction(SaveEncodingAction);
    // InstantPopup makes a press open the menu directly; the buttons have no click action of their
    // own.
    auto statusButton = [](const char* name, QMenu* menu, const QString& tip) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMenu(menu);
        button->setToolTip(tip);
        return button;
    };
    encodingButton_ = statusButton("EncodingButton", encodingMenu_, tr("Encoding"));
    lineBreakButton_ = statusButton("LineBreakButton", lineBreakMenu_, tr("Line breaks"));
    actions.PlaceWidget(encodingButton_, ui::Place::StatusBar, 20);
    actions.PlaceWidget(lineBreakButton_, ui::Place::StatusBar, 30);

    connect(ReopenEncodingAction, &QAction::triggered, this,
            &TEncodingCommands::ReopenWithEncoding);
    connect(SaveEncodingAction, &QAction::triggered, this, &TEncodingCommands::SaveWithEncoding);
    for (auto signal :
         {&TDocumentTabs::CurrentChanged, &TDocumentTabs::Renamed, &TDocumentTabs::ModifiedChanged})
        connect(&documents_, signal, this, &TEncodingCommands::Update);
    connect(&documents_, &TDocumentTabs::CurrentStateChanged, this, &TEncodingCommands::Update);
    // Sets the enabled state and texts before any tab signal has arrived.
    Update();
}

TEncodingCommands::~TEncodingCommands() {
    // QPointer yields null if a button was already destroyed; a button with a parent is left for
    // that parent to delete.
    for (QToolButton* button : {encodingButton_.data(), lineBreakButton_.data()})
        if (button && !button->parent()) delete button;
    delete encodingMenu_;
    delete lineBreakMenu_;
}

void TEncodingCommands::Update() {
    const eSyntaxMemo* memo = documents_.CurrentMemo();
    // Reopening needs a file to read again, so a document without a file name can only use Save
    // with Encoding.
    ReopenEncodingAction->setEnabled(memo && !memo->FileName.isEmpty());
    SaveEncodingAction->setEnabled(memo);
    lineBreakMenu_->setEnabled(memo);
    encodingButton_->setVisible(memo);
    lineBreakButton_->setVisible(memo);
    if (!memo) return;
    const QString encoding = documents::EncodingLabel(*memo);
    if (encodingButton_->text() != encoding) encodingButton_->setText(encoding);
    const QByteArray lineBreak = memo->LineBreak();
    const QString label = documents::LineBreakLabel(lineBreak);
    // The checks are reset only when the label changes, e.g. after switching from LF to CRLF the
    // group checks the CRLF action.
    if (lineBreakButton_->text() != label) {
        lineBreakButton_->setText(label);
        for (QAction* action : lineBreaks_->actions())
            action->setChecked(action->data().toByteArray() == lineBreak);
    }
}

void TEncodingCommands::ReopenWithEncoding() {
    eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo || memo->FileName.isEmpty()) return;
    const auto chosen = documents::ChooseEncoding(tr("Reopen with Encoding"), memo->Encoding());
    // An empty result means the encoding dialog was cancelled.
    if (!chosen) return;
    // Only a modified document needs the confirmation; an unmodified one is reloaded straight
    // away.
    if (memo->Modified() &&
        ui::Confirm(
            memo->Title() + tr(" has changed. Reopening it discards the changes. Continue?"),
            ui::ConfirmButtons::YesNo) != QMessageBox::Yes)
        return;
    try {
        // The progress object lives only inside the try, so it is gone before any status message
        // or error box appears.
        ui::TProgress progress(tr("Opening %1").arg(memo->Title()), 0, true);
        // The file is reloaded in its current long-line mode, decoded with the chosen encoding's
        // name.
        memo->LoadDocument(memo->FileName, &progress, memo->LongLineMode(), chosen->Name);
    } catch (const ui::ECancelled&) {
        window_.SetStatusMessage(tr("Opening %1 cancelled").arg(memo->Title()));
        return;
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
        return;
    }
    // The encoding is remembered only after a successful load; a cancelled or failed load returns
    // before this point.
    documents::RememberEncoding(memo->FileName, chosen->Name);
    if (memo->KeepsBytes())
        window_.SetStatusMessage(tr("%1 is not valid %2: its bytes are kept as they are")
                                     .arg(memo->Title(), chosen->Name));
    Update();
}

void TEncodingCommands::SaveWithEncoding() {
    eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    const auto chosen = documents::ChooseEncoding(tr("Save with Encoding"), memo->Encoding());
    if (!chosen) return;
    // The encoding is set before saving so the file is written in it, and Update refreshes the
    // status button even if the save then fails.
    memo->SetEncoding(*chosen);
    Update();
    TDocumentTabs::ReportSaveFailure(documents_.Save(memo));
}

}  // namespace encoding
