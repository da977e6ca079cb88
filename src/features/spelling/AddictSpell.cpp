/*
 * Checks spelling against Hunspell dictionaries and drives an interactive check through a document
 * via a parser. TAddictSpell reads option flags and lists of main and user dictionaries from an
 * ini section. It loads each main dictionary whose .aff and .dic files pass a size and access
 * check, and feeds every user word into each loaded dictionary. IsCorrect and Suggest answer from
 * these, with the dictionaries, the user words and a per-word result cache guarded by one lock.
 * TSpellCheck walks the parser's words, and Next stops on a repeated word, a word with two leading
 * capitals or an unknown word. Each stop pushes an undo entry that UndoLast reverses, and
 * CheckParser runs the dialog around it.
 */
#include "features/spelling/AddictSpell.h"

#include "documents/DocumentsLog.h"
#include "features/spelling/Parser.h"
#include "features/spelling/SpellDialog.h"
#include "features/spelling/WordScan.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/StoredFile.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/Progress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QWidget>

#include <hunspell/hunspell.hxx>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <utility>
#include <vector>

namespace spelling {

namespace {

// Set and read only through the two functions below, with no lock.
bool inProgress = false;

// The spelling library reads a dictionary whole, and far more than the size of the
// largest real ones is not a dictionary: it would only exhaust the memory.
constexpr qint64 kMaxDictionaryBytes = 64 * platform::kMiB;

// Why the dictionary file cannot be handed to the library; empty when it can.
QString UnusableDictionaryFile(const QString& path) {
    // OpenStoredFile fills the stat record and the reason together, so one open serves both the
    // access check and the size check; the descriptor is closed straight after.
    struct stat info {};
    QString reason;
    const int fd = platform::OpenStoredFile(path, &info, &reason);
    if (fd < 0) return reason;
    ::close(fd);
    // The file size is compared with the limit, which is 64 times platform::kMiB, and the message
    // shows the limit in MiB, here 64.
    if (info.st_size > kMaxDictionaryBytes)
        return QStringLiteral("Larger than %1 MiB").arg(kMaxDictionaryBytes / platform::kMiB);
    return {};
}

QByteArray ToDictionary(const Hunspell& dictionary, const QString& word) {
    // Words are passed in the dictionary's declared encoding: UTF-8 when it says so, and Latin-1
    // for any other encoding name.
    return dictionary.get_dict_encoding() == "UTF-8" ? word.toUtf8() : word.toLatin1();
}

QString FromDictionary(const Hunspell& dictionary, const std::string& word) {
    return dictionary.get_dict_encoding() == "UTF-8" ? QString::fromStdString(word)
                                                     : QString::fromLatin1(word);
}

}  // namespace

bool SpellCheckInProgress() { return inProgress; }
void SetSpellCheckInProgress(bool on) { inProgress = on; }

// ---- the texts ------------------------------------------------------------------

const QStringList& TAddictSpell::EnglishUS() {
    // Indexed by TSpellText. Text turns each backslash into a line break, so a double backslash
    // gives a blank line.
    static const QStringList texts = {
        "Spell Check Complete",
        "Words Checked: ",
        "",
        "Spell Check",
        "&Change All",
        "C&hange",
        "&Ignore All",
        "I&gnore",
        "&Add",
        "Au&to-Correct",
        "S&uggest",
        "Start",
        "Undo &Last",
        "&Options",
        "&Delete",
        "Hel&p",
        "Cancel",
        "Not Found:",
        "Repeated Word:",
        "Replace With:",
        "Suggestions:",
        "...",
        "Spell Check Configuration",
        "Dictionaries",
        "Options",
        "&OK",
        "&Cancel",
        " Main Dictionaries: ",
        "&Add",
        "&Remove",
        " User Dictionaries: ",
        "A&dd",
        "R&emove",
        "&New",
        "Add Words &To;",
        " Ignore: ",
        " Suggestions: ",
        " General: ",
        "Reset Ignore &All",
        "R&eset Change All",
        "Words in &UPPERCASE",
        "Words Containing &Numbers",
        "&HTML Tags",
        "UR&Ls and E-mail Addresses",
        "Quoted Lines",
        "&Generate Automatically",
        "From &Primary Dictionary Only",
        "Re-check Replaced Words",
        "Prompt on Repeated Word",
        "Prompt on &DUal CAps",
        "User Option 1",
        "User Option 2",
        "User Option 3",
        "User Option 4",
        "Dictionary Files",
        "Open Main Dictionary",
        "User Dictionaries",
        "Open User Dictionary",
        "User Dictionary File",
        "New User Dictionary",
        "A main dictionary has yet to be\\set for this configuration.\\\\Edit configuration?",
        "This dictionary file could not be\\located.  It needs to be moved\\to the "
        "specified directory or\\this entry should be removed.",
        "Unable to find dictionary file:",
        "Exit without saving configuration?",
        "@@@"};
    return texts;
}

QString TAddictSpell::Text(TSpellText index) {
    // An index outside the list yields an empty text, not a failure.
    QString text = EnglishUS().value(index);
    // The entry "yet to be\set" shows as two lines, and the two backslashes before Edit leave a
    // blank line above it.
    return text.replace(QLatin1Char('\\'), QLatin1Char('\n'));
}

// ---- configuration --------------------------------------------------------------

TAddictSpell::TAddictSpell(QObject* parent) : QObject(parent) {}
TAddictSpell::~TAddictSpell() = default;

QString TAddictSpell::ConfigPath() const {
    return platform::Paths::ProgramFolder() + ConfigFileName;
}

QString TAddictSpell::UserPath(const QString& name) const {
    // A relative user dictionary name is taken from the program folder.
    return QFileInfo(name).isAbsolute() ? name : platform::Paths::ProgramFolder() + name;
}

// Static, so it reads the setting through a default instance's path and key. A missing file or a
// missing key both count as on.
bool TAddictSpell::StoredAsYouType() {
    const TAddictSpell defaults;
    if (!QFile::exists(defaults.ConfigPath())) return true;
    platform::IniFile ini(defaults.ConfigPath());
    return ini.ReadInteger(defaults.ConfigKey, "AsYouType", 1) != 0;
}

void TAddictSpell::StoreAsYouType() const {
    platform::IniFile ini(ConfigPath());
    ini.WriteInteger(ConfigKey, "AsYouType", AsYouType ? 1 : 0);
}

void TAddictSpell::LoadConfiguration() {
    ReadConfiguration();
    LoadDictionaries();
}

void TAddictSpell::ReadConfiguration() {
    // Defaults are set first and replaced only when the configuration file exists. When the file
    // exists, its lists replace the defaults even if they are empty.
    options_ = DefaultOptions;
    main_ = {DefaultMain};
    user_ = {DefaultUser};
    addTo_ = DefaultUser;
    if (QFile::exists(ConfigPath())) {
        platform::IniFile ini(ConfigPath());
        options_ = TSpellOptions(ini.ReadInteger(ConfigKey, "Options", int(DefaultOptions)));
        auto list = [&](const QString& prefix) {
            QStringList names;
            // Reads Main1, Main2 and so on until the first missing or empty entry. A gap ends the
            // list, so Main1 and Main3 without Main2 give one name.
            for (int i = 1;; ++i) {
                const QString name = ini.ReadString(ConfigKey, prefix + QString::number(i), {});
                if (name.isEmpty()) return names;
                names << name;
            }
        };
        main_ = list("Main");
        user_ = list("User");
        // Without an AddTo entry, the first user dictionary is used, or none when the user list is
        // empty.
        addTo_ = ini.ReadString(ConfigKey, "AddTo", user_.value(0));
        AsYouType = ini.ReadInteger(ConfigKey, "AsYouType", 1) != 0;
    }
}

void TAddictSpell::SaveConfiguration() const {
    platform::IniFile ini(ConfigPath());
    platform::IniFile::Batch batch(ini);
    // Erasing first matters because the reader only stops at a gap. A Main3 left from an earlier
    // save would otherwise be read back after a new Main1 and Main2.
    ini.EraseSection(ConfigKey);
    ini.WriteInteger(ConfigKey, "Options", int(options_));
    for (int i = 0; i < main_.size(); ++i)
        ini.WriteString(ConfigKey, "Main" + QString::number(i + 1), main_[i]);
    for (int i = 0; i < user_.size(); ++i)
        ini.WriteString(ConfigKey, "User" + QString::number(i + 1), user_[i]);
    ini.WriteString(ConfigKey, "AddTo", addTo_);
    ini.WriteInteger(ConfigKey, "AsYouType", AsYouType ? 1 : 0);
    batch.Commit();
}

void TAddictSpell::SetDictionaries(const QStringList& main, const QStringList& user,
                                   const QString& addTo) {
    main_ = main;
    user_ = user;
    // An addTo that is not in the user list falls back to its first entry, or to empty when the
    // list is empty.
    addTo_ = user.contains(addTo) ? addTo : user.value(0);
    LoadDictionaries();
}

QString TAddictSpell::DictionaryBase(const QString& name) const {
    QString base;
    // The default name is resolved to the first dictionary folder holding en_US.dic. Any other
    // name is used as a path with a trailing .dic or .aff cut off, so /x/de_DE.dic becomes
    // /x/de_DE. Either way, both files must exist or the result is empty.
    if (name.compare(DefaultMain, Qt::CaseInsensitive) == 0) {
        for (const QString& folder : DictionaryFolders)
            if (QFile::exists(folder + "/en_US.dic")) {
                base = folder + "/en_US";
                break;
            }
    } else {
        base = name;
        base.remove(QRegularExpression("\\.(dic|aff)$"));
    }
    if (base.isEmpty() || !QFile::exists(base + ".dic") || !QFile::exists(base + ".aff")) return {};
    return base;
}

QList<TAddictSpell::TInstalled> TAddictSpell::InstalledDictionaries() {
    QList<TInstalled> found;
    QStringList seen;
    for (const QString& folder : DictionaryFolders) {
        const QDir dir(folder);
        for (const QFileInfo& dic :
             dir.entryInfoList({"*.dic"}, QDir::Files | QDir::Readable, QDir::Name)) {
            const QString code = dic.completeBaseName();
            // The first folder that holds a code wins, and a .dic with no matching .aff is
            // skipped.
            if (seen.contains(code) || !QFile::exists(dir.filePath(code + ".aff"))) continue;
            seen << code;
            // A code QLocale recognises gets a label such as "German (Germany) - de_DE" for de_DE.
            // A code it does not recognise falls back to the C locale and is shown as the bare
            // code.
            const QLocale locale(code);
            QString language = code;
            if (locale.language() != QLocale::C) {
                language = QLocale::languageToString(locale.language());
                if (code.contains('_'))
                    language += " (" + QLocale::territoryToString(locale.territory()) + ")";
                language += " - " + code;
            }
            found.append(
                {language, code == "en_US" ? TAddictSpell().DefaultMain : dir.filePath(code)});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const TInstalled& a, const TInstalled& b) { return a.Language < b.Language; });
    return found;
}

void TAddictSpell::ReportMissing(const QString& name, QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, Text(stCaption),
                    Text(stCannotFind) + '\n' + name + "\n\n" + Text(stNotLocated), QMessageBox::Ok,
                    parent);
    ui::Dialogs::instance().exec(box);
}

