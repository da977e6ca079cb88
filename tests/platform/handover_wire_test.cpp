/*
 * Tests of the hand-over wire format, in which Encode turns a list of file names into bytes and a
 * Reader, fed those bytes in pieces, answers More, Complete or Refused. The cases check that where
 * the bytes are split does not change the names read, and that the limits on line length and on
 * the number of names lead to refusal.
 */
#include "platform/HandOverWire.h"

#include <gtest/gtest.h>

using platform::handover::Reader;

namespace {

// Any split of a batch reads the same; what follows the end is not read.
TEST(HandOverWire, ABatchReadsTheSameInAnyChunks) {
    const QStringList names = {"/a b", "/line\nbreak", "/back\\slash", "/\\n literal", "/\u00e9"};
    const QByteArray bytes = platform::handover::Encode(names) + "/after/the/end\n\n";
    // The steps are 1, 3 and the whole buffer. sliced takes qMin(step, remaining) so the last
    // piece stops at the buffer's end: a 10-byte buffer at step 3 is fed as 3, 3, 3 and 1 bytes.
    // Only the result of the last Feed is checked.
    for (const qsizetype step : {qsizetype(1), qsizetype(3), bytes.size()}) {
        SCOPED_TRACE(step);
        Reader reader;
        Reader::Result result = Reader::Result::More;
        for (qsizetype at = 0; at < bytes.size(); at += step)
            result = reader.Feed(QByteArrayView(bytes).sliced(at, qMin(step, bytes.size() - at)));
        EXPECT_EQ(result, Reader::Result::Complete);
        EXPECT_EQ(reader.Files(), names);
    }
}

TEST(HandOverWire, BoundsAreKept) {
    const struct {
        const char* what;
        QByteArray bytes;
        Reader::Result result;
    } cases[] = {
        {"nothing yet", "", Reader::Result::More},
        {"an empty batch", "\n", Reader::Result::Complete},
        {"a line at the limit", QByteArray(platform::handover::kMaxLineBytes, 'a') + "\n\n",
         Reader::Result::Complete},
        {"a line over it", QByteArray(platform::handover::kMaxLineBytes + 1, 'a') + "\n",
         Reader::Result::Refused},
        {"an endless line", QByteArray(platform::handover::kMaxLineBytes + 1, 'a'),
         Reader::Result::Refused},
        {"too many names", QByteArray("/x\n").repeated(platform::handover::kMaxFiles + 1),
         Reader::Result::Refused},
    };
    for (const auto& c : cases) {
        Reader reader;
        // A line of exactly kMaxLineBytes passes, and one byte more is refused even when no
        // newline ever ends it, as the "endless line" case expects.
        EXPECT_EQ(reader.Feed(c.bytes), c.result) << c.what;
    }
}

}  // namespace
