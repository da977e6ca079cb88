/*
 * Wraps a QScintilla lexer with one scheme's styles and key assignments, and applies them to the
 * editors attached to it. The constructor records each described style's designed look, meant for
 * black on white, along with the readable look for the current palette. FollowPalette, which
 * Attach calls, recomputes those defaults when the palette turns dark or light. Styles and keys
 * travel as lists of entries, and the Encode and Decode functions turn only the entries that
 * differ from their defaults into colon-separated parts joined by ";". LoadSettings decodes these
 * from the current user's registry hive, SaveSettings writes them back, and SetKeys pushes keys to
 * every attached editor through ApplyKeys.
 */
#include "editor/SyntaxMemoParser.h"

#include "editor/TSyntaxMemo.h"
#include "platform/RegistryHive.h"
#include "ui/Colours.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

namespace editor {
namespace {

// The highest style number the constructor scans and SetStyles accepts; anything outside 0 to 255
// is skipped.
constexpr int kMaxStyle = 255;

// Writes bold, italic and underline as letters in that order, e.g. "bi" for bold italic and an
// empty string for none; DecodeStyles reads each letter back with contains().
QString Flags(const TStyleLook& look) {
    QString flags;
    if (look.Bold) flags += 'b';
    if (look.Italic) flags += 'i';
    if (look.Underline) flags += 'u';
    return flags;
}

// A style's look made readable on the palette: on a dark one, the dark counterparts of its
// colours.
TStyleLook ReadableLook(TStyleLook look, bool dark) {
    // On a dark palette, paper and ink are first swapped for their dark counterparts; on either
    // palette, the ink is then passed through ReadableInk against the final paper.
    if (dark) {
        look.Back = ui::DarkPaper(look.Back);
        look.Fore = ui::DarkInk(look.Fore);
    }
    look.Fore = ui::ReadableInk(look.Fore, look.Back);
    return look;
}

// 0 is accepted as no key; any other code must pass QsciCommand::validKey, so SetKeys and
// DecodeKeys never assign an invalid one.
bool ValidKey(int key) { return key == 0 || QsciCommand::validKey(key); }

// Both keys are first taken from every row, the owner included, so neither stays on another
// command; releasing 0 does nothing, and an alternate equal to the key is dropped, e.g. Ctrl+J
// with alternate Ctrl+J leaves just Ctrl+J.
void AssignKeys(QList<TKeyEntry>& keys, qsizetype owner, int key, int alternate) {
    ReleaseKey(keys, key);
    ReleaseKey(keys, alternate);
    keys[owner].Key = key;
    keys[owner].AlternateKey = alternate == key ? 0 : alternate;
}

}  // namespace

TSyntaxMemoParser::TSyntaxMemoParser(std::unique_ptr<QsciLexer> lexer, QString schemeName,
                                     QObject* parent)
    : QObject(parent),
      lexer_(std::move(lexer)),
      schemeName_(std::move(schemeName)),
      keys_(DefaultKeys()),
      designedInk_(Qt::black),
      designedPaper_(Qt::white),
      dark_(ui::IsDarkPalette()) {
    // The library takes a lexer's default ink and paper from the palette of the moment; the
    // schemes are designed for black on white.
    const QColor paletteInk = lexer_->defaultColor();
    // This is read before any style is set, so it is the palette's value to compare each style
    // against.
    const QColor palettePaper = lexer_->defaultPaper();
    // Styles without a description are skipped, and designed_ and defaults_ gain one entry each
    // per described style in the same order; FollowPalette pairs them by index.
    for (int style = 0; style <= kMaxStyle; ++style) {
        const QString description = lexer_->description(style);
        if (description.isEmpty()) continue;
        TStyleLook designed = Look(style);
        // A colour equal to the palette default is taken as the library's fill-in rather than part
        // of the design, and becomes black or white.
        if (designed.Fore == paletteInk) designed.Fore = designedInk_;
        if (designed.Back == palettePaper) designed.Back = designedPaper_;
        const TStyleLook look = ReadableLook(designed, dark_);
        SetLook(style, look);
        designed_.append(designed);
        // Look and Default start equal, so EncodeStyles stores nothing for this style until the
        // user changes it.
        defaults_.append({style, description, look, look});
    }
    // Replaces the palette-based default ink and paper read above with readable black on white.
    UseDefaultColours();
}

// What the editor shows where no style reaches (past the ends of lines and of the text).
void TSyntaxMemoParser::UseDefaultColours() {
    // Black on white, passed through ReadableLook so a dark palette gets its dark counterparts.
    const TStyleLook look = ReadableLook({designedInk_, designedPaper_}, dark_);
    lexer_->setDefaultColor(look.Fore);
    lexer_->setDefaultPaper(look.Back);
}

// Does nothing until the palette's darkness differs from the one last seen; then it redoes the
// default colours and every style's default from the designed looks.
void TSyntaxMemoParser::FollowPalette() {
    const bool dark = ui::IsDarkPalette();
    if (dark == dark_) return;
    dark_ = dark;
    UseDefaultColours();
    for (qsizetype i = 0; i < defaults_.size(); ++i) {
        TStyleEntry& entry = defaults_[i];
        // designed_[i] belongs to defaults_[i], since the constructor appended both together.
        const TStyleLook look = ReadableLook(designed_[i], dark);
        // Only a style still at its default follows; the user's own colours stay.
        if (Look(entry.Style) == entry.Default) SetLook(entry.Style, look);
        // Default moves to the new palette too, so a style left at its default keeps matching it
        // and is not saved, while a customised one keeps differing.
        entry.Default = entry.Look = look;
    }
}

// Only editors that still point at this parser are released.
TSyntaxMemoParser::~TSyntaxMemoParser() {
    // A copy: each editor detaches itself from editors_ as it lets go.
    for (TSyntaxMemo* editor : Editors())
        if (editor->Parser() == this) editor->SetParser(nullptr);
}

// Each scheme gets its own value name under RegistryKey, e.g. "Highlighting - " followed by the
// scheme name.
QString TSyntaxMemoParser::HighlightingValueName() const {
    return QStringLiteral("Highlighting - ") + schemeName_;
}

QString TSyntaxMemoParser::KeyAssignmentsValueName() const {
    return QStringLiteral("Key Assignments - ") + schemeName_;
}

// ---- styles -------------------------------------------------------------------

TStyleLook TSyntaxMemoParser::Look(int style) const {
    // Colours come from the lexer, but only bold, italic and underline are read from the font, so
    // family or size never count as a change of look.
    const QFont font = lexer_->font(style);
    return {lexer_->color(style), lexer_->paper(style), font.bold(), font.italic(),
            font.underline()};
}

void TSyntaxMemoParser::SetLook(int style, const TStyleLook& look) {
    // Returns early when the look already matches, so an unchanged style is not set again.
    if (Look(style) == look) return;
    lexer_->setColor(look.Fore, style);
    lexer_->setPaper(look.Back, style);
    // The style's current font is kept and only its three flags change, so its family and size
    // stay.
    QFont font = lexer_->font(style);
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    font.setUnderline(look.Underline);
    lexer_->setFont(font, style);
}

// The described styles with their defaults, each Look refreshed from the lexer so callers see the
// current colours.
QList<TStyleEntry> TSyntaxMemoParser::Styles() const {
    QList<TStyleEntry> styles = defaults_;
    for (TStyleEntry& entry : styles) entry.Look = Look(entry.Style);
    return styles;
}

void TSyntaxMemoParser::SetStyles(const QList<TStyleEntry>& styles) {
    for (const TStyleEntry& entry : styles) {
        // Entries outside the style range or with an invalid colour are ignored.
        if (entry.Style < 0 || entry.Style > kMaxStyle) continue;
        if (!entry.Look.Fore.isValid() || !entry.Look.Back.isValid()) continue;
        SetLook(entry.Style, entry.Look);
    }
}

// Only styles that differ from their default are written, one "style:fore:back:flags" part each,
// e.g. style 5 bold red on white gives "5:#ff0000:#ffffff:b"; all at default gives an empty
// string.
QString TSyntaxMemoParser::EncodeStyles(const QList<TStyleEntry>& styles) {
    QStringList parts;
    for (const TStyleEntry& e : styles) {
        if (e.Look == e.Default) continue;
        parts << QStringLiteral("%1:%2:%3:%4")
                     .arg(e.Style)
                     .arg(e.Look.Fore.name(), e.Look.Back.name(), Flags(e.Look));
    }
    return parts.join(';');
}

// Parts without exactly four fields, or with a non-numeric style or an unparsable colour, are
// skipped; a valid part sets every entry with that style, and an empty text changes nothing.
void TSyntaxMemoParser::DecodeStyles(const QString& text, QList<TStyleEntry>& styles) {
    for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(':');
        if (fields.size() != 4) continue;
        bool ok = false;
        const int style = fields[0].toInt(&ok);
        const QColor fore(fields[1]);
        const QColor back(fields[2]);
        if (!ok || !fore.isValid() || !back.isValid()) continue;
        for (TStyleEntry& entry : styles) {
            if (entry.Style != style) continue;
            entry.Look = {fore, back, fields[3].contains('b'), fields[3].contains('i'),
                          fields[3].contains('u')};
        }
    }
}

