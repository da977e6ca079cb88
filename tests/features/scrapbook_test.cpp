/*
 * Exercises the scrapbook feature through its commands object, as a user would. It triggers
 * actions, confirms label edits, simulates drops and selects tree nodes, then checks the tree's
 * shape and the exact bytes of scrapbook.ini. The fixture reaches the view, tree, store and tree
 * widget through the commands object. A test that writes the ini by hand calls Start again so that
 * a new instance loads that file. One plain test checks that values survive writing and reading,
 * both through the store and from a fresh file.
 */
#include "common/FakeMainWindow.h"
#include "common/FeatureHost.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "features/scrapbook/ScrapTree.h"
#include "features/scrapbook/ScrapWidgets.h"
#include "features/scrapbook/ScrapbookCommands.h"
#include "features/scrapbook/ScrapbookPage.h"
#include "features/scrapbook/ScrapbookView.h"
#include "features/scrapbook/Scrapbooks.h"
#include "platform/IniFile.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;
using scrapbook::Tscrapbooks;

namespace {

// The single file every fixture test reads and writes, kept in the test home directory.
QString sbIni() { return home() + "scrapbook.ini"; }

// SetUp builds a fresh commands object for each test; the helpers below all act on whichever
// instance Start built last.
class Scrapbook : public testing::Test, protected FeatureHost {
protected:
    void SetUp() override { Start(); }
    void Start() {
        // Destroys the previous instance before the next is built, so two never exist at once.
        commands.reset();
        commands = std::make_unique<scrapbook::TScrapbookCommands>(context(), nullptr);
        // A nonzero size gives tree items on-screen rectangles, which at() needs to aim drops at
        // them.
        commands->Page()->resize(300, 500);
    }
    scrapbook::TScrapbookView& view() { return commands->View(); }
    scrapbook::TTreeGuy& tree() { return view().Tree(); }
    Tscrapbooks& store() { return view().Store(); }
    QTreeWidget& widget() { return *commands->Page()->SBTreeView; }
    // The running instance's: the registry keeps those of an instance started before.
    QAction* action(const char* name) {
        // When the registry holds nothing under the name, the action is looked up among the
        // commands object's children by object name.
        QAction* found = registered(name);
        return found ? found : commands->findChild<QAction*>(QString::fromLatin1(name));
    }

    // The tree as "book: scrap scrap | book: ..." in the order shown.
    QString shape() {
        QStringList books;
        // Assumes one top-level root with the scrapbooks as children; Default holding Item0 plus
        // an empty Other gives "Default: Item0 | Other:".
        QTreeWidgetItem* root = widget().topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            QStringList scraps;
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                scraps << root->child(i)->child(j)->text(0);
            // The blank is added only when there are scraps, so an empty scrapbook reads "Other:"
            // with no trailing space.
            books << root->child(i)->text(0) + ":" + (scraps.isEmpty() ? "" : " ") +
                         scraps.join(' ');
        }
        return books.join(" | ");
    }
    // Returns the scrapbook node when no scrap is given, otherwise the first child whose text
    // matches exactly; nullptr if either is missing.
    QTreeWidgetItem* node(const QString& book, const QString& scrap = {}) {
        QTreeWidgetItem* b = tree().FindScrapbookNode(book);
        if (!b || scrap.isEmpty()) return b;
        for (int i = 0; i < b->childCount(); ++i)
            if (b->child(i)->text(0) == scrap) return b->child(i);
        return nullptr;
    }
    // Ends the label edit in the tree with this text, as typed and confirmed.
    void typeName(const QString& text) {
        // The only line edit under the tree is the label editor opened by a new-scrapbook or
        // rename action; the fatal assertion returns from this helper only.
        auto* line = widget().findChild<QLineEdit*>();
        ASSERT_TRUE(line) << "no label is being edited";
        line->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QApplication::processEvents();  // the editor commits through a queued call
        // Runs pending deferred deletes so the closed editor is gone before a later findChild
        // could pick it up again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPoint at(QTreeWidgetItem* item) { return widget().visualItemRect(item).center(); }
    void drop(const QString& scrap, const QString& book, QTreeWidgetItem* onto) {
        // The same object a real drag would carry, built on the stack and used only for this call.
        scrapbook::ScrapDragObject drag(scrap, book);
        view().TreeDragDrop(&drag, at(onto));
    }
    void select(QTreeWidgetItem* item) { widget().setCurrentItem(item); }

    // A document holding the text with all of it selected.
    documents::eSyntaxMemo* documentWith(const QString& text) {
        tabs.NewDocument();
        documents::eSyntaxMemo* memo = tabs.CurrentMemo();
        memo->InsertTextAtCaret(text);
        // SelectRange(start, length): here it selects everything, while SelectRange(pos, 0)
        // elsewhere leaves only a caret at pos for pasting.
        memo->SelectRange(0, memo->length());
        return memo;
    }
    void copyToScrapbook(const QString& text) {
        documentWith(text);
        // Copying acts on the current document's selection, so documentWith must run first.
        action("CopytoSBAction")->trigger();
    }
    QString value(const QString& book, const QString& key) {
        return platform::IniFile(sbIni()).ReadString(book, key, "<none>");
    }

    std::unique_ptr<scrapbook::TScrapbookCommands> commands;
};

}  // namespace

