#pragma once

#include <QObject>

class QAction;
class QPrinter;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
class eSyntaxMemo;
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
    // Writes the document as Save does (an untitled one is given a name first); false
    // when cancelled or failed (a failure is reported).
    bool SaveForHandOff(documents::eSyntaxMemo* memo);
    static QString WhyPrintFailed(const QPrinter& printer);

    void UpdateActions();

    documents::TDocumentTabs& documents_;
    QAction* FilePrintAction;
    QAction* PreviewAction;
    QAction* SendEMailAction;
};

}  // namespace output
