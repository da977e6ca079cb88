/*
 * Keeps one process-wide Dialogs object through which modal dialogs run. instance() creates the
 * real one on first use, and install() swaps in another, such as a ScriptedDialogs whose queued
 * handlers answer dialogs in order.
 */
#include "ui/Dialogs.h"

#include <QDialog>
#include <QMessageBox>

namespace ui {
namespace {
std::unique_ptr<Dialogs>& current() {
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}
}  // namespace

Dialogs& Dialogs::instance() {
    auto& d = current();
    // After install(nullptr) the slot is empty, so the next call creates a fresh RealDialogs.
    if (!d) d = std::make_unique<RealDialogs>();
    return *d;
}

std::unique_ptr<Dialogs> Dialogs::install(std::unique_ptr<Dialogs> dialogs) {
    auto previous = std::move(current());
    current() = std::move(dialogs);
    return previous;
}

int RealDialogs::exec(QDialog& dialog) { return dialog.exec(); }

int ScriptedDialogs::exec(QDialog& dialog) {
    // Counted before the queue is checked, so unexpected dialogs add to shownCount too.
    ++shown_;
    if (pending_.empty()) {
        if (onUnexpected) onUnexpected(describe(dialog));
        return QDialog::Rejected;
    }
    // Handlers are used first in, first out, and each answers exactly one dialog.
    Handler handler = std::move(pending_.front());
    pending_.pop_front();
    return handler(dialog);
}

QString ScriptedDialogs::describe(QDialog& dialog) {
    QString text = QStringLiteral("dialog \"%1\"").arg(dialog.windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) text += QStringLiteral(": ") + box->text();
    return text;
}

}  // namespace ui