void TAddictSpell::LoadDictionaries() {
    {
        const std::lock_guard guard(lock_);
        LoadDictionariesLocked();
        loaded_ = true;
    }
    emit WordsChanged();
}

// Copies only the lists; the loaded dictionaries stay as they are until a load or
// AdoptDictionaries.
void TAddictSpell::TakeListsOf(const TAddictSpell& other) {
    main_ = other.main_;
    user_ = other.user_;
    addTo_ = other.addTo_;
}

void TAddictSpell::AdoptDictionaries(TAddictSpell& loaded) {
    {
        // Both locks are taken, this object's first. The loaded state is swapped in and this
        // object's old state goes to the other. known_ is cleared because its cached results came
        // from the dictionaries just replaced.
        const std::lock_guard guard(lock_);
        const std::lock_guard other(loaded.lock_);
        std::swap(dictionaries_, loaded.dictionaries_);
        std::swap(userWords_, loaded.userWords_);
        std::swap(loadError_, loaded.loadError_);
        std::swap(missing_, loaded.missing_);
        known_.clear();
        loaded_ = true;
    }
    emit WordsChanged();
}

// The caller holds lock_. Every loaded structure is emptied first, so a failed load leaves no
// dictionary behind.
void TAddictSpell::LoadDictionariesLocked() {
    dictionaries_.clear();
    known_.clear();
    userWords_.clear();
    loadError_.clear();
    missing_.clear();
    for (const QString& name : main_) {
        const QString base = DictionaryBase(name);
        if (base.isEmpty()) {
            // Only the last failure stays in loadError_. Each missing name is kept in missing_ so
            // that CheckParser can name it.
            loadError_ = Text(stCannotFind) + ' ' + name;
            qCWarning(lcFeatures) << "spelling:" << loadError_;
            missing_ << name;
            continue;
        }
        QString unusable;
        // The .aff file is checked before the .dic, and the first unusable one is reported and
        // ends the check for that dictionary.
        for (const QString& path : {base + ".aff", base + ".dic"}) {
            if (unusable.isEmpty()) unusable = UnusableDictionaryFile(path);
            if (!unusable.isEmpty()) {
                loadError_ = Text(stCannotFind) + ' ' + path + ": " + unusable;
                platform::ReportUnreadable(path, unusable);
                break;
            }
        }
        if (!unusable.isEmpty()) continue;
        dictionaries_.push_back(
            std::make_unique<Hunspell>(QFile::encodeName(base + ".aff").constData(),
                                       QFile::encodeName(base + ".dic").constData()));
    }
    // User lists are read after the main dictionaries so that every word can be added to each of
    // them. A missing user file is skipped silently, while any other read failure is reported.
    for (const QString& name : user_) {
        const QString path = UserPath(name);
        const platform::StoredFile file = platform::ReadStoredFile(path, kMaxDictionaryBytes);
        if (file.status == platform::StoredFile::Missing) continue;
        if (!file.ok()) {
            platform::ReportUnreadable(path, file.reason);
            continue;
        }
        // One word per line, trimmed, with blank lines skipped.
        for (const QByteArray& line : file.bytes.split('\n')) {
            const QString word = QString::fromUtf8(line).trimmed();
            if (word.isEmpty()) continue;
            userWords_.insert(word);
            for (auto& dictionary : dictionaries_)
                dictionary->add(ToDictionary(*dictionary, word).toStdString());
        }
    }
}

