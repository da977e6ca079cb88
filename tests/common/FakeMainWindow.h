#pragma once

#include "documents/MainWindow.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A main window that only records what the subsystems ask of it.
class FakeMainWindow : public documents::IMainWindow {
public:
    void SetStatusMessage(const QString& text) override {
        statusMessage = text;
        messages << text;
    }
    void ShowError(const QString& text) override {
        errors << text;
        if (errorsFail) ADD_FAILURE() << "error shown: " << text.toStdString();
    }
    void SelectExplorerFolder(const QString& path) override {
        explorerFolder = path;
        explorerFolders << path;
    }

    QString statusMessage;  // the latest
    QStringList messages;   // every one, in order
    QStringList errors;
    QString explorerFolder;  // the latest
    QStringList explorerFolders;
    bool errorsFail = false;  // an error shown fails the test
};
