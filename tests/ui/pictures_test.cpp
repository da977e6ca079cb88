/*
 * Checks the picture lookups by numeric index, by action name and for the application icon.
 * Renders draws an icon at a given size and accepts it only when the pixmap has exactly that size
 * and some pixel is not fully transparent, so a missing or empty image fails. The tests cover the
 * known indices and names, unknown ones giving null icons, and actions whose picture must match an
 * indexed one exactly.
 */
#include "ui/Pictures.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <utility>

namespace {

// True when the icon renders at Size x Size with at least one visible pixel.
::testing::AssertionResult Renders(const QIcon& icon, int size) {
    // A null icon fails at once, as there is nothing to draw.
    if (icon.isNull()) return ::testing::AssertionFailure() << "null icon";
    const QImage image = icon.pixmap(size, size).toImage();
    // QIcon::pixmap can return a smaller pixmap than asked when no larger image exists, so the
    // size is checked before scanning.
    if (image.size() != QSize(size, size)) {
        return ::testing::AssertionFailure()
               << "rendered " << image.width() << "x" << image.height();
    }
    // Stops at the first pixel with non-zero alpha; only an all-transparent image is scanned to
    // the end.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "fully transparent";
}

// Action object names expected to carry a picture; lookup is by exact name, as the unknown-name
// test shows for a changed case or a trailing space.
const char* const kPicturedActions[] = {"FileNewAction",
                                        "FileOpenAction",
                                        "FileSaveAction",
                                        "FileSaveAsAction",
                                        "FileCloseAction",
                                        "FilePrintAction",
                                        "PreviewAction",
                                        "SendEMailAction",
                                        "UndoAction",
                                        "RedoAction",
                                        "CutAction",
                                        "CopyAction",
                                        "PasteAction",
                                        "FindAction",
                                        "FindNextAction",
                                        "buttonFindNext",
                                        "ReplaceAction",
                                        "AddBookmarkAction",
                                        "GotoBookMarkAction",
                                        "GutterAction",
                                        "RMarginAction",
                                        "WordWrapAction",
                                        "ViewExplorerAction",
                                        "ExplorerLeftAction",
                                        "buttonExplorerLeft",
                                        "buttonExplorerRight",
                                        "LargeIconAction",
                                        "SmallIconAction",
                                        "ListAction",
                                        "ReportAction",
                                        "ToDoListAction",
                                        "SpellAction",
                                        "ThesaurusAction",
                                        "GotoLineAction",
                                        "OptionsAction",
                                        "ViewOptionsAction",
                                        "InsertDocAction",
                                        "CharMapAction",
                                        "InsertWebCharAction",
                                        "InsertTimeDateAction",
                                        "InsertHTMLColorAction",
                                        "SaveWorkspaceAction",
                                        "RestoreWorkspaceAction",
                                        "CopytoSBAction",
                                        "PasteFromSB",
                                        "Contents1",
                                        "Tipsmnu",
                                        "TavrixontheWeb1",
                                        "About1"};

TEST(Pictures, EveryNamedIndexHasAPicture) {
    // Each index must draw at both 16 and 32 pixels.
    for (int index : {7, 8, 9, 10, 16, 22, 25, 26, 27, 33, 35, 36, 37, 38, 39, 41, 42, 50}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(Renders(ui::Picture(index), 16));
        EXPECT_TRUE(Renders(ui::Picture(index), 32));
    }
}

TEST(Pictures, EveryPicturedActionHasAPicture) {
    for (const char* name : kPicturedActions) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Renders(ui::ActionPicture(QString::fromLatin1(name)), 16));
    }
}

// The window and the task bar show it at every size a desktop asks for.
TEST(Pictures, TheApplicationIconRenders) {
    for (int size : {16, 32, 48, 128}) EXPECT_TRUE(Renders(ui::ApplicationIcon(), size)) << size;
}

TEST(Pictures, UnknownOnesAreNull) {
    // Indices between the known ones, such as 11, 34 and 43, as well as 0, negative and
    // out-of-range values give null icons.
    for (int index : {-1, 0, 11, 34, 43, 99}) EXPECT_TRUE(ui::Picture(index).isNull()) << index;
    for (const char* name : {"", "NoSuchAction", "fileNewAction", "FileNewAction "}) {
        EXPECT_TRUE(ui::ActionPicture(QString::fromLatin1(name)).isNull()) << name;
    }
}

// The list-style actions and their tool buttons must look alike wherever they appear.
TEST(Pictures, ActionsShareTheirIndexedPicture) {
    const std::pair<const char*, int> pairs[] = {{"LargeIconAction", 7},
                                                 {"SmallIconAction", 8},
                                                 {"ListAction", 9},
                                                 {"ReportAction", 10},
                                                 {"GotoBookMarkAction", 16}};
    for (const auto& [name, index] : pairs) {
        SCOPED_TRACE(name);
        // QImage equality compares format, size and every pixel, so the two 16-pixel renderings
        // must match exactly.
        EXPECT_EQ(ui::ActionPicture(QString::fromLatin1(name)).pixmap(16, 16).toImage(),
                  ui::Picture(index).pixmap(16, 16).toImage());
    }
}

}  // namespace