// ---- words --------------------------------------------------------------------------

QString TAddictSpell::LetterChars() {
    // ASCII letters, both apostrophes and the Latin-1 range 0xC0 to 0xFF without 0xD7 and 0xF7: 52
    // plus 2 plus 62 characters.
    QString chars = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ'\u2019");
    for (int code = 0xC0; code <= 0xFF; ++code)
        if (code != 0xD7 && code != 0xF7) chars += QChar(code);
    return chars;
}

QString TAddictSpell::WordChars() const {
    const std::lock_guard guard(lock_);
    QString chars = LetterChars();
    for (const auto& dictionary : dictionaries_) {
        // Each dictionary's extra word characters arrive as high and low bytes and are combined
        // into one UTF-16 unit. Characters already present are not added again.
        for (const w_char& c : dictionary->get_wordchars_utf16()) {
            const QChar ch(char16_t((c.h << 8) | c.l));
            if (!chars.contains(ch)) chars += ch;
        }
    }
    return chars;
}

namespace {

// How far a suggestion lies from what was typed: a letter left out or two swapped (the
// commonest slips when typing fast) cost less than one struck in place of another, and a
// word split in two costs more. The dictionary's order decides between equals.
double TypingDistance(const QString& typed, const QString& suggestion) {
    const QString a = typed.toLower();
    const QString b = suggestion.toLower();
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // Weighted edit distance. A character of the typed word left unmatched costs 0.9, an extra
    // character in the suggestion 0.8, a different character 1.0 and a swapped pair 0.8. Typed teh
    // against the: the pair swap gives 0.8. Typed helo against hello: 0.8. Typed hwllo against
    // hello: 1.0.
    std::vector<std::vector<double>> d(n + 1, std::vector<double>(m + 1, 0.0));
    for (qsizetype i = 0; i <= n; ++i) d[i][0] = 0.9 * double(i);
    for (qsizetype j = 0; j <= m; ++j) d[0][j] = 0.8 * double(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            double best = std::min(d[i - 1][j] + 0.9, d[i][j - 1] + 0.8);
            best = std::min(best, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0.0 : 1.0));
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, d[i - 2][j - 2] + 0.8);
            d[i][j] = best;
        }
    }
    double split = 0;
    // Each space or hyphen in the suggestion that the typed word lacks adds 0.3. Typed alot
    // against a lot: 0.8 for the inserted space plus 0.3, which is 1.1.
    for (QChar c : b)
        if ((c == ' ' || c == '-') && !a.contains(c)) split += 0.3;
    return d[n][m] + split;
}

}  // namespace

