#pragma once

#include "documents/WindowEvents.h"
#include "documents/WindowServices.h"

#include <QString>

class QLabel;
class QMenu;
class QWidget;

namespace documents {

// What the subsystems may ask of the main window, and no more. The documents themselves
// are reached through TDocumentTabs. TForm1 implements it; tests fake it.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    // Status panel 3; an empty text clears it.
    virtual void SetStatusMessage(const QString& text) = 0;
    virtual void ShowError(const QString& text) = 0;
    // Moves the explorer to the folder of a file (or to a folder).
    virtual void SelectExplorerFolder(const QString& path) = 0;
    // The parent of the subsystems' dialogs; none in a window that shows none.
    virtual QWidget* DialogParent() const { return nullptr; }
    // The picture on the file-name strip that drags the current document's file out; none
    // in a window without one.
    virtual QLabel* DragHandle() const { return nullptr; }
    // The context menu of every editor; none by default.
    virtual QMenu* DocumentPopup() const { return nullptr; }
    // The area that shows the documents (the file-name strip, the tabs, the panes under
    // them); none in a window without one.
    virtual QWidget* DocumentArea() const { return nullptr; }
    // Whether the start-up steps still run; the window may be up meanwhile (for the
    // progress of a file named on the command line). StartUpEnded follows.
    virtual bool StartingUp() const { return false; }

    TWindowEvents& Events() { return events_; }
    TWindowServices& Services() { return services_; }

private:
    TWindowEvents events_;
    TWindowServices services_;
};

}  // namespace documents