// ---- keys ---------------------------------------------------------------------

const QList<TKeyEntry>& TSyntaxMemoParser::DefaultKeys() {
    // Built once and shared: first the template pseudo-command on Ctrl+J, then one entry per
    // standard command of a fresh editor, with the library's own keys as the defaults.
    static const QList<TKeyEntry> keys = [] {
        QList<TKeyEntry> list;
        const int templateKey = int(Qt::CTRL) | int(Qt::Key_J);
        list.append({kCodeTemplateCommand, QStringLiteral("Expand a code template"), templateKey, 0,
                     templateKey, 0});
        QsciScintilla pristine;
        for (const QsciCommand* command : pristine.standardCommands()->commands()) {
            TKeyEntry entry{int(command->command()), command->description(),
                            command->key(),          command->alternateKey(),
                            command->key(),          command->alternateKey()};
            // The window's keys are cleared from both current and default slots, so they reach the
            // window's commands unless the user assigns one.
            for (int key : kWindowKeys) {
                for (int* slot : {&entry.Key, &entry.AlternateKey, &entry.DefaultKey,
                                  &entry.DefaultAlternateKey})
                    if (*slot == key) *slot = 0;
            }
            list.append(entry);
        }
        return list;
    }();
    return keys;
}

void TSyntaxMemoParser::SetKeys(const QList<TKeyEntry>& keys) {
    // Every given entry matching a known command is applied in turn, with invalid keys turned into
    // 0; entries for unknown commands are ignored, and commands not given keep their keys unless
    // an assignment takes them.
    for (qsizetype i = 0; i < keys_.size(); ++i) {
        for (const TKeyEntry& given : keys) {
            if (given.Command != keys_[i].Command) continue;
            AssignKeys(keys_, i, ValidKey(given.Key) ? given.Key : 0,
                       ValidKey(given.AlternateKey) ? given.AlternateKey : 0);
        }
    }
    // Every attached editor gets the new keys at once.
    for (TSyntaxMemo* editor : Editors()) ApplyKeys(*editor);
}