TWordRule TAddictSpell::Rule() const {
    TWordRule rule;
    rule.IgnorePrefix = IgnorePrefix;
    // Suffixes are separated by semicolons, and empty pieces are dropped.
    rule.IgnoreSuffixes = IgnoreSuffix.split(';', Qt::SkipEmptyParts);
    rule.SkipUpcase = options_.testFlag(soUpcase);
    rule.SkipNumbers = options_.testFlag(soNumbers);
    return rule;
}

bool TAddictSpell::IsCorrect(const QString& word) {
    const std::lock_guard guard(lock_);
    // Results are cached per exact spelling, so "Word" and "word" are looked up separately. The
    // cache is emptied on each load or adoption, and AddWord removes the added word from it.
    if (const auto it = known_.constFind(word); it != known_.constEnd()) return *it;
    // A dictionary that knows only the plain apostrophe still takes "isn’t".
    const QString plain = QString(word).replace(QChar(0x2019), QLatin1Char('\''));
    // User words are checked first. Then each dictionary is tried in order until one accepts the
    // word as written or with plain apostrophes.
    bool correct = userWords_.contains(word) || userWords_.contains(plain);
    for (const auto& dictionary : dictionaries_) {
        if (correct) break;
        correct =
            dictionary->spell(ToDictionary(*dictionary, word).toStdString()) ||
            (plain != word && dictionary->spell(ToDictionary(*dictionary, plain).toStdString()));
    }
    known_.insert(word, correct);
    return correct;
}

