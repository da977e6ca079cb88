#pragma once

#include "editor/TextCodec.h"

#include <QString>

#include <optional>

class QComboBox;
class QFileDialog;

namespace documents {

class eSyntaxMemo;

// The list of encodings to choose from, captioned; nullopt when cancelled.
std::optional<editor::TEncoding> ChooseEncoding(const QString& caption,
                                                const editor::TEncoding& current);

// Before a save: when the text holds a character the document's encoding cannot hold, asks
// whether to save it as UTF-8 instead or in another encoding, and sets the one chosen.
// False when the user cancelled; nothing is ever replaced silently.
bool SettleUnencodable(eSyntaxMemo& memo);

// An "Encoding:" choice under the fields of a (non-native) file dialog.
QComboBox* AddEncodingChoice(QFileDialog& dialog);
void SelectEncoding(QComboBox& choice, const editor::TEncoding& encoding);
std::optional<editor::TEncoding> SelectedEncoding(const QComboBox& choice);

// How the status bar and the menus name a document's encoding and line breaks.
QString EncodingLabel(const eSyntaxMemo& memo);
QString LineBreakLabel(const QByteArray& lineBreak);

}  // namespace documents
