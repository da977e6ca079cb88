#pragma once

#include "editor/SchemeSettings.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QDialogButtonBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace editor {

// Why an entry would not come back from its store file exactly as it is, or empty when it
// would. Names must also be non-empty: an entry nobody can name cannot be used.
QString CodeEntryProblem(const TCodeEntry& entry);

// The styles of a scheme: colours, font style, a preview and the way back to the defaults.
class TColoursPage : public QWidget {
    Q_OBJECT
public:
    explicit TColoursPage(QList<TStyleEntry> styles, QWidget* parent = nullptr);
    const QList<TStyleEntry>& Styles() const { return styles_; }

private:
    void ShowStyle();
    void ChangeLook(const std::function<void(TStyleLook&)>& change);
    void PickColour(bool foreground);
    TStyleEntry* Current();

    QList<TStyleEntry> styles_;
    QListWidget* list_ = nullptr;
    QPushButton* fore_ = nullptr;
    QPushButton* back_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QLabel* preview_ = nullptr;
    QPushButton* default_ = nullptr;
};

// The commands and their keys. A key belongs to one command at most.
class TKeysPage : public QWidget {
    Q_OBJECT
public:
    explicit TKeysPage(QList<TKeyEntry> keys, QWidget* parent = nullptr);
    const QList<TKeyEntry>& Keys() const { return keys_; }

    // Gives the selected command a key (0 removes it), taking it from whoever holds it.
    // Returns false when the editor cannot use that key.
    bool AssignKey(bool alternate, int key);

private:
    void ShowCommand();
    void ApplyFilter();
    void KeyEdited(bool alternate);
    void RestoreDefaults();
    // Sets one key and returns the descriptions of the commands it was taken from.
    QStringList Take(int row, bool alternate, int key);
    void ShowRow(int row);
    int CurrentRow() const;

    QList<TKeyEntry> keys_;
    QLineEdit* filter_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QKeySequenceEdit* keyEdit_ = nullptr;
    QKeySequenceEdit* alternateEdit_ = nullptr;
    QPushButton* clearKey_ = nullptr;
    QPushButton* clearAlternate_ = nullptr;
    QPushButton* default_ = nullptr;
    QLabel* note_ = nullptr;
};

// A list of named texts: the code templates, and the auto-replace entries.
class TCodeEntriesPage : public QWidget {
    Q_OBJECT
public:
    struct Captions {
        QString Name;  // the field labels
        QString Description;
        QString Text;
        QString Hint;       // a line above the text, or empty
        QString EntryKind;  // how the problem line names one entry
        QString List;       // how a screen reader names the list
    };

    TCodeEntriesPage(QList<TCodeEntry> entries, const Captions& captions,
                     QWidget* parent = nullptr);
    const QList<TCodeEntry>& Entries() const { return entries_; }
    // The first entry that the store file would not keep, and why; empty when all are fine.
    QString Problem() const;

signals:
    void EntriesChanged();

private:
    void ShowEntry();
    void Edited();
    void Add();
    void Delete();
    static QString ItemText(const TCodeEntry& entry);

    QList<TCodeEntry> entries_;
    QString kind_;
    bool loading_ = false;
    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* description_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* delete_ = nullptr;
};

// The editor's customise dialog. It edits a copy of the data; the caller applies and stores
// the result.
class TCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCustomizeDialog(TCustomizeData data, QWidget* parent = nullptr);

    // The edited data; the data as given when the dialog was cancelled.
    TCustomizeData Result() const;
    // Why OK is refused, or empty.
    QString Problem() const;

    QTabWidget* Tabs() const { return tabs_; }
    TColoursPage* ColoursPage() const { return colours_; }
    TKeysPage* KeysPage() const { return keys_; }
    TCodeEntriesPage* TemplatesPage() const { return templates_; }
    TCodeEntriesPage* AutoReplacePage() const { return autoReplace_; }

    void accept() override;
    void reject() override;

private:
    void UpdateProblem();

    TCustomizeData original_;
    bool cancelled_ = false;
    QTabWidget* tabs_ = nullptr;
    TColoursPage* colours_ = nullptr;
    TKeysPage* keys_ = nullptr;
    TCodeEntriesPage* templates_ = nullptr;
    TCodeEntriesPage* autoReplace_ = nullptr;
    QLabel* problem_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace editor