QStringList TAddictSpell::Suggest(const QString& word) {
    const std::lock_guard guard(lock_);
    QStringList list;
    const bool primaryOnly = options_.testFlag(soPrimaryOnly);
    // Suggestions keep the apostrophe the word was written with.
    const bool typographic = word.contains(QChar(0x2019));
    const QString asked = QString(word).replace(QChar(0x2019), QLatin1Char('\''));
    // Dictionaries are asked in load order. Duplicates are dropped, and collecting stops at
    // MaxSuggestions. With the primary-only option, only the first loaded dictionary is asked.
    for (const auto& dictionary : dictionaries_) {
        for (const std::string& s :
             dictionary->suggest(ToDictionary(*dictionary, asked).toStdString())) {
            QString suggestion = FromDictionary(*dictionary, s);
            if (typographic) suggestion.replace(QLatin1Char('\''), QChar(0x2019));
            if (!list.contains(suggestion)) list << suggestion;
            if (list.size() >= MaxSuggestions) break;
        }
        if (primaryOnly || list.size() >= MaxSuggestions) break;
    }
    // The sort is stable, so suggestions at equal distance keep the order in which the
    // dictionaries gave them.
    std::stable_sort(list.begin(), list.end(), [&](const QString& x, const QString& y) {
        return TypingDistance(word, x) < TypingDistance(word, y);
    });
    return list;
}

