#pragma once

#include "filetypes/SchemeKind.h"

#include <QString>

#include <memory>

namespace editor {
class TCodeStore;
class TSyntaxMemoParser;
}  // namespace editor

namespace filetypes {

// One scheme module: the colouring of one language, shared by every document of it,
// and the files of its code templates and of the program-wide auto-replace list.
class TBaseParser {
public:
    // Creates the colouring with the user's saved colours and keys (a hive error reaches
    // the caller) and, when missing, the empty code-template and auto-replace files in
    // the program folder (failures to create them are ignored).
    // autoReplace: the program-wide list, shared with the other modules.
    TBaseParser(SchemeKind kind, std::shared_ptr<editor::TCodeStore> autoReplace);
    ~TBaseParser();
    TBaseParser(const TBaseParser&) = delete;
    TBaseParser& operator=(const TBaseParser&) = delete;

    SchemeKind Kind() const { return kind_; }
    editor::TSyntaxMemoParser* Parser() const { return SyntaxMemoParser1.get(); }
    // Program folder + module class name + ".ect".
    const QString& CTFileName() const { return ctFileName_; }
    // Program folder + "eAutoRep.esy", shared by all modules.
    static QString ARFileName();
    // The lists every document of the scheme shares, read from their files when the
    // first document takes them: later documents must not undo what was customised
    // but could not be written.
    const std::shared_ptr<editor::TCodeStore>& CodeTemplates() const { return codeTemplates_; }
    const std::shared_ptr<editor::TCodeStore>& AutoReplace() const { return autoReplace_; }

private:
    SchemeKind kind_;
    std::unique_ptr<editor::TSyntaxMemoParser> SyntaxMemoParser1;
    QString ctFileName_;
    std::shared_ptr<editor::TCodeStore> codeTemplates_;
    std::shared_ptr<editor::TCodeStore> autoReplace_;
};

}  // namespace filetypes
