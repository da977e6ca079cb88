// The single-instance hand-over as the running instance receives it: any bytes from a
// peer end in a batch, a refusal or a wait for more, the same however they were split;
// a batch read is sent again by Encode as the same names.
#include "FuzzSupport.h"

#include "platform/HandOverWire.h"

using platform::handover::Reader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte is the chunk size of the second reading.
    const qsizetype step = data[0] % 16 + 1;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);

    Reader whole;
    const Reader::Result once = whole.Feed(bytes);

    Reader split;
    Reader::Result inPieces = split.Feed({});
    for (qsizetype at = 0; at < bytes.size() && inPieces == Reader::Result::More; at += step)
        inPieces = split.Feed(bytes.mid(at, step));

    if (once != inPieces) fuzz::Fail("the result depends on how the bytes arrived");
    if (once != Reader::Result::Complete) return 0;
    if (whole.Files() != split.Files())
        fuzz::Fail("the files depend on how the bytes arrived", whole.Files().join(u'\n'));
    if (whole.Files().contains(QString())) fuzz::Fail("an empty name was received");

    Reader again;
    if (again.Feed(platform::handover::Encode(whole.Files())) != Reader::Result::Complete ||
        again.Files() != whole.Files())
        fuzz::Fail("a batch does not travel again as itself", whole.Files().join(u'\n'));
    return 0;
}
