// The single-instance hand-over as the running instance receives it: any bytes from a
// peer end in a batch, a refusal or a wait for more, the same however they were split.
#include "FuzzSupport.h"

#include "platform/SingleInstance.h"

using platform::instance_wire::PeerState;
using platform::instance_wire::ReadResult;
using platform::instance_wire::Receive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte is the chunk size of the second reading.
    const qsizetype step = data[0] % 16 + 1;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);

    PeerState whole;
    const ReadResult once = Receive(whole, bytes);

    PeerState split;
    ReadResult inPieces = ReadResult::More;
    for (qsizetype at = 0; at < bytes.size() && inPieces == ReadResult::More; at += step)
        inPieces = Receive(split, bytes.mid(at, step));
    if (inPieces == ReadResult::More && bytes.isEmpty()) inPieces = Receive(split, {});

    if (once != inPieces) fuzz::Fail("the result depends on how the bytes arrived");
    if (once == ReadResult::Complete && whole.files != split.files)
        fuzz::Fail("the files depend on how the bytes arrived", whole.files.join(u'\n'));
    for (const QString& file : whole.files) {
        if (once == ReadResult::Complete && file.isEmpty()) fuzz::Fail("an empty name was received");
    }
    return 0;
}
