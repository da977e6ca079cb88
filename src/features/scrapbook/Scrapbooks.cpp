/*
 * Stores scrapbooks as sections of an ini file and their scraps as keys, each scrap's text kept as
 * one encoded value. The store holds one open IniFile that OpenFile replaces, and every other
 * method reaches it through Ini(), which throws platform::Error until a file is open. The two
 * whole-file listings log a failure and return nothing, while single reads and writes pass their
 * exceptions on to the caller. Texts go out through Encode and come back through Decode. Moves and
 * renames copy the stored value undecoded and make their writes and deletes inside one
 * IniFile::Batch that Commit closes.
 */
#include "features/scrapbook/Scrapbooks.h"

#include "documents/DocumentsLog.h"
#include "platform/IniFile.h"

#include <QSet>

namespace scrapbook {
namespace {

// Key and value that CreateScrapbook writes so a new section exists before it holds any scrap;
// GetScrapNames lists it like any other key.
const QString kEmpty = QStringLiteral("EMPTY");

// Names as the file compares them: a rename to such a name would delete what it writes.
bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
// Tail of every escaped value; Decode looks for it to tell the escaped form from the classic one.
const QString kEnd = QStringLiteral("\\e");

// The classic form turns every line break into "U", reads every "U" as one and adds one
// at the end, so most texts come back from it changed: it is only read. Values are
// written escaped, ending in "\e", never in "U", so the two never meet.
QString encodeEscaped(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 16 + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\')
            out.append(QLatin1String("\\\\"));
        else if (c == u'\n')
            out.append(QLatin1String("\\n"));
        else if (c == u'\r')
            out.append(QLatin1String("\\r"));
        else if (c == u'\t')
            out.append(QLatin1String("\\t"));
        else if (c == u' ' && i == 0)
            out.append(QLatin1String("\\s"));
        else
            out.append(c);
    }
    out.append(kEnd);
    return out;
}

// Reverses encodeEscaped on a value whose \e tail is already cut off. An unknown escape keeps both
// its characters, and a lone backslash at the very end is kept. A text holding a backslash
// followed by n is stored as \\n, and the first case turns that back into a backslash and n, not
// into a line break.
QString decodeEscaped(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
            case u'\\':
                out.append(u'\\');
                break;
            case u'n':
                out.append(u'\n');
                break;
            case u'r':
                out.append(u'\r');
                break;
            case u't':
                out.append(u'\t');
                break;
            case u's':
                out.append(u' ');
                break;
            default:
                out.append(c);
                out.append(next);
        }
    }
    return out;
}

// Each U, the last one included, becomes CR LF, so the classic value abUcdU reads as ab, a line
// break, cd and a line break.
QString decodeClassic(const QString& value) {
    QString out;
    out.reserve(value.size() + value.size() / 16);
    for (const QChar c : value) {
        if (c == u'U')
            out.append(QLatin1String("\r\n"));
        else
            out.append(c);
    }
    return out;
}

}  // namespace

QString Tscrapbooks::Encode(const QString& text) { return encodeEscaped(text); }

QString Tscrapbooks::Decode(const QString& value) {
    // An empty value, which is also what ReadScrap gets for a missing key, gives an empty text in
    // either form.
    if (value.isEmpty()) return {};
    // Every value of the classic form ends with "U".
    if (!value.endsWith(u'U') && value.endsWith(kEnd))
        return decodeEscaped(QStringView(value).chopped(kEnd.size()));
    return decodeClassic(value);
}

Tscrapbooks::Tscrapbooks() = default;
Tscrapbooks::~Tscrapbooks() = default;

void Tscrapbooks::OpenFile(const QString& fileName) {
    ini_ = std::make_unique<platform::IniFile>(fileName);
}

// With no file open, the name is empty and nothing throws.
QString Tscrapbooks::FileName() const { return ini_ ? ini_->FileName() : QString(); }

platform::IniFile& Tscrapbooks::Ini() const {
    if (!ini_) throw platform::Error(QStringLiteral("No scrapbook file is open."));
    return *ini_;
}

QStringList Tscrapbooks::GetScrapbookNames() const {
    // Every failure, including no open file, is logged and turned into an empty list.
    try {
        return Ini().ReadSections();
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "scrapbook names not read:" << e.what();
        return {};
    }
}

QStringList Tscrapbooks::GetScrapNames(const QString& book) const {
    // Unlike GetScrapbookNames, this throws when no file is open.
    return Ini().ReadSection(book);
}

