/*
 * Stands in for the main window in document tests: each override records its argument or bumps a
 * counter, and the tests read the public fields afterwards. OpenDocument and DoSave always report
 * success, and CurrentMemo returns whatever a test put in current.
 */
#pragma once

#include "documents/MainWindow.h"

#include <QString>
#include <QStringList>

// A main window that only counts and records what the subsystems ask of it.
class FakeMainWindow : public documents::IMainWindow {
public:
    documents::eSyntaxMemo* CurrentMemo() const override { return current; }
    bool OpenDocument(const QString& fileName) override {
        opened << fileName;
        return true;
    }
    void ActivateDocument(int index) override { activated = index; }
    // The comma operator counts the save, then returns true.
    bool DoSave() override { return ++saves, true; }

    void UpdateUIState() override { ++uiUpdates; }
    void UpdateStatusBar() override { ++statusUpdates; }
    void UpdateClipboardActions() override {}
    void SyncViewActions() override {}
    void SetStatusMessage(const QString& text) override { statusMessage = text; }
    void ShowError(const QString& text) override { errors << text; }
    void SelectExplorerFolder(const QString& path) override { explorerFolder = path; }

    documents::eSyntaxMemo* current = nullptr;
    QStringList opened;
    // Stays -1 until ActivateDocument is called.
    int activated = -1;
    int saves = 0;
    int uiUpdates = 0;
    int statusUpdates = 0;
    QString statusMessage;
    QStringList errors;
    QString explorerFolder;
};
