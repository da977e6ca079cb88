#pragma once

#include "editor/CodeStore.h"

#include <QColor>
#include <QList>
#include <QString>

namespace editor {

// How one style of a scheme is drawn.
struct TStyleLook {
    QColor Fore;
    QColor Back;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TStyleLook&) const = default;
};

// One style of a scheme as the customise dialog edits it.
struct TStyleEntry {
    int Style = 0;
    QString Description;
    TStyleLook Look;
    TStyleLook Default;  // what the scheme starts with
    bool operator==(const TStyleEntry&) const = default;
};

// The pseudo-command that expands a code template (not one of Scintilla's).
inline constexpr int kCodeTemplateCommand = -1;

// One editor command and its keys. Keys are QScintilla key codes: a Qt key combined
// with Qt::SHIFT, Qt::CTRL, Qt::ALT and Qt::META; 0 is no key.
struct TKeyEntry {
    int Command = 0;  // QsciCommand::Command, or kCodeTemplateCommand
    QString Description;
    int Key = 0;
    int AlternateKey = 0;
    int DefaultKey = 0;
    int DefaultAlternateKey = 0;
    bool operator==(const TKeyEntry&) const = default;
};

// Keys the window's commands own (Ctrl+T shows the todo list; undo and the clipboard
// commands, whose Paste handles text from web pages): no editor command has them by
// default, so a key reaches the command as the menu does, though the user may still give
// one to an editor command.
inline constexpr int kWindowKeys[] = {
    int(Qt::CTRL) | int(Qt::Key_T), int(Qt::CTRL) | int(Qt::Key_Z), int(Qt::CTRL) | int(Qt::Key_X),
    int(Qt::CTRL) | int(Qt::Key_C), int(Qt::CTRL) | int(Qt::Key_V)};

// A key belongs to one command at a time: every slot holding it gives it up. Returns the
// rows that lost it; 0 (no key) is never taken.
QList<qsizetype> ReleaseKey(QList<TKeyEntry>& keys, int key);

// Everything the customise dialog shows for one document: its scheme's styles and keys,
// and the document's code templates and auto-replace entries.
struct TCustomizeData {
    QString SchemeName;
    QList<TStyleEntry> Styles;
    QList<TKeyEntry> Keys;
    QList<TCodeEntry> CodeTemplates;
    QList<TCodeEntry> AutoReplace;
    bool operator==(const TCustomizeData&) const = default;
};

}  // namespace editor
