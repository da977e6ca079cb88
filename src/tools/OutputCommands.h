#pragma once

#include <QObject>

class QAction;

namespace app {
class IMainWindow;
class TSettings;
}  // namespace app
namespace documents {
class TDocumentTabs;
}

namespace tools {

// Printing, preview in the browser and handing the document to the mail program.
class TOutputCommands : public QObject {
    Q_OBJECT
public:
    TOutputCommands(app::IMainWindow* window, documents::TDocumentTabs* tabs,
                    const app::TSettings* settings, QObject* parent = nullptr);

    // The printout carries no colouring; colouring is on again afterwards, also after a
    // cancelled dialog.
    void DoPrintAction();
    void DoPreviewAction();
    void SendEMailActionExecute();
    // Preview is offered for documents whose title holds "htm".
    void PreviewActionUpdate(QAction* preview);

private:
    // Gives an untitled document a name and writes the document; false when cancelled or
    // failed (a failure is reported).
    bool SaveForHandOff();

    app::IMainWindow* window_;
    documents::TDocumentTabs* tabs_;
    const app::TSettings* settings_;
};

}  // namespace tools
