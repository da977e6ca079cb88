#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Hunspell;
class QWidget;

namespace spelling {

class TParser;
struct TWordRule;

enum TSpellOption {
    soUpcase = 0x001,
    soNumbers = 0x002,
    soHTML = 0x004,
    soInternet = 0x008,
    soQuoted = 0x010,
    soAutoSuggest = 0x020,
    soPrimaryOnly = 0x040,
    soRecheck = 0x080,
    soRepeated = 0x100,
    soDUalCaps = 0x200,
    // Free for the program's own walkers; shown when visible, kept in the configuration.
    soUser1 = 0x400,
    soUser2 = 0x800,
    soUser3 = 0x1000,
    soUser4 = 0x2000,
};
Q_DECLARE_FLAGS(TSpellOptions, TSpellOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSpellOptions)

// The texts of the spell dialog and its configuration dialog, by their index in the
// "English (US)" list. A backslash in a text is a line break.
enum TSpellText {
    stComplete = 0,
    stWordsChecked = 1,
    stCaption = 3,
    stChangeAll = 4,
    stChange = 5,
    stIgnoreAll = 6,
    stIgnore = 7,
    stAdd = 8,
    stAutoCorrect = 9,
    stSuggest = 10,
    stUndoLast = 12,
    stOptions = 13,
    stDelete = 14,
    stHelp = 15,
    stCancel = 16,
    stNotFound = 17,
    stRepeated = 18,
    stReplaceWith = 19,
    stSuggestions = 20,
    stConfigCaption = 22,
    stDictionaries = 23,
    stOptionsPage = 24,
    stOk = 25,
    stConfigCancel = 26,
    stMainDictionaries = 27,
    stMainAdd = 28,
    stMainRemove = 29,
    stUserDictionaries = 30,
    stUserAdd = 31,
    stUserRemove = 32,
    stUserNew = 33,
    stAddWordsTo = 34,
    stIgnoreGroup = 35,
    stSuggestionsGroup = 36,
    stGeneralGroup = 37,
    stResetIgnoreAll = 38,
    stResetChangeAll = 39,
    stOptUpcase = 40,
    stOptNumbers = 41,
    stOptHTML = 42,
    stOptInternet = 43,
    stOptQuoted = 44,
    stOptAutoSuggest = 45,
    stOptPrimaryOnly = 46,
    stOptRecheck = 47,
    stOptRepeated = 48,
    stOptDualCaps = 49,
    stOptUser1 = 50,
    stOptUser2 = 51,
    stOptUser3 = 52,
    stOptUser4 = 53,
    stDictionaryFiles = 54,
    stOpenMain = 55,
    stUserDictionaryFiles = 56,
    stOpenUser = 57,
    stUserFile = 58,
    stNewUser = 59,
    stNoMainDictionary = 60,
    stNotLocated = 61,
    stCannotFind = 62,
    stExitUnsaved = 63,
};

// The spell checker: dictionaries (Hunspell main dictionaries, plain-word user
// dictionaries), options, the Ignore All and Change All lists of the session, and the
// configuration kept in "ADDICT.CFG" in the program folder.
class TAddictSpell : public QObject {
    Q_OBJECT
public:
    // Where the system's dictionaries are looked for ("en_US" gives en_US.aff/.dic).
    static inline QStringList DictionaryFolders = {QStringLiteral("/usr/share/hunspell"),
                                                   QStringLiteral("/usr/share/myspell")};

    explicit TAddictSpell(QObject* parent = nullptr);
    ~TAddictSpell() override;

    static QString Text(TSpellText index);  // with its line breaks
    static const QStringList& EnglishUS();  // the list as it stands, "@@@" last

    QString ConfigFileName = QStringLiteral("ADDICT.CFG");
    QString ConfigKey = QStringLiteral("addict");
    int MaxSuggestions = 50;
    int MaxUndo = 20;
    QString IgnorePrefix = QStringLiteral("'");
    QString IgnoreSuffix = QStringLiteral("';'s");
    QString DefaultMain = QStringLiteral("American.dct");
    QString DefaultUser = QStringLiteral("default.udt");
    TSpellOptions DefaultOptions =
        soInternet | soAutoSuggest | soPrimaryOnly | soRecheck | soRepeated;
    TSpellOptions VisibleOptions = soUpcase | soNumbers | soHTML | soInternet | soRecheck;
    QString QuoteCharacters;
    bool WaitForCompletion = true;
    // The help topic of the spell dialog's Help button and F1.
    int HelpContextDialog = 400;
    // The auto-correct list: sets the replacement of a word (none removes it) and gives
    // the one it had. Without a list Auto-Correct is not offered.
    std::function<std::optional<QString>(const QString& word, const std::optional<QString>& text)>
        AutoCorrect;

    // Misspelt words underlined as the user types; kept in the configuration.
    bool AsYouType = true;
    static bool StoredAsYouType();
    // Writes that choice alone; throws platform::Error.
    void StoreAsYouType() const;

    QString ConfigPath() const;
    // Reads the configuration (the defaults when there is none) and the dictionaries.
    void LoadConfiguration();
    // Writes it; throws platform::Error with the reason.
    void SaveConfiguration() const;

