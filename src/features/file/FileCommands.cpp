#include "features/file/FileCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MRUFileList.h"
#include "documents/eSyntaxMemo.h"
#include "ui/ActionRegistry.h"

#include <QAction>
#include <QMenu>

namespace file {

using documents::TDocumentTabs;
using ui::Place;

TFileCommands::TFileCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent), documents_(context.documents) {
    ui::TActionRegistry& actions = context.actions;
    FileNewAction = actions.Create("FileNewAction", tr("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    FileOpenAction =
        actions.Create("FileOpenAction", tr("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    FileCloseAction =
        actions.Create("FileCloseAction", tr("&Close"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    CloseAllAction = actions.Create("CloseAllAction", tr("C&lose All"),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4));
    FileSaveAction =
        actions.Create("FileSaveAction", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSaveAsAction =
        actions.Create("FileSaveAsAction", tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::Key_A));
    RevertAction = actions.Create("RevertAction", tr("Revert"));
    FileNewAction->setToolTip(tr("New"));
    FileOpenAction->setToolTip(tr("Open"));
    FileSaveAction->setToolTip(tr("Save"));

    MRUFileList1 = new QMenu(tr("Recent &Files"));
    MRUFileList1->setObjectName(QStringLiteral("MRUFileList1"));
    documents_.RecentFiles()->AttachMenu(MRUFileList1);

    actions.Place(FileNewAction, Place::FileMenu, 10);
    actions.Place(FileOpenAction, Place::FileMenu, 20);
    actions.Place(FileCloseAction, Place::FileMenu, 30);
    actions.Place(CloseAllAction, Place::FileMenu, 40);
    actions.Place(FileSaveAction, Place::FileMenu, 50, true);
    actions.Place(FileSaveAsAction, Place::FileMenu, 60);
    actions.Place(RevertAction, Place::FileMenu, 70);
    actions.PlaceMenu(MRUFileList1, Place::FileMenu, 100, true);
    actions.Place(FileNewAction, Place::ToolBar, 10);
    actions.Place(FileOpenAction, Place::ToolBar, 20);
    actions.Place(FileSaveAction, Place::ToolBar, 30);
    actions.Place(FileSaveAction, Place::TabsPopup, 10);
    actions.Place(FileSaveAsAction, Place::TabsPopup, 20);
    actions.Place(FileCloseAction, Place::TabsPopup, 30);

    connect(FileNewAction, &QAction::triggered, &documents_, &TDocumentTabs::New1Click);
    connect(FileOpenAction, &QAction::triggered, &documents_, &TDocumentTabs::Open1Click);
    connect(FileSaveAction, &QAction::triggered, &documents_, &TDocumentTabs::Save1Click);
    connect(FileSaveAsAction, &QAction::triggered, &documents_, &TDocumentTabs::Saveas1Click);
    connect(FileCloseAction, &QAction::triggered, &documents_, &TDocumentTabs::Close1Click);
    connect(CloseAllAction, &QAction::triggered, &documents_, &TDocumentTabs::DoCloseAll);
    connect(RevertAction, &QAction::triggered, this,
            [this] { documents_.DoRevertAction(RevertAction); });

    for (auto signal :
         {&TDocumentTabs::CurrentChanged, &TDocumentTabs::ModifiedChanged, &TDocumentTabs::Renamed})
        connect(&documents_, signal, this, &TFileCommands::UpdateActions);
    RevertAction->setEnabled(false);
    UpdateActions();
}

TFileCommands::~TFileCommands() { delete MRUFileList1; }

void TFileCommands::UpdateActions() {
    const bool d = documents_.CurrentMemo() != nullptr;
    for (QAction* action : {FileCloseAction, CloseAllAction, FileSaveAsAction})
        action->setEnabled(d);
    documents_.FileSaveActionUpdate(FileSaveAction);
    documents_.RevertActionUpdate(RevertAction);
}

}  // namespace file
