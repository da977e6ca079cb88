#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;
class MyThes;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace spelling {

class TParser;

// The thesaurus, on MyThes: its file is a MyThes data file with the index beside it
// (the same name with ".idx" added); without one the system's US English thesaurus is
// used.
class TThesaurus : public QObject {
    Q_OBJECT
public:
    struct Meaning {
        QString Definition;
        QStringList Synonyms;
    };

    // The system's thesaurus, without ".idx"/".dat".
    static inline QStringList SystemFiles = {QStringLiteral("/usr/share/mythes/th_en_US_v2"),
                                             QStringLiteral("/usr/share/mythes/th_en_US_new")};

    // The spelling dictionary whose stems ("cars" -> "car") are looked up when a word
    // itself is not in the thesaurus, without ".aff"/".dic".
    static inline QString StemDictionary = QStringLiteral("/usr/share/hunspell/en_US");

    explicit TThesaurus(QObject* parent = nullptr);
    ~TThesaurus() override;

    QString DialogCaption;
    bool StayOnTop = false;
    bool DoubleClicks = true;
    QString FileName;
    bool UseAppDir = false;

    // False when no thesaurus file could be read.
    bool Load();
    QList<Meaning> Lookup(const QString& word);

    // Looks up the word at the walker's caret and replaces it with the one the user
    // picks. Owns the walker from here on. Returns whether the word was replaced.
    bool LookupParser(std::unique_ptr<TParser> parser);

    // The replacement as it goes into the text: without the thesaurus's notes such as
    // "(similar term)", capitalised when the looked-up word began with A to Z.
    static QString Replacement(const QString& synonym, const QString& lookedUp);

private:
    QList<Meaning> LookupExactly(const QString& word);
    QStringList Stems(const QString& word);

    std::unique_ptr<MyThes> thesaurus_;
    bool utf8_ = true;
    std::unique_ptr<Hunspell> stemmer_;
    bool stemmerTried_ = false;
};

// The lookup dialog: meanings of the word, their synonyms, and the replacement.
class TThesaurusDialog : public QDialog {
    Q_OBJECT
public:
    TThesaurusDialog(TThesaurus& thesaurus, const QString& word, QWidget* parent);

    QLineEdit* WordEdit;
    QListWidget* MeaningList;
    QListWidget* SynonymList;
    QLineEdit* ReplaceEdit;
    QLabel* NotFound;
    QPushButton* ReplaceButton;
    QPushButton* LookUpButton;
    QPushButton* CancelButton;

    void LookUp(const QString& word);

private:
    TThesaurus& thesaurus_;
    QList<TThesaurus::Meaning> meanings_;
};

}  // namespace spelling
