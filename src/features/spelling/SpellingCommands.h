#pragma once

#include <QObject>

class QAction;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
}  // namespace documents

namespace spelling {

class TAddictSpell;
class TLiveSpelling;

// Spelling (F7) and Thesaurus (Shift+F7) on the current document.
class TSpellingCommands : public QObject {
    Q_OBJECT
public:
    TSpellingCommands(const documents::TFeatureContext& context, QObject* parent);
    ~TSpellingCommands() override;

    void DoSpellAction();
    void DoThesaurusAction();
    // The spelling configuration: dictionaries by language, the user's words, options.
    void DoSpellOptions();
    TAddictSpell& AddictSpell1() { return *checker_; }
    TLiveSpelling& LiveSpelling() { return *live_; }

private:
    void Update();
    // Reads the configuration and the dictionaries once.
    bool Configure();

    documents::TDocumentTabs& documents_;
    TAddictSpell* checker_;
    TLiveSpelling* live_ = nullptr;
    bool configured_ = false;
    QAction* SpellAction;
    QAction* ThesaurusAction;
    QAction* SpellOptionsAction;
    QAction* SpellAsYouTypeAction;
};

}  // namespace spelling
