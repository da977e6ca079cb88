/*
 * Builds one scheme module for a kind. The kind is first narrowed to the kind whose module serves
 * it, and the later members are built from that narrowed kind. It creates the module's syntax
 * parser with the lexer and scheme name of that kind and loads its saved settings. It also makes
 * sure the code-template and auto-replace files exist.
 */
#include "filetypes/ParserModule.h"

#include "editor/CodeStore.h"
#include "editor/SyntaxMemoParser.h"
#include "filetypes/Lexers.h"
#include "platform/Paths.h"

#include <QFile>

namespace filetypes {
namespace {

// Only a missing file is created, so an existing list is never truncated. A failed open leaves
// nothing behind and reports nothing.
void CreateEmptyIfMissing(const QString& fileName) {
    if (QFile::exists(fileName)) return;
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) file.close();
}

}  // namespace

// kind_ is declared first, so it is set before the parser and file name that read it. C therefore
// shares the C++ lexer, scheme and ".ect" file. Without a shared list, the module gets an empty
// auto-replace list of its own.
TBaseParser::TBaseParser(SchemeKind kind, std::shared_ptr<editor::TCodeStore> autoReplace)
    : kind_(ModuleKind(kind)),
      SyntaxMemoParser1(
          std::make_unique<editor::TSyntaxMemoParser>(CreateLexer(kind_), SchemeName(kind_))),
      ctFileName_(platform::Paths::ProgramFolder() + ModuleClassName(kind_) +
                  QStringLiteral(".ect")),
      codeTemplates_(std::make_shared<editor::TCodeStore>()),
      autoReplace_(autoReplace ? std::move(autoReplace) : std::make_shared<editor::TCodeStore>()) {
    SyntaxMemoParser1->LoadSettings();
    CreateEmptyIfMissing(ctFileName_);
    CreateEmptyIfMissing(ARFileName());
}

TBaseParser::~TBaseParser() = default;

QString TBaseParser::ARFileName() {
    return platform::Paths::ProgramFolder() + QStringLiteral("eAutoRep.esy");
}

}  // namespace filetypes
