#include "filetypes/ParserModule.h"

#include "documents/eSyntaxMemo.h"
#include "filetypes/Lexers.h"
#include "platform/Paths.h"

#include <Qsci/qscilexer.h>

#include <QFile>

namespace filetypes {
namespace {

void CreateEmptyIfMissing(const QString& fileName) {
    if (QFile::exists(fileName)) return;
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) file.close();
}

}  // namespace

TBaseParser::TBaseParser(SchemeKind kind)
    : kind_(ModuleKind(kind)),
      parser_(CreateLexer(kind_)),
      ctFileName_(platform::Paths::ProgramFolder() + ModuleClassName(kind_) +
                  QStringLiteral(".ect")) {
    CreateEmptyIfMissing(ctFileName_);
    CreateEmptyIfMissing(ARFileName());
}

TBaseParser::~TBaseParser() = default;

QString TBaseParser::ARFileName() {
    return platform::Paths::ProgramFolder() + QStringLiteral("eAutoRep.esy");
}

void ApplyScheme(TBaseParser* module, documents::eSyntaxMemo* document) {
    if (!module || !document) return;
    try {
        document->SetHighlighter(module->Parser());
        document->CodeStorage = module->CTFileName();
        document->AutoRepStorage = TBaseParser::ARFileName();
        document->CodeTemplates().LoadFromFile(document->CodeStorage);
        document->AutoReplace().LoadFromFile(document->AutoRepStorage);
    } catch (const std::exception&) {
    }
}

}  // namespace filetypes