// Each case is written, then read back; the stored form is checked only where a case gives one.
TEST(ScrapEncoding, EveryTextComesBackExactlyAndClassicValuesReadAsDocumented) {
    struct Case {
        const char* name;
        QString text;
        QString stored;  // empty: not checked
    };
    // A one-million-character value, with a U appended, checks that long values survive.
    const QString big = QString(1 << 20, 'x');
    const Case cases[] = {
        {"one word", "target", "target\\e"},
        {"letter", "Dear Sir,\r\n\r\nThank you.", "Dear Sir,\\r\\n\\r\\nThank you.\\e"},
        {"final line break", "a\nb\n", "a\\nb\\n\\e"},
        {"empty", "", {}},
        {"tabs kept", "a\tb\t", {}},
        {"quotes and =", "\"x=y\"", {}},
        {"trailing blanks", "end  ", {}},
        {"capital U", "USA\nUU", {}},
        {"leading blanks", "  indented\n\tmore", {}},
        {"leading tab", "\tx", {}},
        {"lone CR", "a\rb", {}},
        {"backslashes", "U\\e\\n\\", {}},
        {"ends like the escape", "U ends \\e", {}},
        {"NUL and more", QString("U") + QChar(0) + QString::fromUtf8(" \xF0\x9F\x98\x80 ="), {}},
        {"long with U", big + "U", {}},
    };
    // The key comes from the case's index, so the third case is stored as "Item2".
    auto key = [&](const Case& c) { return "Item" + QString::number(&c - cases); };
    Tscrapbooks store;
    store.OpenFile(sbIni());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.WriteScrap("Book", key(c), c.text);
        if (!c.stored.isEmpty()) {
            // Reading the file right after WriteScrap shows that each write reaches the disk at
            // once.
            EXPECT_EQ(platform::IniFile(sbIni()).ReadString("Book", key(c), {}), c.stored);
        }
        EXPECT_EQ(store.ReadScrap("Book", key(c)), c.text);
    }
    // A file read afresh gives the same.
    const QByteArray bytes = readFile(sbIni());
    // Removing the first file and opening a copy under another name means the second store can
    // only see bytes read from disk.
    QFile::remove(sbIni());
    writeFile(home() + "again.ini", bytes);
    Tscrapbooks again;
    again.OpenFile(home() + "again.ini");
    for (const Case& c : cases) EXPECT_EQ(again.ReadScrap("Book", key(c)), c.text) << c.name;

    // Values written by hand or by the classic program read as documented.
    EXPECT_EQ(Tscrapbooks::Decode(""), "");
    // Without the trailing \e mark, each bare U reads as CRLF and backslashes stay literal, as the
    // last check shows.
    EXPECT_EQ(Tscrapbooks::Decode("aUb"), "a\r\nb");
    EXPECT_EQ(Tscrapbooks::Decode("Dear Sir,UUThank you.U"), "Dear Sir,\r\n\r\nThank you.\r\n");
    EXPECT_EQ(Tscrapbooks::Decode("no mark"), "no mark");
    EXPECT_EQ(Tscrapbooks::Decode("tab\\tU"), "tab\\t\r\n");
}

