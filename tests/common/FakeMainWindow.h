#pragma once

#include "documents/MainWindow.h"

#include <QString>
#include <QStringList>

// A main window that only records what the subsystems ask of it.
class FakeMainWindow : public documents::IMainWindow {
public:
    void SetStatusMessage(const QString& text) override { statusMessage = text; }
    void ShowError(const QString& text) override { errors << text; }
    void SelectExplorerFolder(const QString& path) override { explorerFolder = path; }

    QString statusMessage;
    QStringList errors;
    QString explorerFolder;
};
