#pragma once

#include "editor/SchemeSettings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QsciLexer;

namespace editor {

class TSyntaxMemo;

// The parser component of one scheme: its colouring and its key assignments, shared by
// every editor attached to it. The user's choices live in the current user's hive under
// RegistryKey, as "Highlighting - " and "Key Assignments - " followed by the scheme's
// name; only what differs from the scheme's own defaults is stored. The defaults follow the
// desktop's palette: on a dark one they come from the dark counterparts of the scheme's
// colours, and every default reads at least ui::kReadableContrast against its background.
class TSyntaxMemoParser : public QObject {
    Q_OBJECT
public:
    TSyntaxMemoParser(std::unique_ptr<QsciLexer> lexer, QString schemeName,
                      QObject* parent = nullptr);
    ~TSyntaxMemoParser() override;

    QString RegistryKey = QStringLiteral("Software\\Tavrix\\Scrivlet\\");
    bool UseRegistry = true;

    QsciLexer* Lexer() const { return lexer_.get(); }
    const QString& SchemeName() const { return schemeName_; }
    QString HighlightingValueName() const;
    QString KeyAssignmentsValueName() const;

    QList<TStyleEntry> Styles() const;
    // Redraws every attached editor.
    void SetStyles(const QList<TStyleEntry>& styles);
    const QList<TKeyEntry>& Keys() const { return keys_; }
    // Rebinds the keys of every attached editor.
    void SetKeys(const QList<TKeyEntry>& keys);

    // An editor is attached once; the parser forgets it when it is destroyed.
    void Attach(TSyntaxMemo* editor);
    void Detach(TSyntaxMemo* editor);
    QList<TSyntaxMemo*> Editors() const;
    void ApplyKeys(TSyntaxMemo& editor) const;

    // After a change of the application's palette between light and dark: the defaults
    // take the new palette's colours, and styles the user chose keep theirs.
    void FollowPalette();
    bool Dark() const { return dark_; }

    // Take the user's choices from the hive; unreadable entries are skipped.
    void LoadSettings();
    // Throws platform::Error when the hive cannot be written.
    void SaveSettings() const;

    // The stored forms: entries that differ from their defaults, ";"-separated.
    static QString EncodeStyles(const QList<TStyleEntry>& styles);
    static void DecodeStyles(const QString& text, QList<TStyleEntry>& styles);
    static QString EncodeKeys(const QList<TKeyEntry>& keys);
    static void DecodeKeys(const QString& text, QList<TKeyEntry>& keys);

    // Every command of the editor with the keys a new editor gives it, and the code
    // template key.
    static const QList<TKeyEntry>& DefaultKeys();

private:
    void SetLook(int style, const TStyleLook& look);
    TStyleLook Look(int style) const;

    void UseDefaultColours();

    std::unique_ptr<QsciLexer> lexer_;
    QString schemeName_;
    QList<TKeyEntry> keys_;
    QList<TStyleEntry> defaults_;  // the styles as the scheme made them, for the palette
    QList<TStyleLook> designed_;   // the lexer's own looks, for a light background
    QColor designedInk_, designedPaper_;
    bool dark_ = false;
    QList<QPointer<TSyntaxMemo>> editors_;
};

}  // namespace editor
