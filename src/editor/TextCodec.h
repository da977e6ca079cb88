#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace editor {

// Documents are edited as UTF-8 when their bytes are valid UTF-8, otherwise as 8-bit
// text shown as Windows-1252. These convert program text to and from a document's bytes.
bool IsValidUtf8(QByteArrayView bytes);
QString DecodeCp1252(QByteArrayView bytes);
// Characters Windows-1252 cannot hold become "?".
QByteArray EncodeCp1252(const QString& text);

// Line breaks found in a document.
struct LineBreakCounts {
    qsizetype crlf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
};
LineBreakCounts CountLineBreaks(QByteArrayView bytes);

// The dominant line break ("\n" when there is none).
QByteArray DominantLineBreak(const LineBreakCounts& counts);

}  // namespace editor
