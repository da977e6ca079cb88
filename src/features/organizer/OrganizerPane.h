#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QAction;
class QActionGroup;
class QSplitter;
class QTabWidget;
class QWidget;

namespace documents {
struct TFeatureContext;
class IMainWindow;
class TDocumentTabs;
}  // namespace documents
namespace settings {
class TSettings;
}

namespace organizer {

// The organizer pane beside the documents: a header with a close button over a page
// control. Other subsystems add their pages by placing a widget at
// ui::Place::OrganizerPage (its window icon is the tab's picture, its window title the
// tip); the pages stand in their order whenever they are placed. The pane shows, hides and
// changes sides through the View commands and the two side buttons of the tool bar.
class TOrganizerPane : public QObject {
    Q_OBJECT
public:
    TOrganizerPane(const documents::TFeatureContext& context, QObject* parent);
    ~TOrganizerPane() override;

    QWidget* Pane() const { return panelExplorer; }
    QTabWidget* Pages() const { return PageControl1; }
    bool IsShown() const;
    bool IsOnLeft() const;

    void ToggleExplorerView();
    void ShowExplorerParts(bool visible);
    void MoveExplorerLeft();
    void MoveExplorerRight();
    // The width limits follow the main window's width at every size change of the pane.
    void panelExplorerResize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddPage(QWidget* page, int order);
    void DoViewExplorerAction();
    void ExplorerLeftClick();
    void ExplorerLButtonClick();
    void ExplorerRButtonClick();
    void UpdateUIState();
    QSplitter* Splitter1() const;
    void PlaceOnSide(bool left);
    void PanelsReady();
    void Closing();

    documents::TDocumentTabs& documents_;
    documents::IMainWindow& window_;
    settings::TSettings& settings_;
    QPointer<QWidget> panelExplorer;  // the window takes it over
    QTabWidget* PageControl1;
    QList<int> pageOrders_;
    QAction* ViewExplorerAction;
    QAction* ExplorerLeftAction;
    QAction* buttonExplorerLeft;
    QAction* buttonExplorerRight;
    QActionGroup* sideButtons_;
};

}  // namespace organizer
