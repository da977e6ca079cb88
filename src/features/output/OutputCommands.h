#pragma once

#include <QObject>

class QAction;
class QPrinter;
class QsciPrinter;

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
    // Writes a modified document as Save does (an untitled one is given a name first);
    // false when cancelled or failed (a failure is reported). One whose file holds its
    // text is left as it is.
    bool SaveForHandOff(documents::eSyntaxMemo* memo);
    // Prints the document; why it failed, or a null text.
    static QString Print(documents::eSyntaxMemo& memo, QsciPrinter& printer);
    static QString WhyPrintFailed(const QPrinter& printer);

    void UpdateActions();

    documents::TDocumentTabs& documents_;
    QAction* FilePrintAction;
    QAction* PreviewAction;
    QAction* SendEMailAction;
};

}  // namespace output