void TSyntaxMemoParser::ApplyKeys(TSyntaxMemo& editor) const {
    QsciCommandSet* commands = editor.standardCommands();
    // Cleared first so that a key moved between commands is not bound twice.
    commands->clearKeys();
    commands->clearAlternateKeys();
    for (const TKeyEntry& entry : keys_) {
        // The template command is not QScintilla's, so its keys go to the editor's own template
        // keys; other commands the editor's set lacks are skipped.
        if (entry.Command == kCodeTemplateCommand) {
            editor.SetCodeTemplateKeys(
                QKeySequence(QKeyCombination::fromCombined(entry.Key)),
                QKeySequence(QKeyCombination::fromCombined(entry.AlternateKey)));
            continue;
        }
        QsciCommand* command = commands->find(QsciCommand::Command(entry.Command));
        if (!command) continue;
        command->setKey(entry.Key);
        command->setAlternateKey(entry.AlternateKey);
    }
}

// Only entries whose keys differ from their defaults are written, as "command:key:alternate", e.g.
// "-1:0:0" when the template key is removed.
QString TSyntaxMemoParser::EncodeKeys(const QList<TKeyEntry>& keys) {
    QStringList parts;
    for (const TKeyEntry& e : keys) {
        if (e.Key == e.DefaultKey && e.AlternateKey == e.DefaultAlternateKey) continue;
        parts << QStringLiteral("%1:%2:%3").arg(e.Command).arg(e.Key).arg(e.AlternateKey);
    }
    return parts.join(';');
}

