#include "app/Features.h"

#include "features/edit/EditCommands.h"
#include "features/file/FileCommands.h"
#include "features/insert/InsertCommands.h"
#include "features/output/OutputCommands.h"
#include "features/scrapbook/ScrapbookCommands.h"
#include "features/spelling/SpellingCommands.h"
#include "features/todo/TodoPane.h"
#include "features/view/ViewCommands.h"

namespace app {

void RegisterFeatures(const documents::TFeatureContext& context, QObject* owner) {
    new file::TFileCommands(context, owner);
    new edit::TEditCommands(context, owner);
    new view::TViewCommands(context, owner);
    new output::TOutputCommands(context, owner);
    new todo::TTodoPane(context, owner);
    new insert::TInsertCommands(context, owner);
    new spelling::TSpellingCommands(context, owner);
    new scrapbook::TScrapbookCommands(context, owner);
}

}  // namespace app
