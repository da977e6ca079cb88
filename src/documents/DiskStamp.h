#pragma once

#include <QString>

namespace documents {

// What a document's file looked like on disk when the document loaded or saved it, to
// tell another program's change from none: the file's identity, size and times, whether
// it may be written, and a fingerprint of its content for a change that left the size and
// the time as they were (a coarse clock, a network mount, a rewrite within one tick).
struct TDiskStamp {
    QString path;  // empty: nothing known
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool writable = false;
    // Of the whole content up to kWholeFingerprint bytes, of samples beyond.
    quint64 fingerprint = 0;
    bool fingerprinted = false;
    // When it was taken: a file written in the same tick may change unseen by its time.
    qint64 takenNs = 0;

    // Files up to this size are fingerprinted whole, so that a touch or a rewrite with the
    // same bytes is known for no change.
    static constexpr qint64 kWholeFingerprint = 1 << 20;

    // The file at path now, fingerprint included.
    static TDiskStamp Of(const QString& path);
    // Without the fingerprint: what one stat gives.
    static TDiskStamp StatOf(const QString& path);
    bool Known() const { return !path.isEmpty(); }
    bool WholeFingerprint() const { return size <= kWholeFingerprint; }
};

// How the file on disk compares with what a document knows of it.
enum class TDiskChange {
    None,
    Changed,   // its content (or the file itself) is another now
    Gone,      // removed or moved away
    Returned,  // there again after it was gone
};

struct TDiskComparison {
    TDiskChange change = TDiskChange::None;
    bool writableChanged = false;
    // The file as it is now (fingerprinted where that was needed).
    TDiskStamp now;
};

// Compares the file with what was known of it. Deep: the content is compared even where
// the file's identity, size and time say nothing changed (at a save, and for the
// document on show). A file whose time moved but whose whole content is the same counts
// as unchanged.
TDiskComparison CompareWithDisk(const TDiskStamp& known, bool deep);

}  // namespace documents
