#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QDropEvent;
class QLabel;
class QMimeData;
class QTabWidget;
class QWidget;

namespace documents {
struct TFeatureContext;
class IMainWindow;
class TDocumentTabs;
class eSyntaxMemo;
}  // namespace documents

namespace dnd {

// The drags that meet at the document area: files dropped from the desktop or a file
// manager (on the tabs, the strips or a document's text) open as documents; a file from
// the explorer list or a document or workspace from the workspace tree opens where it is
// dropped; and the picture above the tabs drags the current document out as a file.
class TDragDrop : public QObject {
    Q_OBJECT
public:
    TDragDrop(const documents::TFeatureContext& context, QObject* parent);
    ~TDragDrop() override;

    // Whether a drag with this data may drop on the document area.
    static bool Accepts(const QMimeData* data);
    // Opens what the data carries; false when it carries nothing for the document area.
    bool Drop(const QMimeData* data);
    void FilesDropped(const QStringList& files);
    // Prepares the current document's copy and runs the drag; false when no drag ran.
    bool DragImageMouseDown();
    // Writes the current document's copy for a drag out, after removing the last one;
    // empty (and said why) when there is none to make.
    QString PrepareDragFile();
    // The copy of the last drag out; empty when none was made.
    const QString& DragFile() const { return dragFile_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(documents::eSyntaxMemo* memo);
    void ForgetDragFile();

    documents::TDocumentTabs& documents_;
    documents::IMainWindow& window_;
    QWidget* area_ = nullptr;
    QLabel* dragImage_ = nullptr;
    QString dragFile_;
};

}  // namespace dnd
