#include "filetypes/SchemeKind.h"

namespace filetypes {

namespace {

struct ModuleInfo {
    const char* className;
    const char* script;
    const char* name;
};

// Indexed by SchemeKind; the C row repeats the C++ module.
constexpr ModuleInfo kModules[kSchemeKindCount] = {
    {"TASPParser", "ASPscript.txt", "ASP"},
    {"TCppParser", "Cppscript.txt", "C/C++"},
    {"TCppParser", "Cppscript.txt", "C/C++"},
    {"TEMailParser", "EMailScript.txt", "E-mail message"},
    {"THTMLParser", "new_HTML.txt", "HTML"},
    {"TINIParser", "IniFiles.txt", "INI / configuration"},
    {"TJavaParser", "Java.txt", "Java"},
    {"TJavaScriptParser", "JavaScript.txt", "JavaScript"},
    {"TPascalParser", "PasScript.txt", "Pascal"},
    {"TSQLParser", "SQLScript.txt", "SQL"},
    {"TTSMParser", "TSM_Script.txt", "Parser script"},
    {"TPlainParser", "PlainText.txt", "Plain text"},
};

const ModuleInfo& Info(SchemeKind kind) { return kModules[ModuleKind(kind)]; }

}  // namespace

SchemeKind SchemeKindOf(const QString& editAs) {
    // The order matters: ".cpp" before ".c", and "jav" before ".js" so that only a
    // capital-J "JavaScript" falls through to JavaScript.
    static const struct {
        const char* literal;
        SchemeKind kind;
    } kTests[] = {
        {".asp", skASP},  {".cpp", skCpp}, {".c", skC},           {".eml", skEMail},
        {".htm", skHTML}, {"ini", skINI},  {"jav", skJava},       {"pas", skPascal},
        {"sql", skSQL},   {"tsm", skTSM},  {".js", skJavaScript},
    };
    for (const auto& test : kTests) {
        if (editAs.contains(QLatin1String(test.literal), Qt::CaseSensitive)) return test.kind;
    }
    return skPlain;
}

SchemeKind ModuleKind(SchemeKind kind) {
    if (kind == skC) return skCpp;
    if (kind < skASP || kind > skPlain) return skPlain;
    return kind;
}

QString ModuleClassName(SchemeKind kind) { return QString::fromLatin1(Info(kind).className); }

QString ParserScriptName(SchemeKind kind) { return QString::fromLatin1(Info(kind).script); }

QString SchemeName(SchemeKind kind) { return QString::fromLatin1(Info(kind).name); }

}  // namespace filetypes
