/*
 * Exercises the Insert feature through a FeatureHost. Each test gets a fresh TInsertCommands over
 * the host's context, opens documents in the host's tabs and fires the insert actions by name.
 * Modal dialogs are answered in advance by callbacks queued with dialogs().expect; each callback
 * receives the running dialog, works in it and returns its result code. Outcomes are read back
 * from the current memo's bytes, the clipboard, the fake window's error list and the files under
 * home().
 */
#include "common/FakeMainWindow.h"
#include "common/FeatureHost.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "features/insert/CharacterMapForm.h"
#include "features/insert/InsertCommands.h"
#include "features/insert/WebCharForm.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using documents::eSyntaxMemo;
using namespace testsupport;

namespace {

// Fixture joining the test framework with FeatureHost. The tests use the host's tabs, window,
// settings and lookup helpers directly.
class Insert : public testing::Test, protected FeatureHost {
protected:
    void SetUp() override {
        // Built before each test body with the host's context and no parent widget, so the insert
        // actions and the Insert menu exist when a test first looks them up. The unique_ptr ends
        // its life with the fixture.
        commands = std::make_unique<insert::TInsertCommands>(context(), nullptr);
    }
    // Opens a new tab, which becomes the current one, and fills it. The insert actions work on the
    // current memo, so the returned memo is also where insertions land.
    eSyntaxMemo* newDocument(const QString& text) {
        tabs.NewDocument();
        eSyntaxMemo* memo = tabs.CurrentMemo();
        memo->setText(text);
        return memo;
    }
    // Decodes the current memo's stored bytes as UTF-8, so characters such as U+2013 compare equal
    // to the QString literals in the checks.
    QString text() const { return QString::fromUtf8(tabs.CurrentMemo()->Bytes()); }

    std::unique_ptr<insert::TInsertCommands> commands;
};

// Sends a synthetic left-button release to the grid's viewport at the centre of a cell, which is
// how a cell of the character map is selected here. The grid is 32 columns wide, so row 2, column
// 1 is code 2*32+1 = 65, "A".
void releaseOn(QTableWidget* grid, int row, int column) {
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the event at once, so the form's panels can be checked on the very next
    // line.
    QApplication::sendEvent(grid->viewport(), &release);
}

}  // namespace

// Each listed action starts disabled while no document is open and is enabled once one exists.
TEST_F(Insert, ActionsFollowTheDocumentAndItsReadOnlyFlag) {
    const QStringList names = {"InsertTimeDateAction", "InsertFileName", "CharMapAction",
                               "InsertDocAction"};
    for (const QString& name : names)
        EXPECT_FALSE(action(name.toLatin1())->isEnabled()) << name.toStdString();
    EXPECT_FALSE(commands->InsertMenuItem->menuAction()->isEnabled());
    eSyntaxMemo* memo = newDocument("x");
    for (const QString& name : names)
        EXPECT_TRUE(action(name.toLatin1())->isEnabled()) << name.toStdString();
    EXPECT_TRUE(commands->InsertMenuItem->menuAction()->isEnabled());
    // ReadOnly is set directly and Renamed is emitted by hand, so the commands look at the memo
    // again. Of the actions checked, only inserting a document is then refused; the character map
    // stays available.
    memo->ReadOnly = true;
    emit tabs.Renamed(memo);
    EXPECT_FALSE(action("InsertDocAction")->isEnabled());
    EXPECT_TRUE(action("CharMapAction")->isEnabled());

    // Separators are recorded as "-", so the menu's layout is compared and not only its entries.
    QStringList menu;
    for (QAction* a : commands->InsertMenuItem->actions())
        menu << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(menu, QStringList({"&Time/Date", "&File Name", "&HTML Color...", "&Character...",
                                 "&Web Character...", "-", "&Document"}));

    // Paste New follows the clipboard: it is disabled while the clipboard holds no text.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(action("PasteNewAction")->isEnabled());
    QApplication::clipboard()->setText("clip");
    EXPECT_TRUE(action("PasteNewAction")->isEnabled());
}

TEST_F(Insert, HtmlColorAndFileNameGoInAtTheCaretOneAfterAnother) {
    eSyntaxMemo* memo = newDocument("ab");
    // An empty selection at offset 1, so insertions land between "a" and "b".
    memo->SelectRange(1, 0);
    dialogs().expect([](QDialog& d) {
        // RGB 255,128,0 goes in as "#FF8000", two uppercase hex digits per channel.
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(255, 128, 0));
        return int(QDialog::Accepted);
    });
    action("InsertHTMLColorAction")->trigger();
    // The file name follows the colour because the caret moved past the inserted colour.
    action("InsertFileName")->trigger();
    EXPECT_EQ(text(), "a#FF8000" + memo->Title() + "b");
    // A cancelled colour dialog leaves the text as it was.
    dialogs().expect([](QDialog&) { return int(QDialog::Rejected); });
    action("InsertHTMLColorAction")->trigger();
    EXPECT_EQ(text(), "a#FF8000" + memo->Title() + "b");
}

