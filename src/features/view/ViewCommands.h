#pragma once

#include <QObject>

class QAction;

namespace documents {
class IMainWindow;
}

namespace view {

// The view toggles for gutter, right margin and word wrap: checked exactly when the
// current document shows them.
class TViewCommands : public QObject {
    Q_OBJECT
public:
    TViewCommands(documents::IMainWindow* window, QAction* gutter, QAction* margin, QAction* wrap,
                  QObject* parent = nullptr);

    void GutterActionExecute();
    void DoRMarginAction();
    void WordWrap1Click();
    void WordWrapActionUpdate();
    // The current document's customise dialog; errors are swallowed.
    void DoCustomize();
    // The toggles from the current document's options.
    void SyncViewActions();

private:
    documents::IMainWindow* window_;
    QAction* gutter_;
    QAction* margin_;
    QAction* wrap_;
};

}  // namespace view
