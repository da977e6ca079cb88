/*
 * Builds the explorer side pane, a header with a close button over a page control with bottom
 * tabs, and keeps its visibility, side and width in step with the View commands, the two tool bar
 * side buttons and the settings. Pages come from the action registry at Place::OrganizerPage, both
 * those placed before the pane and those placed later, and stand sorted by their order. Window
 * events drive its life: PanelsReady applies the stored side, width and visibility once the pane
 * sits in its splitter, and Closing writes them back. Visibility changes pair setVisible with
 * ShowExplorerParts, which brings the commands and buttons into line.
 */
#include "features/organizer/OrganizerPane.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"
#include "ui/Pictures.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace organizer {

using ui::Place;

TOrganizerPane::TOrganizerPane(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent),
      documents_(context.documents),
      window_(context.window),
      settings_(context.settings) {
    // Made without a parent: PlaceWidget hands the pane to the window, and the destructor deletes
    // it only when that never happened.
    panelExplorer = new QFrame;
    panelExplorer->setObjectName(QStringLiteral("panelExplorer"));
    auto* layout = new QVBoxLayout(panelExplorer);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    auto* Panel2 = new QFrame(panelExplorer);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The header keeps a fixed 23 pixels, whatever the page control's height.
    Panel2->setFixedHeight(23);
    auto* header = new QHBoxLayout(Panel2);
    header->setContentsMargins(0, 0, 1, 0);
    header->setSpacing(0);
    auto* caption = new QLabel(QStringLiteral("  Explorer"), Panel2);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    caption->setFont(font);
    header->addWidget(caption, 1);
    auto* SpeedButton1 = new QToolButton(Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFixedSize(20, 20);
    SpeedButton1->setIcon(panelExplorer->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    SpeedButton1->setIconSize(QSize(10, 10));
    SpeedButton1->setToolTip(tr("Close"));
    // A picture alone says nothing to a screen reader.
    SpeedButton1->setAccessibleName(tr("Close Explorer"));
    header->addWidget(SpeedButton1);
    layout->addWidget(Panel2);

    PageControl1 = new QTabWidget(panelExplorer);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setMinimumWidth(100);
    // Tabs carry only an icon (AddPage gives them empty text), so the style sheet fixes every tab
    // at 30 by 20 pixels.
    PageControl1->setTabPosition(QTabWidget::South);
    PageControl1->setIconSize(QSize(16, 16));
    PageControl1->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: 30px; height: 20px; padding: 0px; margin: 0px; }"));
    layout->addWidget(PageControl1, 1);
    // Hidden until PanelsReady applies the settings; the filter passes each resize of the pane to
    // panelExplorerResize.
    panelExplorer->hide();
    panelExplorer->installEventFilter(this);

    ui::TActionRegistry& actions = context.actions;
    ViewExplorerAction = actions.Create("ViewExplorerAction", tr("&Show Explorer"));
    ViewExplorerAction->setToolTip(tr("Show File Explorer"));
    ViewExplorerAction->setCheckable(true);
    ExplorerLeftAction = actions.Create("ExplorerLeftAction", tr("Explorer on &Left"));
    ExplorerLeftAction->setToolTip(tr("File Explorer Left"));
    ExplorerLeftAction->setCheckable(true);
    ExplorerLeftAction->setChecked(true);
    buttonExplorerLeft = actions.Create("buttonExplorerLeft", tr("Explorer Left"));
    buttonExplorerRight = actions.Create("buttonExplorerRight", tr("Explorer Right"));
    // One of the two is down while the pane shows; both may be up while it is hidden.
    sideButtons_ = new QActionGroup(this);
    // Starts optional to match the hidden pane; ShowExplorerParts switches it to Exclusive while
    // the pane shows.
    sideButtons_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* button : {buttonExplorerLeft, buttonExplorerRight}) {
        button->setCheckable(true);
        sideButtons_->addAction(button);
    }
    actions.Place(ExplorerLeftAction, Place::ViewMenu, 40);
    actions.Place(ViewExplorerAction, Place::ViewMenu, 50);
    actions.Place(buttonExplorerLeft, Place::ToolBar, 130, false,
                  QStringLiteral("buttonExplorerLeft"));
    actions.Place(buttonExplorerRight, Place::ToolBar, 140, false,
                  QStringLiteral("buttonExplorerRight"));
    actions.PlaceWidget(panelExplorer, Place::SidePane, 0);
    // A page takes the focus in its first view that can.
    actions.AddFocusPane({20,
                          [pages = PageControl1]() -> QWidget* {
                              // The lambda holds the page control, not this; no current page, or
                              // no view on it that takes focus, gives null.
                              QWidget* page = pages->currentWidget();
                              if (!page) return nullptr;
                              for (auto* view : page->findChildren<QAbstractItemView*>())
                                  if (ui::TakesFocus(view)) return view;
                              return nullptr;
                          },
                          PageControl1, PageControl1});

    connect(SpeedButton1, &QToolButton::clicked, this, &TOrganizerPane::ToggleExplorerView);
    connect(ViewExplorerAction, &QAction::triggered, this, &TOrganizerPane::DoViewExplorerAction);
    connect(ExplorerLeftAction, &QAction::triggered, this, &TOrganizerPane::ExplorerLeftClick);
    connect(buttonExplorerLeft, &QAction::triggered, this, &TOrganizerPane::ExplorerLButtonClick);
    connect(buttonExplorerRight, &QAction::triggered, this, &TOrganizerPane::ExplorerRButtonClick);

    // Pages placed before this pane existed, then every page placed later.
    for (const ui::PlacedItem& item : actions.ItemsOf(Place::OrganizerPage))
        if (item.widget) AddPage(item.widget, item.order);
    connect(&actions, &ui::TActionRegistry::WidgetPlaced, this,
            [this](QWidget* widget, Place place, int order) {
                // Only widgets for the organizer place become pages; other placements are ignored.
                if (place == Place::OrganizerPage && widget) AddPage(widget, order);
            });
    connect(&window_.Events(), &documents::TWindowEvents::PanelsReady, this,
            &TOrganizerPane::PanelsReady);
    connect(&window_.Events(), &documents::TWindowEvents::Closing, this, &TOrganizerPane::Closing);
    // Starts in the hidden state: both side buttons up, the page control disabled and the View
    // command unticked.
    ShowExplorerParts(false);
}

