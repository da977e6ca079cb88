/*
 * Maps picture indexes and action object names to SVG icons compiled in as Qt resources. Both
 * lookups scan a fixed table from the top and load the first matching row's file through
 * FromResource, which first makes sure the resource bundle is registered. An index or name without
 * a row yields a null QIcon.
 */
#include "ui/Pictures.h"

#include <QLatin1StringView>

#include <mutex>

// The resources live in the static core library; without this reference the linker would drop
// them from any program that does not mention them itself.
static void InitPictureResources() {
    // call_once registers the resource bundle once, however many pictures are asked for and from
    // wherever.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(pictures); });
}

namespace ui {
namespace {

// Drawn as SVG so they stay sharp on high-density screens; Qt's SVG icon engine renders them.
QIcon FromResource(const char* name) {
    InitPictureResources();
    // The table's file entry becomes the part between the folder and the suffix: "edit-undo" loads
    // ":/pictures/edit-undo.svg".
    return QIcon(QStringLiteral(":/pictures/%1.svg").arg(QLatin1StringView(name)));
}

// One row of the index table: an image-list index and the picture's file name, without folder or
// suffix.
struct IndexedPicture {
    int index;
    const char* file;
};

// Indexes are sparse. Two of them, 22 and 25, load the same file.
constexpr IndexedPicture kPictures[] = {
    {7, "view-large-icons"},
    {8, "view-small-icons"},
    {9, "view-list"},
    {10, "view-report"},
    {16, "bookmark-goto"},
    {22, "explorer-right"},  // taken by "Explorer on Left" while the pane sits on the right
    {25, "explorer-right"},
    {26, "explorer-left"},
    {27, "document-drag"},
    {33, "read-only"},
    {35, "scrap"},
    {36, "workspaces"},
    {37, "scrapbook"},
    {38, "workspace"},
    {39, "workspace-document"},
    {41, "scrapbook-tab"},
    {42, "file-explorer"},
    {50, "file-gone"},  // a document whose file was removed or moved away
};

// One row of the action table: an object name and the picture's file name, without folder or
// suffix.
struct NamedPicture {
    const char* name;
    const char* file;
};

// Keys are matched exactly, case included. Several names share a file, such as "FindNextAction"
// and "buttonFindNext", so an action and its tool button get the same picture.
constexpr NamedPicture kActionPictures[] = {
    {"FileNewAction", "document-new"},
    {"FileOpenAction", "document-open"},
    {"FileSaveAction", "document-save"},
    {"FileSaveAsAction", "document-save-as"},
    {"FileCloseAction", "document-close"},
    {"FilePrintAction", "document-print"},
    {"PreviewAction", "document-preview"},
    {"SendEMailAction", "mail-send"},
    {"UndoAction", "edit-undo"},
    {"RedoAction", "edit-redo"},
    {"CutAction", "edit-cut"},
    {"CopyAction", "edit-copy"},
    {"PasteAction", "edit-paste"},
    {"FindAction", "edit-find"},
    {"FindNextAction", "edit-find-next"},
    {"buttonFindNext", "edit-find-next"},
    {"ReplaceAction", "edit-replace"},
    {"AddBookmarkAction", "bookmark-add"},
    {"GotoBookMarkAction", "bookmark-goto"},
    {"GutterAction", "view-gutter"},
    {"RMarginAction", "view-right-margin"},
    {"WordWrapAction", "view-word-wrap"},
    {"ViewExplorerAction", "view-explorer"},
    {"ExplorerLeftAction", "explorer-left"},
    {"buttonExplorerLeft", "explorer-left"},
    {"buttonExplorerRight", "explorer-right"},
    {"LargeIconAction", "view-large-icons"},
    {"SmallIconAction", "view-small-icons"},
    {"ListAction", "view-list"},
    {"ReportAction", "view-report"},
    {"ToDoListAction", "todo-list"},
    {"SpellAction", "spelling"},
    {"ThesaurusAction", "thesaurus"},
    {"GotoLineAction", "goto-line"},
    {"OptionsAction", "options"},
    {"ViewOptionsAction", "customize"},
    {"InsertDocAction", "insert-document"},
    {"CharMapAction", "character-map"},
    {"InsertWebCharAction", "web-character"},
    {"InsertTimeDateAction", "insert-date-time"},
    {"InsertHTMLColorAction", "html-color"},
    {"SaveWorkspaceAction", "workspace-save"},
    {"RestoreWorkspaceAction", "workspace-restore"},
    {"CopytoSBAction", "scrapbook-copy"},
    {"PasteFromSB", "scrapbook-paste"},
    {"Contents1", "help-contents"},
    {"Tipsmnu", "help-tips"},
    {"TavrixontheWeb1", "help-web"},
    {"About1", "help-about"},
};

}  // namespace

QIcon Picture(int index) {
    // A linear scan of the 18 rows, in which the first row with the index wins.
    for (const auto& picture : kPictures) {
        if (picture.index == index) return FromResource(picture.file);
    }
    return {};
}

QIcon ActionPicture(const QString& actionName) {
    for (const auto& picture : kActionPictures) {
        // The comparison is exact, so "undoaction" finds no row and yields a null icon.
        if (actionName == QLatin1StringView(picture.name)) return FromResource(picture.file);
    }
    return {};
}

// The program's icon is the resource file named "scrivlet", loaded like any other picture.
QIcon ApplicationIcon() { return FromResource("scrivlet"); }

}  // namespace ui
