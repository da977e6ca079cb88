#include "editor/TSyntaxMemo.h"

#include <Qsci/qsciprinter.h>

#include <QPainter>

namespace editor {

bool TSyntaxMemo::Print(QsciPrinter& printer) {
    // The right-margin line guides typing; it has no place on paper.
    const EdgeMode edge = edgeMode();
    setEdgeMode(EdgeNone);
    // QScintilla would paint on a printer that never opened (a PDF in a folder that
    // cannot be written) and call that printed.
    QPainter painter;
    bool printed = painter.begin(&printer);
    if (printed) {
        printed = printer.printRange(this, painter) > 0;
        printed = painter.end() && printed && printer.printerState() != QPrinter::Error;
    }
    setEdgeMode(edge);
    return printed;
}

}  // namespace editor