TOrganizerPane::~TOrganizerPane() {
    // panelExplorer is a QPointer, so it is null when the window has already deleted the pane;
    // while it has a parent, the parent owns it.
    if (panelExplorer && !panelExplorer->parent()) delete panelExplorer;
}

void TOrganizerPane::AddPage(QWidget* page, int order) {
    // upper_bound keeps pageOrders_ sorted and puts an equal order after the ones already there,
    // so pages sharing an order keep their arrival order: with orders {10, 20}, a new 20 goes to
    // index 2 and a new 15 to index 1.
    const auto at = std::upper_bound(pageOrders_.begin(), pageOrders_.end(), order);
    const int index = int(at - pageOrders_.begin());
    pageOrders_.insert(index, order);
    PageControl1->insertTab(index, page, page->windowIcon(), QString());
    PageControl1->setTabToolTip(index, page->windowTitle());
    PageControl1->tabBar()->setAccessibleTabName(index, page->windowTitle());
}

// isHidden reflects only an explicit hide, so a pane set visible counts as shown even before its
// window appears.
bool TOrganizerPane::IsShown() const { return !panelExplorer->isHidden(); }

// The side is read from the menu command's tick, not from the splitter.
bool TOrganizerPane::IsOnLeft() const { return ExplorerLeftAction->isChecked(); }

QSplitter* TOrganizerPane::Splitter1() const {
    // Null while the pane is not inside a splitter; PlaceOnSide and PanelsReady then leave the
    // layout alone.
    return qobject_cast<QSplitter*>(panelExplorer->parentWidget());
}

void TOrganizerPane::ShowExplorerParts(bool visible) {
    // While shown, one side button must stay down; hidden, both are unticked. Visibility itself is
    // left to the caller.
    sideButtons_->setExclusionPolicy(visible ? QActionGroup::ExclusionPolicy::Exclusive
                                             : QActionGroup::ExclusionPolicy::ExclusiveOptional);
    if (!visible) {
        buttonExplorerLeft->setChecked(false);
        buttonExplorerRight->setChecked(false);
    }
    ViewExplorerAction->setChecked(visible);
    PageControl1->setEnabled(visible);
    if (visible) {
        const documents::eSyntaxMemo* memo = documents_.CurrentMemo();
        // Only a document with a file name makes the explorer move to its folder.
        if (memo && !memo->FileName.isEmpty()) window_.SelectExplorerFolder(memo->FileName);
    }
    UpdateUIState();
}

void TOrganizerPane::ToggleExplorerView() {
    const bool shown = !IsShown();
    panelExplorer->setVisible(shown);  // the splitter's handle goes with it
    ShowExplorerParts(shown);
}

// Triggering toggled the action's own tick, so it is reset to the real state; ShowExplorerParts
// leaves both side buttons up, so the one for the present side is pressed again.
void TOrganizerPane::DoViewExplorerAction() {
    ToggleExplorerView();
    ViewExplorerAction->setChecked(IsShown());
    if (IsShown()) {
        buttonExplorerLeft->setChecked(IsOnLeft());
        buttonExplorerRight->setChecked(!IsOnLeft());
    }
}

