// Linked into the test programs of the editor and the layers above it.
#include "common/TestSupport.h"
#include "editor/TSyntaxMemo.h"

namespace {

[[maybe_unused]] const bool added = testsupport::AddTunables([] {
    using editor::TSyntaxMemo;
    return [large = TSyntaxMemo::LargeFileThreshold, wrap = TSyntaxMemo::WrapSizeLimit,
            slow = TSyntaxMemo::SlowLineLength, defines = TSyntaxMemo::TrackedDefinesLimit] {
        TSyntaxMemo::LargeFileThreshold = large;
        TSyntaxMemo::WrapSizeLimit = wrap;
        TSyntaxMemo::SlowLineLength = slow;
        TSyntaxMemo::TrackedDefinesLimit = defines;
    };
});

}  // namespace