QList<std::pair<QString, QStringList>> Tscrapbooks::GetScrapbooks() const {
    try {
        return Ini().ReadAllSections();
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "scrapbooks not read:" << e.what();
        return {};
    }
}

bool Tscrapbooks::ScrapbookExists(const QString& book) const { return Ini().SectionExists(book); }

bool Tscrapbooks::ScrapExists(const QString& book, const QString& name) const {
    return Ini().ValueExists(book, name);
}

bool Tscrapbooks::CreateScrapbook(const QString& book) {
    // An existing scrapbook keeps its scraps and gets no marker written into it.
    if (ScrapbookExists(book)) return false;
    Ini().WriteString(book, kEmpty, kEmpty);
    return true;
}

void Tscrapbooks::WriteScrap(const QString& book, const QString& name, const QString& text) {
    Ini().WriteString(book, name, Encode(text));
}

QString Tscrapbooks::ReadScrap(const QString& book, const QString& name) const {
    return Decode(Ini().ReadString(book, name, QString()));
}

QString Tscrapbooks::ReadScrapText(const QString& book, const QString& name) const {
    // A missing scrapbook gives an empty text without reading any key.
    return ScrapbookExists(book) ? ReadScrap(book, name) : QString();
}

// The first of "Item0" ... "Item<n>" (n keys) that the scrapbook does not use.
QString Tscrapbooks::FirstFreeName(const QString& book) const {
    const QStringList keys = GetScrapNames(book);
    QSet<QString> used;
    for (const QString& key : keys) used.insert(key.toCaseFolded());
    QString name = QStringLiteral("Item0");
    // With n keys, at most n of the n+1 names Item0 to Item<n> can be taken, even when compared
    // case-folded, so the loop ends on a free name. For the keys EMPTY and Item0 it tries Item0
    // and returns Item1.
    for (qsizetype n = 1; n <= keys.size() && used.contains(name.toCaseFolded()); ++n)
        name = QStringLiteral("Item") + QString::number(n);
    return name;
}

QString Tscrapbooks::AddScrap(const QString& text, const QString& book) {
    // A missing scrapbook has no keys to clash with, so its first scrap is named Item0.
    const QString name = ScrapbookExists(book) ? FirstFreeName(book) : QStringLiteral("Item0");
    WriteScrap(book, name, text);
    return name;
}

void Tscrapbooks::MoveScrap(const QString& fromBook, const QString& toBook, QString& name) {
    // Nothing happens when the source is missing or names the same scrapbook as the file compares
    // names. A missing scrap key is still moved, as an empty value.
    if (!ScrapbookExists(fromBook) || sameName(fromBook, toBook)) return;
    platform::IniFile& ini = Ini();
    const QString value = ini.ReadString(fromBook, name, QString());
    // On a clash in the target, the first free Item name there is used, and the caller sees it
    // through Name.
    const QString target = ScrapExists(toBook, name) ? FirstFreeName(toBook) : name;
    platform::IniFile::Batch batch(ini);
    ini.WriteString(toBook, target, value);
    ini.DeleteKey(fromBook, name);
    batch.Commit();
    name = target;
}

void Tscrapbooks::RenameScrap(const QString& book, const QString& oldName, const QString& newName) {
    if (sameName(oldName, newName)) return;
    platform::IniFile& ini = Ini();
    // The value is copied undecoded, so the text stays the same whichever form it was stored in.
    const QString value = ini.ReadString(book, oldName, QString());
    platform::IniFile::Batch batch(ini);
    ini.WriteString(book, newName, value);
    ini.DeleteKey(book, oldName);
    batch.Commit();
}

void Tscrapbooks::DeleteScrap(const QString& book, const QString& name) {
    Ini().DeleteKey(book, name);
}

// Every key moves with its value as stored, the marker included; a key with an empty
// value is a scrap too and goes along.
void Tscrapbooks::RenameScrapbook(const QString& oldBook, const QString& newBook) {
    // A missing source, or a new name the file counts as the same, leaves the file untouched.
    if (!ScrapbookExists(oldBook) || sameName(oldBook, newBook)) return;
    platform::IniFile& ini = Ini();
    platform::IniFile::Batch batch(ini);
    for (const QString& key : ini.ReadSection(oldBook))
        ini.WriteString(newBook, key, ini.ReadString(oldBook, key, QString()));
    // The old section is erased only after every key is copied, inside the same batch.
    ini.EraseSection(oldBook);
    batch.Commit();
}

void Tscrapbooks::EraseScrapbook(const QString& book) {
    if (ScrapbookExists(book)) Ini().EraseSection(book);
}

}  // namespace scrapbook
