#pragma once

#include <QObject>

class QAction;

namespace settings {
class TSettings;
}
namespace documents {
struct TFeatureContext;
class TDocumentTabs;
}  // namespace documents

namespace output {

// Printing, preview in the browser and handing the document to the mail program.
class TOutputCommands : public QObject {
    Q_OBJECT
public:
    TOutputCommands(const documents::TFeatureContext& context, QObject* parent);

    // The printout carries no colouring; colouring is on again afterwards, also after a
    // cancelled dialog.
    void DoPrintAction();
    void DoPreviewAction();
    void SendEMailActionExecute();
    // Preview is offered for documents whose title holds "htm".
    void PreviewActionUpdate();

private:
    // Gives an untitled document a name and writes the document; false when cancelled or
    // failed (a failure is reported).
    bool SaveForHandOff();

    void UpdateActions();

    documents::TDocumentTabs& documents_;
    const settings::TSettings& settings_;
    QAction* FilePrintAction;
    QAction* PreviewAction;
    QAction* SendEMailAction;
};

}  // namespace output