TEST_F(Scrapbook, CopyToScrapbookNamesScrapsInTurnAndReusesFreedNames) {
    // The first copy is what creates the file.
    ASSERT_FALSE(QFileInfo::exists(sbIni()));
    EXPECT_FALSE(action("CopytoSBAction")->isEnabled()) << "no selection, no copy";
    copyToScrapbook("first");
    EXPECT_TRUE(action("CopytoSBAction")->isEnabled());
    copyToScrapbook("second");
    // Names are taken in turn from Item0, and each stored value ends in \e.
    EXPECT_EQ(readFile(sbIni()), "[Default]\nItem0=first\\e\nItem1=second\\e\n");
    EXPECT_EQ(shape(), "Default: Item0 Item1");

    select(node("Default", "Item0"));
    // Deleting Item0 frees its name, so the next copy takes Item0 again rather than Item2.
    action("SBmnuDelete")->trigger();
    copyToScrapbook("third");
    EXPECT_EQ(value("Default", "Item0"), "third\\e");
    EXPECT_EQ(shape(), "Default: Item0 Item1");

    // Into the selected scrapbook; an empty marker counts as a name taken.
    view().NewScrapbook("Letters");
    typeName("Letters");
    copyToScrapbook("\tDear Sir");
    // Names are listed as stored, the marker first.
    EXPECT_EQ(store().GetScrapNames("Letters"), QStringList({"EMPTY", "Item0"}));
    EXPECT_EQ(commands->Page()->SBTextView->Text(), "\tDear Sir") << "as copied, tabs and all";
    EXPECT_EQ(widget().currentItem(), node("Letters")) << "the selection stays";
}

TEST_F(Scrapbook, PreviewPasteAndClipboardUseTheSelectedScrap) {
    // Values without \e, so each U reads back as CRLF.
    writeFile(sbIni(), "[Default]\nItem0=Dear Sir,UUThank you.U\nItem1=aUbU\n");
    Start();
    // Nothing is selected yet, so there is nothing to paste.
    EXPECT_FALSE(action("PasteFromSB")->isEnabled());
    select(node("Default", "Item1"));
    EXPECT_EQ(commands->Page()->SBTextView->Text(), "a\r\nb\r\n");
    EXPECT_FALSE(action("PasteFromSB")->isEnabled()) << "no document";

    documents::eSyntaxMemo* memo = documentWith("x");
    // An empty selection after "x", so the paste lands at the end.
    memo->SelectRange(1, 0);
    EXPECT_TRUE(action("PasteFromSB")->isEnabled());
    action("PasteFromSB")->trigger();
    // The new document uses LF, so each CRLF of the scrap becomes LF.
    EXPECT_EQ(memo->Bytes(), "xa\nb\n") << "in the document's own line breaks";

    select(node("Default", "Item0"));
    action("SBmnuCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Dear Sir,\r\n\r\nThank you.\r\n");

    // A scrapbook node leaves the preview; the root leaves no scrap to paste.
    select(node("Default"));
    EXPECT_EQ(commands->Page()->SBTextView->Text(), "Dear Sir,\r\n\r\nThank you.\r\n");
    EXPECT_FALSE(action("PasteFromSB")->isEnabled());
}

// A scrap comes back as it was copied, with no line break added: on the clipboard as it
// is, in a document with that document's own line breaks.
TEST_F(Scrapbook, AScrapComesBackAsItWasCopied) {
    // intoLf and intoCrlf are the bytes expected after the paste in a document that starts "x\n"
    // or "x\r\n".
    struct Case {
        const char* name;
        QString copied;
        QByteArray intoLf, intoCrlf;
    } cases[] = {
        {"one word", "target", "target", "target"},
        {"two lines", "one\ntwo", "one\ntwo", "one\r\ntwo"},
        {"from a CRLF document", "one\r\ntwo\r\n", "one\ntwo\n", "one\r\ntwo\r\n"},
        {"blanks, tabs and U", "  Up\t ", "  Up\t ", "  Up\t "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every pass copies into Default, so the cases land as Item0, Item1 and so on, in order.
        const QString item = "Item" + QString::number(&c - cases);
        copyToScrapbook(c.copied);
        Start();  // read back from the file
        select(node("Default", item));
        action("SBmnuCopy")->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied);
        for (const QByteArray& start : {QByteArray("x\n"), QByteArray("x\r\n")}) {
            // A two-byte start is "x\n", the LF document; the suffix keeps the two files apart.
            const QString file = home() + item + (start.size() == 2 ? "lf" : "crlf") + ".txt";
            ASSERT_TRUE(tabs.OpenDocument(writeFile(file, start)));
            documents::eSyntaxMemo* memo = tabs.CurrentMemo();
            // Caret at the end of the existing text.
            memo->SelectRange(memo->length(), 0);
            action("PasteFromSB")->trigger();
            EXPECT_EQ(memo->Bytes(), start + (start.size() == 2 ? c.intoLf : c.intoCrlf));
        }
    }
}