void TAddictSpell::AddWord(const QString& word) {
    if (addTo_.isEmpty()) throw platform::Error(tr("No user dictionary to add words to."));
    const QString path = UserPath(addTo_);
    QString reason;
    // The file is written first; the word reaches memory and the dictionaries only when the append
    // succeeds, otherwise platform::Error carries the reason.
    if (!platform::AppendToFile(path, word.toUtf8() + '\n', &reason))
        throw platform::Error(tr("Unable to write to %1").arg(path) + ": " + reason);
    {
        const std::lock_guard guard(lock_);
        userWords_.insert(word);
        known_.remove(word);
        for (auto& dictionary : dictionaries_)
            dictionary->add(ToDictionary(*dictionary, word).toStdString());
    }
    emit WordsChanged();
}

QStringList TAddictSpell::UserWords() const {
    if (addTo_.isEmpty()) return {};
    const platform::StoredFile file =
        platform::ReadStoredFile(UserPath(addTo_), kMaxDictionaryBytes);
    QStringList words;
    // Nonblank trimmed lines of the file new words go to.
    for (const QByteArray& line : file.bytes.split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty()) words << word;
    }
    return words;
}

void TAddictSpell::SetUserWords(const QStringList& words) {
    if (addTo_.isEmpty()) throw platform::Error(tr("No user dictionary to add words to."));
    QByteArray bytes;
    for (const QString& word : words) bytes += word.toUtf8() + '\n';
    const QString path = UserPath(addTo_);
    QString reason;
    // The whole list is written at once; the add-to file then holds exactly these words, one per
    // line.
    if (!platform::WriteFileAtomically(path, bytes, &reason))
        throw platform::Error(tr("Unable to write to %1").arg(path) + ": " + reason);
    // A word taken out of the list cannot be taken out of a loaded dictionary: load anew.
    LoadDictionaries();
}

// ---- a check ---------------------------------------------------------------------

bool TAddictSpell::CheckParser(std::unique_ptr<TParser> parser) {
    auto* control = qobject_cast<QWidget*>(parser->Control);
    // Dialogs open over the control's window, or over the active window when the parser's control
    // is not a widget.
    QWidget* window = control ? control->window() : QApplication::activeWindow();
    wordsChecked_ = 0;
    // Each missing dictionary is named once after the list was read.
    for (const QString& name : std::exchange(missing_, {})) ReportMissing(name, window);
    // Without a main dictionary the user may open the configuration. Declining, cancelling, or
    // closing it still without one ends the check, returning true as a cancel does.
    if (!HasMainDictionary()) {
        QMessageBox box(QMessageBox::Question, Text(stCaption), Text(stNoMainDictionary),
                        QMessageBox::Yes | QMessageBox::No, window);
        if (ui::Dialogs::instance().exec(box) != QMessageBox::Yes) return true;
        TSpellConfigDialog config(*this, window);
        if (ui::Dialogs::instance().exec(config) != QDialog::Accepted || !HasMainDictionary())
            return true;
    }
    TSpellCheck check(*this, std::move(parser));
    bool cancelled = false;
    // When Next finds nothing at the first call, no dialog opens; the check counts as cancelled
    // only if the progress was cancelled.
    if (check.Next()) {
        TSpellDialog dialog(check, *this, window);
        cancelled = ui::Dialogs::instance().exec(dialog) != QDialog::Accepted;
    } else {
        cancelled = check.Cancelled();
    }
    wordsChecked_ = check.WordsChecked();
    if (!cancelled) {
        QMessageBox box(QMessageBox::Information, Text(stCaption), Text(stComplete),
                        QMessageBox::Ok, window);
        box.setInformativeText(Text(stWordsChecked) + QString::number(wordsChecked_));
        ui::Dialogs::instance().exec(box);
    }
    // True means cancelled, and the completion message with the word count is shown only when it
    // is false.
    return cancelled;
}

