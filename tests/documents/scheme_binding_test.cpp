/*
 * Checks that the file-type association list alone picks the parser module for a file, and that
 * one module per scheme is shared by every document bound to it. The `associate` helper adds list
 * entries. `ParserForFile` then returns a module, creating its template store and the auto-replace
 * store under `home()`, and `ApplyScheme` binds that module to an `eSyntaxMemo`. Values written to
 * the registry hive before a module is created set its starting colours and keys. The customise
 * dialog, driven through `dialogs().expect`, must leave everything untouched on cancel and reach
 * documents, store files and hive on accept.
 */
#include "common/TestSupport.h"
#include "documents/SchemeBinding.h"
#include "documents/eSyntaxMemo.h"
#include "editor/CustomizeDialog.h"
#include "editor/SyntaxMemoParser.h"
#include "filetypes/Associations.h"
#include "filetypes/FileAssoc.h"
#include "filetypes/ParserModule.h"
#include "platform/RegistryHive.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerpascal.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using filetypes::FileTypeAssociations;
using namespace testsupport;

namespace {

// Adds one association entry: the edit-as text comes first, then the extension, and the third
// field is left empty.
void associate(FileTypeAssociations& types, const QString& ext, const QString& editAs) {
    types.Associations().Add(filetypes::eTAssociation{editAs, ext, QString()});
}

}  // namespace