    TSpellOptions Options() const { return options_; }
    void SetOptions(TSpellOptions options) { options_ = options; }
    // Main dictionaries by name: "American.dct" stands for the system's US English one;
    // other names are paths of Hunspell dictionaries without .dic/.aff.
    const QStringList& MainDictionaries() const { return main_; }
    // User dictionaries: word lists, one word a line, relative to the program folder.
    const QStringList& UserDictionaries() const { return user_; }
    // Takes new lists and loads them; words are added to addTo (the first user
    // dictionary when it is not one of them).
    void SetDictionaries(const QStringList& main, const QStringList& user, const QString& addTo);
    const QString& AddWordsTo() const { return addTo_; }
    QString UserPath(const QString& name) const;
    // Whether a main dictionary could be loaded; the reason when not.
    bool HasMainDictionary() const { return !dictionaries_.empty(); }
    const QString& LoadError() const { return loadError_; }
    // The main dictionaries of the list whose files cannot be found.
    const QStringList& MissingDictionaries() const { return missing_; }
    // Where a main dictionary of the list is read from; empty when it cannot be found.
    QString DictionaryBase(const QString& name) const;
    // The dictionaries installed on the system, by language: what the user sees ("English
    // (United States)") and the name for the list of main dictionaries.
    struct TInstalled {
        QString Language;
        QString Name;
    };
    static QList<TInstalled> InstalledDictionaries();
    // Tells the user that a dictionary of the list is missing.
    static void ReportMissing(const QString& name, QWidget* parent);

    // The letters of the loaded dictionaries and ours.
    QString WordChars() const;
    // Ours alone: the letters of the Latin-1 range and the apostrophes.
    static QString LetterChars();
    // What of a token is checked, as the options say.
    TWordRule Rule() const;
    // Safe to call from any thread.
    bool IsCorrect(const QString& word);
    QStringList Suggest(const QString& word);
    // Into the user dictionary that words are added to; throws platform::Error.
    void AddWord(const QString& word);
    // The words of the user dictionary that words are added to, and a new list for it
    // (written at once; throws platform::Error).
    QStringList UserWords() const;
    void SetUserWords(const QStringList& words);

    // The session's Ignore All list, and the Change All list of the check in progress
    // (a new check starts with the auto-corrections of the session only).
    QSet<QString> IgnoreAll;
    QHash<QString, QString> ChangeAll;
    QHash<QString, QString> AutoCorrections;
    // Tells the as-you-type check that its verdicts are stale.
    void NotifyWordsChanged() { emit WordsChanged(); }

signals:
    // The dictionaries, the user's words or the Ignore All list changed.
    void WordsChanged();

public:
    // Checks with the walker, which the checker owns from here on. Shows the dialog when
    // a word needs the user and reports the end; returns whether the user cancelled.
    bool CheckParser(std::unique_ptr<TParser> parser);
    int WordsChecked() const { return wordsChecked_; }

private:
    void LoadDictionaries();
    void LoadDictionariesLocked();

    TSpellOptions options_ = DefaultOptions;
    QStringList main_{DefaultMain};
    QStringList user_{DefaultUser};
    QString addTo_ = DefaultUser;
    // Guards the dictionaries and the verdicts: the as-you-type check asks from a worker.
    mutable std::recursive_mutex lock_;
    std::vector<std::unique_ptr<Hunspell>> dictionaries_;
    QSet<QString> userWords_;
    QHash<QString, bool> known_;
    QString loadError_;
    QStringList missing_;
    int wordsChecked_ = 0;
};

// One run of the checker over a walker, without any window: Next() walks to the next
// word that needs the user, the answers act on it.
class TSpellCheck {
public:
    enum Problem { NotFound, Repeated, DualCaps };

    TSpellCheck(TAddictSpell& checker, std::unique_ptr<TParser> parser);
    ~TSpellCheck();

    // Prepares the walker as the checker's options say (also after they changed).
    void ApplyOptions();
    // False once the walk has ended, or the user stopped it (Cancelled).
    bool Next();
    bool Cancelled() const { return cancelled_; }
    Problem Kind() const { return kind_; }
    // The word as the dictionary sees it (without ignored prefix and suffix).
    const QString& Word() const { return word_; }
    int WordsChecked() const { return wordsChecked_; }
    TParser& Parser() { return *parser_; }

    void Change(const QString& text);
    void ChangeAllTo(const QString& text);
    // Change All, and the word goes into the auto-correct list with its replacement.
    void AutoCorrectTo(const QString& text);
    void Ignore() {}
    void IgnoreAllOf();
    void Add();  // throws platform::Error
    // A repeated word goes, with the space before it.
    void Delete();
    bool CanUndo() const;
    void UndoLast();

private:
    void Replace(const QString& text);

    TAddictSpell& checker_;
    std::unique_ptr<TParser> parser_;
    Problem kind_ = NotFound;
    QString word_;
    QString prefix_;
    QString suffix_;
    // The word before the current one (for the repeated-word test), and what it was
    // before the word shown now.
    QString previous_;
    int previousLine_ = -1;
    int previousEnd_ = 0;
    QString shownPrevious_;
    int shownPreviousLine_ = -1;
    int shownPreviousEnd_ = 0;
    int wordsChecked_ = 0;
    bool cancelled_ = false;
};

// The spell-check-in-progress flag: set for as long as a check of the Spelling command
// runs.
bool SpellCheckInProgress();
void SetSpellCheckInProgress(bool on);

}  // namespace spelling
