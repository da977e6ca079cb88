#include "editor/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>

using editor::TEncoder;

namespace {

// Text handed to the encoder in blocks cut anywhere, inside characters too, encodes as the
// whole text does; a character the encoding cannot hold is found at its place in the
// whole text, whichever block it came in.
TEST(TEncoder, BlocksCutInsideCharactersEncodeAsTheWholeText) {
    struct Case {
        const char* encoding;
        const char* text;
        qsizetype failedAt;  // -1: it holds every character
    };
    const Case cases[] = {
        {"UTF-16 LE with BOM", "caf\xC3\xA9 5 \xE2\x82\xAC \xF0\x9F\x98\x80 end", -1},
        {"UTF-16 BE with BOM", "\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9", -1},
        {"UTF-32 LE with BOM", "a\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9z", -1},
        {"GB18030", "\xE8\xBF\x99\xE6\x98\xAF \xF0\x9F\x98\x80", -1},
        {"ISO-2022-JP", "a\xE6\x97\xA5\xE6\x9C\xAC b", -1},  // ends in its initial state
        {"Windows-1252", "caf\xC3\xA9 \xE2\x82\xAC \xD0\xB6 x", 10},
        {"UTF-16 LE with BOM", "ab\xE2\x82", 2},  // a character cut at the end
        {"UTF-16 LE with BOM",
         "ab\xFF"
         "cd",
         2},
    };
    for (const Case& c : cases) {
        const auto encoding = editor::EncodingNamed(c.encoding);
        ASSERT_TRUE(encoding) << c.encoding;
        const QByteArrayView text(c.text);
        QByteArray whole;
        qsizetype failedAt = -1;
        EXPECT_EQ(editor::EncodeText(text, *encoding, whole, &failedAt), c.failedAt < 0);
        EXPECT_EQ(failedAt, c.failedAt) << c.encoding;
        for (qsizetype block = 1; block <= 5; ++block) {
            SCOPED_TRACE(testing::Message() << c.encoding << ", blocks of " << block);
            TEncoder encoder(*encoding);
            QByteArray out;
            bool ok = true;
            for (qsizetype at = 0; ok && at < text.size(); at += block)
                ok = encoder.Encode(text.sliced(at, std::min(block, text.size() - at)), out);
            ok = ok && encoder.Finish(out);
            EXPECT_EQ(ok, c.failedAt < 0);
            EXPECT_EQ(encoder.FailedAt(), c.failedAt);
            if (ok) {
                EXPECT_EQ(out.toHex(), whole.toHex());
            }
        }
    }
}

}  // namespace