TEST_F(Scrapbook, RenamesAndMovesKeepEveryValueByteForByte) {
    // Values mix both stored forms, with and without the \e mark, so moves must copy the raw bytes
    // and not re-encode them.
    const QByteArray file =
        "[Default]\n"
        "Item0=Dear Sir,UUThank you.U\n"
        "Item1=hand written\n"
        "[Letters]\n"
        "Item0=\\sU escaped\\e\n"
        "Item1=oneU\n"
        "[Other]\n"
        "EMPTY=EMPTY\n";
    writeFile(sbIni(), file);
    Start();
    EXPECT_EQ(shape(), "Default: Item0 Item1 | Letters: Item0 Item1 | Other:");

    // Onto a scrapbook holding Item0 and Item1 the scrap becomes Item2.
    drop("Item0", "Default", node("Letters"));
    EXPECT_EQ(shape(), "Default: Item1 | Letters: Item0 Item1 Item2 | Other:");
    // The raw value moves unchanged; no \e is added.
    EXPECT_EQ(value("Letters", "Item2"), "Dear Sir,UUThank you.U");
    // Dropped on a scrap, it goes to that scrap's scrapbook under its own name.
    drop("Item1", "Default", node("Other"));
    // Other held only the marker, so the moved scrap keeps the name Item1.
    EXPECT_EQ(value("Other", "Item1"), "hand written");

    QString name = "Lunch";
    // The name is passed as a modifiable QString; on a refusal it comes back set to the node's
    // current text.
    view().TreeEdited(node("Letters", "Item0"), name);
    EXPECT_EQ(value("Letters", "Lunch"), "\\sU escaped\\e");
    // Decoded through the store, the same value reads as plain text.
    EXPECT_EQ(store().ReadScrap("Letters", "Lunch"), " U escaped");
    name = "Mail";
    view().TreeEdited(node("Letters"), name);
    EXPECT_EQ(shape(), "Default: | Mail: Item1 Item2 Lunch | Other: Item1");
    // The expected bytes show the renamed section written after the others, with every value
    // unchanged.
    EXPECT_EQ(readFile(sbIni()),
              "[Default]\n"
              "[Other]\n"
              "EMPTY=EMPTY\n"
              "Item1=hand written\n"
              "[Mail]\n"
              "Item1=oneU\n"
              "Item2=Dear Sir,UUThank you.U\n"
              "Lunch=\\sU escaped\\e\n");
}

TEST_F(Scrapbook, RenamesToATakenNameAreRefusedWithoutRegardToCase) {
    writeFile(sbIni(), "[Default]\nItem0=aU\nItem1=bU\n[Letters]\nItem0=cU\n");
    Start();
    // Snapshot taken so each refused rename can be shown to leave the file untouched.
    const QByteArray before = readFile(sbIni());
    struct Case {
        QString book, scrap, typed, message;
    } cases[] = {
        {"Default", {}, "default", "A Scrapbook with that name already exists."},
        {"Default", {}, "LETTERS", "A Scrapbook with that name already exists."},
        {"Default", "Item0", "item1", "A scrap item with that name already exists."},
        {"Letters", "Item0", "ITEM0", "A scrap item with that name already exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The expected dialog is registered before the action that should raise it.
        expectMessage("Scrivlet Error", c.message);
        QString typed = c.typed;
        QTreeWidgetItem* item = node(c.book, c.scrap);
        view().TreeEdited(item, typed);
        EXPECT_EQ(typed, item->text(0)) << "the old name stays";
        EXPECT_EQ(readFile(sbIni()), before);
    }
    // The root refuses to start a label edit at all.
    EXPECT_FALSE(view().TreeEditing(widget().topLevelItem(0))) << "the root keeps its name";

    // Through the editor in the tree: the refusal comes once, the node keeps its name.
    select(node("Default", "Item0"));
    expectMessage("Scrivlet Error", "A scrap item with that name already exists.");
    action("SBmnuRename")->trigger();
    // Item1 collides with a sibling, so confirming the edit raises the error.
    typeName("Item1");
    // The one expected message was consumed, and no other dialog is pending.
    EXPECT_EQ(dialogs().pendingCount(), 0u);
    EXPECT_EQ(shape(), "Default: Item0 Item1 | Letters: Item0");
    // And an accepted one renames, with the selection following.
    action("SBmnuRename")->trigger();
    // The surrounding blanks are dropped, so the node and key become "Greeting".
    typeName("  Greeting ");
    EXPECT_EQ(shape(), "Default: Greeting Item1 | Letters: Item0");
    EXPECT_EQ(value("Default", "Greeting"), "aU");
    EXPECT_EQ(tree().SelectedScrap, "Greeting");
}

TEST_F(Scrapbook, DropsThatWouldChangeNothingChangeNothing) {
    writeFile(sbIni(), "[A]\nItem0=aU\nItem1=bU\n[B]\nItem0=cU\n");
    Start();
    const QByteArray before = readFile(sbIni());
    // Dropping onto its own scrapbook, onto a sibling, onto a node of its own name or onto the
    // root must each leave everything as it was.
    drop("Item0", "A", node("A"));
    drop("Item0", "A", node("A", "Item1"));
    drop("Item0", "A", node("B", "Item0"));  // a node of the dragged scrap's name
    drop("Item0", "A", widget().topLevelItem(0));
    QMimeData other;
    // Mime data that is not a scrap drag is ignored.
    view().TreeDragDrop(&other, at(node("B")));
    EXPECT_EQ(readFile(sbIni()), before);
    EXPECT_EQ(shape(), "A: Item0 Item1 | B: Item0");

    // Only a scrap starts a drag, and only a scrap drag is accepted.
    select(node("A"));
    // A scrapbook node selected gives no drag object.
    EXPECT_EQ(view().TreeStartDrag(), nullptr);
    select(node("A", "Item1"));
    // The caller owns the returned drag object.
    std::unique_ptr<scrapbook::ScrapDragObject> object(view().TreeStartDrag());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Scrap, "Item1");
    EXPECT_EQ(object->Scrapbook, "A");
    EXPECT_TRUE(scrapbook::TScrapbookView::TreeDragOver(object.get()));
    QMimeData text;
    text.setText("x");
    EXPECT_FALSE(scrapbook::TScrapbookView::TreeDragOver(&text));
}

