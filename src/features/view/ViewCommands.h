#pragma once

#include <QObject>

class QAction;

namespace documents {
struct TFeatureContext;
class IMainWindow;
class TDocumentTabs;
}  // namespace documents
namespace settings {
class TSettings;
}

namespace view {

// The view toggles for gutter, right margin and word wrap, checked exactly when the
// current document shows them, and the customise dialog.
class TViewCommands : public QObject {
    Q_OBJECT
public:
    TViewCommands(const documents::TFeatureContext& context, QObject* parent);

    void GutterActionExecute();
    void DoRMarginAction();
    void WordWrap1Click();
    // The current document's customise dialog; errors are logged, not shown.
    void DoCustomize();
    // The toggles from the current document's options.
    void SyncViewActions();

private:
    void UpdateActions();

    documents::TDocumentTabs& documents_;
    documents::IMainWindow& window_;
    settings::TSettings& settings_;
    QAction* GutterAction;
    QAction* RMarginAction;
    QAction* WordWrapAction;
    QAction* ViewOptionsAction;
    QAction* PageSetupAction;
};

}  // namespace view
