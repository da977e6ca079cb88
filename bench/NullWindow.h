#pragma once

#include "documents/MainWindow.h"

// A window that shows nothing: benchmarks of the documents' work without a form around it.
class NullWindow : public documents::IMainWindow {
public:
    void SetStatusMessage(const QString&) override {}
    void ShowError(const QString&) override {}
    void SelectExplorerFolder(const QString&) override {}
};