TEST_F(Insert, WebCharactersInOrderWithTheirTexts) {
    const QStringList items = insert::TWebCharForm::Items();
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items[0], "Non-breaking space (&nbsp;)");
    EXPECT_EQ(items[2], "En Dask (\u2013)");
    EXPECT_EQ(items[4], "Trademark (&#153;)");
    EXPECT_EQ(items[7], "Single Open Quote(')");
    EXPECT_EQ(items[8], "Single Close Quote(')");
    EXPECT_EQ(items[9], "Single Straight Quote (')");
    EXPECT_EQ(items[12], "Double Straight Quote (&quot;)");

    newDocument("");
    dialogs().expect([](QDialog& d) {
        auto& form = static_cast<insert::TWebCharForm&>(d);
        EXPECT_EQ(d.windowTitle(), "Web Character Map");
        form.show();
        // Button1 stays disabled until a row is current, and clicking it then has no effect.
        EXPECT_FALSE(form.Button1->isEnabled());
        form.Button1->click();  // nothing selected: nothing happens
        // Rows are picked out of list order and each click inserts at once. The final text shows
        // them in click order: for example, row 2 gives U+2013 and row 12 gives the entity &quot;.
        // The row 0 double-click adds &nbsp; last.
        for (int row : {2, 7, 1, 3, 5, 6, 12}) {
            form.ListBox1->setCurrentRow(row);
            EXPECT_TRUE(form.Button1->isEnabled());
            form.Button1->click();
        }
        form.ListBox1->setCurrentRow(0);
        emit form.ListBox1->itemDoubleClicked(form.ListBox1->item(0));
        form.Button2->click();
        // Nothing is held back for after the dialog: the string is empty even though the document
        // receives every choice.
        EXPECT_TRUE(form.InsertString().isEmpty());
        return form.result();
    });
    action("InsertWebCharAction")->trigger();
    EXPECT_EQ(text(), "\u2013'\u2014\u00a9\u00ae\u2026&quot;&nbsp;");
}

TEST_F(Insert, CharacterMapShowsCodesAndInsertsSeveralCharacters) {
    // Codes 0x80 and up are read as Windows-1252 bytes: 0x80 is the euro sign, 0x96 the en dash,
    // and 0xE9 keeps its Latin-1 letter. Tab maps to itself.
    EXPECT_EQ(insert::TCharacterMapForm::CharOf(65), "A");
    EXPECT_EQ(insert::TCharacterMapForm::CharOf(0x80), "\u20ac");
    EXPECT_EQ(insert::TCharacterMapForm::CharOf(0x96), "\u2013");
    EXPECT_EQ(insert::TCharacterMapForm::CharOf(0xE9), "\u00e9");
    EXPECT_EQ(insert::TCharacterMapForm::CharOf(9), "\t");
    // The display form draws control codes as control-picture symbols: code 1 shows as U+2401, and
    // code 0 in the grid below shows as U+2400.
    EXPECT_EQ(insert::TCharacterMapForm::DisplayOf(1), "\u2401") << "a control code's picture";

    newDocument("");
    dialogs().expect([](QDialog& d) {
        auto& form = static_cast<insert::TCharacterMapForm&>(d);
        EXPECT_EQ(d.windowTitle(), "Character Map");
        // 32 columns by 8 rows hold all 256 codes at row*32+column. The last cell, 7*32+31 = 255,
        // shows U+00FF.
        EXPECT_EQ(form.StringGrid1->columnCount(), 32);
        EXPECT_EQ(form.StringGrid1->rowCount(), 8);
        EXPECT_EQ(form.StringGrid1->item(7, 31)->text(), "\u00ff");
        EXPECT_EQ(form.StringGrid1->item(0, 0)->text(), "\u2400");
        // Before the form is shown, selecting and double-clicking code 0 updates the panel but
        // adds nothing to Edit1.
        releaseOn(form.StringGrid1, 0, 0);
        emit form.StringGrid1->cellDoubleClicked(0, 0);
        EXPECT_EQ(form.Panel[0]->text(), "\u2400");
        EXPECT_TRUE(form.Edit1->text().isEmpty()) << "code 0 inserts nothing";
        form.show();
        EXPECT_FALSE(form.SpeedButton1->isEnabled());
        // A release alone on code 65 selects it and fills both panels without inserting anything.
        releaseOn(form.StringGrid1, 2, 1);
        EXPECT_EQ(form.Panel[0]->text(), "A");
        EXPECT_EQ(form.Panel[1]->text(), "Alt+065");
        EXPECT_FALSE(form.SpeedButton1->isEnabled()) << "the first insertion is a double-click";
        // Row 4, column 22 is code 4*32+22 = 150 = 0x96, shown as "Alt+0150". The double-click
        // appends its character to Edit1 and enables SpeedButton1.
        releaseOn(form.StringGrid1, 4, 22);
        emit form.StringGrid1->cellDoubleClicked(4, 22);
        EXPECT_EQ(form.Panel[1]->text(), "Alt+0150");
        EXPECT_EQ(form.Edit1->text(), "\u2013");
        EXPECT_TRUE(form.SpeedButton1->isEnabled());
        // Selecting "A" again and pressing SpeedButton1 appends the selected character after the
        // dash.
        releaseOn(form.StringGrid1, 2, 1);
        form.SpeedButton1->click();
        EXPECT_EQ(form.Edit1->text(), "\u2013A");
        // SpeedButton2 leaves Edit1 empty, and the document ends up holding the two collected
        // characters.
        form.SpeedButton2->click();
        EXPECT_TRUE(form.Edit1->text().isEmpty());
        return form.result();
    });
    action("CharMapAction")->trigger();
    EXPECT_EQ(text(), "\u2013A");
}

