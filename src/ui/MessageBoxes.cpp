/*
 * Builds the program's message boxes on one private helper. The helper creates a QMessageBox over
 * the active window and runs it through the Dialogs seam, so scripted tests can answer these boxes
 * too. Closing a box yields its escape button. ListForBox shortens long lists for a box's detail,
 * and InstallNoticeBoxes routes the platform layer's notices into error boxes.
 */
#include "ui/MessageBoxes.h"

#include "platform/Log.h"
#include "ui/Dialogs.h"

#include <QApplication>

namespace ui {
namespace {

QMessageBox::StandardButton run(const QString& caption, const QString& text, QMessageBox::Icon icon,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton escape,
                                const QString& detail = QString()) {
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    if (!detail.isEmpty()) box.setInformativeText(detail);
    box.setEscapeButton(escape);
    // Runs through the Dialogs seam instead of box.exec(), so an installed ScriptedDialogs answers
    // in place of the user.
    const int result = Dialogs::instance().exec(box);
    // A box closed without pressing a button counts as its escape button, so callers always get
    // one of the buttons that was offered.
    if (result == QDialog::Rejected || result == QMessageBox::NoButton) return escape;
    return QMessageBox::StandardButton(result);
}

}  // namespace

void InstallNoticeBoxes() {
    // Every notice from the platform layer becomes an error box, with no detail text.
    platform::SetNoticeHandler([](const QString& text) { ShowError(text); });
}

QString ListForBox(const QStringList& lines) {
    constexpr qsizetype kShownLines = 20;
    constexpr qsizetype kLineChars = 200;
    QStringList shown;
    for (qsizetype i = 0; i < lines.size() && i < kShownLines; ++i) {
        // Each line is cut to 201 characters first. That is enough to tell whether it was longer
        // than 200, so a line of exactly 200 keeps no end mark, while one of 250 shows 200
        // characters plus the mark.
        QString line = lines[i].left(kLineChars + 1);
        // A break inside a name would make a line of its own.
        line.replace(u'\n', QChar(0x21B5)).replace(u'\r', QChar(0x21B5));
        if (line.size() > kLineChars) line = line.left(kLineChars) + QChar(0x2026);
        shown << line;
    }
    // With 25 lines, the first 20 are shown and then "(and 5 more)".
    if (lines.size() > kShownLines)
        shown << QStringLiteral("(and %1 more)").arg(lines.size() - kShownLines);
    return shown.join(u'\n');
}

void ShowError(const QString& text, const QString& detail) {
    run(QStringLiteral("Scrivlet Error"), text, QMessageBox::NoIcon, QMessageBox::Ok,
        QMessageBox::Ok, detail);
}

QMessageBox::StandardButton Confirm(const QString& text, ConfirmButtons buttons) {
    switch (buttons) {
        case ConfirmButtons::YesNo:
            return run(QStringLiteral("Confirm"), text, QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        case ConfirmButtons::YesNoCancel:
            return run(QStringLiteral("Confirm"), text, QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                       QMessageBox::Cancel);
        case ConfirmButtons::OkCancel:
            // OkCancel leaves the switch and takes the Ok/Cancel box below it.
            break;
    }
    return run(QStringLiteral("Confirm"), text, QMessageBox::Question,
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
}

void Inform(const QString& text) {
    run(QStringLiteral("Information"), text, QMessageBox::Information, QMessageBox::Ok,
        QMessageBox::Ok);
}

void ShowMessage(const QString& text, const QString& caption) {
    run(caption, text, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace ui
