#pragma once

#include <QSet>
#include <QString>

namespace platform {

// Texts stored as the keys of a profile file, any text at all: a key that would not read
// back as itself (empty, holding "=" or a line break, blanks at either end, a leading ";"
// or "[") is the marker followed by the lower-case hex of the text's UTF-8 bytes:
// "~hex~" + "3d" for "=". Keys compare without regard to case, so a text equal to an
// earlier key of its section but for case is encoded too, and one whose encoded key is
// taken as well gets "~2", "~3", ... after it. A text that itself starts with the marker
// is always encoded, so every key that starts with it is an encoded one. Keys written
// plain by earlier versions read as they always did.
class IniKeys {
public:
    // The key for text among the keys handed out so far for one section.
    QString KeyFor(const QString& text);
    // Counts key as taken (a key already in the section).
    void Take(const QString& key) { used_.insert(key.toCaseFolded()); }

    static QString Decode(const QString& key);

private:
    QSet<QString> used_;  // case-folded
};

}  // namespace platform
