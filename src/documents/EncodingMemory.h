#pragma once

#include <QString>

namespace documents {

// The encodings files were last read or written in where that was not UTF-8, so that
// opening a file again (from the recent files, a workspace or anywhere) reads it as
// before: "encodings.lst" in the program folder, one "encoding<TAB>file" line each, the
// latest last, at most the latest few hundred.
QString RememberedEncoding(const QString& fileName);
// UTF-8 (what a file is found to be anyway) forgets the file.
void RememberEncoding(const QString& fileName, const QString& encoding);

}  // namespace documents
