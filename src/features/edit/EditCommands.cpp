#include "features/edit/EditCommands.h"

#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace edit {

TEditCommands::TEditCommands(documents::IMainWindow* window, QAction* undo, QAction* cut,
                             QAction* copy, QAction* paste, QAction* selectAll, QObject* parent)
    : QObject(parent),
      window_(window),
      undo_(undo),
      cut_(cut),
      copy_(copy),
      paste_(paste),
      selectAll_(selectAll) {
    connect(undo_, &QAction::triggered, this, &TEditCommands::DoUndoAction);
    connect(cut_, &QAction::triggered, this, &TEditCommands::Cut1Click);
    connect(copy_, &QAction::triggered, this, &TEditCommands::Copy1Click);
    connect(paste_, &QAction::triggered, this, &TEditCommands::Paste1Click);
    connect(selectAll_, &QAction::triggered, this, &TEditCommands::SelectAll1Click);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &TEditCommands::UpdateClipboardActions);
}

void TEditCommands::DoUndoAction() {
    if (documents::eSyntaxMemo* memo = window_->CurrentMemo()) memo->Undo();
}

void TEditCommands::Cut1Click() {
    if (documents::eSyntaxMemo* memo = window_->CurrentMemo()) memo->cut();
    window_->UpdateClipboardActions();
}

void TEditCommands::Copy1Click() {
    if (documents::eSyntaxMemo* memo = window_->CurrentMemo()) memo->copy();
    window_->UpdateClipboardActions();
}

void TEditCommands::Paste1Click() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!memo || !mime || !mime->hasText()) return;
    if (mime->hasHtml()) {
        // Text copied from a web page: its plain lines, each followed by a line break.
        QString text = mime->text();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
        QStringList lines = text.split('\n');
        if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
        memo->InsertLines(lines);
    } else {
        memo->paste();
    }
    window_->UpdateClipboardActions();
}

void TEditCommands::SelectAll1Click() {
    if (documents::eSyntaxMemo* memo = window_->CurrentMemo()) memo->selectAll();
}

void TEditCommands::UpdateClipboardActions() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    const bool selection = memo && memo->SelectionEnd() > memo->SelectionStart();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    cut_->setEnabled(selection);
    copy_->setEnabled(selection);
    paste_->setEnabled(memo && mime && mime->hasText());
}

void TEditCommands::UpdateUndo() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    undo_->setEnabled(memo && memo->CanUndo());
}

}  // namespace edit
