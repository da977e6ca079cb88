#pragma once

#include <QObject>
#include <QPointer>
#include <QToolButton>

class QAction;
class QActionGroup;
class QMenu;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
class IMainWindow;
}  // namespace documents

namespace encoding {

// The current document's encoding and line breaks: shown in the status bar, where a click
// offers to reopen or save it in another encoding and to change its line breaks; the same
// commands stand in the File menu.
class TEncodingCommands : public QObject {
    Q_OBJECT
public:
    TEncodingCommands(const documents::TFeatureContext& context, QObject* parent);
    ~TEncodingCommands() override;

    QToolButton* EncodingButton() const { return encodingButton_; }
    QToolButton* LineBreakButton() const { return lineBreakButton_; }
    void ReopenWithEncoding();
    void SaveWithEncoding();

private:
    void Update();

    documents::TDocumentTabs& documents_;
    documents::IMainWindow& window_;
    QAction* ReopenEncodingAction;
    QAction* SaveEncodingAction;
    QMenu* encodingMenu_;
    QMenu* lineBreakMenu_;
    QActionGroup* lineBreaks_;
    QPointer<QToolButton> encodingButton_;  // the status bar takes them over
    QPointer<QToolButton> lineBreakButton_;
};

}  // namespace encoding
