/*
 * Splits off the text before the first separator as the next token.
 */
#include "app/NextToken.h"

namespace app {

void NextToken(QString& text, QChar separator, QString& token) {
    const qsizetype at = text.indexOf(separator);
    // With no separator, the whole text becomes the token and text is left unchanged.
    if (at < 0) {
        token = text;
        return;
    }
    token = text.left(at);
    // The separator goes too, so the next call starts at the following token.
    text.remove(0, at + 1);
}

}  // namespace app
