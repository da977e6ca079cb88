#pragma once

#include "filetypes/SchemeKind.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace filetypes {

// One row per colouring scheme, in the order of SchemeKind: every text the program shows
// about a kind of file comes from here (the file dialogs' filters, the options dialog's
// lists, the associations a new user gets, the scheme's module and name).
struct TFileType {
    SchemeKind kind;
    const char* moduleClass;  // also the base name of the module's ".ect" file
    const char* script;       // the parser script the module was built from
    const char* schemeName;   // as the user sees it, and in the hive's value names
    const char* filter;       // the file dialogs' entry, nullptr when they offer none
    const char* editAs;       // the options dialog's "Edit as" text
    bool offeredAsEditAs;     // in the options dialog's "Edit as" list
    bool offeredAsDefault;    // in its list of default file types
    // The extensions a new user gets associated, each with its description; the first is
    // the one the filter names.
    std::vector<std::pair<const char*, const char*>> extensions;
};

const std::vector<TFileType>& FileTypes();
// The row of a kind (values outside the enum give Plain's).
const TFileType& FileTypeOf(SchemeKind kind);

// The file dialogs' filters, as pairs: description, pattern, description, pattern, ...
enum class FilterUse { Open, Save, InsertFile };
QStringList DialogFilter(FilterUse use);

// The options dialog's lists.
QStringList EditAsTexts();
QStringList DefaultFileTypeTexts();

}  // namespace filetypes