TSpellCheck::TSpellCheck(TAddictSpell& checker, std::unique_ptr<TParser> parser)
    : checker_(checker), parser_(std::move(parser)) {
    // Change All holds for this check; what the user made an auto-correction holds on.
    checker_.ChangeAll = checker_.AutoCorrections;
    // Word characters, the undo depth and the options are given to the parser before BeginCheck.
    parser_->SetWordChars(checker_.WordChars());
    parser_->MaxUndo = checker_.MaxUndo;
    ApplyOptions();
    parser_->BeginCheck();
}

TSpellCheck::~TSpellCheck() = default;

void TSpellCheck::ApplyOptions() {
    const TSpellOptions options = checker_.Options();
    parser_->SetSkipHTML(options.testFlag(soHTML));
    parser_->SkipInternet = options.testFlag(soInternet);
    parser_->SkipQuoted = options.testFlag(soQuoted);
    parser_->QuoteChars = checker_.QuoteCharacters;
}

bool TSpellCheck::Next() {
    const TSpellOptions options = checker_.Options();
    const TWordRule rule = checker_.Rule();
    // The walk to the next word that needs the user can cross a whole big text: it shows
    // how far it got, and Escape (or the Cancel beside the bar) ends the check as the
    // dialog's Cancel does.
    ui::TProgress progress(QStringLiteral("Checking spelling"),
                           qMax(0, parser_->RangeEnd - parser_->RangeStart), true);
    QString token;
    for (;;) {
        // The progress counts characters from the start of the range, and a false Step is a cancel
        // by the user.
        if (!progress.Step(parser_->WordPos - parser_->RangeStart)) {
            cancelled_ = true;
            return false;
        }
        parser_->GetNextWord(token);
        if (parser_->AtEnd || token.isEmpty()) return false;
        // An accepted token is skipped and breaks the chain for repeated words, since previous_ is
        // cleared.
        if (parser_->AcceptToken) {
            previous_.clear();
            continue;
        }
        // Every token past this point is counted, including those skipped below by the rule,
        // Change All or Ignore All.
        ++wordsChecked_;
        // The state before this word is kept so that the undo entry and a re-check can restore it.
        shownPrevious_ = previous_;
        shownPreviousLine_ = previousLine_;
        shownPreviousEnd_ = previousEnd_;
        // A repeat needs the option, a parser that allows it, a case-insensitive match with the
        // previous word, and only blanks between them. In "the The" the second word stops the
        // walk. The whole token is compared before the rule trims it.
        const bool repeated = options.testFlag(soRepeated) && !parser_->NoRepeatCheck &&
                              !previous_.isEmpty() &&
                              token.compare(previous_, Qt::CaseInsensitive) == 0 &&
                              parser_->BlankSince(previousLine_, previousEnd_);
        previous_ = token;
        previousLine_ = parser_->Line;
        previousEnd_ = parser_->Col + parser_->WordLen;
        prefix_.clear();
        suffix_.clear();
        if (repeated) {
            kind_ = Repeated;
            word_ = token;
            break;
        }
        int start = 0;
        int length = 0;
        // The rule picks the part of the token to check; a false result skips the token. Prefix
        // and suffix are kept so a replacement is put back between them.
        if (!rule.Core(token, start, length)) continue;
        const QString core = token.mid(start, length);
        prefix_ = token.left(start);
        suffix_ = token.mid(start + length);
        if (const auto it = checker_.ChangeAll.constFind(core);
            it != checker_.ChangeAll.constEnd()) {
            // Not a step of its own for Undo Last: undoing the Change All takes it back
            // from the list.
            parser_->Replacing = true;
            parser_->SelectWord();
            parser_->ReplaceWord(prefix_ + *it + suffix_);
            parser_->Replacing = false;
            continue;
        }
        if (checker_.IgnoreAll.contains(core)) continue;
        // Flags a core longer than two characters whose first two are capitals and third is
        // lowercase, as in THe. IgnoreAll is checked before this test and before the dictionaries.
        if (options.testFlag(soDUalCaps) && core.size() > 2 && core[0].isUpper() &&
            core[1].isUpper() && core[2].isLower()) {
            kind_ = DualCaps;
            word_ = core;
            break;
        }
        if (checker_.IsCorrect(core)) continue;
        kind_ = NotFound;
        word_ = core;
        break;
    }
    // Reached only from a break: each stop gets its own undo entry that carries the state before
    // the word.
    parser_->PushUndo();
    TUndoEntry& entry = *parser_->NewestUndo();
    entry.Previous = shownPrevious_;
    entry.PreviousLine = shownPreviousLine_;
    entry.PreviousEnd = shownPreviousEnd_;
    parser_->SelectWord();
    parser_->ScrollToSelection();
    return true;
}