void TOrganizerPane::ExplorerLeftClick() {
    // The action toggled itself; the pane's present side decides.
    ExplorerLeftAction->setChecked(!ExplorerLeftAction->isChecked());
    // After the reset, IsOnLeft reports the side before the click, and the pane moves to the other
    // one.
    if (IsOnLeft())
        MoveExplorerRight();
    else
        MoveExplorerLeft();
}

void TOrganizerPane::ExplorerLButtonClick() {
    // A hidden pane is shown first, so one click both opens it and picks its side.
    if (!IsShown()) ToggleExplorerView();
    MoveExplorerLeft();
}

void TOrganizerPane::ExplorerRButtonClick() {
    if (!IsShown()) ToggleExplorerView();
    MoveExplorerRight();
}

void TOrganizerPane::MoveExplorerLeft() {
    // Both moves update the menu tick and the tool button along with the splitter.
    PlaceOnSide(true);
    ExplorerLeftAction->setChecked(true);
    buttonExplorerLeft->setChecked(true);
}

void TOrganizerPane::MoveExplorerRight() {
    PlaceOnSide(false);
    ExplorerLeftAction->setChecked(false);
    // Once the pane has been on the right, the command shows where it would go back to.
    ExplorerLeftAction->setIcon(ui::Picture(22));
    buttonExplorerRight->setChecked(true);
}

void TOrganizerPane::PlaceOnSide(bool left) {
    QSplitter* splitter = Splitter1();
    // No splitter, or the pane already at the wanted end, leaves sizes and stretch as they are.
    if (!splitter) return;
    const int at = splitter->indexOf(panelExplorer);
    const int wanted = left ? 0 : splitter->count() - 1;
    if (at == wanted) return;
    QList<int> sizes = splitter->sizes();
    splitter->insertWidget(wanted, panelExplorer);
    // Reversing the old sizes keeps the pane's width at its new end: a pane at 200 beside an
    // 800-pixel area, {200, 800}, becomes {800, 200} on the right.
    std::reverse(sizes.begin(), sizes.end());
    splitter->setSizes(sizes);
    // A stretch of 0 for the pane sends growth and shrinking of the window to the other widgets.
    for (int i = 0; i < splitter->count(); ++i)
        splitter->setStretchFactor(i, splitter->widget(i) == panelExplorer ? 0 : 1);
}

void TOrganizerPane::panelExplorerResize() {
    const QWidget* main = panelExplorer->window();
    // The pane is its own window only while it has no parent; then there is no main window to
    // measure.
    if (main == panelExplorer) return;
    // Rounded to the nearest, halves to even.
    const double width = main->frameGeometry().width();
    // With a 1000-pixel window frame, the pane may range from 150 to 600 pixels.
    panelExplorer->setMinimumWidth(int(std::lrint(width * 0.15)));
    panelExplorer->setMaximumWidth(int(std::lrint(width * 0.6)));
}

bool TOrganizerPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panelExplorer && event->type() == QEvent::Resize) panelExplorerResize();
    // The filter only watches: every event still reaches the pane.
    return QObject::eventFilter(watched, event);
}

// Changing sides is offered only while the pane shows.
void TOrganizerPane::UpdateUIState() { ExplorerLeftAction->setEnabled(IsShown()); }

// The side, width and visibility that the settings hold.
void TOrganizerPane::PanelsReady() {
    // The move comes first so the pane already stands on its side when the sizes are set, and it
    // ticks the command and button even without a splitter.
    if (settings_.ExplorerOnLeft)
        MoveExplorerLeft();
    else
        MoveExplorerRight();
    if (QSplitter* splitter = Splitter1()) {
        // Before the first show the splitter has no size of its own: the window's counts.
        const int total = qMax(splitter->width(), panelExplorer->window()->width());
        // The stored width is held between 100 and the total less 100, the upper limit never under
        // 100: with a total of 1000, 50 becomes 100 and 950 becomes 900; with a total of 150 the
        // pane gets 100.
        const int pane = qBound(100, settings_.ExplorerWidth, qMax(100, total - 100));
        // The sizes are listed in the splitter's order, so the pane's width goes to its own end.
        splitter->setSizes(settings_.ExplorerOnLeft ? QList<int>{pane, total - pane}
                                                    : QList<int>{total - pane, pane});
    }
    // The first page is current at start, whatever order the pages arrived in.
    if (PageControl1->count() > 0) PageControl1->setCurrentIndex(0);
    panelExplorer->setVisible(settings_.ExplorerShown);
    ShowExplorerParts(settings_.ExplorerShown);
}

void TOrganizerPane::Closing() {
    settings_.ExplorerShown = IsShown();
    settings_.ExplorerOnLeft = IsOnLeft();
    // The width is kept only from a visible pane, so a hidden pane keeps the last width it had
    // while shown.
    if (panelExplorer->isVisible()) settings_.ExplorerWidth = panelExplorer->width();
}

}  // namespace organizer
