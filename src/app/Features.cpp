/*
 * Creates one object for each feature, each given the shared context and owner. No pointer is kept
 * here, so whatever each feature does after this call it must set up while it is created.
 * Afterwards the objects are reached only through owner.
 */
#include "app/Features.h"

#include "features/bookmarks/BookmarkCommands.h"
#include "features/changes/ChangeCommands.h"
#include "features/dnd/DragDrop.h"
#include "features/edit/EditCommands.h"
#include "features/encoding/EncodingCommands.h"
#include "features/explorer/ExplorerPage.h"
#include "features/file/FileCommands.h"
#include "features/find/FindCommands.h"
#include "features/help/HelpCommands.h"
#include "features/insert/InsertCommands.h"
#include "features/options/OptionsCommands.h"
#include "features/organizer/OrganizerPane.h"
#include "features/output/OutputCommands.h"
#include "features/scrapbook/ScrapbookCommands.h"
#include "features/spelling/SpellingCommands.h"
#include "features/todo/TodoPane.h"
#include "features/view/ViewCommands.h"
#include "features/workspaces/WorkSpaceCommands.h"

namespace app {

// Each line builds one feature; adding a feature to the program means adding one more line here.
void RegisterFeatures(const documents::TFeatureContext& context, QObject* owner) {
    new file::TFileCommands(context, owner);
    new edit::TEditCommands(context, owner);
    new view::TViewCommands(context, owner);
    new output::TOutputCommands(context, owner);
    new todo::TTodoPane(context, owner);
    new options::TOptionsCommands(context, owner);
    new help::THelpCommands(context, owner);
    new insert::TInsertCommands(context, owner);
    new spelling::TSpellingCommands(context, owner);
    new organizer::TOrganizerPane(context, owner);
    new explorer::TExplorerPage(context, owner);
    new workspaces::TWorkSpaceCommands(context, owner);
    new dnd::TDragDrop(context, owner);
    new find::TFindCommands(context, owner);
    new bookmarks::TBookmarkCommands(context, owner);
    new scrapbook::TScrapbookCommands(context, owner);
    new changes::TChangeCommands(context, owner);
    new encoding::TEncodingCommands(context, owner);
}

}  // namespace app
