/*
 * Takes a key from every command slot that holds it, so each key belongs to at most one command,
 * and returns the rows that changed.
 */
#include "editor/SchemeSettings.h"

namespace editor {

QList<qsizetype> ReleaseKey(QList<TKeyEntry>& keys, int key) {
    QList<qsizetype> rows;
    if (key == 0) return rows;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        bool held = false;
        for (int* slot : {&keys[i].Key, &keys[i].AlternateKey}) {
            if (*slot != key) continue;
            *slot = 0;
            held = true;
        }
        if (held) rows << i;
    }
    return rows;
}

}  // namespace editor
