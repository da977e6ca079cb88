/*
 * Builds the options dialog's Advanced page and carries out its tools. Create Shortcut asks first,
 * writes a desktop launcher and, if the box is ticked, a menu entry through the desktop helpers,
 * then reports each path. Restore Defaults and Clear History only ask and emit a signal for the
 * dialog to act on. ShowMenuTick and FollowMenuTick pair up around the dialog: the first sets the
 * menu check box from what is on disk, the second makes the disk match the box when OK is pressed.
 */
#include "features/options/AdvancedPage.h"

#include "documents/DocumentsLog.h"
#include "features/options/ShellRegistration.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace options {
namespace {

// A word-wrapped label, so long explanations fit the column beside their button.
QLabel* Explanation(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TAdvancedPage::TAdvancedPage(QWidget* parent) : QWidget(parent) {
    auto* page = this;
    setObjectName(QStringLiteral("tabAdvanced"));
    // The buttons are made without a parent; adding them to the grid below reparents them to the
    // page.
    bCreateShortcut = new QPushButton(QStringLiteral("Create Shortcut"));
    bCreateShortcut->setObjectName(QStringLiteral("bCreateShortcut"));
    cbAddToStartMenu = new QCheckBox(QStringLiteral("Add to Start menu"));
    cbAddToStartMenu->setObjectName(QStringLiteral("cbAddToStartMenu"));
    bRestoreDefaults = new QPushButton(QStringLiteral("Restore Defaults"));
    bRestoreDefaults->setObjectName(QStringLiteral("bRestoreDefaults"));
    bClearHistory = new QPushButton(QStringLiteral("Clear History"));
    bClearHistory->setObjectName(QStringLiteral("bClearHistory"));

    auto* grid = new QGridLayout(page);
    grid->addWidget(bCreateShortcut, 0, 0, Qt::AlignTop);
    grid->addWidget(
        Explanation(QStringLiteral("Creates a shortcut to Scrivlet and places it on your "
                                   "desktop."),
                    page),
        0, 1);
    grid->addWidget(cbAddToStartMenu, 1, 1);
    grid->addWidget(bRestoreDefaults, 2, 0, Qt::AlignTop);
    auto* restore = new QVBoxLayout;
    restore->addWidget(Explanation(QStringLiteral("Restores all settings to the default values "
                                                  "set when Scrivlet was installed."),
                                   page));
    restore->addWidget(Explanation(QStringLiteral("Note that any previous default settings or "
                                                  "custom page settings will be lost."),
                                   page));
    grid->addLayout(restore, 2, 1);
    grid->addWidget(bClearHistory, 3, 0, Qt::AlignTop);
    grid->addWidget(
        Explanation(QStringLiteral("Clears the list of recently opened files which appear in "
                                   "the Recent Files list under the File drop down menu."),
                    page),
        3, 1);
    // Row 4 takes all spare height, keeping the tools packed at the top; column 1 takes spare
    // width for the explanations.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(16);

    connect(bCreateShortcut, &QPushButton::clicked, this, &TAdvancedPage::bCreateShortcutClick);
    connect(bRestoreDefaults, &QPushButton::clicked, this, &TAdvancedPage::bRestoreDefaultsClick);
    connect(bClearHistory, &QPushButton::clicked, this, &TAdvancedPage::bClearHistoryClick);
}

void TAdvancedPage::bCreateShortcutClick() {
    if (ui::Confirm(QStringLiteral("Create a shortcut to Scrivlet?"), ui::ConfirmButtons::YesNo) !=
        QMessageBox::Yes)
        return;
    CreateShortcuts(cbAddToStartMenu->isChecked());
    // Nothing here enables the button again, so one confirmed press is all the page allows.
    bCreateShortcut->setEnabled(false);
}

void TAdvancedPage::CreateShortcuts(bool addToStartMenu) {
    // Named by the application title; a launcher of that name is replaced. The user learns
    // where it went, or why not.
    QStringList written;
    QStringList failed;
    QString note;
    // Each path lands in exactly one list: written on success, or failed with the helper's reason.
    auto write = [&](const QString& path) {
        QString reason;
        if (desktop::WriteLauncher(path, &reason))
            written << path;
        else
            failed << QStringLiteral("%1: %2").arg(path, reason);
    };
    const QString onDesktop = desktop::DesktopShortcutPath();
    // A missing desktop folder is reported as a failure, not created.
    if (QFileInfo(onDesktop).dir().exists())
        write(onDesktop);
    else
        failed << QStringLiteral("%1: there is no desktop folder").arg(onDesktop);
    if (addToStartMenu) {
        const QString installed = desktop::InstalledMenuEntry();
        // The menu entry is written only when no installed entry exists; otherwise the final
        // message just says where the installed one is.
        if (installed.isEmpty())
            write(desktop::MenuShortcutPath());
        else
            note = QStringLiteral("\n\nScrivlet is in the applications menu already (%1).")
                       .arg(installed);
    }
    // On any failure, the error box lists the failures and then what was written, such as a failed
    // desktop path followed by a written menu path, and no success message appears.
    if (!failed.isEmpty()) {
        qCWarning(lcFeatures) << "shortcut not written:" << failed;
        for (const QString& path : written) failed << QStringLiteral("%1: written").arg(path);
        ui::ShowError(QStringLiteral("The shortcut to Scrivlet could not be written."),
                      ui::ListForBox(failed));
        return;
    }
    // On success, a beep and a message naming every written path, plus the note about an installed
    // menu entry if there was one.
    QApplication::beep();
    ui::Inform(QStringLiteral("The shortcut to Scrivlet was written to:\n") + written.join(u'\n') +
               note);
}

// The menu tick shows whether Scrivlet is in the applications menu: ticked and fixed when
// its installed entry puts it there, else ticked when the entry this program wrote is.
void TAdvancedPage::ShowMenuTick() {
    const QString installed = desktop::InstalledMenuEntry();
    // Ticked when either the installed entry or this program's own menu launcher exists.
    cbAddToStartMenu->setChecked(!installed.isEmpty() ||
                                 QFileInfo::exists(desktop::MenuShortcutPath()));
    // With an installed entry the box is disabled, so FollowMenuTick leaves the menu alone.
    cbAddToStartMenu->setEnabled(installed.isEmpty());
    cbAddToStartMenu->setToolTip(
        installed.isEmpty() ? QString()
                            : QStringLiteral("Scrivlet's installed entry shows it in the menu (%1)")
                                  .arg(installed));
}

// OK leaves the menu as ticked: the entry written, or the one this program wrote removed.
void TAdvancedPage::FollowMenuTick() {
    // A disabled box means an installed entry governs the menu; nothing is written or removed.
    if (!cbAddToStartMenu->isEnabled()) return;
    const QString path = desktop::MenuShortcutPath();
    QString reason;
    if (cbAddToStartMenu->isChecked()) {
        // An existing launcher is kept as it is; only a missing one is written.
        if (!QFileInfo::exists(path) && !desktop::WriteLauncher(path, &reason))
            ui::ShowError(QStringLiteral("The shortcut to Scrivlet could not be written."),
                          QStringLiteral("%1: %2").arg(path, reason));
    } else if (!desktop::RemoveMenuShortcut(&reason)) {
        // A failed removal is reported with the menu path and the helper's reason.
        ui::ShowError(QStringLiteral("The menu entry of Scrivlet could not be removed."),
                      QStringLiteral("%1: %2").arg(path, reason));
    }
}

void TAdvancedPage::bRestoreDefaultsClick() {
    if (ui::Confirm(QStringLiteral("Restore Scrivlet default settings?"),
                    ui::ConfirmButtons::YesNo) != QMessageBox::Yes)
        return;
    // The page restores nothing itself; whatever is connected to the signal does.
    emit RestoreDefaultsConfirmed();
    // Disabled after one confirmed restore, so it cannot be asked for twice from the same page.
    bRestoreDefaults->setEnabled(false);
}

void TAdvancedPage::bClearHistoryClick() {
    if (ui::Confirm(QStringLiteral("Clear list of recently opened files?"),
                    ui::ConfirmButtons::YesNo) != QMessageBox::Yes)
        return;
    // Unlike Restore Defaults, this button stays enabled after use.
    emit ClearHistoryConfirmed();
}

}  // namespace options
