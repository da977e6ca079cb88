/*
 * Holds the single table of file types and derives from it the file dialogs' filter lists and the
 * options dialog's lists. The table is built on the first call and lives for the rest of the run.
 * FileTypeOf picks a row by using the kind as its index, so a row out of place would give another
 * kind's texts.
 */
#include "filetypes/FileTypeTable.h"

namespace filetypes {

const std::vector<TFileType>& FileTypes() {
    // C repeats the C++ module; E-mail and parser scripts have no filter of their own.
    static const std::vector<TFileType> table = {
        {skASP,
         "TASPParser",
         "ASPscript.txt",
         "ASP",
         "ASP file (*.asp)",
         ".asp  (ASP)",
         true,
         true,
         {{".asp", "ASP page"}, {".asa", "ASP application file"}}},
        {skC,
         "TCppParser",
         "Cppscript.txt",
         "C/C++",
         "C file (*.c)",
         ".c  (C)",
         true,
         true,
         {{".c", "C source file"}}},
        {skCpp,
         "TCppParser",
         "Cppscript.txt",
         "C/C++",
         "C++ file (*.cpp)",
         ".cpp  (C++)",
         true,
         true,
         {{".cpp", "C++ source file"},
          {".cc", "C++ source file"},
          {".cxx", "C++ source file"},
          {".c++", "C++ source file"},
          {".h", "C/C++ header file"},
          {".hpp", "C++ header file"},
          {".hh", "C++ header file"},
          {".hxx", "C++ header file"},
          {".inl", "C++ inline file"}}},
        // Not offered in the options dialog; its text is one that the classification
        // takes for E-mail.
        {skEMail,
         "TEMailParser",
         "EMailScript.txt",
         "E-mail message",
         nullptr,
         ".eml  (E-mail)",
         false,
         false,
         {{".eml", "E-mail message"}}},
        {skHTML,
         "THTMLParser",
         "new_HTML.txt",
         "HTML",
         "HTML file (*.htm)",
         ".htm  (HTML)",
         true,
         true,
         {{".htm", "HTML page"},
          {".html", "HTML page"},
          {".xhtml", "XHTML page"},
          {".shtml", "HTML page with server includes"},
          {".xml", "XML document"}}},
        {skINI,
         "TINIParser",
         "IniFiles.txt",
         "INI / configuration",
         "INI file(*.ini)",
         ".ini  (Config)",
         true,
         true,
         {{".ini", "Configuration file"},
          {".inf", "Setup information"},
          {".conf", "Configuration file"},
          {".cfg", "Configuration file"},
          {".desktop", "Desktop entry"},
          {".reg", "Registry file"}}},
        {skJava,
         "TJavaParser",
         "Java.txt",
         "Java",
         "Java file (*.java)",
         ".java  (Java)",
         true,
         true,
         {{".java", "Java source file"}}},
        {skJavaScript,
         "TJavaScriptParser",
         "JavaScript.txt",
         "JavaScript",
         "JavaScript file (*.js)",
         ".js (JavaScript)",
         true,
         false,
         {{".js", "JavaScript file"}, {".mjs", "JavaScript module"}, {".json", "JSON data"}}},
        {skPascal,
         "TPascalParser",
         "PasScript.txt",
         "Pascal",
         "Pascal file (*.pas)",
         ".pas (PASCAL)",
         true,
         true,
         {{".pas", "Pascal unit"},
          {".pp", "Pascal unit"},
          {".dpr", "Delphi project"},
          {".dpk", "Delphi package"},
          {".lpr", "Lazarus project"}}},
        {skSQL,
         "TSQLParser",
         "SQLScript.txt",
         "SQL",
         "SQL file(*.sql)",
         ".sql  (SQL)",
         true,
         true,
         {{".sql", "SQL script"}, {".ddl", "SQL definitions"}}},
        {skTSM,
         "TTSMParser",
         "TSM_Script.txt",
         "Parser script",
         nullptr,
         nullptr,
         false,
         false,
         {}},
        {skPlain,
         "TPlainParser",
         "PlainText.txt",
         "Plain text",
         "Text file (*.txt)",
         ".txt  (Text)",
         true,
         true,
         {{".txt", "Text file"}}},
    };
    return table;
}

const TFileType& FileTypeOf(SchemeKind kind) {
    const std::vector<TFileType>& table = FileTypes();
    // An out-of-range kind falls back to Plain's row; for example, 99 gives the skPlain row.
    return table[kind >= 0 && kind < int(table.size()) ? kind : skPlain];
}

QStringList DialogFilter(FilterUse use) {
    QStringList pairs;
    const QString every = QStringLiteral("*.*");
    // Where "*.*" goes depends on use: Open starts with "All files" and ends with "Any file", Save
    // only starts with "Any file", and InsertFile only ends with it.
    if (use == FilterUse::Open) pairs << QStringLiteral("All files (*.*)") << every;
    if (use == FilterUse::Save) pairs << QStringLiteral("Any file (*.*)") << every;
    // A row with a filter must list at least one extension, since its pattern is built from the
    // first. Example: the ASP row adds "ASP file (*.asp)" and then "*.asp".
    for (const TFileType& type : FileTypes())
        if (type.filter)
            pairs << QString::fromLatin1(type.filter)
                  << u'*' + QString::fromLatin1(type.extensions.front().first);
    if (use != FilterUse::Save) pairs << QStringLiteral("Any file (*.*)") << every;
    return pairs;
}

QStringList EditAsTexts() {
    QStringList texts;
    // Only rows flagged offeredAsEditAs, in table order; JavaScript is offered here but not among
    // the default file types.
    for (const TFileType& type : FileTypes())
        if (type.offeredAsEditAs) texts << QString::fromLatin1(type.editAs);
    return texts;
}

QStringList DefaultFileTypeTexts() {
    QStringList texts;
    for (const TFileType& type : FileTypes())
        if (type.offeredAsDefault) texts << QString::fromLatin1(type.editAs);
    return texts;
}

}  // namespace filetypes
