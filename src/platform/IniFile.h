#pragma once

#include "platform/Error.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace platform {

// A profile file could not be written: "Unable to write to %1" (the file's path).
class IniWriteError : public Error {
public:
    using Error::Error;
};

namespace ini {
struct Document;
struct Op;
struct BatchState;
}  // namespace ini

// A profile (INI) file with the rules of the Windows profile functions:
// - section and key names compare without regard to case (Unicode case folding) and
//   without their leading and trailing blanks; sections and keys are listed in file order;
//   a new key goes after the last key of its section, a new section at the end of the file;
// - blanks around keys and values are dropped, the first "=" splits key and value;
// - a section exists only while it holds a key, though its header is still listed.
// Readings of what the rules leave open:
// - a header without "]" names the section by the rest of its line; with several "]" the
//   name runs to the last one, so any one-line name reads back as written;
// - a section named twice reads as one, its keys in file order; a rewrite gathers the
//   later blocks (with their own header line) under the first;
// - of duplicate keys the first is read, listed and written; the others are kept as they
//   are, and DeleteKey removes them all;
// - lines before the first section, comments (";"), lines without "=" or with an empty key
//   are not read but kept byte for byte when the file is rewritten;
// - a line that is not valid UTF-8 reads as Windows-1252; NUL bytes are characters;
//   a UTF-8 BOM and each line's ending (CRLF or LF) are kept, new lines take the ending
//   most of the file uses.
// A file is parsed once per process and shared by every IniFile on the same path; it is
// read again when its size, inode or time stamps change (one changed within the clock's
// last tick is checked by its content). A file that exists but cannot be read reads empty
// and is never overwritten. Every change rewrites the whole
// file atomically at once (or when its Batch commits), over the file as it is on disk at that
// moment. A failed write throws IniWriteError and leaves the cache as it was: it keeps
// describing the file on disk, not the refused change.
// A name or value with a line break, and a key that would not read back as itself (empty,
// holding "=", starting with ";" or "["), is refused with Error before anything changes.
// With SectionNames::Exact, section names compare as written (still without their blanks):
// for files whose sections name paths, which differ by letter case alone.
class IniFile {
public:
    enum class SectionNames { Folded, Exact };
    explicit IniFile(QString fileName, SectionNames names = SectionNames::Folded);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;
    // Every section with its keys, as ReadSections and ReadSection would list them, from
    // one look at the file (each call of those checks the file again).
    QList<std::pair<QString, QStringList>> ReadAllSections() const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Several changes written as one file write, or none. Reads through the same IniFile
    // see them at once; other readers see them after Commit. Commit throws IniWriteError;
    // a batch left without Commit (an exception passing by) writes nothing: half of a
    // rewrite, such as a section erased before its keys were refused, never reaches the
    // file. A batch opened while another is active on the same IniFile joins the outer
    // one; left without Commit, it takes back its own changes from the outer one.
    // If the file changed on disk meanwhile, the batch's changes are made again over it.
    // A Batch must not outlive its IniFile.
    class Batch {
    public:
        explicit Batch(IniFile& ini);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void Commit();

    private:
        friend class IniFile;
        IniFile& ini_;
        std::unique_ptr<ini::BatchState> state_;  // null when joined, committed or ended
        bool joined_ = false;
        size_t joinedAt_ = 0;  // the outer batch's changes when this one joined it
    };

    // Reads a stored number: decimal with an optional sign, or hex after "$" or "0x" (up to
    // 32 bits, so "$FFFFFFFF" is -1). Anything else, or out of range, gives false.
    static bool ParseInteger(const QString& text, int* value);

private:
    std::shared_ptr<const ini::Document> view() const;
    void change(const ini::Op& op);
    void commit(ini::BatchState& state);
    void takeBack(size_t keep);

    QString fileName_;
    QString path_;  // absolute: the key of the shared cache
    bool exactSections_ = false;
    ini::BatchState* batch_ = nullptr;
};

}  // namespace platform
