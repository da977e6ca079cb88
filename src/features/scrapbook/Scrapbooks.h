#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {
class IniFile;
}

namespace scrapbook {

// The scrapbooks in "scrapbook.ini": one section per scrapbook, one key per scrap, the
// scrap's text encoded on one line. A new scrapbook holds the marker "EMPTY=EMPTY".
// Changes go to the file at once; a failed write throws platform::IniWriteError
// ("Unable to write to %s"), and a name the file cannot hold throws platform::Error.
class Tscrapbooks {
public:
    Tscrapbooks();
    ~Tscrapbooks();

    void OpenFile(const QString& fileName);
    QString FileName() const;

    QStringList GetScrapbookNames() const;
    // The keys in file order, the marker included; none for a missing scrapbook.
    QStringList GetScrapNames(const QString& book) const;
    // Every scrapbook with its scrap names, in file order.
    QList<std::pair<QString, QStringList>> GetScrapbooks() const;
    bool ScrapbookExists(const QString& book) const;
    bool ScrapExists(const QString& book, const QString& name) const;
    // False when the scrapbook exists already.
    bool CreateScrapbook(const QString& book);
    void WriteScrap(const QString& book, const QString& name, const QString& text);
    QString ReadScrap(const QString& book, const QString& name) const;
    QString ReadScrapText(const QString& book, const QString& name) const;
    // Stores the text under the first free "Item" name of the scrapbook and returns it.
    QString AddScrap(const QString& text, const QString& book);
    // Name comes back as the scrap is called in ToBook.
    void MoveScrap(const QString& fromBook, const QString& toBook, QString& name);
    void RenameScrap(const QString& book, const QString& oldName, const QString& newName);
    void DeleteScrap(const QString& book, const QString& name);
    void RenameScrapbook(const QString& oldBook, const QString& newBook);
    void EraseScrapbook(const QString& book);

    // The stored form of a text, and the text of a stored value. A text is stored
    // escaped and comes back byte for byte; the value ends with "\e", never with "U", so
    // values of the classic form ("U" for each line break and one at the end) still read
    // as they always did.
    static QString Encode(const QString& text);
    static QString Decode(const QString& value);

private:
    QString FirstFreeName(const QString& book) const;
    platform::IniFile& Ini() const;

    std::unique_ptr<platform::IniFile> ini_;
};

}  // namespace scrapbook