TEST_F(Scrapbook, NewDeleteAndTheMenuForEachKindOfNode) {
    select(widget().topLevelItem(0));
    QMenu& menu = *commands->Popup();
    // Lists the menu entries that are currently visible, in order, with separators shown as "-".
    auto visible = [&] {
        QStringList shown;
        // Refreshes the menu's visibility before it is read.
        commands->SBNewSBActionUpdate();
        for (QAction* a : menu.actions())
            if (a->isVisible()) shown << (a->isSeparator() ? "-" : a->text());
        return shown.join(", ");
    };
    // With the root selected, only New is offered.
    EXPECT_EQ(visible(), "&New Scrapbook");
    action("SBNewSBAction")->trigger();
    typeName("New Scrapbook");
    select(widget().topLevelItem(0));
    action("SBNewSBAction")->trigger();
    typeName("New Scrapbook1");
    // Each new scrapbook is stored as a section holding only the EMPTY=EMPTY marker.
    EXPECT_EQ(readFile(sbIni()), "[New Scrapbook]\nEMPTY=EMPTY\n[New Scrapbook1]\nEMPTY=EMPTY\n");
    EXPECT_EQ(shape(), "New Scrapbook: | New Scrapbook1:");

    select(node("New Scrapbook"));
    EXPECT_EQ(visible(), "&Delete Scrapbook, -, &Rename Scrapbook");
    // New is disabled unless the root is selected.
    EXPECT_FALSE(action("SBNewSBAction")->isEnabled());
    copyToScrapbook("text");
    select(node("New Scrapbook", "Item0"));
    EXPECT_EQ(visible(), "&Copy to Clipboard, &Paste into Document, &Delete, -, &Rename");
    // With no documents open, Paste is hidden.
    tabs.FreeAll();
    EXPECT_EQ(visible(), "&Copy to Clipboard, &Delete, -, &Rename");

    select(node("New Scrapbook"));
    action("SBmnuDeleteSB")->trigger();
    EXPECT_EQ(shape(), "New Scrapbook1:");
    // Deleting the scrapbook also clears the preview of its scrap.
    EXPECT_EQ(commands->Page()->SBTextView->Text(), "");
    EXPECT_TRUE(tree().IsRootSelected()) << "the deleted scrapbook is nobody's target";
}

TEST_F(Scrapbook, AFileThatCannotBeWrittenSaysSo) {
    // A directory at the ini path makes every write fail.
    QDir().mkpath(sbIni());  // a folder where the file should be
    Start();
    expectMessage("Scrivlet Error", "Unable to write to " + sbIni());
    copyToScrapbook("lost?");
    // Nothing was saved, so the tree shows nothing, not even the copied scrap.
    EXPECT_EQ(shape(), "") << "the tree shows what the file holds";
}
