#pragma once

#include <QtGlobal>

// Shared by the files that make up TSyntaxMemo; not for other code.
namespace editor::memo {

// Text up to this size goes in at once; more goes in by blocks, with progress.
inline constexpr qsizetype kInsertBlock = 4 * 1024 * 1024;
// Tells the control's list of code templates apart from its other lists.
inline constexpr int kTemplateListId = 7301;

}  // namespace editor::memo
