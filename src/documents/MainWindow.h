#pragma once

#include <QString>

class QMenu;

namespace documents {
class eSyntaxMemo;
}

namespace documents {

// The operations of the main window that the subsystems call. TForm1 implements it;
// tests fake it.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    virtual documents::eSyntaxMemo* CurrentMemo() const = 0;
    virtual bool OpenDocument(const QString& fileName) = 0;
    virtual void ActivateDocument(int index) = 0;
    virtual bool DoSave() = 0;

    virtual void UpdateUIState() = 0;
    virtual void UpdateStatusBar() = 0;
    virtual void UpdateClipboardActions() = 0;
    virtual void SyncViewActions() = 0;
    virtual void SetStatusMessage(const QString& text) = 0;
    virtual void ShowError(const QString& text) = 0;
    // Moves the explorer to the folder of a file (or to a folder).
    virtual void SelectExplorerFolder(const QString& path) = 0;
    // The context menu of every editor; none by default.
    virtual QMenu* DocumentPopup() const { return nullptr; }
};

}  // namespace documents