// Each part needs three integers and valid keys, and is applied through AssignKeys in stored
// order, so a later part can take a key from an earlier one.
void TSyntaxMemoParser::DecodeKeys(const QString& text, QList<TKeyEntry>& keys) {
    for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(':');
        if (fields.size() != 3) continue;
        bool ok[3] = {};
        const int command = fields[0].toInt(&ok[0]);
        const int key = fields[1].toInt(&ok[1]);
        const int alternate = fields[2].toInt(&ok[2]);
        if (!ok[0] || !ok[1] || !ok[2] || !ValidKey(key) || !ValidKey(alternate)) continue;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (keys[i].Command == command) AssignKeys(keys, i, key, alternate);
        }
    }
}

// ---- editors ------------------------------------------------------------------

void TSyntaxMemoParser::Attach(TSyntaxMemo* editor) {
    // A null editor is ignored, stale pointers are pruned, and attaching the same editor again
    // adds no duplicate.
    if (!editor) return;
    editors_.removeAll(nullptr);
    if (!editors_.contains(editor)) editors_.append(editor);
    // Run on every attach, so the styles a new editor gets match the palette of the moment.
    FollowPalette();
}

void TSyntaxMemoParser::Detach(TSyntaxMemo* editor) {
    // This also drops entries whose editor has been destroyed and whose QPointer is now null.
    editors_.removeAll(editor);
    editors_.removeAll(nullptr);
}

// Only live editors are returned, in a separate list, so callers may detach editors while
// iterating it.
QList<TSyntaxMemo*> TSyntaxMemoParser::Editors() const {
    QList<TSyntaxMemo*> list;
    for (const QPointer<TSyntaxMemo>& editor : editors_)
        if (editor) list.append(editor);
    return list;
}

// ---- hive ---------------------------------------------------------------------

void TSyntaxMemoParser::LoadSettings() {
    // With UseRegistry off, nothing is read and the scheme keeps its current styles and keys.
    if (!UseRegistry) return;
    const platform::RegistryHive& hive = platform::RegistryHive::CurrentUser();
    // A missing value, or one that isn't a string type, reads as empty, which the Decode functions
    // treat as no changes.
    auto text = [&](const QString& name) {
        const auto value = hive.Value(RegistryKey, name);
        const bool isText =
            value && (value->type == platform::REG_SZ || value->type == platform::REG_EXPAND_SZ);
        return isText ? value->ToString() : QString();
    };
    // Decoding onto the current styles and keys lets entries without a stored part keep what they
    // have; SetKeys then applies the keys to every editor.
    QList<TStyleEntry> styles = Styles();
    DecodeStyles(text(HighlightingValueName()), styles);
    SetStyles(styles);
    QList<TKeyEntry> keys = keys_;
    DecodeKeys(text(KeyAssignmentsValueName()), keys);
    SetKeys(keys);
}

void TSyntaxMemoParser::SaveSettings() const {
    if (!UseRegistry) return;
    platform::RegistryHive& hive = platform::RegistryHive::CurrentUser();
    auto store = [&](const QString& name, const QString& text) {
        // An empty string means everything is at default, so the value is removed rather than
        // stored.
        if (text.isEmpty())
            hive.DeleteValue(RegistryKey, name);
        else
            hive.SetValue(RegistryKey, platform::RegValue::String(name, text));
    };
    store(HighlightingValueName(), EncodeStyles(Styles()));
    store(KeyAssignmentsValueName(), EncodeKeys(keys_));
    // Flushed once, after both values are written or removed.
    hive.Flush();
}

}  // namespace editor