// Each refused path is reported once, in call order, with the same message: an archive, a folder
// and a missing file. The text is left untouched.
TEST_F(Insert, InsertDocumentRefusesWhatItCannotEdit) {
    eSyntaxMemo* memo = newDocument("[]");
    // The caret sits between the brackets, so the inserted file's content lands inside them.
    memo->SelectRange(1, 0);
    const QString good = writeFile(home() + "part.txt", "inside");
    const QString zip = writeFile(home() + "archive.zip", "PK");
    QDir(home()).mkdir("folder");
    commands->InsertDocument(zip);
    commands->InsertDocument(home() + "folder");
    commands->InsertDocument(home() + "missing.txt");
    EXPECT_EQ(window.errors,
              QStringList({"Can not open file: " + zip, "Can not open file: " + home() + "folder",
                           "Can not open file: " + home() + "missing.txt"}));
    window.errors.clear();

    dialogs().expect([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        const QStringList filters = dialog.nameFilters();
        // The filter list runs from the ASP entry to a catch-all whose pattern is "*".
        EXPECT_EQ(filters.size(), 11);
        EXPECT_EQ(filters.first(), "ASP file (*.asp) (*.asp)");
        EXPECT_EQ(filters.last(), "Any file (*.*) (*)");
        dialog.selectFile(good);
        return int(QDialog::Accepted);
    });
    // Accepting with part.txt selected inserts its content and reports no error.
    action("InsertDocAction")->trigger();
    EXPECT_EQ(text(), "[inside]");
    EXPECT_TRUE(window.errors.isEmpty());
}

TEST_F(Insert, PasteNewOpensAndStoresTheClipboardText) {
    // Paste New saves into the default folder, so that folder is pointed at the test's home.
    settings.SetDefaultFolder(home());
    QApplication::clipboard()->setText("from the clipboard");
    newDocument("first");
    action("PasteNewAction")->trigger();
    // A second tab opens and becomes current; the first document is left alone.
    ASSERT_EQ(tabs.Count(), 2);
    EXPECT_EQ(text(), "from the clipboard");
    // The new document is also written to disk, under its title in the default folder.
    EXPECT_EQ(readFile(home() + tabs.CurrentMemo()->Title()), "from the clipboard");
}

// The counter starts again each run, but a name the default folder holds (a Paste New of
// an earlier run, a file of the user's) is never handed out, so nothing is written over.
TEST_F(Insert, PasteNewAndNewNeverTakeTheNameOfAFileOnDisk) {
    settings.SetDefaultFolder(home());
    // The extension is fixed so that the expected names below are exact.
    settings.pDefaultFileExt = ".txt";
    writeFile(home() + "~untitled0.txt", "an earlier run");
    writeFile(home() + "~untitled2.txt", "the user's");
    QApplication::clipboard()->setText("pasted");
    action("PasteNewAction")->trigger();
    action("PasteNewAction")->trigger();
    // New shares the numbering with Paste New but does not set any text.
    tabs.NewDocument();
    QStringList titles;
    for (const eSyntaxMemo* memo : tabs.Documents()) titles << memo->Title();
    // Numbers 0 and 2 are skipped because files with those names exist. The two pastes take 1 and
    // 3 and the new document takes 4, listed in opening order.
    EXPECT_EQ(titles, QStringList({"~untitled1.txt", "~untitled3.txt", "~untitled4.txt"}));
    EXPECT_EQ(readFile(home() + "~untitled0.txt"), "an earlier run");
    EXPECT_EQ(readFile(home() + "~untitled2.txt"), "the user's");
    EXPECT_EQ(readFile(home() + "~untitled1.txt"), "pasted");
    EXPECT_EQ(readFile(home() + "~untitled3.txt"), "pasted");
    EXPECT_FALSE(QFileInfo::exists(home() + "~untitled4.txt")) << "New writes nothing";
}
