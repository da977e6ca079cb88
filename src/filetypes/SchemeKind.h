#pragma once

#include <QString>

namespace filetypes {

// One colouring scheme per kind; C and C++ share the C++ module.
enum SchemeKind : int {
    skASP = 0,
    skC = 1,
    skCpp = 2,
    skEMail = 3,
    skHTML = 4,
    skINI = 5,
    skJava = 6,
    skJavaScript = 7,
    skPascal = 8,
    skSQL = 9,
    skTSM = 10,
    skPlain = 11,
};

inline constexpr int kSchemeKindCount = 12;

// Classifies an "Edit as" text by ordered, case-sensitive substring tests.
SchemeKind SchemeKindOf(const QString& editAs);

// The kind whose module serves this kind: C gives C++, values outside the enum give Plain.
SchemeKind ModuleKind(SchemeKind kind);

// "TCppParser", "TPlainParser", ...; also the base name of the module's ".ect" file.
QString ModuleClassName(SchemeKind kind);

// The parser script the module was built from, e.g. "Cppscript.txt".
QString ParserScriptName(SchemeKind kind);

// The scheme's name as the user sees it, and as it ends the hive value names
// "Highlighting - <name>" and "Key Assignments - <name>". One name per module.
QString SchemeName(SchemeKind kind);

}  // namespace filetypes
