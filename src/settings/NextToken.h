#pragma once

#include <QChar>
#include <QString>

namespace settings {

// Cuts the text before the first separator off text into token. Without a separator the
// whole text is the token and text stays as it is, so a reader that asks for more tokens
// than there are gets the last one again.
void NextToken(QString& text, QChar separator, QString& token);

}  // namespace settings
