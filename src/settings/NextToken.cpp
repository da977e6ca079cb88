/*
 * Splits delimited text one token per call: "a,b" gives "a", then "b" again and again.
 */
#include "settings/NextToken.h"

namespace settings {

void NextToken(QString& text, QChar separator, QString& token) {
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        token = text;
        return;
    }
    token = text.left(at);
    text.remove(0, at + 1);
}

}  // namespace settings
