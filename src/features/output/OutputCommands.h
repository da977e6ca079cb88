#pragma once

#include <QObject>

class QAction;

namespace settings {
class TSettings;
}
namespace documents {
class IMainWindow;
class TDocumentTabs;
}

namespace output {

// Printing, preview in the browser and handing the document to the mail program.
class TOutputCommands : public QObject {
    Q_OBJECT
public:
    TOutputCommands(documents::IMainWindow* window, documents::TDocumentTabs* tabs,
                    const settings::TSettings* settings, QObject* parent = nullptr);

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

    documents::IMainWindow* window_;
    documents::TDocumentTabs* tabs_;
    const settings::TSettings* settings_;
};

}  // namespace output
