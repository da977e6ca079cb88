/*
 * Tests FileTypeAssociations, which maps a file path to a parser module. It looks up the file's
 * extension in its own association list and classifies the matching "Edit as" text. Modules are
 * created on first use and shared by every file of the same module kind, and they create their
 * code-template file and the shared auto-replace file in the home folder. ApplyScheme hands a
 * module's lexer and storage files to an eSyntaxMemo.
 */
#include "common/TestSupport.h"
#include "documents/eSyntaxMemo.h"
#include "filetypes/Associations.h"
#include "filetypes/FileAssoc.h"
#include "filetypes/ParserModule.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerpascal.h>

#include <QFileInfo>

#include <gtest/gtest.h>

using filetypes::FileTypeAssociations;
using namespace testsupport;

namespace {

// Adds one association with an empty description.
void associate(FileTypeAssociations& types, const QString& ext, const QString& editAs) {
    types.Associations().Add(filetypes::eTAssociation{editAs, ext, QString()});
}

}  // namespace

TEST(FileTypeAssociations, TheListDecidesTheScheme) {
    FileTypeAssociations types;
    // With an empty list, every file falls back to the plain-text module.
    EXPECT_EQ(types.ParserForFile("/src/a.cpp")->Kind(), filetypes::skPlain)
        << "no built-in table of extensions";
    associate(types, ".cpp", ".cpp  (C++)");
    associate(types, ".h", ".c  (C)");
    // The extension "." matches a file name that ends in a dot.
    associate(types, ".", ".pas (PASCAL)");
    struct Case {
        QString file;
        filetypes::SchemeKind kind;
    };
    // "A.CPP" stays plain because the lookup is case-sensitive; "/old.dir/readme" has no
    // extension, since the dot in its folder does not count.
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
    // The same pointer comes back because .cpp and .h both reach the one C/C++ module.
    EXPECT_EQ(types.ParserForFile("/x/a.cpp"), types.ParserForFile("/y/b.h"));
}

TEST(FileTypeAssociations, ModulesAreSharedAndCreateTheirFiles) {
    FileTypeAssociations types;
    associate(types, ".pas", ".pas (PASCAL)");
    const QString ect = home() + "TPascalParser.ect";
    EXPECT_FALSE(QFileInfo::exists(ect));
    // Asking for the first Pascal file creates the module, which writes TPascalParser.ect and
    // eAutoRep.esy.
    filetypes::TBaseParser* first = types.ParserForFile("/a/one.pas");
    EXPECT_TRUE(QFileInfo::exists(ect));
    EXPECT_TRUE(QFileInfo::exists(home() + "eAutoRep.esy"));
    EXPECT_EQ(types.ParserForFile("/b/two.pas"), first);
    EXPECT_EQ(first->CTFileName(), ect);
    EXPECT_NE(dynamic_cast<QsciLexerPascal*>(first->Parser()), nullptr);
}

TEST(FileTypeAssociations, ApplySchemeGivesColouringAndStores) {
    FileTypeAssociations types;
    associate(types, ".cpp", ".cpp  (C++)");
    // Files written before the module is created are read into the memo: one code template and one
    // auto-replace entry.
    writeFile(home() + "TCppParser.ect", "[fori | for loop]\nfor (;;) {}\n");
    writeFile(home() + "eAutoRep.esy", "[teh | typo]\nthe\n");
    documents::eSyntaxMemo memo(nullptr);
    filetypes::ApplyScheme(types.ParserForFile("/a/b.cpp"), &memo);
    EXPECT_NE(dynamic_cast<QsciLexerCPP*>(memo.Highlighter()), nullptr);
    EXPECT_EQ(memo.CodeStorage, home() + "TCppParser.ect");
    EXPECT_EQ(memo.AutoRepStorage, home() + "eAutoRep.esy");
    ASSERT_EQ(memo.CodeTemplates().Entries().size(), 1);
    EXPECT_EQ(memo.AutoReplace().Entries().value(0).Text, "the");
}
