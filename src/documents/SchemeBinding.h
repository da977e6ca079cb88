#pragma once

namespace filetypes {
class TBaseParser;
}

namespace documents {

class eSyntaxMemo;

// Puts the module's scheme on the document: its colouring, its code-template and
// auto-replace files and their lists. Errors are logged, not shown; what was done stays.
void ApplyScheme(filetypes::TBaseParser* module, eSyntaxMemo* document);

}  // namespace documents
