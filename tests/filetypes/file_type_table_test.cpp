/*
 * Pins the user-visible texts derived from the file-type table. These are the file dialog filters,
 * the "Edit as" choices and defaults, the parser module, script and scheme name for each table
 * row, and the usual associations. A change to the table shows up here as one failing list.
 */
#include "filetypes/Associations.h"
#include "filetypes/FileTypeTable.h"
#include "filetypes/SchemeKind.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace filetypes;

// Every text derived from the one table of file types, as the user sees it.
TEST(FileTypeTable, EveryTextDerivedFromItIsPinned) {
    // Filters alternate label and pattern. Open leads with "All files" and ends with "Any file";
    // Save leads with "Any file" and has no trailing entry; InsertFile has only the trailing one.
    // The "INI file(*.ini)" and "SQL file(*.sql)" labels lack the blank that the others have.
    EXPECT_EQ(DialogFilter(FilterUse::Open),
              QStringList({"All files (*.*)",     "*.*",    "ASP file (*.asp)",       "*.asp",
                           "C file (*.c)",        "*.c",    "C++ file (*.cpp)",       "*.cpp",
                           "HTML file (*.htm)",   "*.htm",  "INI file(*.ini)",        "*.ini",
                           "Java file (*.java)",  "*.java", "JavaScript file (*.js)", "*.js",
                           "Pascal file (*.pas)", "*.pas",  "SQL file(*.sql)",        "*.sql",
                           "Text file (*.txt)",   "*.txt",  "Any file (*.*)",         "*.*"}));
    // Joining with "|" and appending one more bar gives the pipe-separated form with a trailing
    // bar.
    EXPECT_EQ(DialogFilter(FilterUse::Save).join('|') + '|',
              "Any file (*.*)|*.*|ASP file (*.asp)|*.asp|C file (*.c)|*.c|C++ file (*.cpp)|*.cpp|"
              "HTML file (*.htm)|*.htm|INI file(*.ini)|*.ini|Java file (*.java)|*.java|"
              "JavaScript file (*.js)|*.js|Pascal file (*.pas)|*.pas|SQL file(*.sql)|*.sql|"
              "Text file (*.txt)|*.txt|");
    EXPECT_EQ(DialogFilter(FilterUse::InsertFile),
              QStringList({"ASP file (*.asp)",       "*.asp", "C file (*.c)",        "*.c",
                           "C++ file (*.cpp)",       "*.cpp", "HTML file (*.htm)",   "*.htm",
                           "INI file(*.ini)",        "*.ini", "Java file (*.java)",  "*.java",
                           "JavaScript file (*.js)", "*.js",  "Pascal file (*.pas)", "*.pas",
                           "SQL file(*.sql)",        "*.sql", "Text file (*.txt)",   "*.txt",
                           "Any file (*.*)",         "*.*"}));
    // ".js (JavaScript)" is offered as an "Edit as" text but is not among the defaults.
    EXPECT_EQ(EditAsTexts(), QStringList({".asp  (ASP)", ".c  (C)", ".cpp  (C++)", ".htm  (HTML)",
                                          ".ini  (Config)", ".java  (Java)", ".js (JavaScript)",
                                          ".pas (PASCAL)", ".sql  (SQL)", ".txt  (Text)"}));
    EXPECT_EQ(
        DefaultFileTypeTexts(),
        QStringList({".asp  (ASP)", ".c  (C)", ".cpp  (C++)", ".htm  (HTML)", ".ini  (Config)",
                     ".java  (Java)", ".pas (PASCAL)", ".sql  (SQL)", ".txt  (Text)"}));

    // Each "Edit as" text colours with its own scheme; modules and names per kind.
    QStringList modules, names;
    // Rows without an editAs text skip the classification check but still add a module and a name,
    // so both lists hold one entry per row, twelve here.
    for (const TFileType& type : FileTypes()) {
        if (type.editAs) {
            // Classifying a row's own "Edit as" text must give back that row's kind.
            EXPECT_EQ(SchemeKindOf(QString::fromLatin1(type.editAs)), type.kind) << type.editAs;
        }
        modules << ModuleClassName(type.kind) + ':' + ParserScriptName(type.kind);
        names << SchemeName(type.kind);
    }
    EXPECT_EQ(modules, QStringList({"TASPParser:ASPscript.txt", "TCppParser:Cppscript.txt",
                                    "TCppParser:Cppscript.txt", "TEMailParser:EMailScript.txt",
                                    "THTMLParser:new_HTML.txt", "TINIParser:IniFiles.txt",
                                    "TJavaParser:Java.txt", "TJavaScriptParser:JavaScript.txt",
                                    "TPascalParser:PasScript.txt", "TSQLParser:SQLScript.txt",
                                    "TTSMParser:TSM_Script.txt", "TPlainParser:PlainText.txt"}));
    EXPECT_EQ(names,
              QStringList({"ASP", "C/C++", "C/C++", "E-mail message", "HTML", "INI / configuration",
                           "Java", "JavaScript", "Pascal", "SQL", "Parser script", "Plain text"}));
    // A kind outside the table is named as plain text.
    EXPECT_EQ(SchemeName(SchemeKind(99)), "Plain text");

    QStringList usual;
    for (const eTAssociation& a : UsualAssociations())
        usual << a.EditAs + '|' + a.Extension + '|' + a.Description;
    // There are 36 usual associations, beginning with the ASP page and ending with the text file;
    // ".desktop" maps to the INI scheme.
    EXPECT_EQ(usual.size(), 36);
    EXPECT_EQ(usual.first(), ".asp  (ASP)|.asp|ASP page");
    EXPECT_TRUE(usual.contains(".eml  (E-mail)|.eml|E-mail message"));
    EXPECT_TRUE(usual.contains(".ini  (Config)|.desktop|Desktop entry"));
    EXPECT_EQ(usual.last(), ".txt  (Text)|.txt|Text file");
}
