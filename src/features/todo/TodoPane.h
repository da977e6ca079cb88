#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QTreeWidget;
class QWidget;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
class eSyntaxMemo;
}  // namespace documents
namespace settings {
class TSettings;
}

namespace todo {

// The todo pane under the documents: it shows the current document's notes, newest at
// the top, and writes every edit back into that document at once.
class TTodoPane : public QObject {
    Q_OBJECT
public:
    TTodoPane(const documents::TFeatureContext& context, QObject* parent);
    // The pane goes with the window that took it; one never placed goes with this.
    ~TTodoPane() override;

    QWidget* Pane() const { return pnlTodoList; }
    QTreeWidget* View() const { return ListTodoView1; }

private:
    void Show(documents::eSyntaxMemo* memo);
    void WriteBack();

    documents::TDocumentTabs& documents_;
    const settings::TSettings& settings_;
    QPointer<QWidget> pnlTodoList;
    QTreeWidget* ListTodoView1;
    QPointer<documents::eSyntaxMemo> shown_;
    bool filling_ = false;
};

}  // namespace todo