void TSpellCheck::Replace(const QString& text) {
    parser_->SelectWord();
    parser_->ReplaceWord(prefix_ + text + suffix_);
    // With re-checking on, WordLen is set to 0 and the previous-word state is restored to what it
    // was before this word, so the replacement is compared against that same previous word.
    if (checker_.Options().testFlag(soRecheck)) {
        parser_->WordLen = 0;
        previous_ = shownPrevious_;
        previousLine_ = shownPreviousLine_;
        previousEnd_ = shownPreviousEnd_;
    }
}

void TSpellCheck::Change(const QString& text) { Replace(text); }

void TSpellCheck::ChangeAllTo(const QString& text) {
    // The core word maps to the new text for the rest of this check, and the undo entry notes it
    // so UndoLast removes the mapping.
    checker_.ChangeAll.insert(word_, text);
    if (TUndoEntry* entry = parser_->NewestUndo()) entry->ChangedAll = word_;
    Replace(text);
}

void TSpellCheck::AutoCorrectTo(const QString& text) {
    // Records the auto-correction, then lets the AutoCorrect callback store it. The value it
    // returns is kept in the undo entry, and UndoLast passes it back to restore what was there
    // before.
    const QString word = word_;
    ChangeAllTo(text);
    checker_.AutoCorrections.insert(word, text);
    if (!checker_.AutoCorrect) return;
    const std::optional<QString> before = checker_.AutoCorrect(word, text);
    if (TUndoEntry* entry = parser_->NewestUndo()) {
        entry->AutoCorrected = word;
        entry->AutoCorrectBefore = before;
    }
}

void TSpellCheck::IgnoreAllOf() {
    // The entry notes the word so UndoLast can take it out of the list again; listeners are told
    // because the set of accepted words changed.
    checker_.IgnoreAll.insert(word_);
    if (TUndoEntry* entry = parser_->NewestUndo()) entry->IgnoredAll = word_;
    checker_.NotifyWordsChanged();
}

// AddWord may throw platform::Error when no add-to file is set or the write fails.
void TSpellCheck::Add() { checker_.AddWord(word_); }

void TSpellCheck::Delete() {
    parser_->SelectWord();
    // The word is replaced with a space and space at the word is deleted twice. The result of the
    // second call decides which of the two undo kinds is recorded.
    parser_->ReplaceWord(QStringLiteral(" "));
    parser_->DeleteSpaceAtWord();
    parser_->SetLastUndoKind(parser_->DeleteSpaceAtWord() ? 105 : 5);
    // The word kept stands right before the gap now.
    previousLine_ = parser_->Line;
    previousEnd_ = parser_->Col;
}

bool TSpellCheck::CanUndo() const { return parser_->CanUndo(); }

void TSpellCheck::UndoLast() {
    // The newest entry is taken off and the list changes it records are reversed. Then the
    // previous-word state it saved is restored.
    const TUndoEntry entry = parser_->PopUndo();
    if (!entry.IgnoredAll.isEmpty()) {
        checker_.IgnoreAll.remove(entry.IgnoredAll);
        checker_.NotifyWordsChanged();
    }
    if (!entry.ChangedAll.isEmpty()) checker_.ChangeAll.remove(entry.ChangedAll);
    if (!entry.AutoCorrected.isEmpty()) {
        checker_.AutoCorrections.remove(entry.AutoCorrected);
        if (checker_.AutoCorrect)
            checker_.AutoCorrect(entry.AutoCorrected, entry.AutoCorrectBefore);
    }
    previous_ = entry.Previous;
    previousLine_ = entry.PreviousLine;
    previousEnd_ = entry.PreviousEnd;
}

}  // namespace spelling
