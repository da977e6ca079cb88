/*
 * Turns "Edit as" text into a scheme kind and gives the module names of each kind. Every name
 * lookup goes through ModuleKind, so C reads the C++ entry and out-of-range values read the
 * plain-text entry.
 */
#include "filetypes/SchemeKind.h"

#include "filetypes/FileTypeTable.h"

namespace filetypes {

namespace {

const TFileType& Info(SchemeKind kind) { return FileTypeOf(ModuleKind(kind)); }

}  // namespace

// The first literal found anywhere in the text decides the kind. For example, "x.cpp" hits ".cpp"
// before ".c" is tried, and "x.cs" falls to ".c" and gives C.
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
    // Text that matches no literal, including empty text, gives plain text.
    return skPlain;
}

SchemeKind ModuleKind(SchemeKind kind) {
    if (kind == skC) return skCpp;
    // This relies on the enum being contiguous from skASP (0) to skPlain (11). So 12 or -1 gives
    // skPlain.
    if (kind < skASP || kind > skPlain) return skPlain;
    return kind;
}

QString ModuleClassName(SchemeKind kind) { return QString::fromLatin1(Info(kind).moduleClass); }

QString ParserScriptName(SchemeKind kind) { return QString::fromLatin1(Info(kind).script); }

QString SchemeName(SchemeKind kind) { return QString::fromLatin1(Info(kind).schemeName); }

}  // namespace filetypes
