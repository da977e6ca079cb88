#include "features/view/ViewCommands.h"

#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Error.h"

#include <QAction>

namespace view {

using editor::smoShowGutter;
using editor::smoShowRMargin;
using editor::smoWordWrap;

TViewCommands::TViewCommands(documents::IMainWindow* window, QAction* gutter, QAction* margin,
                             QAction* wrap, QObject* parent)
    : QObject(parent), window_(window), gutter_(gutter), margin_(margin), wrap_(wrap) {
    for (QAction* a : {gutter_, margin_, wrap_}) a->setCheckable(true);
    connect(gutter_, &QAction::triggered, this, &TViewCommands::GutterActionExecute);
    connect(margin_, &QAction::triggered, this, &TViewCommands::DoRMarginAction);
    connect(wrap_, &QAction::triggered, this, &TViewCommands::WordWrap1Click);
}

void TViewCommands::GutterActionExecute() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    bool wasHidden = true;
    if (memo) {
        wasHidden = !(memo->Options() & smoShowGutter);
        try {
            memo->SetOption(smoShowGutter, wasHidden);
        } catch (const platform::Error& e) {
            window_->ShowError(e.message());
        }
    }
    gutter_->setChecked(wasHidden);
}

void TViewCommands::DoRMarginAction() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    if (!memo) return;
    const bool shown = !(memo->Options() & smoShowRMargin);
    margin_->setChecked(shown);
    memo->SetOption(smoShowRMargin, shown);
}

void TViewCommands::WordWrap1Click() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    if (!memo) return;
    memo->SetOption(smoWordWrap, !(memo->Options() & smoWordWrap));
    wrap_->setChecked(memo->Options() & smoWordWrap);
}

void TViewCommands::WordWrapActionUpdate() {
    if (documents::eSyntaxMemo* memo = window_->CurrentMemo())
        wrap_->setChecked(memo->Options() & smoWordWrap);
}

void TViewCommands::DoCustomize() {
    try {
        if (documents::eSyntaxMemo* memo = window_->CurrentMemo()) memo->Customize();
        SyncViewActions();
    } catch (const std::exception&) {
    }
}

void TViewCommands::SyncViewActions() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    if (!memo) return;
    margin_->setChecked(memo->Options() & smoShowRMargin);
    gutter_->setChecked(memo->Options() & smoShowGutter);
    wrap_->setChecked(memo->Options() & smoWordWrap);
}

}  // namespace view