TEST(FileTypeAssociations, TheListDecidesTheScheme) {
    FileTypeAssociations types;
    // With an empty list even a `.cpp` file resolves to the plain scheme, so no extension is known
    // until an entry names it.
    EXPECT_EQ(types.ParserForFile("/src/a.cpp")->Kind(), filetypes::skPlain)
        << "no built-in table of extensions";
    associate(types, ".cpp", ".cpp  (C++)");
    associate(types, ".h", ".c  (C)");
    // An extension of a lone dot matches a name that ends in a dot, as `/src/name.` below shows.
    associate(types, ".", ".pas (PASCAL)");
    struct Case {
        QString file;
        filetypes::SchemeKind kind;
    };
    // `A.CPP` stays plain, so extensions are matched case-sensitively. `/old.dir/readme` stays
    // plain because only the file name's own extension counts, not a dot in a folder name.
    const Case cases[] = {
        {"/src/a.cpp", filetypes::skCpp},
        {"/src/a.h", filetypes::skCpp},  // C and C++ share one module
        {"/src/A.CPP", filetypes::skPlain},
        {"/old.dir/readme", filetypes::skPlain},
        {"/src/name.", filetypes::skPascal},
        {"/src/notes.txt", filetypes::skPlain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(types.ParserForFile(c.file)->Kind(), c.kind) << c.file.toStdString();
    // Both calls return the same pointer: a `.cpp` and a `.h` in different folders share one
    // module instance.
    EXPECT_EQ(types.ParserForFile("/x/a.cpp"), types.ParserForFile("/y/b.h"));
}

TEST(FileTypeAssociations, ModulesAreSharedAndCreateTheirFiles) {
    FileTypeAssociations types;
    associate(types, ".pas", ".pas (PASCAL)");
    // The template store is named after the parser class and lives in `home()`.
    const QString ect = home() + "TPascalParser.ect";
    // Checked absent first, so its presence afterwards is the work of the module's creation.
    EXPECT_FALSE(QFileInfo::exists(ect));
    filetypes::TBaseParser* first = types.ParserForFile("/a/one.pas");
    EXPECT_TRUE(QFileInfo::exists(ect));
    // The auto-replace store is created together with the first module; one file serves every
    // scheme, as the last test shows.
    EXPECT_TRUE(QFileInfo::exists(home() + "eAutoRep.esy"));
    EXPECT_EQ(types.ParserForFile("/b/two.pas"), first);
    EXPECT_EQ(first->CTFileName(), ect);
    EXPECT_NE(dynamic_cast<QsciLexerPascal*>(first->Parser()->Lexer()), nullptr);
}

TEST(FileTypeAssociations, ApplySchemeGivesColouringAndStores) {
    FileTypeAssociations types;
    associate(types, ".cpp", ".cpp  (C++)");
    // Both stores are written before the module exists, so it reads them when created. Each entry
    // is a `[name | description]` line followed by its text.
    writeFile(home() + "TCppParser.ect", "[fori | for loop]\nfor (;;) {}\n");
    writeFile(home() + "eAutoRep.esy", "[teh | typo]\nthe\n");
    documents::eSyntaxMemo memo(nullptr);
    documents::ApplyScheme(types.ParserForFile("/a/b.cpp"), &memo);
    EXPECT_NE(dynamic_cast<QsciLexerCPP*>(memo.Highlighter()), nullptr);
    EXPECT_EQ(memo.CodeStorage, home() + "TCppParser.ect");
    EXPECT_EQ(memo.AutoRepStorage, home() + "eAutoRep.esy");
    // ASSERT so that `value(0)` below reads an entry that exists.
    ASSERT_EQ(memo.CodeTemplates().Entries().size(), 1);
    EXPECT_EQ(memo.AutoReplace().Entries().value(0).Text, "the");
}

TEST(FileTypeAssociations, DocumentsOfASchemeShareTheirListsSoNoneWritesAStaleCopy) {
    FileTypeAssociations types;
    associate(types, ".cpp", ".cpp  (C++)");
    associate(types, ".pas", ".pas (PASCAL)");
    // Held by `unique_ptr` so each document can be destroyed at a chosen point; the closing writes
    // the stores.
    auto a = std::make_unique<documents::eSyntaxMemo>(nullptr);
    auto b = std::make_unique<documents::eSyntaxMemo>(nullptr);
    auto pas = std::make_unique<documents::eSyntaxMemo>(nullptr);
    documents::ApplyScheme(types.ParserForFile("/a.cpp"), a.get());
    documents::ApplyScheme(types.ParserForFile("/b.cpp"), b.get());
    documents::ApplyScheme(types.ParserForFile("/c.pas"), pas.get());

    // Appended through `a` only. The entry fields are name, description and text, as the stored
    // lines at the end show.
    a->CodeTemplates().Entries().append({"fori", "loop", "for (;;)"});
    a->AutoReplace().Entries().append({"teh", "", "the"});
    auto later = std::make_unique<documents::eSyntaxMemo>(nullptr);
    documents::ApplyScheme(types.ParserForFile("/d.cpp"), later.get());
    // `later` binds after the append but before any store was written; reading the file again
    // would give it no entries, so the count of 1 proves it gets the module's in-memory list.
    EXPECT_EQ(later->CodeTemplates().Entries().size(), 1)
        << "a document opened later does not read the lists back over what is unwritten";
    EXPECT_EQ(b->CodeTemplates().Entries().size(), 1);
    // The Pascal document has its own template list, left empty by the append to the C++ one.
    EXPECT_TRUE(pas->CodeTemplates().Entries().isEmpty()) << "templates belong to their scheme";
    // The auto-replace list is the same one for the Pascal document too.
    EXPECT_EQ(pas->AutoReplace().Entries().size(), 1) << "auto-replace is program-wide";

    // Each destruction writes the shared lists. Because all documents hold the same list, the last
    // writer still writes what `a` added.
    b.reset();
    pas.reset();
    later.reset();  // closing writes the stores: they must still hold what a added
    EXPECT_EQ(readFile(home() + "TCppParser.ect"), "[fori | loop]\nfor (;;)\n");
    EXPECT_EQ(readFile(home() + "eAutoRep.esy"), "[teh | ]\nthe\n");
}

TEST(FileTypeAssociations, AModuleStartsWithTheUsersSavedColoursAndKeys) {
    // The hive is written before `FileTypeAssociations` is created, so the module picks the values
    // up when it first builds its lexer.
    auto& hive = platform::RegistryHive::CurrentUser();
    const QString key = "Software\\Tavrix\\Scrivlet";
    const int ctrlL = int(Qt::CTRL) | int(Qt::Key_L);
    // The value reads style number, foreground, background and flags. The style number comes from
    // `QsciLexerPascal::Comment`, and `i` makes the style italic, as the font check below
    // confirms.
    hive.SetValue(key, platform::RegValue::String(
                           "Highlighting - Pascal",
                           QString("%1:#123456:#fefefe:i").arg(QsciLexerPascal::Comment)));
    // The middle field is the key code, here Ctrl+L; per the check below, the first key entry is
    // the code-template key.
    hive.SetValue(
        key, platform::RegValue::String("Key Assignments - Pascal", QString("-1:%1:0").arg(ctrlL)));
    FileTypeAssociations types;
    associate(types, ".pas", ".pas (PASCAL)");
    editor::TSyntaxMemoParser* parser = types.ParserForFile("/a.pas")->Parser();
    EXPECT_EQ(parser->Lexer()->color(QsciLexerPascal::Comment), QColor("#123456"));
    EXPECT_EQ(parser->Lexer()->paper(QsciLexerPascal::Comment), QColor("#fefefe"));
    EXPECT_TRUE(parser->Lexer()->font(QsciLexerPascal::Comment).italic());
    EXPECT_EQ(parser->Keys().first().Key, ctrlL) << "the code template key";
    // The C++ module keeps the lexer's stock comment colour, so saved settings apply only to the
    // scheme they are named for.
    EXPECT_EQ(
        types.ModuleForKind(filetypes::skCpp)->Parser()->Lexer()->color(QsciLexerCPP::Comment),
        QsciLexerCPP().color(QsciLexerCPP::Comment))
        << "other schemes keep their own";
}

// What the customise dialog confirms reaches every document of the scheme, the store
// files and the hive; what it cancels reaches nothing.
TEST(FileTypeAssociations, CustomizeAppliesAndStoresOnlyWhatIsConfirmed) {
    FileTypeAssociations types;
    associate(types, ".cpp", ".cpp  (C++)");
    documents::eSyntaxMemo a(nullptr), b(nullptr);
    documents::ApplyScheme(types.ParserForFile("/a.cpp"), &a);
    documents::ApplyScheme(types.ParserForFile("/b.cpp"), &b);
    editor::TSyntaxMemoParser* parser = a.Parser();
    const int ctrlL = int(Qt::CTRL) | int(Qt::Key_L);
    // Queues a handler for the dialog that `a.Customize()` opens. The handler changes one thing on
    // each page: italic on style row 1, a new template `fori`, and Ctrl+L on the first command. It
    // then closes the dialog with `answer`.
    auto edit = [&](int answer) {
        dialogs().expect([=](QDialog& d) {
            auto& dialog = dynamic_cast<editor::TCustomizeDialog&>(d);
            auto* colours = dialog.ColoursPage();
            colours->findChild<QListWidget*>("styles")->setCurrentRow(1);
            colours->findChild<QCheckBox*>("italic")->click();
            QWidget* templates = dialog.TemplatesPage();
            templates->findChild<QPushButton*>("add")->click();
            templates->findChild<QLineEdit*>("name")->insert("fori");
            templates->findChild<QPlainTextEdit*>("text")->setPlainText("for (;;)");
            dialog.KeysPage()
                ->findChild<QTreeWidget*>("commands")
                ->setCurrentItem(
                    dialog.KeysPage()->findChild<QTreeWidget*>("commands")->topLevelItem(0));
            // Only the success of the assignment is checked here; its effect is checked after the
            // accepted edit.
            EXPECT_TRUE(dialog.KeysPage()->AssignKey(false, ctrlL));
            return answer;
        });
        a.Customize();
    };
    // Copies taken before the cancelled edit, so they can be compared after it.
    const auto styles = parser->Styles();
    const auto keys = parser->Keys();
    edit(QDialog::Rejected);
    EXPECT_EQ(parser->Styles(), styles);
    EXPECT_EQ(parser->Keys(), keys);
    EXPECT_TRUE(b.CodeTemplates().Entries().isEmpty());
    // After the cancel the template store reads back empty: nothing was written to it.
    EXPECT_EQ(readFile(home() + "TCppParser.ect"), "");
    EXPECT_FALSE(platform::RegistryHive::CurrentUser()
                     .Value("Software\\Tavrix\\Scrivlet", "Highlighting - C/C++")
                     .has_value());

    edit(QDialog::Accepted);
    // Style row 1, the one selected in the dialog, is now italic in the shared parser.
    EXPECT_TRUE(parser->Styles()[1].Look.Italic);
    EXPECT_EQ(parser->Keys().first().Key, ctrlL) << "the code template key moved";
    EXPECT_EQ(b.CodeTemplates().Entries().value(0).Name, "fori") << "the other document has it";
    // The description is empty because the dialog filled in only the name and the text.
    EXPECT_EQ(readFile(home() + "TCppParser.ect"), "[fori | ]\nfor (;;)\n");
    EXPECT_TRUE(platform::RegistryHive::CurrentUser()
                    .Value("Software\\Tavrix\\Scrivlet", "Key Assignments - C/C++")
                    .has_value());
    // Ctrl+L is sent to `b`, not `a`, the document the dialog was opened from.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier);
    b.setText("fori");
    // Puts the caret after the typed name before the key is sent.
    b.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QApplication::sendEvent(&b, &press);
    // The name is replaced by the template text, so the key and the template list both reached the
    // second document.
    EXPECT_EQ(b.text(), "for (;;)") << "the other document took the new key";
}
